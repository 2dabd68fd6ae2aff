// Files the pilot tests and benchmarks make for themselves: temporary folders, pictures and
// Ogg Vorbis clips.
#pragma once

#include <cstdint>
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

// Native paths below: UTF-8 with '/' between folders, on every system.
std::filesystem::path FromUtf8(const std::string& path);
std::string ToUtf8(const std::filesystem::path& path);  // '/' between folders
// False when the file could not be written whole.
bool WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);
std::vector<std::string> ListFolder(const std::string& path);  // sorted names
// Everything below path: each file's relative path with its bytes, each folder's with "/".
std::map<std::string, std::string> Tree(const std::string& path);

// A PNG or JPEG (by extension) of width x height with a pattern that differs by seed; with
// noise, the low bits vary like a photograph's, which makes the file compress as one does.
bool MakePicture(const std::string& path, int width, int height, int seed = 0, bool noise = false);
// An Ogg Vorbis clip of a tone; seconds of audio at rate with channels.
bool MakeOgg(const std::string& path, int channels, int rate, double seconds, int seed = 0);

}  // namespace fixtures
