// Ogg Vorbis clips encoded on the spot with libvorbisenc, so tests and benchmarks need no
// binary fixtures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

// Interleaved 16-bit samples: a sine per channel (frequency grows with the channel index).
std::vector<int16_t> Tone(int channels, int rate, int frames, double amplitude = 0.5);

// One complete logical stream.
std::string EncodeOgg(int channels, int rate, const std::vector<int16_t>& pcm, int serial = 1);
// A stream of frames of silence, made without holding them: long clips that are small files.
std::string EncodeSilence(int channels, int rate, size_t frames, int serial = 1);

}  // namespace fixtures
