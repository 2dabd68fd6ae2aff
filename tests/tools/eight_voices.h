// A pilot whose eight voices start in one frame: the case where a mix passes full scale.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/pilot/fixtures.h"

// FOLDER/pilot.spt with eight slots of one 0.5 s tone of amplitude 0.4, all started in frame
// 10 (steps of display time 0 pass in the frame they begin): together they reach 3.2 times
// full scale. Returns the script's path.
inline std::string MakeEightVoices(const std::string& folder) {
  std::filesystem::create_directories(folder + "/ogg");
  EXPECT_TRUE(fixtures::MakeOgg(folder + "/ogg/v.ogg", 1, 48000, 0.5));
  std::string script;
  for (int slot = 0; slot < 8; ++slot)
    script += "LoadOgg(" + std::to_string(slot) + ",\togg/v.ogg);\r\n";
  script += "Animation(0)\r\n#10;\r\n";
  for (int slot = 0; slot < 8; ++slot) script += "#0; PlayOgg(" + std::to_string(slot) + ");\r\n";
  script += "#40;\r\n";
  fixtures::WriteFile(folder + "/pilot.spt", script);
  return folder + "/pilot.spt";
}
