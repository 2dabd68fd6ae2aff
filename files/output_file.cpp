/*
 * Builds and recognises the names of an output's temporary files, and writes a whole output from
 * memory in one call.
 */
#include "files/output_file.h"

#include "files/path.h"

std::string TemporaryOutputName(const std::string& nativeTarget, unsigned long process,
                                int attempt) {
  const std::string name = SplitNativePath(nativeTarget).name;
  const std::string before = nativeTarget.substr(0, nativeTarget.size() - name.size());
  // A dot in first place starts a hidden name, not a suffix. For "out.png", process 12 and attempt
  // 3 the result is ".out.png.12-3.tmp.png".
  const size_t dot = name.rfind('.');
  const std::string suffix = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
  return before + "." + name + "." + std::to_string(process) + "-" + std::to_string(attempt) +
         ".tmp" + suffix;
}

std::optional<unsigned long> TemporaryOutputProcess(const std::string& nativeTarget,
                                                    const std::string& name) {
  // The name of process 0, attempt 0 shows where the process and attempt stand.
  const std::string model = SplitNativePath(TemporaryOutputName(nativeTarget, 0, 0)).name;
  // The last match counts, since the target's own name may hold the same text. For "out.png",
  // before is ".out.png." and after is ".tmp.png".
  const size_t at = model.rfind(".0-0.tmp");
  const std::string before = model.substr(0, at + 1), after = model.substr(at + 4);
  if (name.size() <= before.size() + after.size() || name.compare(0, before.size(), before) != 0 ||
      name.compare(name.size() - after.size(), after.size(), after) != 0)
    return std::nullopt;
  const std::string middle = name.substr(before.size(), name.size() - before.size() - after.size());
  const size_t dash = middle.find('-');
  auto digits = [](const std::string& text) {
    // Nine digits at most keep std::stoul below from overflowing.
    return !text.empty() && text.size() <= 9 &&
           text.find_first_not_of("0123456789") == std::string::npos;
  };
  if (dash == std::string::npos || !digits(middle.substr(0, dash)) ||
      !digits(middle.substr(dash + 1)))
    return std::nullopt;
  return std::stoul(middle.substr(0, dash));
}

bool WriteOutputFile(const std::string& nativeTarget, const void* data, size_t size,
                     std::string* reason) {
  // The first step that fails ends the chain, and the destructor then discards the temporary file.
  OutputFile file;
  return file.Begin(nativeTarget, reason) && file.Write(data, size, reason) && file.Commit(reason);
}
