// Opening pilot folders as they come: files that are no regular files, names that only
// nearly match, and folders made on Windows, where letter case does not count.
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>

#include "graphics/direct_graphics.h"
#include "graphics/offscreen_window.h"
#include "pilot/pilot_folder.h"
#include "tests/pilot/pilot_test.h"

namespace {

class PilotOpenTest : public PilotTest {
 protected:
  void SetUp() override {
    PilotTest::SetUp();
    ASSERT_EQ(DirectGraphics::Instance().InitDevice(&window_, 200, 150), 1);
  }
  void TearDown() override {
    PilotTest::TearDown();
    DirectGraphics::Instance().Shutdown();
  }

  // A pilot folder holding one picture, one clip, a name and message 0.
  std::string MakeFolder(const std::string& name) {
    const std::string p = dir / name;
    std::filesystem::create_directories(p + "/pic");
    std::filesystem::create_directories(p + "/ogg");
    EXPECT_TRUE(fixtures::MakePicture(p + "/pic/a.png", 30, 20));
    EXPECT_TRUE(fixtures::MakeOgg(p + "/ogg/a.ogg", 1, 8000, 0.1));
    fixtures::WriteFile(p + "/pilot.spt",
                        "LoadPic(0,\tpic/a.png);\r\nLoadOgg(0,\togg/a.ogg);\r\nAnimation(1)#7;");
    fixtures::WriteFile(p + "/pilot.txt", "N");
    fixtures::WriteFile(p + "/0.txt", "M");
    return p;
  }

 private:
  OffscreenWindow window_{200, 150};
};

#ifndef _WIN32  // FIFOs
// A FIFO opened the ordinary way waits for a writer for ever; each file the open reads is
// refused at once as unreadable, and everything else is read as usual.
TEST_F(PilotOpenTest, FifoInPlaceOfAnyFileIsUnreadableAtOnce) {
  const char* cases[] = {"pic/a.png", "ogg/a.ogg", "pilot.spt", "pilot.txt", "0.txt"};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const char* fifo = cases[i];
    SCOPED_TRACE(fifo);
    const std::string p = MakeFolder("fifo" + std::to_string(i));
    std::filesystem::remove(p + "/" + fifo);
    ASSERT_EQ(::mkfifo((p + "/" + fifo).c_str(), 0644), 0);

    alarm(10);  // a hanging open fails the test instead of stopping the run
    const auto start = std::chrono::steady_clock::now();
    const OpenResult result = OpenPilot(p + "/pilot.spt");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    alarm(0);

    const std::string which = fifo;
    const bool scriptRead = which != "pilot.spt";
    EXPECT_EQ(result.scriptRead, scriptRead);
    EXPECT_EQ(result.scriptFailure, scriptRead ? "" : "not a regular file");
    EXPECT_EQ(editor().pictures[0].HoldsFile(), scriptRead && which != "pic/a.png");
    EXPECT_EQ(editor().pictures[0].sprite.texture != nullptr, scriptRead && which != "pic/a.png");
    EXPECT_EQ(editor().sounds[0].HoldsFile(), scriptRead && which != "ogg/a.ogg");
    EXPECT_EQ(pilot().name, which == "pilot.txt" ? "" : "N");
    EXPECT_EQ(pilot().messages[0], which == "0.txt" ? "" : "M");
  }
}
#endif

// The picture is made from the bytes the slot read, never by the picture loader looking for
// a file of its own: a name that names no file stays empty, although a file with an image
// suffix added exists.
TEST_F(PilotOpenTest, PicturesAreReadFromExactlyTheNamedFile) {
  const std::string p = MakeFolder("exact");
  fixtures::WriteFile(p + "/pilot.spt", "LoadPic(1,\tpic/a);\r\nLoadPic(2,\tpic/a(1).png);");
  OpenPilot(p + "/pilot.spt");
  for (int slot : {1, 2}) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(editor().pictures[slot].fileName, "a");
    EXPECT_FALSE(editor().pictures[slot].HoldsFile());
    EXPECT_EQ(editor().pictures[slot].sprite.texture, nullptr);
  }
}

TEST_F(PilotOpenTest, SourceOf4GiBOrMoreIsUnreadable) {
  const std::string p = MakeFolder("huge");
  // Sparse where the file system can: no disk space taken.
  std::filesystem::resize_file(fixtures::FromUtf8(p + "/pic/a.png"), (uintmax_t{1} << 32) + 100);
  OpenPilot(p + "/pilot.spt");
  EXPECT_FALSE(editor().pictures[0].HoldsFile());
  EXPECT_EQ(editor().pictures[0].fileSize, 0u);
}

// A folder made on Windows: the script, the name file and the message files may differ from
// the files in letter case.
TEST_F(PilotOpenTest, WindowsMadeFolderOpensIgnoringLetterCase) {
  const std::string p = MakeFolder("win");
  std::filesystem::rename(p + "/pilot.txt", p + "/PILOT.TXT");
  std::filesystem::rename(p + "/0.txt", p + "/0.TXT");
  std::filesystem::rename(p + "/pic/a.png", p + "/pic/base.png");
  // Case-only twins stand side by side only where letter case tells names apart.
  const bool twins = !std::filesystem::exists(p + "/PIC");
  if (twins) fixtures::WriteFile(p + "/pic/FACE.png", "FACE");
  if (twins) fixtures::WriteFile(p + "/pic/Face.png", "Face");
  fixtures::WriteFile(p + "/pic/face.png", "face");
  fixtures::WriteFile(p + "/pilot.spt",
                      "LoadPic(0,\tPic\\Base.PNG);\r\nLoadOgg(3,\tOGG/A.Ogg);\r\n"
                      "LoadPic(1,\tpic/face.png);\r\nLoadPic(2,\tpic/fAce.png);\r\n");
  OpenPilot(p + "/pilot.spt");
  const PictureEntry& base = editor().pictures[0];
  EXPECT_EQ(base.fileName, "Base.PNG");  // the name as the script gives it
  EXPECT_TRUE(base.HoldsFile());
  EXPECT_EQ(base.sprite.imageInfo.Width, 30u);
  EXPECT_TRUE(editor().sounds[3].HoldsFile());
  EXPECT_EQ(SlotBytes(editor().pictures[1]), "face");                   // the exact name wins
  EXPECT_EQ(SlotBytes(editor().pictures[2]), twins ? "FACE" : "face");  // else the first in
                                                                        // byte order
  EXPECT_EQ(pilot().name, "N");
  EXPECT_EQ(pilot().messages[0], "M");
}

}  // namespace
