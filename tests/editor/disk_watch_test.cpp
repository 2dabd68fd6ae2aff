// DiskWatch: the changes of a watched file that a look at its modification time alone would
// miss, each reported once.
#include "editor/disk_watch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/pilot/fixtures.h"

namespace {

namespace fs = std::filesystem;

TEST(DiskWatch, SeesChangesThatKeepTheModificationTime) {
  fixtures::TempDir dir;
  const std::string script = dir / "pilot.spt";
  const std::string picture = dir / "base.png";
  ASSERT_TRUE(fixtures::WriteFile(script, "script"));
  struct Case {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      // A program that writes in place and keeps the file's time (an unpacker, touch -r).
      {"a size changed in place, the time set back",
       [&] {
         const auto time = fs::last_write_time(picture);
         ASSERT_TRUE(fixtures::WriteFile(picture, "longer bytes"));
         fs::last_write_time(picture, time);
       }},
      // A program that saves by writing a new file and renaming it over the old one.
      {"a file of the same size and time renamed over it",
       [&] {
         const std::string written = dir / "new.png";
         ASSERT_TRUE(fixtures::WriteFile(written, "wxyz"));
         fs::last_write_time(written, fs::last_write_time(picture));
         fs::rename(written, picture);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(fixtures::WriteFile(picture, "abcd"));
    DiskWatch watch;
    watch.Watch(script, {picture});
    EXPECT_TRUE(watch.Changes().empty());
    c.change();
    EXPECT_EQ(watch.Changes(), std::vector<std::string>{picture});
    EXPECT_TRUE(watch.Changes().empty()) << "each change is reported once";
  }
}

}  // namespace
