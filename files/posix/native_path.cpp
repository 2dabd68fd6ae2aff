/*
 * Splits a path at its last slash: "/a" gives "/" and "a", "a" gives "" and "a".
 */
#include "files/path.h"

NativeSplit SplitNativePath(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1)};
}

bool NativeNameFits(const std::string& nativeName) { return nativeName.size() <= 255; }
