#include "sound/ogg_decoder.h"

#include <sys/mman.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <new>

#include "platform/cp932.h"

namespace {

// ov_read takes its room as an int, and the RIFF sizes must stay 32-bit.
constexpr double kMaxCapacity = std::numeric_limits<int32_t>::max() - kClipHeaderSize;

// The read loop fills the whole block once; faulting its pages in one go instead of one trap
// per page is a good part of the decoding time of a long clip. Advisory: older systems
// simply fault page by page.
void PrefaultForWriting(uint8_t* block, size_t size) {
#ifdef MADV_POPULATE_WRITE
  constexpr uintptr_t kPage = 4096;
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(block) + kPage - 1) & ~(kPage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + size) & ~(kPage - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
  (void)block;
  (void)size;
#endif
}

}  // namespace

std::optional<ClipImage> DecodeOggFile(const std::string& path) {
  const auto native = cp932::ToNativePath(path);
  if (!native) return std::nullopt;
  FILE* file = std::fopen(native->c_str(), "rb");
  if (!file) return std::nullopt;

  OggVorbis_File decoder;
  if (ov_open(file, &decoder, nullptr, 0) < 0) {
    std::fclose(file);  // a failed open leaves the stream to us
    return std::nullopt;
  }
  // From here on ov_clear closes the file.
  const vorbis_info* info = ov_info(&decoder, -1);
  if (!info) {
    ov_clear(&decoder);
    return std::nullopt;
  }
  const uint16_t channels = static_cast<uint16_t>(info->channels);
  const uint32_t rate = static_cast<uint32_t>(info->rate);
  const double seconds = ov_time_total(&decoder, -1);
  const double capacity = std::ceil(
      seconds * (static_cast<double>(info->channels) * static_cast<double>(info->rate)) * 2);
  if (!(capacity >= 0 && capacity <= kMaxCapacity)) {  // NaN fails too
    ov_clear(&decoder);
    return std::nullopt;
  }
  const int room = static_cast<int>(capacity);
  ClipImage clip;
  clip.bytes.reset(new (std::nothrow) uint8_t[kClipHeaderSize + static_cast<uint32_t>(room)]);
  if (!clip.bytes) {
    ov_clear(&decoder);
    return std::nullopt;
  }

  // Opening a chained file can leave the decoder past a short first link; read from the start.
  if (ov_seekable(&decoder) && ov_pcm_tell(&decoder) != 0) ov_pcm_seek(&decoder, 0);

  uint8_t* pcm = clip.bytes.get() + kClipHeaderSize;
  PrefaultForWriting(pcm, static_cast<size_t>(room));
  int total = 0;
  int link = 0;
  for (;;) {
    const long got =
        ov_read(&decoder, reinterpret_cast<char*>(pcm + total), room - total, 0, 2, 1, &link);
    if (got <= 0) break;
    total += static_cast<int>(got);
  }
  clip.total = static_cast<uint32_t>(total);
  WriteClipHeader(clip.bytes.get(), channels, rate, clip.total);
  ov_clear(&decoder);
  return clip;
}
