// Files the tests and benchmarks make and read for themselves: temporary folders and their
// contents. Paths are UTF-8 with '/' between folders, on every system.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fixtures {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }  // native, also valid code page 932
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A UTF-8 path as the standard library's: on Windows a narrow string would be read in the
// ANSI code page.
std::filesystem::path FromUtf8(const std::string& path);
std::string ToUtf8(const std::filesystem::path& path);  // '/' between folders
// False when the file could not be written whole.
bool WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);
std::vector<std::string> ListFolder(const std::string& path);  // sorted names
// Everything below path: each file's relative path with its bytes, each folder's with "/".
std::map<std::string, std::string> Tree(const std::string& path);

}  // namespace fixtures
