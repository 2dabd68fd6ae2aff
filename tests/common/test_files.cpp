/*
 * Converts between UTF-8 strings and filesystem paths, and builds the temporary folder and file
 * helpers on that. Writing reports failure by its result and reading a missing file gives an empty
 * string, while the folder listings throw when the folder cannot be opened.
 */
#include "tests/common/test_files.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

namespace fixtures {

std::filesystem::path FromUtf8(const std::string& path) {
  // The char8_t string is what makes the path constructor read the bytes as UTF-8.
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
}
std::string ToUtf8(const std::filesystem::path& path) {
  const std::u8string utf8 = path.generic_u8string();
  return std::string(utf8.begin(), utf8.end());
}

TempDir::TempDir() {
  // A name nobody else holds: made here, never found (create_directory refuses one that is).
  static std::mt19937_64 random{std::random_device{}()};
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, "pilot-test-%012llx",
                  static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
    std::error_code error;
    // An existing folder gives false without an error, so another name is tried; after 100
    // failures path_ stays empty and the destructor removes nothing.
    if (std::filesystem::create_directory(base / name, error)) path_ = ToUtf8(base / name);
  }
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor, which
  // would end the program.
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(FromUtf8(path_), ignored);
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(FromUtf8(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a late write error shows only after it.
  out.close();
  return !out.fail();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(FromUtf8(path), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Exists(const std::string& path) { return std::filesystem::exists(FromUtf8(path)); }

std::vector<std::string> ListFolder(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(FromUtf8(path))) {
    names.push_back(ToUtf8(e.path().filename()));
  }
  // Directory iteration has no defined order.
  std::sort(names.begin(), names.end());
  return names;
}

std::map<std::string, std::string> Tree(const std::string& path) {
  std::map<std::string, std::string> tree;
  for (const auto& e : std::filesystem::recursive_directory_iterator(FromUtf8(path))) {
    std::string relative = ToUtf8(std::filesystem::relative(e.path(), FromUtf8(path)));
    // A folder "a" holding a file "b" with the bytes "x" gives "a" -> "/" and "a/b" -> "x".
    tree[relative] = e.is_directory() ? "/" : ReadFile(ToUtf8(e.path()));
  }
  return tree;
}

}  // namespace fixtures
