// A file the user names for a program's output (pilot-tool's renders): written whole or not at
// all. The bytes go to a temporary file beside the target, which replaces the target in one
// rename once it is complete and flushed; a failure or an interrupted program removes it, so a
// good file is never replaced by a cut one. Paths are native: an output is no pilot file and
// may have any name the system allows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class OutputFile {
 public:
  OutputFile() = default;
  // Discards what was not committed.
  ~OutputFile() { Discard(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Refuses a target that exists and is not a regular file (a FIFO, a folder, a device, a
  // symbolic link), which a rename would replace or an open could wait on; removes what a
  // killed program left of the same target (RemoveLeftOutputs); then creates the temporary
  // file, empty. False with *reason for people.
  bool Begin(const std::string& nativeTarget, std::string* reason);
  // Appends bytes to the temporary file.
  bool Write(const void* data, size_t size, std::string* reason);
  // The temporary file, for a writer that opens it by its name (and closes it before Commit):
  // ".NAME.PID-N.tmp.SUFFIX" beside the target NAME.SUFFIX, so it has the target's suffix.
  const std::string& TemporaryPath() const { return temporary_; }
  // Flushes the temporary file to disk and renames it over the target.
  bool Commit(std::string* reason);
  // Removes the temporary file, if any is left.
  void Discard();

 private:
  std::string target_, temporary_;
  intptr_t native_ = -1;  // the temporary file's descriptor, or its handle on Windows
};

// The name of an output's temporary file, beside the target: ".NAME.PROCESS-ATTEMPT.tmp.SUFFIX"
// for NAME.SUFFIX. Beside it, so that the rename stays on one file system; hidden, and named
// after the target so that a leftover of a killed program says whose it was; ending in the
// target's suffix, for writers that choose the format by it.
std::string TemporaryOutputName(const std::string& nativeTarget, unsigned long process,
                                int attempt);

// The process that made name (a file name beside nativeTarget) when name is one of the
// target's temporary files (TemporaryOutputName of any process and attempt); nothing for any
// other name, the temporaries of other targets included.
std::optional<unsigned long> TemporaryOutputProcess(const std::string& nativeTarget,
                                                    const std::string& name);

// Removes the temporary files of nativeTarget that a program killed before it could remove
// them left beside it (SIGKILL, a power cut): only regular files of this user's named as the
// target's temporaries, made by a process other than this one that no longer runs as this
// user's. Another program's render of the same target goes on undisturbed.
void RemoveLeftOutputs(const std::string& nativeTarget);

// Begin, Write and Commit in one: the whole file from bytes in memory.
bool WriteOutputFile(const std::string& nativeTarget, const void* data, size_t size,
                     std::string* reason);
