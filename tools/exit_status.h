// pilot-tool's exit statuses, the same for every command.
#pragma once

#include <algorithm>

enum class ExitStatus : int {
  Done = 0,
  Failed = 1,      // problems found, or the command could not do its work
  WrongUsage = 2,  // also: a script that cannot be opened
};

// The worse of two: what a command over several pilots ends with.
inline ExitStatus Worst(ExitStatus a, ExitStatus b) {
  return static_cast<ExitStatus>(std::max(static_cast<int>(a), static_cast<int>(b)));
}
