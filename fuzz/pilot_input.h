// What the targets that open a whole pilot make of their input: the bytes split at NUL bytes
// into the script, "pilot.txt" and the message files "0.txt" ... "9.txt" (a part that is
// missing is a file that is missing), written into a pilot folder beside small pictures and
// clips (pic/, ogg/, a case twin, a file outside the folder) that the script may name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// Writes the pilot folder of the input and returns its script's path (code page 932 and
// native alike: the scratch folder's path is plain ASCII). The files beside the texts are
// made once per process.
std::string WritePilotInput(const uint8_t* data, size_t size);

// An open makes the script's folder current; the fuzzer's own paths (corpus, artifacts) are
// relative to the folder it started in, which this gives back when it goes.
class KeepCurrentFolder {
 public:
  KeepCurrentFolder() : folder_(std::filesystem::current_path()) {}
  ~KeepCurrentFolder() { std::filesystem::current_path(folder_); }
  KeepCurrentFolder(const KeepCurrentFolder&) = delete;
  KeepCurrentFolder& operator=(const KeepCurrentFolder&) = delete;

 private:
  std::filesystem::path folder_;
};
