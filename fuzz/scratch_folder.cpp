/*
 * Makes one uniquely named folder per process on demand, hands out emptied subfolders of it and
 * deletes the whole at exit.
 */
#include "fuzz/scratch_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace {

std::string made;

void RemoveScratch() {
  std::error_code error;
  if (!made.empty()) std::filesystem::remove_all(made, error);
}

}  // namespace

const std::string& ScratchFolder() {
  if (made.empty()) {
    std::string pattern =
        (access("/dev/shm", W_OK) == 0 ? "/dev/shm"
                                       : std::filesystem::temp_directory_path().string()) +
        "/pilot-fuzz-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern then holds the real path; a failure leaves
    // made empty and the next call tries again.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no scratch folder");
    made = pattern;
    // Registered after made was constructed, so the handler runs before made is destroyed.
    std::atexit(RemoveScratch);
  }
  return made;
}

std::string FreshScratchFolder(const std::string& name) {
  const std::string folder = ScratchFolder() + "/" + name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}
