// Ogg Vorbis clips the pilot tests and benchmarks make for themselves, with the shared
// temporary folders and pictures.
#pragma once

#include <string>

#include "tests/common/make_picture.h"
#include "tests/common/test_files.h"

namespace fixtures {

// An Ogg Vorbis clip of a tone; seconds of audio at rate with channels.
bool MakeOgg(const std::string& path, int channels, int rate, double seconds, int seed = 0);

}  // namespace fixtures
