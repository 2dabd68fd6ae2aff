/*
 * Hands out one table of named fuzz functions, static because the returned span only points into
 * it.
 */
#include "fuzz/fuzz_target.h"

std::span<const FuzzTarget> FuzzTargets() {
  static const FuzzTarget targets[] = {
      {"script", FuzzScript}, {"check", FuzzCheck}, {"picture", FuzzPicture},
      {"ogg", FuzzOgg},       {"cp932", FuzzCp932}, {"names", FuzzNames},
  };
  return targets;
}
