// The libFuzzer entry point of one target; PILOT_FUZZ_TARGET names its function.
#include "fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return PILOT_FUZZ_TARGET(data, size);
}
