// Recovery copies where the system keeps a user's state, on every system: the root under the
// state folder the environment names, what a start finds of editors that are gone, and a copy
// written, read back and removed.
#include "pilot/recovery_store.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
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

// Any folder name comes back exactly, the old note's form is read too, and whatever piece of
// a note makes no sense is unknown, never read from the rest.
// A slot that names a file it holds no bytes of (missing when the pilot was opened) stays
// named in the copy, so the pilot it brings back has it as before; a save refuses such a pilot
// instead, so only the copy's script names it.
TEST(RecoveryStoreTest, ASlotWithoutItsFilesBytesStaysNamedInTheCopy) {
  fixtures::TempDir state;
  ScopedStateFolder scoped(state.path());
  const std::optional<std::string> root = RecoveryStore::Root();
  ASSERT_TRUE(root);
  RecoveryStore::Start start = RecoveryStore::Open(*root);
  ASSERT_TRUE(start.own);
  PilotSnapshot pilot = SmallPilot();
  SlotContent gone;
  gone.fileName = "gone.png";
  SlotContent clip;
  clip.fileName = "gone.ogg";
  pilot.pictures = std::make_shared<std::vector<SlotContent>>(std::vector<SlotContent>{gone});
  pilot.sounds =
      std::make_shared<std::vector<SlotContent>>(std::vector<SlotContent>{SlotContent{}, clip});
  ASSERT_TRUE(start.own->Write(pilot, {"", true, 1}).Succeeded());
  const std::string script = fixtures::ReadFile(start.own->ScriptPath());
  EXPECT_NE(script.find("LoadPic(0,\tpic/gone.png);"), std::string::npos) << script;
  EXPECT_NE(script.find("LoadOgg(1,\togg/gone.ogg);"), std::string::npos) << script;
  EXPECT_FALSE(fixtures::Exists(start.own->Path() + "/pic/gone.png"));
  start.own->RemoveFolder();
}

TEST(RecoveryNoteTest, TheFolderComesBackExactlyAndWhatIsDamagedIsUnknown) {
  for (const std::string& origin :
       {std::string(), std::string("/home/kai/pilots/A"), std::string("two\nlines"),
        std::string("ends in a line feed\n"), std::string("\nedited 5\n"),
        std::string("C:\\pilots\\\x95\x5c\x83\x5c"), std::string("trailing space \r")}) {
    SCOPED_TRACE(origin);
    const RecoveryInfo read = ParseRecoveryNote(RecoveryNoteBytes({origin, true, 1798000000}));
    EXPECT_TRUE(read.originKnown);
    EXPECT_EQ(read.origin, origin);
    EXPECT_EQ(read.writtenAt, 1798000000);
  }
  const std::string v2 = "pilot-editor recovery 2\n";
  const struct {
    std::string note;
    bool originKnown;
    std::string origin;
    int64_t writtenAt;
  } cases[] = {
      // the first form: the folder's line, then the time's
      {"C:/pilots/first\n1700000000\n", true, "C:/pilots/first", 1700000000},
      {"\n1700000000\n", true, "", 1700000000},
      {"cut\nname\n1700000000\n", false, "", 1700000000},  // a name that held a line feed
      {"C:/pilots/first\nsoon\n", false, "", 0},
      {"", false, "", 0},
      {"no line end", false, "", 0},
      {"C:/pilots/first\n1700000000", false, "", 0},
      // the length-prefixed form, damaged
      {v2 + "folder 99\n/a\nedited 1700000000\n", false, "", 1700000000},
      {v2 + "folder 3\n/a\nedited 1700000000\n", false, "", 1700000000},
      {v2 + "folder x\n/a\nedited 1700000000\n", false, "", 1700000000},
      {v2 + "folder 2\n/a\nedited\n", true, "/a", 0},
      {v2 + "folder 2\n/a\nedited 17000000000000000000000\n", true, "/a", 0},
      {v2 + "folder 2\n/a", false, "", 0},
      {v2, false, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.note);
    const RecoveryInfo read = ParseRecoveryNote(c.note);
    EXPECT_EQ(read.originKnown, c.originKnown);
    EXPECT_EQ(read.origin, c.origin);
    EXPECT_EQ(read.writtenAt, c.writtenAt);
  }
}

// A note that cannot be read still marks a copy: nobody's work is removed unasked. Only a
// folder without a note (a removal cut short, or no copy yet) is given up.
TEST(RecoveryStoreTest, ACopyWithADamagedNoteIsKeptWithItsFolderUnknown) {
  fixtures::TempDir state;
  ScopedStateFolder scoped(state.path());
  const std::optional<std::string> root = RecoveryStore::Root();
  ASSERT_TRUE(root);
  struct Case {
    const char* what;
    std::function<bool(const std::string& note)> make;
  };
  const std::vector<Case> cases = {
      {"empty", [](const std::string& note) { return fixtures::WriteFile(note, ""); }},
      {"no line end",
       [](const std::string& note) { return fixtures::WriteFile(note, "/home/kai/pilots/A"); }},
      {"over 64 KiB",
       [](const std::string& note) {
         return fixtures::WriteFile(note, std::string(64 * 1024, 'a') + "\n1700000000\n");
       }},
      {"a folder",
       [](const std::string& note) {
         return std::filesystem::create_directory(fixtures::FromUtf8(note));
       }},
#ifndef _WIN32
      {"a FIFO", [](const std::string& note) { return ::mkfifo(note.c_str(), 0600) == 0; }},
#endif
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char name[32];
    std::snprintf(name, sizeof name, "editor-%016d", ++n);
    const std::string gone = *root + "/" + name;
    ASSERT_TRUE(std::filesystem::create_directory(fixtures::FromUtf8(gone)));
    ASSERT_TRUE(fixtures::WriteFile(gone + "/pilot.spt", ""));
    ASSERT_TRUE(c.make(gone + "/recovery.txt"));
    {
      RecoveryStore::Start start = RecoveryStore::Open(*root);
      ASSERT_TRUE(start.own);
      ASSERT_EQ(start.left.size(), 1u);
      EXPECT_EQ(start.left[0]->Path(), gone);
      const auto info = start.left[0]->Info();
      ASSERT_TRUE(info);
      EXPECT_FALSE(info->originKnown);
      EXPECT_EQ(info->writtenAt, 0);
      start.own->RemoveFolder();
    }
    EXPECT_TRUE(fixtures::Exists(gone + "/pilot.spt")) << "kept for a later start";
    RecoveryStore::Open(*root).left.at(0)->RemoveFolder();
  }
  // Without a note there is no copy to keep.
  const std::string noNote = *root + "/editor-0000000000000099";
  ASSERT_TRUE(std::filesystem::create_directory(fixtures::FromUtf8(noNote)));
  ASSERT_TRUE(fixtures::WriteFile(noNote + "/pilot.spt", ""));
  RecoveryStore::Start start = RecoveryStore::Open(*root);
  EXPECT_TRUE(start.left.empty());
  EXPECT_FALSE(fixtures::Exists(noNote));
  start.own->RemoveFolder();
}

#ifndef _WIN32
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A pilot never saved is read by nobody else: the state folder and every folder of the way
// that the store makes, its own folders made open by an earlier version, and every file of a
// copy are the user's alone, whatever the umask lets through.
TEST(RecoveryStoreTest, EverythingOfACopyIsTheUsersAlone) {
  const mode_t umaskBefore = ::umask(022);
  fixtures::TempDir home;
  {
    ScopedStateFolder scoped(home / "missing/state");
    const std::optional<std::string> root = RecoveryStore::Root();
    ASSERT_TRUE(root);
    for (const char* made : {"missing", "missing/state", "missing/state/pilot-editor",
                             "missing/state/pilot-editor/recovery"})
      EXPECT_EQ(ModeOf(home / made), 0700u) << made;
    RecoveryStore::Start start = RecoveryStore::Open(*root);
    ASSERT_TRUE(start.own);
    EXPECT_EQ(ModeOf(start.own->Path()), 0700u);
    PilotSnapshot pilot = SmallPilot();
    SlotContent picture;
    picture.fileName = "a.png";
    picture.fileSize = 2;
    picture.fileData = std::shared_ptr<uint8_t[]>(new uint8_t[2]{1, 2});
    picture.fileMode = 0644;
    pilot.pictures = std::make_shared<std::vector<SlotContent>>(std::vector<SlotContent>{picture});
    ASSERT_TRUE(start.own->Write(pilot, {"", true, 1}).Succeeded());
    for (const auto& [name, bytes] : fixtures::Tree(start.own->Path()))
      EXPECT_EQ(ModeOf(start.own->Path() + "/" + name), bytes == "/" ? 0700u : 0600u) << name;
    EXPECT_TRUE(fixtures::Exists(start.own->Path() + "/pic/a.png"));
    start.own->RemoveFolder();
  }
  {
    // The editor's own folders, open to others from an earlier version, are closed again;
    // the state folder the user keeps is left as it is.
    const std::string state = home / "open";
    std::filesystem::create_directories(fixtures::FromUtf8(state + "/pilot-editor/recovery"));
    for (const std::string& folder :
         {state, state + "/pilot-editor", state + "/pilot-editor/recovery"})
      ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    ScopedStateFolder scoped(state);
    ASSERT_TRUE(RecoveryStore::Root());
    EXPECT_EQ(ModeOf(state), 0755u);
    EXPECT_EQ(ModeOf(state + "/pilot-editor"), 0700u);
    EXPECT_EQ(ModeOf(state + "/pilot-editor/recovery"), 0700u);
  }
  ::umask(umaskBefore);
}
#endif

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
