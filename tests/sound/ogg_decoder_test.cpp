#include "sound/ogg_decoder.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
// after windows.h
#include <psapi.h>
#else
#include <sys/resource.h>
#endif
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/address_space.h"
#include "platform/cp932.h"
#include "sound/sound_budget.h"
#include "tests/sound/ogg_fixtures.h"

namespace {

// The process's largest resident size so far, in KiB.
long PeakResidentKiB() {
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS counters = {};
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
  return static_cast<long>(counters.PeakWorkingSetSize / 1024);
#else
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
#endif
}

using fixtures::EncodeOgg;
using fixtures::Tone;

uint32_t Get32(const uint8_t* at) {
  return at[0] | at[1] << 8 | at[2] << 16 | uint32_t(at[3]) << 24;
}
uint16_t Get16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

// Energy of the difference relative to the energy of the original, over n samples.
double RelativeError(const ClipImage& clip, const std::vector<int16_t>& original, size_t n) {
  const auto* pcm = reinterpret_cast<const int16_t*>(clip.bytes.get() + 46);
  double error = 0, energy = 0;
  for (size_t i = 0; i < n; ++i) {
    error += std::pow(pcm[i] - original[i], 2);
    energy += std::pow(original[i], 2);
  }
  return error / energy;
}

void ExpectSameFacts(const std::string& bytes, const std::optional<ClipImage>& clip) {
  const auto summary =
      SummarizeOggData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  ASSERT_EQ(summary.has_value(), clip.has_value());
  if (!clip) return;
  EXPECT_EQ(summary->channels, clip->Source().format.channels);
  EXPECT_EQ(summary->rate, clip->Source().format.samplesPerSec);
  EXPECT_EQ(summary->total, clip->total);
}

class DecodeOgg : public ::testing::Test {
 protected:
  // Decodes bytes written to a file, checking that no descriptor is left behind, and checks
  // that decoding the same bytes from memory gives the same clip, and summing them up the
  // same facts.
  std::optional<ClipImage> Decode(const std::string& bytes) {
    const std::string path = dir / "clip.ogg";
    EXPECT_TRUE(fixtures::WriteFile(path, bytes));
    const int before = fixtures::OpenDescriptors();
    auto clip = DecodeOggFile(path);
    EXPECT_EQ(fixtures::OpenDescriptors(), before);
    const auto fromMemory =
        DecodeOggData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(fromMemory.has_value(), clip.has_value());
    if (clip && fromMemory) {
      EXPECT_EQ(fromMemory->total, clip->total);
      EXPECT_EQ(std::memcmp(fromMemory->bytes.get(), clip->bytes.get(), 46 + clip->total), 0);
    }
    ExpectSameFacts(bytes, clip);
    return clip;
  }
  fixtures::TempDir dir;
};

void ExpectHeader(const ClipImage& clip, uint16_t channels, uint32_t rate) {
  const uint8_t* h = clip.bytes.get();
  EXPECT_EQ(std::memcmp(h, "RIFF", 4), 0);
  EXPECT_EQ(Get32(h + 4), clip.total + 38);
  EXPECT_EQ(std::memcmp(h + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(Get32(h + 16), 18u);
  EXPECT_EQ(Get16(h + 20), 1);
  EXPECT_EQ(Get16(h + 22), channels);
  EXPECT_EQ(Get32(h + 24), rate);
  EXPECT_EQ(Get32(h + 28), channels * rate * 2);
  EXPECT_EQ(Get16(h + 32), channels * 2);
  EXPECT_EQ(Get16(h + 34), 16);
  EXPECT_EQ(Get16(h + 36), 0);
  EXPECT_EQ(std::memcmp(h + 38, "data", 4), 0);
  EXPECT_EQ(Get32(h + 42), clip.total);
  EXPECT_EQ(clip.total % (channels * 2u), 0u);

  const WaveSource source = clip.Source();
  EXPECT_EQ(source.format.channels, channels);
  EXPECT_EQ(source.format.samplesPerSec, rate);
  EXPECT_EQ(source.format.blockAlign, channels * 2);
  EXPECT_EQ(source.data, clip.bytes.get() + 46);
  EXPECT_EQ(source.size, clip.total);
}

TEST_F(DecodeOgg, MonoAndStereoDecodeWholeWithTheirFormat) {
  struct Case {
    int channels, rate, frames;
  };
  for (Case c : {Case{1, 22050, 30000}, Case{2, 44100, 50000}}) {
    SCOPED_TRACE(c.channels);
    const auto clip = Decode(EncodeOgg(c.channels, c.rate, Tone(c.channels, c.rate, c.frames)));
    ASSERT_TRUE(clip);
    ExpectHeader(*clip, static_cast<uint16_t>(c.channels), static_cast<uint32_t>(c.rate));
    EXPECT_EQ(clip->total, static_cast<uint32_t>(c.frames * c.channels * 2));
    // The PCM is the tone, give or take the codec's loss.
    const auto tone = Tone(c.channels, c.rate, c.frames);
    EXPECT_LT(RelativeError(*clip, tone, tone.size()), 0.01);
  }
}

TEST_F(DecodeOgg, EmptyStreamGivesAnEmptyClip) {
  const auto clip = Decode(EncodeOgg(2, 44100, {}));
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->total, 0u);
  EXPECT_EQ(Get32(clip->bytes.get() + 4), 38u);
  ExpectHeader(*clip, 2, 44100);
}

// Every link reaches the clip, under the first link's format, also when the first link is a
// single short page (which the library's open skips past).
TEST_F(DecodeOgg, ChainedFileDecodesEveryLinkUnderTheFirstFormat) {
  for (int firstFrames : {1000, 200000}) {
    SCOPED_TRACE(firstFrames);
    const std::string first = EncodeOgg(1, 22050, Tone(1, 22050, firstFrames), 1);
    const std::string second = EncodeOgg(2, 44100, Tone(2, 44100, 20000), 2);
    const auto clip = Decode(first + second);
    ASSERT_TRUE(clip);
    ExpectHeader(*clip, 1, 22050);
    // Capacity is ceil(duration x 22050 x 2) over both links; all of it is filled.
    const double seconds = firstFrames / 22050.0 + 20000 / 44100.0;
    const uint32_t capacity = static_cast<uint32_t>(std::ceil(seconds * 22050 * 2));
    EXPECT_EQ(clip->total, capacity & ~1u);
    // The first link's samples come first.
    EXPECT_LT(RelativeError(*clip, Tone(1, 22050, firstFrames), firstFrames), 0.01);
  }
}

TEST_F(DecodeOgg, DamagedPageEndsTheClipButKeepsWhatCameBefore) {
  const auto tone = Tone(2, 44100, 400000);
  std::string ogg = EncodeOgg(2, 44100, tone);
  const auto whole = Decode(ogg);
  ASSERT_TRUE(whole);
  const auto pages = fixtures::PageOffsets(ogg);
  ASSERT_GE(pages.size(), 8u);
  const size_t damaged = pages[pages.size() / 2];
  ogg[damaged + 40] ^= 0x5A;  // inside the body: the page's checksum no longer matches
  const auto clip = Decode(ogg);
  ASSERT_TRUE(clip);
  ExpectHeader(*clip, 2, 44100);
  EXPECT_GT(clip->total, 0u);
  EXPECT_LT(clip->total, whole->total);
  EXPECT_EQ(std::memcmp(clip->bytes.get() + 46, whole->bytes.get() + 46, clip->total), 0);
}

TEST_F(DecodeOgg, NotOggVorbisFailsAndClosesTheFile) {
  std::string wave(46 + 4000, '\0');
  std::memcpy(wave.data(), "RIFF", 4);
  std::memcpy(wave.data() + 8, "WAVEfmt ", 8);
  EXPECT_FALSE(Decode(wave));
  EXPECT_FALSE(Decode(""));
  // An Ogg stream whose headers are cut off.
  EXPECT_FALSE(Decode(EncodeOgg(1, 8000, Tone(1, 8000, 100)).substr(0, 60)));
  EXPECT_FALSE(DecodeOggFile(dir / "missing.ogg"));
}

TEST_F(DecodeOgg, PathIsCodePage932WithBackslashSeparators) {
  // "ソ" ends in the byte 0x5C, which is no separator; the single-byte backslash is.
  const std::string folder = cp932::Literal("ソ声");
  std::filesystem::create_directory(
      fixtures::FromUtf8(*cp932::ToNativePath(dir.path() + "/" + folder)));
  ASSERT_TRUE(fixtures::WriteFile(
      *cp932::ToNativePath(dir.path() + "/" + folder + "/" + cp932::Literal("音.ogg")),
      EncodeOgg(1, 8000, Tone(1, 8000, 8000))));
  const auto clip = DecodeOggFile(dir.path() + "\\" + folder + "\\" + cp932::Literal("音.ogg"));
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->total, 16000u);
}

// Ogg's page checksum: CRC-32 with the polynomial 0x04C11DB7, unreflected, starting at 0,
// over the whole page with its checksum field zeroed.
uint32_t OggPageCrc(const std::string& page) {
  uint32_t crc = 0;
  for (unsigned char byte : page) {
    crc ^= uint32_t(byte) << 24;
    for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? crc << 1 ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

// The last page's granule position says how long the stream is; a file may claim far more
// than it holds. The clip is sized by the claim, but only what decodes may take memory.
TEST_F(DecodeOgg, ClaimedLengthBeyondTheDataTakesOnlyTheDecodedSize) {
  const auto tone = Tone(2, 44100, 100000);
  std::string ogg = EncodeOgg(2, 44100, tone);
  // The first audio page's granule position sets where the stream starts, so the claim is
  // made by a last page that is not also the first audio page.
  ASSERT_GE(fixtures::PageOffsets(ogg).size(), 4u);
  const size_t last = fixtures::PageOffsets(ogg).back();
  const uint64_t claimed = uint64_t{44100} * 3 * 3600;  // three hours: about 1.9 GB of PCM
  for (int i = 0; i < 8; ++i) ogg[last + 6 + i] = static_cast<char>(claimed >> (8 * i));
  const auto segments = static_cast<unsigned char>(ogg[last + 26]);
  size_t length = 27 + segments;
  for (size_t i = 0; i < segments; ++i) length += static_cast<unsigned char>(ogg[last + 27 + i]);
  std::memset(&ogg[last + 22], 0, 4);
  const uint32_t crc = OggPageCrc(ogg.substr(last, length));
  for (int i = 0; i < 4; ++i) ogg[last + 22 + i] = static_cast<char>(crc >> (8 * i));
  const std::string path = dir / "claims.ogg";
  ASSERT_TRUE(fixtures::WriteFile(path, ogg));
  OggVorbis_File check;  // the fixture does claim hours
  ASSERT_EQ(ov_fopen(path.c_str(), &check), 0);
  EXPECT_GT(ov_time_total(&check, -1), 3 * 3600 - 1.0);
  ov_clear(&check);

  const long before = PeakResidentKiB();
  const auto clip = DecodeOggFile(path);
  const long after = PeakResidentKiB();
  ASSERT_TRUE(clip);
  // Without an honest end the last block is not trimmed: a little more than the tone.
  EXPECT_GE(clip->total, tone.size() * 2);
  EXPECT_LT(clip->total, tone.size() * 2 + 16384);
  EXPECT_LT(RelativeError(*clip, tone, tone.size()), 0.01);
  EXPECT_LE(clip->HeldBytes(), 46 + clip->total + 4096);
  EXPECT_LT(after - before, 16 * 1024);  // far below the claim
  ExpectSameFacts(ogg, clip);
}

// A clip decoded against a budget reserves what it decodes before decoding it: a long clip
// against a small budget stops where the budget runs out, long before its end, keeps nothing
// and holds nothing afterwards; a mono clip counts twice, as the mixer holds it as stereo.
TEST_F(DecodeOgg, ABudgetStopsTheDecodingWhereItRunsOut) {
  constexpr uint64_t kLimit = 512 << 10;
  for (int channels : {2, 1}) {
    SCOPED_TRACE(channels);
    // Twenty seconds of silence: a small file, 1.7 MB of stereo PCM.
    const std::string ogg = fixtures::EncodeSilence(channels, 22050, 20 * 22050);
    const auto* bytes = reinterpret_cast<const uint8_t*>(ogg.data());
    SoundBudget budget(kLimit);
    const auto clip = DecodeOggData(bytes, ogg.size(), &budget);
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->overBudget);
    EXPECT_EQ(clip->bytes, nullptr);
    EXPECT_EQ(clip->reservation.Bytes(), 0u);
    // What was decoded fits the budget; decoding went on until it was (nearly) used up.
    EXPECT_LE(HeldSoundBytes(uint16_t(channels), clip->total), kLimit);
    EXPECT_GT(HeldSoundBytes(uint16_t(channels), clip->total), kLimit / 2);
    EXPECT_LE(budget.Peak(), kLimit);
    EXPECT_EQ(budget.Used(), 0u);

    // The same clip whole under a budget just as large as it holds.
    const auto whole = DecodeOggData(bytes, ogg.size());
    ASSERT_TRUE(whole);
    const uint64_t held = HeldSoundBytes(uint16_t(channels), whole->total);
    EXPECT_EQ(whole->total, 20u * 22050 * 2 * channels);
    SoundBudget exact(held);
    auto kept = DecodeOggData(bytes, ogg.size(), &exact);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->overBudget);
    EXPECT_EQ(kept->total, whole->total);
    EXPECT_EQ(kept->reservation.Bytes(), held);
    EXPECT_EQ(exact.Used(), held);
    kept.reset();  // the clip goes, and what it held with it
    EXPECT_EQ(exact.Used(), 0u);
  }
}

// Moving a clip out gives its pages back as they are copied: what is copied is the PCM, and
// the clip reads as zeros afterwards.
TEST_F(DecodeOgg, MovingTheClipOutGivesItsPagesBack) {
  auto clip = Decode(EncodeOgg(2, 44100, Tone(2, 44100, 300000)));
  ASSERT_TRUE(clip);
  const std::vector<uint8_t> pcm(clip->bytes.get() + 46, clip->bytes.get() + 46 + clip->total);
  std::vector<uint8_t> moved(clip->total + 8, 0xEE);
  EXPECT_EQ(clip->MoveOut(moved.data(), clip->total + 8), clip->total);
  EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), moved.begin()));
  EXPECT_EQ(moved[clip->total], 0xEE);  // no more than the PCM
  // Every whole page of the block is given back; only the last, partly copied page may stay.
  const size_t page = address_space::PageSize();
  const size_t released = (46 + clip->total) / page * page;
#ifdef _WIN32
  // Windows takes the pages away: no longer committed, they cannot even be read.
  MEMORY_BASIC_INFORMATION region;
  ASSERT_NE(::VirtualQuery(clip->bytes.get(), &region, sizeof region), 0u);
  EXPECT_EQ(region.State, static_cast<DWORD>(MEM_RESERVE));
  EXPECT_GE(region.RegionSize, released);
#else
  EXPECT_TRUE(std::all_of(clip->bytes.get(), clip->bytes.get() + released,
                          [](uint8_t b) { return b == 0; }));
#endif
}

TEST(WaveSource, ReadCopiesFromTheStartAtMostTheSize) {
  uint8_t image[46 + 4];
  WriteClipHeader(image, 1, 8000, 4);
  std::memcpy(image + 46, "\x01\x02\x03\x04", 4);
  const WaveSource source(image, 4);
  uint8_t out[8] = {};
  EXPECT_EQ(source.Read(out, 8), 4u);
  EXPECT_EQ(source.Read(out + 4, 2), 2u);
  EXPECT_EQ(std::memcmp(out, "\x01\x02\x03\x04\x01\x02", 6), 0);
}

}  // namespace
