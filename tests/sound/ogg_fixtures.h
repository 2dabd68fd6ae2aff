// Ogg Vorbis files made on the spot with libvorbisenc, so the decoding tests need no binary
// fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

// Interleaved 16-bit samples: a sine per channel (frequency grows with the channel index).
std::vector<int16_t> Tone(int channels, int rate, int frames, double amplitude = 0.5);

// One complete logical stream.
std::string EncodeOgg(int channels, int rate, const std::vector<int16_t>& pcm, int serial = 1);

// Offsets of the pages ("OggS" captures that carry a valid page header) in an Ogg file.
std::vector<size_t> PageOffsets(const std::string& ogg);

std::string WriteFile(const std::string& path, const std::string& bytes);

// A temporary folder removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Number of file descriptors this process holds.
int OpenDescriptors();

}  // namespace fixtures
