#include "files/user_folders.h"

#include <cstdlib>

#include "platform/cp932.h"

std::optional<std::string> UserStateFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  // Only an absolute path counts, as the base directory rules say.
  if (state && state[0] == '/') return cp932::FromNativePath(state);
  if (home && home[0] == '/') return cp932::FromNativePath(std::string(home) + "/.local/state");
  return std::nullopt;
}
