#include "sound/ogg_decoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#include "files/file_handle.h"
#include "platform/address_space.h"

namespace {

// ov_read takes its room as an int, and the RIFF sizes must stay 32-bit.
constexpr double kMaxCapacity = std::numeric_limits<int32_t>::max() - kClipHeaderSize;
// How far ahead of the decoded data the block is made writable. The block is sized from the
// duration the file claims, which a damaged or hostile file can overstate by gigabytes; only
// pages that data reaches are ever touched, and the rest is given back at the end.
constexpr size_t kCommitAhead = size_t{256} << 10;

using address_space::PageSize;

size_t RoundUpToPage(size_t n) { return (n + PageSize() - 1) / PageSize() * PageSize(); }

// Address space for a block of capacity bytes, none of it usable (or counted as used) until
// Commit makes it so.
class ReservedBlock {
 public:
  explicit ReservedBlock(size_t capacity) : reserved_(RoundUpToPage(capacity)) {
    base_ = static_cast<uint8_t*>(address_space::Reserve(reserved_));
  }
  ~ReservedBlock() { address_space::Release(base_, reserved_); }
  ReservedBlock(const ReservedBlock&) = delete;
  ReservedBlock& operator=(const ReservedBlock&) = delete;

  uint8_t* base() const { return base_; }
  size_t committed() const { return committed_; }

  // Makes the first end bytes writable (whole pages, within the reservation).
  bool Commit(size_t end) {
    end = std::min(RoundUpToPage(end), reserved_);
    if (end <= committed_) return true;
    if (!address_space::Commit(base_ + committed_, end - committed_)) return false;
    committed_ = end;
    return true;
  }

  // Gives back every page past the first keep bytes and hands the rest over.
  std::unique_ptr<uint8_t[], ClipBlockRelease> Keep(size_t keep) {
    keep = RoundUpToPage(keep);
    address_space::Shrink(base_, reserved_, keep);
    std::unique_ptr<uint8_t[], ClipBlockRelease> block(base_, ClipBlockRelease{keep});
    base_ = nullptr;
    return block;
  }

 private:
  size_t reserved_;
  size_t committed_ = 0;
  uint8_t* base_ = nullptr;
};

// libvorbisfile's view of a file already in memory.
struct MemoryStream {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
};

size_t ReadMemory(void* destination, size_t size, size_t count, void* source) {
  auto* stream = static_cast<MemoryStream*>(source);
  if (size == 0) return 0;
  const size_t items = std::min(count, (stream->size - stream->at) / size);
  if (items) std::memcpy(destination, stream->data + stream->at, items * size);
  stream->at += items * size;
  return items;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
  auto* stream = static_cast<MemoryStream*>(source);
  const ogg_int64_t base = whence == SEEK_SET   ? 0
                           : whence == SEEK_CUR ? ogg_int64_t(stream->at)
                                                : ogg_int64_t(stream->size);
  const ogg_int64_t to = base + offset;
  if (to < 0 || to > ogg_int64_t(stream->size)) return -1;
  stream->at = static_cast<size_t>(to);
  return 0;
}

long TellMemory(void* source) { return static_cast<long>(static_cast<MemoryStream*>(source)->at); }

// libvorbisfile's view of an open file; ov_clear closes it through CloseFile.
size_t ReadFile(void* destination, size_t size, size_t count, void* source) {
  if (size == 0 || count == 0) return 0;
  auto* file = static_cast<FileHandle*>(source);
  const size_t wanted = std::min<size_t>(size * count, std::numeric_limits<uint32_t>::max());
  const int64_t got = file->Read(destination, static_cast<uint32_t>(wanted / size * size));
  return got <= 0 ? 0 : static_cast<size_t>(got) / size;
}

int SeekFile(void* source, ogg_int64_t offset, int whence) {
  return static_cast<FileHandle*>(source)->Seek(offset, whence) < 0 ? -1 : 0;
}

int CloseFile(void* source) {
  static_cast<FileHandle*>(source)->Close();
  return 0;
}

long TellFile(void* source) {
  return static_cast<long>(static_cast<FileHandle*>(source)->Seek(0, SEEK_CUR));
}

// What the opened decoder's file claims: its format, and the PCM bytes its duration gives,
// which no decoding goes beyond. Nothing when the claim gives no usable size.
struct Claim {
  uint16_t channels = 0;
  uint32_t rate = 0;
  size_t room = 0;
};
std::optional<Claim> ClaimOf(OggVorbis_File& decoder) {
  const vorbis_info* info = ov_info(&decoder, -1);
  if (!info) return std::nullopt;
  const double seconds = ov_time_total(&decoder, -1);
  const double capacity = std::ceil(
      seconds * (static_cast<double>(info->channels) * static_cast<double>(info->rate)) * 2);
  if (!(capacity >= 0 && capacity <= kMaxCapacity)) return std::nullopt;  // NaN fails too
  // Opening a chained file can leave the decoder past a short first link; read from the start.
  if (ov_seekable(&decoder) && ov_pcm_tell(&decoder) != 0) ov_pcm_seek(&decoder, 0);
  return Claim{static_cast<uint16_t>(info->channels), static_cast<uint32_t>(info->rate),
               static_cast<size_t>(capacity)};
}

// Decodes from an opened decoder and clears it (which closes the source) on every path. With a
// budget, every part of the block is reserved before it is made writable, so the decoder never
// writes what the budget has no room for.
std::optional<ClipImage> DecodeOpened(OggVorbis_File& decoder, SoundBudget* budget) {
  auto fail = [&]() -> std::optional<ClipImage> {
    ov_clear(&decoder);
    return std::nullopt;
  };
  const std::optional<Claim> claim = ClaimOf(decoder);
  if (!claim) return fail();
  const size_t room = claim->room;
  ReservedBlock block(kClipHeaderSize + room);
  if (!block.base()) return fail();
  SoundReservation held(budget);
  bool refused = false;
  const size_t frameBytes = size_t{claim->channels} * 2;
  size_t writableEnd = 0;  // PCM bytes that are reserved and writable
  // Makes the PCM writable up to end (at most room), in whole frames as the decoder writes
  // them, once the budget holds it; false when the budget refuses (refused is set) or the
  // system has no memory for it.
  auto makeRoom = [&](size_t end) {
    end -= end % frameBytes;
    if (!held.GrowTo(HeldSoundBytes(claim->channels, end))) {
      refused = true;
      return false;
    }
    if (!block.Commit(kClipHeaderSize + end)) return false;
    writableEnd = end;
    return true;
  };

  uint8_t* pcm = block.base() + kClipHeaderSize;
  size_t total = 0;
  int link = 0;
  if (!makeRoom(std::min(room, kCommitAhead)) && !refused) return fail();
  while (!refused) {
    // The room offered is never less than what the claimed length leaves or half of
    // kCommitAhead, so the loop ends where it would over one block of the whole size.
    const size_t wanted = std::min(room, total + kCommitAhead / 2);
    if (writableEnd < wanted && !makeRoom(std::min(room, total + kCommitAhead))) {
      if (refused) break;
      return fail();
    }
    const long got = ov_read(&decoder, reinterpret_cast<char*>(pcm + total),
                             static_cast<int>(writableEnd - total), 0, 2, 1, &link);
    if (got <= 0) break;
    total += static_cast<size_t>(got);
  }
  ClipImage clip;
  clip.total = static_cast<uint32_t>(total);
  if (refused) {
    // Nothing is kept: the block and the reservation go with this call.
    clip.overBudget = true;
  } else {
    WriteClipHeader(block.base(), claim->channels, claim->rate, clip.total);
    clip.bytes = block.Keep(kClipHeaderSize + total);
    held.ShrinkTo(HeldSoundBytes(claim->channels, total));
    held.Settle();
    clip.reservation = std::move(held);
  }
  ov_clear(&decoder);
  return clip;
}

// DecodeOpened's facts, decoding through one small buffer instead of keeping the PCM.
std::optional<ClipSummary> SummarizeOpened(OggVorbis_File& decoder) {
  const std::optional<Claim> claim = ClaimOf(decoder);
  size_t total = 0;
  if (claim) {
    // The reads end where DecodeOpened's do: at the claimed length, the end, or the first
    // error; only the room offered to each differs.
    constexpr size_t kScratch = kCommitAhead / 2;
    const auto scratch = std::make_unique_for_overwrite<char[]>(kScratch);
    int link = 0;
    for (;;) {
      const size_t writable = std::min(claim->room - total, kScratch);
      const long got = ov_read(&decoder, scratch.get(), static_cast<int>(writable), 0, 2, 1, &link);
      if (got <= 0) break;
      total += static_cast<size_t>(got);
    }
  }
  ov_clear(&decoder);
  if (!claim) return std::nullopt;
  return ClipSummary{claim->channels, claim->rate, static_cast<uint32_t>(total)};
}

// Opens a decoder on bytes in memory and hands it to use, which clears it; nothing when the
// bytes are missing or not Ogg Vorbis.
template <typename Use>
auto OpenInMemory(const uint8_t* bytes, size_t size, Use use) {
  decltype(use(std::declval<OggVorbis_File&>())) nothing;
  if (!bytes) return nothing;
  MemoryStream stream{bytes, size};
  OggVorbis_File decoder;
  const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
  if (ov_open_callbacks(&stream, &decoder, nullptr, 0, callbacks) < 0) return nothing;
  return use(decoder);
}

}  // namespace

void ClipBlockRelease::operator()(uint8_t* block) const { address_space::Release(block, mapped); }

uint32_t ClipImage::MoveOut(void* destination, uint32_t count) {
  if (!bytes) return 0;
  const uint32_t copied = std::min(count, total);
  // Parts of a size that keeps the copy fast and what is in memory twice small.
  constexpr uint32_t kPart = uint32_t{1} << 20;
  auto* to = static_cast<uint8_t*>(destination);
  const uint8_t* from = bytes.get() + kClipHeaderSize;
  size_t released = 0;  // bytes of the block given back, from its start: whole pages
  for (uint32_t done = 0; done < copied;) {
    const uint32_t part = std::min(kPart, copied - done);
    std::memcpy(to + done, from + done, part);
    done += part;
    const size_t through = (kClipHeaderSize + done) / PageSize() * PageSize();
    if (through > released) {
      address_space::Decommit(bytes.get() + released, through - released);
      released = through;
    }
  }
  return copied;
}

std::optional<ClipImage> DecodeOggFile(const std::string& path, SoundBudget* budget) {
  FileHandle file;
  if (!file.OpenRead(path)) return std::nullopt;
  OggVorbis_File decoder;
  const ov_callbacks callbacks{ReadFile, SeekFile, CloseFile, TellFile};
  if (ov_open_callbacks(&file, &decoder, nullptr, 0, callbacks) < 0) {
    file.Close();  // a failed open leaves the source to us
    return std::nullopt;
  }
  return DecodeOpened(decoder, budget);
}

std::optional<ClipImage> DecodeOggData(const uint8_t* bytes, size_t size, SoundBudget* budget) {
  return OpenInMemory(bytes, size,
                      [budget](OggVorbis_File& decoder) { return DecodeOpened(decoder, budget); });
}

std::optional<ClipSummary> SummarizeOggData(const uint8_t* bytes, size_t size) {
  return OpenInMemory(bytes, size, SummarizeOpened);
}
