// Recovery copies where the system keeps a user's state, on every system: the root under the
// state folder the environment names, what a start finds of editors that are gone, and a copy
// written, read back and removed.
#include "pilot/recovery_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "pilot/pilot_snapshot.h"
#include "tests/pilot/fixtures.h"

namespace {

#ifdef _WIN32
constexpr wchar_t kStateVariable[] = L"LOCALAPPDATA";
#else
constexpr char kStateVariable[] = "XDG_STATE_HOME";
#endif

// Points the user's state folder at a folder for the test's length, then puts back what the
// environment said before.
class ScopedStateFolder {
 public:
  explicit ScopedStateFolder(const std::string& folder) {
#ifdef _WIN32
    if (const wchar_t* old = _wgetenv(kStateVariable)) old_ = old;
    _wputenv_s(kStateVariable, fixtures::FromUtf8(folder).wstring().c_str());
#else
    if (const char* old = std::getenv(kStateVariable)) old_ = old;
    setenv(kStateVariable, folder.c_str(), 1);
#endif
  }
  ~ScopedStateFolder() {
#ifdef _WIN32
    _wputenv_s(kStateVariable, old_ ? old_->c_str() : L"");  // empty takes it away
#else
    old_ ? setenv(kStateVariable, old_->c_str(), 1) : unsetenv(kStateVariable);
#endif
  }

 private:
#ifdef _WIN32
  std::optional<std::wstring> old_;
#else
  std::optional<std::string> old_;
#endif
};

PilotSnapshot SmallPilot() {
  PilotSnapshot pilot;
  pilot.name = "Recovered";
  pilot.messages[0] = "a message";
  for (auto& steps : pilot.animations) steps = std::make_shared<StepSequence>();
  pilot.pictures = std::make_shared<std::vector<SlotContent>>();
  pilot.sounds = std::make_shared<std::vector<SlotContent>>();
  return pilot;
}

TEST(RecoveryStoreTest, CopiesLiveUnderTheUserStateFolderAndAStartFindsThoseOfGoneEditors) {
  fixtures::TempDir state;
  ScopedStateFolder scoped(state.path());
  const std::optional<std::string> root = RecoveryStore::Root();
  ASSERT_TRUE(root);
  EXPECT_EQ(*root, state.path() + "/pilot-editor/recovery");
  ASSERT_TRUE(fixtures::Exists(*root));

  // What two editors left: one a copy, one nothing (it ended before its first change).
  const std::string gone = *root + "/editor-0000000000000001";
  const std::string empty = *root + "/editor-0000000000000002";
  for (const std::string& folder : {gone, empty})
    std::filesystem::create_directory(fixtures::FromUtf8(folder));
  ASSERT_TRUE(fixtures::WriteFile(gone + "/recovery.txt", "C:/pilots/first\n1700000000\n"));
  ASSERT_TRUE(fixtures::WriteFile(gone + "/pilot.spt", ""));

  RecoveryStore::Start start = RecoveryStore::Open(*root);
  ASSERT_TRUE(start.own);
  EXPECT_EQ(start.own->Path().rfind(*root + "/editor-", 0), 0u) << start.own->Path();
  ASSERT_EQ(start.left.size(), 1u);
  EXPECT_EQ(start.left[0]->Path(), gone);
  const auto left = start.left[0]->Info();
  ASSERT_TRUE(left);
  EXPECT_EQ(left->origin, "C:/pilots/first");
  EXPECT_EQ(left->writtenAt, 1700000000);
  EXPECT_FALSE(fixtures::Exists(empty));

  // This editor's copy: the pilot as a save writes it, and the note beside it.
  EXPECT_FALSE(start.own->Info());
  ASSERT_TRUE(start.own->Write(SmallPilot(), {"C:/pilots/second", true, 1800000000}).Succeeded());
  const auto own = start.own->Info();
  ASSERT_TRUE(own);
  EXPECT_EQ(own->origin, "C:/pilots/second");
  EXPECT_EQ(own->writtenAt, 1800000000);
  EXPECT_TRUE(fixtures::Exists(start.own->ScriptPath()));

  start.own->RemoveFolder();
  start.left[0]->RemoveFolder();
  EXPECT_EQ(fixtures::ListFolder(*root), std::vector<std::string>{});
}

#ifdef _WIN32
// A user name such as "José" has no code page 932 form: the folder is reached by its short
// name, and the copies land in it all the same.
TEST(RecoveryStoreTest, AStateFolderWithoutACodePage932NameIsReachedByItsShortName) {
  fixtures::TempDir temp;
  const std::string state = temp / "caf\xc3\xa9";
  ASSERT_TRUE(std::filesystem::create_directory(fixtures::FromUtf8(state)));
  ScopedStateFolder scoped(state);
  const std::optional<std::string> root = RecoveryStore::Root();
  ASSERT_TRUE(root);
  EXPECT_TRUE(fixtures::Exists(state + "/pilot-editor/recovery")) << *root;
  RecoveryStore::Start start = RecoveryStore::Open(*root);
  ASSERT_TRUE(start.own);
  ASSERT_TRUE(start.own->Write(SmallPilot(), {"", true, 1}).Succeeded());
  EXPECT_TRUE(fixtures::Exists(state + "/pilot-editor/recovery/" +
                               start.own->Path().substr(root->size() + 1) + "/pilot.spt"));
  start.own->RemoveFolder();
}
#endif

}  // namespace
