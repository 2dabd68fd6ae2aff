/*
 * Derives the temporary name beside an output target, and chains the three steps of OutputFile for
 * bytes already in memory.
 */
#include "files/output_file.h"

#include "files/path.h"

std::string TemporaryOutputName(const std::string& nativeTarget, unsigned long process,
                                int attempt) {
  const std::string name = SplitNativePath(nativeTarget).name;
  const std::string before = nativeTarget.substr(0, nativeTarget.size() - name.size());
  const size_t dot = name.rfind('.');
  // "a/out.png" with process 7 and attempt 0 gives "a/.out.png.7-0.tmp.png"; a dot in first place
  // starts no suffix, so ".rc" has none.
  const std::string suffix = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
  return before + "." + name + "." + std::to_string(process) + "-" + std::to_string(attempt) +
         ".tmp" + suffix;
}

bool WriteOutputFile(const std::string& nativeTarget, const void* data, size_t size,
                     std::string* reason) {
  OutputFile file;
  return file.Begin(nativeTarget, reason) && file.Write(data, size, reason) && file.Commit(reason);
}
