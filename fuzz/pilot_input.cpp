/*
 * Cuts one fuzz input at its NUL bytes and writes the parts over the texts of a pilot folder that
 * is built on the first call and then reused. The order of the calls to next decides which file
 * gets which bytes: script, pilot.txt, then messages 0 to 9. As the folder outlives a run, a text
 * without a part is deleted, or the open would read the one an earlier input left.
 */
#include "fuzz/pilot_input.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

#include "fuzz/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// The sample pilot's pictures and clips, with a case twin (an exact name must win over it)
// and a picture one folder up, outside the pilot folder.
const fs::path& PilotFolder() {
  static const fs::path folder = [] {
    const fs::path root = FreshScratchFolder("input");
    const fs::path pilot = root / "P";
    const fs::path sample = PILOT_FUZZ_SAMPLE;
    fs::create_directories(pilot);
    fs::copy(sample / "pic", pilot / "pic");
    fs::copy(sample / "ogg", pilot / "ogg");
    fs::copy_file(sample / "pic" / "angry.png", pilot / "pic" / "Base.PNG");
    fs::copy_file(sample / "pic" / "hurt.png", root / "outside.png");
    return pilot;
  }();
  return folder;
}

}  // namespace

std::string WritePilotInput(const uint8_t* data, size_t size) {
  const fs::path& folder = PilotFolder();
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  bool ended = false;
  // An empty part is not a missing one: "a", NUL, NUL, "b" gives "a", "" and "b", and nullopt from
  // then on.
  auto next = [&]() -> std::optional<std::string_view> {
    if (ended) return std::nullopt;
    const size_t end = rest.find('\0');
    const std::string_view part = rest.substr(0, end);
    ended = end == std::string_view::npos;
    if (!ended) rest.remove_prefix(end + 1);
    return part;
  };
  Write(folder / "pilot.spt", next().value_or(""));
  std::error_code error;
  const auto name = next();
  if (name) {
    Write(folder / "pilot.txt", *name);
  } else {
    fs::remove(folder / "pilot.txt", error);
  }
  for (int n = 0; n < 10; ++n) {
    const fs::path message = folder / (std::to_string(n) + ".txt");
    if (const auto text = next()) {
      Write(message, *text);
    } else {
      fs::remove(message, error);
    }
  }
  return (folder / "pilot.spt").string();
}
