/*
 * Copies argv unchanged, program name included; the streams need no switching.
 */
#include "platform/program_arguments.h"

namespace program_arguments {

std::vector<std::string> Utf8(int argc, char** argv) { return {argv, argv + argc}; }

void BinaryStandardStreams() {}

}  // namespace program_arguments
