// Ogg Vorbis files made on the spot with libvorbisenc, so the decoding tests need no binary
// fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/common/ogg_encoder.h"
#include "tests/common/test_files.h"

namespace fixtures {

// Offsets of the pages ("OggS" captures that carry a valid page header) in an Ogg file.
std::vector<size_t> PageOffsets(const std::string& ogg);

// Number of file descriptors this process holds.
int OpenDescriptors();

}  // namespace fixtures
