// make_pilot DIR: a full pilot folder for the benchmarks: 50 PNG pictures of 640 x 480 and
// 50 voice clips of 3 s stereo 44.1 kHz, the script naming them all, a name and messages.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/pilot/fixtures.h"

// Builds the script text in memory while the media files are made, so a picture or clip that fails
// ends the run before pilot.spt is written.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_pilot DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  std::error_code error;
  std::filesystem::create_directories(dir + "/pic", error);
  std::filesystem::create_directories(dir + "/ogg", error);
  if (error) {
    std::fprintf(stderr, "make_pilot: cannot make %s\n", dir.c_str());
    return 1;
  }
  std::string script;
  // The number i is both the slot in the LoadPic line and part of the file name. bench_pilot_open
  // fails unless all 50 slots of both kinds fill, so keep both loops at 50.
  for (int i = 0; i < 50; ++i) {
    std::string name = "picture" + std::to_string(i) + ".png";
    if (!fixtures::MakePicture(dir + "/pic/" + name, 640, 480, i, true)) return 1;
    script += "LoadPic(" + std::to_string(i) + ",\tpic/" + name + ");\r\n";
  }
  script += "\r\n\r\n";
  for (int i = 0; i < 50; ++i) {
    std::string name = "voice" + std::to_string(i) + ".ogg";
    if (!fixtures::MakeOgg(dir + "/ogg/" + name, 2, 44100, 3.0, i)) return 1;
    script += "LoadOgg(" + std::to_string(i) + ",\togg/" + name + ");\r\n";
  }
  script += "\r\n\r\n";
  for (int a = 0; a < 10; ++a) {
    script += "Animation(" + std::to_string(a) + ")\r\n";
    for (int s = 0; s < 5; ++s) {
      // Ten animations of five steps use each picture and clip once: a = 3, s = 2 gives 17, and
      // the last step, a = 9, s = 4, gives 49.
      script += "#30; ChangePic(" + std::to_string((a * 5 + s) % 50) + ");PlayOgg(" +
                std::to_string(a * 5 + s) + ");\r\n";
    }
    script += "\r\n\r\n";
    fixtures::WriteFile(dir + "/" + std::to_string(a) + ".txt", "message " + std::to_string(a));
  }
  fixtures::WriteFile(dir + "/pilot.spt", script);
  fixtures::WriteFile(dir + "/pilot.txt", "BenchPilot");
  return 0;
}
