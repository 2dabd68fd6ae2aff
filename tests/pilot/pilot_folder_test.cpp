// The pilot folder: the layout a save writes, the faults it must not have, and opening a
// folder back.
#include "pilot/pilot_folder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#endif

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "files/file_name.h"
#include "files/file_set.h"
#include "files/folder_ops.h"
#include "files/path.h"
#include "pilot/script_writer.h"
#include "pilot/text_file.h"
#include "platform/cp932.h"
#include "resources/texts.h"
#include "tests/pilot/pilot_test.h"

namespace {

using Names = std::vector<std::string>;

// The real file system, except that the k-th new file, rename or folder flush (counting from
// 1) fails, or the process dies at the k-th new file or at the k-th change (a rename or a
// removal) as if killed. A rename that fails fails again when it is tried again, as over a
// file another program holds, failTimes times (0: always); so does every rename of the file
// named failRenameOf (held). With failRemoves no file can be removed. A file named inUse
// cannot be replaced. No pause is waited.
class FaultyFolderOps : public FolderOps {
 public:
  int failWriteAt = 0;
  int failRenameAt = 0;
  int failTimes = 0;
  std::string failRenameOf;
  std::string inUse;
  bool look = true;  // false: CanReplace sees no held file (one taken after the look)
  int failSyncAt = 0;
  bool failRemoves = false;
  int dieAtWrite = 0;
  int dieAtChange = 0;
  int pauses = 0;
  static constexpr int kDied = 3;  // the exit status of a process that died so

  bool WriteNewFile(const FolderHandle& folder, const std::string& name, const void* data,
                    size_t size, uint32_t mode, std::string* reason) override {
    ++writes_;
    if (writes_ == dieAtWrite) std::_Exit(kDied);
    if (writes_ == failWriteAt) return Injected(reason);
    return FolderOps::WriteNewFile(folder, name, data, size, mode, reason);
  }
  bool Rename(const FolderHandle& folder, const std::string& from, const std::string& to,
              std::string* reason) override {
    if (++changes_ == dieAtChange) std::_Exit(kDied);
    if (++renames_ == failRenameAt) failing_ = {from, to};
    if (from == failRenameOf) return Injected(reason);
    if (failing_ == std::pair{from, to} && (failTimes == 0 || failed_ < failTimes)) {
      ++failed_;
      return Injected(reason);
    }
    return FolderOps::Rename(folder, from, to, reason);
  }
  bool RemoveFile(const FolderHandle& folder, const std::string& name,
                  std::string* reason) override {
    if (++changes_ == dieAtChange) std::_Exit(kDied);
    if (failRemoves) return Injected(reason);
    return FolderOps::RemoveFile(folder, name, reason);
  }
  bool SyncFolder(const FolderHandle& folder, std::string* reason) override {
    if (++syncs_ == failSyncAt) return Injected(reason);
    return FolderOps::SyncFolder(folder, reason);
  }
  bool CanReplace(const FolderHandle& folder, const std::string& name,
                  std::string* reason) override {
    if (name == inUse) return Injected(reason);
    return !look || FolderOps::CanReplace(folder, name, reason);
  }
  void PauseBeforeRetry() override { ++pauses; }

 private:
  static bool Injected(std::string* reason) {
    if (reason) *reason = "injected";
    return false;
  }
  int writes_ = 0;
  int renames_ = 0;
  int syncs_ = 0;
  int changes_ = 0;
  int failed_ = 0;
  std::pair<std::string, std::string> failing_;
};

// The real file system, on which the folder under one name was reached through a reparse
// point (a junction, or a link of Wine's host that it opens as a plain folder), as the
// system would tell once it is open.
class ReparsePointAt : public FolderOps {
 public:
  explicit ReparsePointAt(std::string name) : name_(std::move(name)) {}
  bool ReachedThroughLink(const FolderHandle& parent, const std::string& name,
                          const FolderHandle& opened) override {
    return name == name_ || FolderOps::ReachedThroughLink(parent, name, opened);
  }

 private:
  std::string name_;
};

#ifdef _WIN32
constexpr const char* kLinkReason = "a symbolic link or junction";
#else
constexpr const char* kLinkReason = "a symbolic link";
#endif

// The editor's open: it finishes a journal of the folder's own.
OpenResult OpenAsTheEditor(const std::string& script, FolderOps* ops = nullptr) {
  OpenOptions options;
  options.finishJournal = true;
  options.ops = ops;
  return OpenPilot(script, nullptr, DecodePool::Shared(), SlotDecode::None, options);
}

#ifndef _WIN32
// Another process that holds the save lock on a folder until it is let go or killed (a lock
// taken in this process would be inherited by any later fork and never let go).
class LockHolder {
 public:
  explicit LockHolder(const std::string& folder) {
    int held[2];
    if (::pipe(held) != 0 || ::pipe(release_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(release_[1]);
      FolderHandle parent;
      FolderLock lock;
      if (!FolderOps::Native().OpenFolder(folder, parent, nullptr) ||
          lock.Acquire(parent, std::chrono::milliseconds(0)) != FolderLock::Result::Held ||
          ::write(held[1], "x", 1) != 1)
        ::_exit(1);
      char end;
      ::_exit(::read(release_[0], &end, 1) == 0 ? 0 : 1);
    }
    ::close(held[1]);
    char x;
    holding_ = pid_ > 0 && ::read(held[0], &x, 1) == 1;
    ::close(held[0]);
    ::close(release_[0]);
  }
  ~LockHolder() {
    Kill();
    if (release_[1] >= 0) ::close(release_[1]);
  }
  bool Holding() const { return holding_; }
  // A process forked after this one must drop its copy of the release end, or the holder
  // never sees the end of it.
  void CloseInForkedChild() { ::close(release_[1]); }
  // Lets go of the lock; true when the holder ended as it should.
  bool Release() {
    ::close(release_[1]);
    release_[1] = -1;
    int status = 0;
    bool ended = ::waitpid(pid_, &status, 0) == pid_;
    pid_ = -1;
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

 private:
  pid_t pid_ = -1;
  int release_[2] = {-1, -1};
  bool holding_ = false;
};
#endif

class PilotFolderTest : public PilotTest {
 protected:
  std::string Folder(const std::string& name) const { return dir / name; }
  std::string Cwd() const { return fixtures::ToUtf8(std::filesystem::current_path()); }
  void ExpectNothingWritten() { EXPECT_TRUE(fixtures::ListFolder(dir.path()).empty()); }
  // Paths below the test folder of files a save left under a temporary name.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> found;
    for (const auto& [path, bytes] : fixtures::Tree(dir.path())) {
      if (FileSet::IsTemporaryName(std::filesystem::path(path).filename().string()))
        found.push_back(path);
    }
    return found;
  }
  // A pilot with texts, pictures and clips; tag makes every byte of it differ.
  void FillPilot(const std::string& tag) {
    pilot().name = "K";
    pilot().messages[0] = "zero " + tag;
    pilot().messages[2] = tag == "old" ? "two" : "";
    pilot().messages[5] = tag == "old" ? "" : "five";
    SetSlot(editor().pictures[0], "base.png", "base " + tag);
    SetSlot(editor().pictures[1], "face.png", "face " + tag + std::string(tag.size(), '+'));
    SetSlot(editor().sounds[10], "hit.ogg", "hit " + tag);
  }
};

TEST_F(PilotFolderTest, SaveWritesTheFolderLayout) {
  pilot().name = "A";
  pilot().messages[0] = "first";
  pilot().messages[7] = "seventh";
  SetSlot(editor().pictures[0], "base.png", "PICTURE0");
  SetSlot(editor().pictures[3], "other.jpg", "PICTURE3");
  SetSlot(editor().sounds[12], "attack.ogg", "SOUND12");

  SaveResult result = SavePilot(dir.path());
  EXPECT_TRUE(result.Succeeded());
  EXPECT_FALSE(SaveResultMessage(result).has_value());
  const std::string a = Folder("A");
  EXPECT_EQ(fixtures::ListFolder(dir.path()), Names{"A"});
  EXPECT_EQ(fixtures::ListFolder(a),
            (Names{"0.txt", "7.txt", "ogg", "pic", "pilot.spt", "pilot.txt"}));
  EXPECT_EQ(fixtures::ReadFile(a + "/pilot.txt"), "A");
  EXPECT_EQ(fixtures::ReadFile(a + "/0.txt"), "first");
  EXPECT_EQ(fixtures::ReadFile(a + "/7.txt"), "seventh");
  EXPECT_EQ(fixtures::ReadFile(a + "/pilot.spt"), ComposePilotScript(editor()));
  EXPECT_EQ(fixtures::ListFolder(a + "/pic"), (Names{"base.png", "other.jpg"}));
  EXPECT_EQ(fixtures::ReadFile(a + "/pic/base.png"), "PICTURE0");
  EXPECT_EQ(fixtures::ReadFile(a + "/pic/other.jpg"), "PICTURE3");
  EXPECT_EQ(fixtures::ListFolder(a + "/ogg"), Names{"attack.ogg"});
  EXPECT_EQ(fixtures::ReadFile(a + "/ogg/attack.ogg"), "SOUND12");
  EXPECT_EQ(Cwd(), a + "/ogg");
}

TEST_F(PilotFolderTest, EmptyPilotStillGetsBothSubfolders) {
  pilot().name = "B";
  EXPECT_TRUE(SavePilot(dir.path()).Succeeded());
  EXPECT_EQ(fixtures::ListFolder(Folder("B")), (Names{"ogg", "pic", "pilot.spt", "pilot.txt"}));
}

TEST_F(PilotFolderTest, SecondSaveReplacesTheFirstAndRemovesEmptiedMessages) {
  pilot().name = "C";
  pilot().messages[2] = "old two";
  pilot().messages[3] = "three";
  SetSlot(editor().pictures[0], "p.png", "long old picture bytes");
  ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
  pilot().messages[2].clear();
  SetSlot(editor().pictures[0], "p.png", "new");
  ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
  const std::string c = Folder("C");
  EXPECT_EQ(fixtures::ListFolder(c), (Names{"3.txt", "ogg", "pic", "pilot.spt", "pilot.txt"}));
  EXPECT_EQ(fixtures::ReadFile(c + "/pic/p.png"), "new");
  EXPECT_EQ(fixtures::ListFolder(c + "/pic"), Names{"p.png"});  // no temporary file left
}

TEST_F(PilotFolderTest, LineBreaksAreStoredAsOneCrLf) {
  pilot().name = "D";
  pilot().messages[0] = "one\r\ntwo\nthree\rfour";
  ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
  EXPECT_EQ(fixtures::ReadFile(Folder("D") + "/0.txt"), "one\r\ntwo\r\nthree\rfour");
}

// Longer than a folder entry of the system holds: 100 half-width katakana are 104 bytes in
// code page 932 (the script carries them) and 304 in UTF-8 (POSIX systems take 255 bytes);
// 256 letters are more than Windows' 255 UTF-16 units, though no script holds them.
#ifdef _WIN32
const std::string kLongerThanAFolderEntry = std::string(252, 'a') + ".ogg";
#else
const std::string kLongerThanAFolderEntry = std::string(100, '\xB1') + ".ogg";
#endif

TEST_F(PilotFolderTest, UnusablePilotNamesAreRefusedBeforeWriting) {
  SetSlot(editor().pictures[0], "p.png", "x");
  for (std::string name : std::vector<std::string>{
           ".", "..", "a\\b", "a/b", "a:b", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b", "a\tb",
           "a\r\nb", "\x82", "CON", "nul.txt", "a.", "a ", kLongerThanAFolderEntry}) {
    SCOPED_TRACE(name);
    pilot().name = name;
    SaveResult result = SavePilot(dir.path());
    EXPECT_EQ(result.refusal, SaveResult::Refusal::BadPilotName);
    ExpectNothingWritten();
    modal.messages.clear();
    ReportSaveResult(result, nullptr);
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_EQ(modal.messages[0].text, texts::T().badPilotName);
    EXPECT_EQ(modal.messages[0].caption, texts::T().error);
  }
}

TEST_F(PilotFolderTest, PortableNameRule) {
  const std::string refused[] = {
      "",           ".",      "..",       "a\\b.png", "..\\..\\x.png", "a/b.png",  "a\nb.png",
      "a\rb.png",   "a\x01b", "a<b",      "a>b",      "a:b",           "a\"b",     "a|b",
      "a?b",        "a*b",    "CON",      "con",      "Con.png",       "PRN.txt",  "aux",
      "NUL.tar.gz", "com1",   "COM9.ogg", "lpt1",     "Lpt9.png",      "con .png", "x.png.",
      "x.png ",     "x.",     "\x82",     "a\x82"};
  for (const std::string& name : refused) EXPECT_FALSE(IsPortableFileName(name)) << name;
  // Trail bytes 0x5C and 0x7C are parts of their characters; device names need the whole base.
  const std::string accepted[] = {L("ソ.png"),   L("ポ"),    L("ー"),       "...a",     "a b.c",
                                  ".hidden.png", "a..png",   "CONSOLE.png", "com0.png", "com10.png",
                                  "lpt.png",     "xcon.png", "con_.png",    " a.png"};
  for (const std::string& name : accepted) EXPECT_TRUE(IsPortableFileName(name)) << name;
}

TEST_F(PilotFolderTest, SlotNamesTheSystemCannotStoreRefuseTheSaveBeforeWriting) {
  pilot().name = "N";
  SetSlot(editor().pictures[0], "fine.png", "x");
  // Each message says which rule the name breaks.
  const texts::Texts& t = texts::T();
  const std::pair<std::string, std::string> refused[] = {{"..\\..\\x.png", t.badFileName},
                                                         {"a\nb.png", t.badFileName},
                                                         {"x.ogg.", t.badFileName},
                                                         {"a:b.ogg", t.badFileName},
                                                         {kLongerThanAFolderEntry, t.badFileName},
                                                         {"CON.png", t.deviceFileName},
                                                         {"conin$", t.deviceFileName},
                                                         {"ok\xFF.ogg", t.undefinedBytesName},
                                                         {"\x82\x7F.ogg", t.undefinedBytesName}};
  for (const auto& [name, reason] : refused) {
    SCOPED_TRACE(name);
    SetSlot(editor().sounds[3], name, "y");
    SaveResult result = SavePilot(dir.path());
    EXPECT_EQ(result.refusal, SaveResult::Refusal::BadFileName);
    ExpectNothingWritten();
    modal.messages.clear();
    ReportSaveResult(result, nullptr);
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_EQ(modal.messages[0].text, reason + "\n" + name);
    EXPECT_EQ(modal.messages[0].caption, texts::T().error);
  }
}

TEST_F(PilotFolderTest, SameNameWithDifferentBytesIsRefused) {
  pilot().name = "E";
  // Equal lengths, a longer first, a shorter second that starts like the first; names that
  // differ in ASCII case only are one file on Windows.
  struct Case {
    const char* secondName;
    const char* first;
    const char* second;
  } cases[] = {{"v.ogg", "first", "other"},
               {"v.ogg", "first and more", "first"},
               {"v.ogg", "first", "first and more"},
               {"V.OGG", "first", "other"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " / " + c.second);
    SetSlot(editor().sounds[10], "v.ogg", c.first);
    SetSlot(editor().sounds[11], c.secondName, c.second);
    SaveResult result = SavePilot(dir.path());
    EXPECT_EQ(result.refusal, SaveResult::Refusal::SameNameDiffers);
    ExpectNothingWritten();
    modal.messages.clear();
    ReportSaveResult(result, nullptr);
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_EQ(modal.messages[0].text, texts::T().sameNameDiffers + "\n" + c.secondName);
    EXPECT_EQ(modal.messages[0].caption, texts::T().error);
  }
  SetSlot(editor().sounds[10], "v.ogg", "first");

  // the same file added twice saves as usual, named by both lines
  SetSlot(editor().sounds[11], "v.ogg", "first");
  SetSlot(editor().pictures[11], "v.ogg", "a picture may share the name");
  ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
  EXPECT_EQ(fixtures::ReadFile(Folder("E") + "/ogg/v.ogg"), "first");
  std::string script = fixtures::ReadFile(Folder("E") + "/pilot.spt");
  EXPECT_NE(script.find("LoadOgg(10,\togg/v.ogg);"), std::string::npos);
  EXPECT_NE(script.find("LoadOgg(11,\togg/v.ogg);"), std::string::npos);

  // equal bytes under names differing in case only: one file, under the first name
  SetSlot(editor().sounds[12], "V.ogg", "first");
  ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
  EXPECT_EQ(fixtures::ListFolder(Folder("E") + "/ogg"), Names{"v.ogg"});
  script = fixtures::ReadFile(Folder("E") + "/pilot.spt");
  EXPECT_NE(script.find("LoadOgg(12,\togg/V.ogg);"), std::string::npos);

  // a double-byte character whose trail byte looks like a letter is not folded
  SetSlot(editor().sounds[13], L("ア.ogg"), "one");  // 0x83 0x41
  SetSlot(editor().sounds[14], L("ヂ.ogg"), "two");  // 0x83 0x61
  EXPECT_TRUE(SavePilot(dir.path()).Succeeded());
}

// A slot that names a file it holds no bytes of (unreadable when it was filled) would be
// dropped by a save: the save is refused, naming every such slot, and the folder keeps its
// earlier save, whose script still names the file.
TEST_F(PilotFolderTest, SlotsWithoutTheirFilesBytesRefuseTheSaveByName) {
  FillPilot("old");
  ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
  const auto before = fixtures::Tree(dir.path());
  FillPilot("new");
  editor().pictures[4].fileName = "unreadable.png";
  editor().sounds[12].fileName = "gone.ogg";
  SaveResult result = SavePilot(dir.path());
  EXPECT_EQ(result.refusal, SaveResult::Refusal::SlotFileUnread);
  EXPECT_EQ(fixtures::Tree(dir.path()), before);
  ReportSaveResult(result, nullptr);
  ASSERT_EQ(modal.messages.size(), 1u);
  EXPECT_EQ(modal.messages[0].text, texts::T().slotFileUnread + "\n" + texts::T().pictureData +
                                        " [04] unreadable.png\n" + texts::T().soundData +
                                        " [12] gone.ogg");
  EXPECT_EQ(modal.messages[0].caption, texts::T().error);

  // Emptied (the Delete key), the slots are no longer in the way.
  editor().pictures[4].Clear();
  editor().sounds[12].Clear();
  ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
  EXPECT_EQ(fixtures::ReadFile(Folder("K") + "/pic/base.png"), "base new");
}

#ifndef _WIN32  // a sparse file of 4 GiB costs nothing here
// Read from a script: a missing file and one of 4 GiB leave their slots named without bytes.
TEST_F(PilotFolderTest, AnOpenedPilotsUnreadableFilesAreNamedWhenItIsSaved) {
  FillPilot("old");
  ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
  const std::string k = Folder("K");
  std::filesystem::remove(k + "/pic/face.png");
  std::filesystem::resize_file(k + "/pic/base.png", uint64_t{1} << 32);
  OpenPilot(k + "/pilot.spt");
  SaveResult result = SavePilot(dir.path());
  EXPECT_EQ(result.refusal, SaveResult::Refusal::SlotFileUnread);
  EXPECT_EQ(result.refusedSlots, (Names{texts::T().pictureData + " [00] base.png",
                                        texts::T().pictureData + " [01] face.png"}));
  EXPECT_EQ(std::filesystem::file_size(k + "/pic/base.png"), uint64_t{1} << 32);
  EXPECT_NE(fixtures::ReadFile(k + "/pilot.spt").find("face.png"), std::string::npos);
}
#endif

// Whichever folder of the pilot turns out reached through a reparse point refuses the save
// before anything is written, naming it, and nothing is written through it.
TEST_F(PilotFolderTest, AReparsePointInPlaceOfAPilotsFolderRefusesTheSave) {
  FillPilot("old");
  ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
  const auto before = fixtures::Tree(dir.path());
  for (const char* place : {"K", "pic", "ogg"}) {
    SCOPED_TRACE(place);
    FillPilot("new");
    ReparsePointAt ops(place);
    SaveResult result = SavePilot(dir.path(), ops);
    EXPECT_EQ(result.unwritten, Names{place});
    EXPECT_EQ(result.reasons, Names{kLinkReason});
    EXPECT_EQ(fixtures::Tree(dir.path()), before);
  }
}

// Names are compared as the system stores them (converted, so that each character has one
// spelling) and folded as NTFS folds them (every letter with a case): such twins are one file,
// refused when their bytes differ, before anything is written.
TEST_F(PilotFolderTest, TwoSpellingsOrCasesOfOneCharacterAreOneName) {
  struct Pair {
    const char* why;
    std::string first, second;
  };
  const Pair oneName[] = {
      {"two spellings of U+2252", "\x81\xE0.png", "\x87\x90.png"},
      {"three spellings of U+2235", "\xFA\x5B.png", "\x87\x9A.png"},
      {"spellings of Roman numeral one", "\x87\x54.png", "\xFA\x4A.png"},
      {"full-width letters", L("Ａ.png"), L("ａ.png")},
      {"Greek", L("Α.png"), L("α.png")},
      {"Greek omega", L("Ω.png"), L("ω.png")},
      {"Cyrillic", L("Я.png"), L("я.png")},
      {"Cyrillic io", L("Ё.png"), L("ё.png")},
      {"Roman numerals", L("Ⅹ.png"), L("ⅹ.png")},
      {"mixed", L("aＢγ.PNG"), L("AｂΓ.png")},
  };
  // Each case saves into a folder of its own (Windows removes no folder that is current).
  int saves = 0;
  for (const Pair& p : oneName) {
    SCOPED_TRACE(p.why);
    pilot().name = "T" + std::to_string(saves++);
    SetSlot(editor().pictures[1], p.first, "one picture");
    SetSlot(editor().pictures[2], p.second, "another picture");
    SaveResult result = SavePilot(dir.path());
    EXPECT_EQ(result.refusal, SaveResult::Refusal::SameNameDiffers);
    EXPECT_EQ(result.refusedName, p.second);
    EXPECT_FALSE(fixtures::Exists(Folder(pilot().name))) << "written before the refusal";
    // The same bytes under both: one file, which both script lines read.
    SetSlot(editor().pictures[2], p.second, "one picture");
    ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
    EXPECT_EQ(fixtures::ListFolder(Folder(pilot().name) + "/pic").size(), 1u);
  }
  // What NTFS keeps apart stays apart: a full-width letter and its ASCII one, half-width and
  // full-width kana, a trail byte that looks like a letter, ANGSTROM SIGN.
  const Pair twoNames[] = {
      {"full-width and ASCII", L("Ａ.png"), "a.png"},
      {"half-width and full-width kana", L("ｱ.png"), L("ア.png")},
      {"trail bytes 0x41 and 0x61", L("ア.png"), L("ヂ.png")},
      {"ANGSTROM SIGN and A", "\x81\xF0.png", "A.png"},
  };
  for (const Pair& p : twoNames) {
    SCOPED_TRACE(p.why);
    pilot().name = "T" + std::to_string(saves++);
    SetSlot(editor().pictures[1], p.first, "one picture");
    SetSlot(editor().pictures[2], p.second, "another picture");
    ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
    EXPECT_EQ(fixtures::ListFolder(Folder(pilot().name) + "/pic").size(), 2u);
  }
  // A twin of another case already in the folder is replaced, as on a Windows disk.
  pilot().name = "Twins";
  editor().pictures[1].Clear();
  SetSlot(editor().pictures[2], L("ａΩ.png"), "new");
  ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
  const std::string pic = Folder("Twins") + "/pic/";
  std::filesystem::rename(FsPath(pic + "ａΩ.png"), FsPath(pic + "Ａω.png"));
  ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
  EXPECT_EQ(fixtures::ListFolder(pic), Names{"ａΩ.png"});
  EXPECT_EQ(fixtures::ReadFile(pic + "ａΩ.png"), "new");
}

TEST_F(PilotFolderTest, FilesThatCannotBeReplacedAreReportedAndNothingChanges) {
  FillPilot("old");
  ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
  FillPilot("new");
  // Folders standing where files go, and a file where a folder goes. (The save made its ogg
  // folder current, and Windows removes no current folder.)
  std::filesystem::current_path(fixtures::FromUtf8(dir.path()));
  const std::string k = Folder("K");
  for (const char* name : {"/pilot.txt", "/pic/face.png", "/ogg"})
    std::filesystem::remove_all(k + name);
  std::filesystem::create_directories(k + "/pilot.txt/x");
  std::filesystem::create_directories(k + "/pic/face.png/x");
  fixtures::WriteFile(k + "/ogg", "not a folder");
  const auto before = fixtures::Tree(dir.path());

  SaveResult result = SavePilot(dir.path());
  EXPECT_FALSE(result.Succeeded());
  EXPECT_EQ(result.unwritten, (Names{"ogg", "pic\\face.png", "pilot.txt"}));
  EXPECT_EQ(result.reasons.size(), 3u);
  EXPECT_EQ(fixtures::Tree(dir.path()), before);

  ReportSaveResult(result, nullptr);
  ASSERT_EQ(modal.messages.size(), 1u);
  EXPECT_EQ(modal.messages[0].text, texts::T().saveFailed + "\nogg\npic\\face.png\npilot.txt");
  EXPECT_EQ(modal.messages[0].caption, texts::T().error);
}

TEST_F(PilotFolderTest, AFaultAtAnyFileLeavesTheEarlierSaveWhole) {
  FillPilot("old");
  ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
  const auto before = fixtures::Tree(dir.path());
  FillPilot("new");
  int k = 1;
  for (;; ++k) {
    SCOPED_TRACE(k);
    FaultyFolderOps ops;
    ops.failWriteAt = k;
    SaveResult result = SavePilot(dir.path(), ops);
    if (result.Succeeded()) break;  // k is past the last file
    ASSERT_EQ(result.unwritten.size(), 1u);
    EXPECT_EQ(result.reasons, Names{"injected"});
    EXPECT_EQ(fixtures::Tree(dir.path()), before);
    ASSERT_LT(k, 20);
  }
  // 7 files (2 pictures, 1 clip, pilot.txt, 0.txt, 5.txt, pilot.spt) and the journal
  EXPECT_EQ(k, 9);
  EXPECT_EQ(fixtures::ListFolder(Folder("K")),
            (Names{"0.txt", "5.txt", "ogg", "pic", "pilot.spt", "pilot.txt"}));
  EXPECT_EQ(fixtures::ReadFile(Folder("K") + "/pic/face.png"), "face new+++");
  EXPECT_TRUE(Leftovers().empty());
}

// Past the journal, a rename that still fails after its retries undoes the save: every earlier
// file is back, nothing is left behind. A failed flush after the renames leaves the journal,
// and the next open finishes the save.
TEST_F(PilotFolderTest, AFailedRenameUndoesTheSaveAndAFailedFlushIsFinishedByTheNextOpen) {
  FillPilot("new");
  ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
  const auto saved = fixtures::Tree(dir.path());
  auto oldSave = [&] {
    FillPilot("old");
    EXPECT_TRUE(SavePilot(dir.path()).Succeeded());
    FillPilot("new");
    return fixtures::Tree(dir.path());
  };
  // Rename 1 is the journal's own: nothing is replaced. Every later one is a file's or its
  // backup's, up to the last, after which the save succeeds.
  int k = 1;
  for (;; ++k) {
    SCOPED_TRACE(k);
    ASSERT_LT(k, 30);
    const auto before = oldSave();
    FaultyFolderOps ops;
    ops.failRenameAt = k;
    SaveResult result = SavePilot(dir.path(), ops);
    if (result.Succeeded()) break;
    ASSERT_EQ(result.unwritten.size(), 1u);
    EXPECT_EQ(result.reasons, Names{"injected"});
    EXPECT_EQ(result.undone, k > 1);
    EXPECT_EQ(fixtures::Tree(dir.path()), before) << "the earlier save, and nothing else";
    if (k == 1) continue;
    EXPECT_EQ(ops.pauses, 20) << "tried again for about a second";
    modal.messages.clear();
    ReportSaveResult(result, nullptr);
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_EQ(modal.messages[0].text,
              texts::T().saveUndone + "\n" + result.unwritten[0] + "\ninjected");
  }
  // 7 files, 6 of them replacing one (each a backup and a rename), 1 removal (2.txt)
  EXPECT_EQ(k, 1 + 7 + 6 + 1 + 1);

  struct Case {
    int failSyncAt;
    Names unwritten;
    bool journalStays;
  } cases[] = {
      // flushes 1-3 (root, pic, ogg) make the temporary files' names lasting, 4 the journal's
      {3, {"hit.ogg"}, false},
      {4, {FileSet::kJournalName}, false},
      // 5-7 follow the renames
      {7, {"hit.ogg"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failSyncAt);
    const auto before = oldSave();
    FaultyFolderOps ops;
    ops.failSyncAt = c.failSyncAt;
    SaveResult result = SavePilot(dir.path(), ops);
    for (std::string& name : result.unwritten) name = FileNameFromPath(name);
    EXPECT_EQ(result.unwritten, c.unwritten);
    EXPECT_FALSE(result.undone);
    EXPECT_EQ(fixtures::Exists(Folder("K") + "/" + FileSet::kJournalName), c.journalStays);
    if (!c.journalStays) {
      EXPECT_EQ(fixtures::Tree(dir.path()), before);
      continue;
    }
    OpenAsTheEditor(Folder("K") + "/pilot.spt");
    EXPECT_EQ(fixtures::Tree(dir.path()), saved);
    EXPECT_EQ(pilot().messages[5], "five");
  }
}

// Windows' short locks (a virus scanner's): a rename that fails a few times is tried again
// and the save goes through.
TEST_F(PilotFolderTest, ARenameThatFailsForAMomentIsTriedAgain) {
  FillPilot("old");
  ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
  FillPilot("new");
  FaultyFolderOps ops;
  ops.failRenameAt = 3;
  ops.failTimes = 5;
  EXPECT_TRUE(SavePilot(dir.path(), ops).Succeeded());
  EXPECT_EQ(ops.pauses, 5);
  EXPECT_EQ(fixtures::ReadFile(Folder("K") + "/pic/face.png"), "face new+++");
  EXPECT_TRUE(Leftovers().empty());
}

// A file another program holds is found before anything changes: the save is refused, naming
// the file and the system's reason.
TEST_F(PilotFolderTest, AHeldFileRefusesTheSaveBeforeAnythingChanges) {
  FillPilot("old");
  ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
  const auto before = fixtures::Tree(dir.path());
  FillPilot("new");
  for (const char* held : {"face.png", "2.txt"}) {  // replaced; removed
    SCOPED_TRACE(held);
    FaultyFolderOps ops;
    ops.inUse = held;
    SaveResult result = SavePilot(dir.path(), ops);
    EXPECT_EQ(result.refusal, SaveResult::Refusal::InUse);
    EXPECT_EQ(FileNameFromPath(result.refusedName), held);
    EXPECT_EQ(fixtures::Tree(dir.path()), before);
    modal.messages.clear();
    ReportSaveResult(result, nullptr);
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_EQ(modal.messages[0].text,
              texts::T().fileInUse + "\n" + result.refusedName + "\ninjected");
  }
}

#ifndef _WIN32  // processes forked and killed
// A save killed at any rename or removal, then an open: the folder holds exactly the earlier
// save or exactly the new one, and so does the pilot the open reads. The same for a save that
// meets a held file and undoes itself, killed at any step of its renames or of the undoing.
TEST_F(PilotFolderTest, AKillAmongTheRenamesOrTheUndoingIsFinishedOrUndoneByTheNextOpen) {
  FillPilot("new");
  ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
  const auto saved = fixtures::Tree(dir.path());
  // A kill before the journal leaves temporary files, which the next save removes.
  auto withoutLeftovers = [&] {
    auto tree = fixtures::Tree(dir.path());
    for (const std::string& path : Leftovers()) tree.erase(path);
    return tree;
  };
  struct Case {
    const char* held;  // whose renames fail; nullptr: none
    int olds, news;
  } cases[] = {
      // Killed at the journal's own rename: old. Then at 13 renames (6 backups, 7 files),
      // one removal's backup, the removals of the 7 backups and of the journal: new.
      {nullptr, 1, 22},
      // face.png cannot go to its backup. Killed at the journal's rename: old; at base.png's
      // backup and file, at the 21 tries of face.png, at the journal marked for undoing: the
      // next open completes the save: new. Killed while undoing (base.png's backup back, the 7
      // temporaries' removals, the journal's): the next open undoes the rest: old.
      {"face.png", 1 + 1 + 7 + 1, 2 + 21 + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held ? c.held : "nothing held");
    int olds = 0, news = 0;
    for (int k = 1;; ++k) {
      SCOPED_TRACE(k);
      ASSERT_LT(k, 40);
      FillPilot("old");
      ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
      const auto before = fixtures::Tree(dir.path());
      FillPilot("new");
      pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        FaultyFolderOps ops;
        ops.dieAtChange = k;
        if (c.held) ops.failRenameOf = c.held;
        const SaveResult result = SavePilot(dir.path(), ops);
        ::_exit(result.Succeeded() || result.undone ? 0 : 1);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status));
      if (WEXITSTATUS(status) == 0) {  // k is past the last change
        if (c.held) {
          EXPECT_EQ(fixtures::Tree(dir.path()), before) << "undone";
        } else {
          EXPECT_EQ(fixtures::Tree(dir.path()), saved);
        }
        break;
      }
      ASSERT_EQ(WEXITSTATUS(status), FaultyFolderOps::kDied);

      OpenAsTheEditor(Folder("K") + "/pilot.spt");
      EXPECT_FALSE(fixtures::Exists(Folder("K") + "/" + FileSet::kJournalName));
      const auto after = withoutLeftovers();
      if (after == before) {
        ++olds;
        EXPECT_EQ(pilot().messages[0], "zero old");
        EXPECT_EQ(pilot().messages[2], "two");
      } else {
        ++news;
        EXPECT_EQ(after, saved);
        EXPECT_EQ(pilot().messages[0], "zero new");
        EXPECT_EQ(pilot().messages[2], "");
        EXPECT_EQ(pilot().messages[5], "five");
      }
    }
    EXPECT_EQ(olds, c.olds);
    EXPECT_EQ(news, c.news);
  }
}
#endif

// A journal that the save left in folder K of dir, all its renames done (the flush after them
// failed), so that finishing it removes the backups and the journal.
void LeaveAJournal(const std::string& parent) {
  FaultyFolderOps ops;
  ops.failSyncAt = 7;
  ASSERT_FALSE(SavePilot(parent, ops).Succeeded());
  ASSERT_TRUE(fixtures::Exists(parent + "/K/" + FileSet::kJournalName));
}

// A journal acts only where it was written: in a copy of the folder (an archive unpacked
// elsewhere) it is reported, with the way out, and never carried out, by an open or a save.
TEST_F(PilotFolderTest, AJournalFromElsewhereIsReportedAndNeverCarriedOut) {
  FillPilot("old");
  ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
  FillPilot("new");
  LeaveAJournal(dir.path());
  fixtures::TempDir other;
  std::filesystem::copy(fixtures::FromUtf8(Folder("K")), fixtures::FromUtf8(other / "K"),
                        std::filesystem::copy_options::recursive);
  // A flat archive with a journal of the earlier kind that removes a file of the user's.
  fixtures::WriteFile(other / "K/notes.txt", "mine");
  const auto copied = fixtures::Tree(other.path());

  OpenResult opened = OpenAsTheEditor(other / "K/pilot.spt");
  EXPECT_TRUE(opened.scriptRead);
  EXPECT_EQ(opened.journal, OpenResult::Journal::Foreign);
  EXPECT_EQ(fixtures::Tree(other.path()), copied);
  auto message = OpenJournalMessage(opened);
  ASSERT_TRUE(message);
  const std::string journal = JoinPath(opened.folder, FileSet::kJournalName);
  EXPECT_EQ(message->text, texts::T().journalForeign + "\n" + journal);
  EXPECT_EQ(message->caption, texts::T().error);

  SaveResult saved = SavePilot(other.path());
  EXPECT_EQ(saved.refusal, SaveResult::Refusal::JournalForeign);
  EXPECT_EQ(fixtures::Tree(other.path()), copied);
  modal.messages.clear();
  ReportSaveResult(saved, nullptr);
  ASSERT_EQ(modal.messages.size(), 1u);
  EXPECT_EQ(modal.messages[0].text,
            texts::T().journalForeign + "\n" +
                JoinPath(JoinPath(other.path(), "K"), FileSet::kJournalName));

  fixtures::WriteFile(other / ("K/" + std::string(FileSet::kJournalName)),
                      "pilot-save journal 1\nremove\t\tnotes.txt\t\nend\n");
  EXPECT_EQ(OpenAsTheEditor(other / "K/pilot.spt").journal, OpenResult::Journal::Foreign);
  EXPECT_EQ(fixtures::ReadFile(other / "K/notes.txt"), "mine");

  // Where it was written, the same journal is finished.
  opened = OpenAsTheEditor(Folder("K") + "/pilot.spt");
  EXPECT_EQ(opened.journal, OpenResult::Journal::None);
  EXPECT_FALSE(OpenJournalMessage(opened));
  EXPECT_FALSE(fixtures::Exists(Folder("K") + "/" + FileSet::kJournalName));
  EXPECT_TRUE(Leftovers().empty());
}

// The read-only tools' open never writes: it reports what it found, the folder's own journal or
// one from elsewhere.
TEST_F(PilotFolderTest, AnOpenThatDoesNotFinishJournalsOnlyReportsThem) {
  FillPilot("new");
  LeaveAJournal(dir.path());
  const auto before = fixtures::Tree(dir.path());
  OpenResult opened = OpenPilot(Folder("K") + "/pilot.spt");
  EXPECT_EQ(opened.journal, OpenResult::Journal::Left);
  EXPECT_TRUE(opened.journalOwn);
  EXPECT_EQ(fixtures::Tree(dir.path()), before);
  EXPECT_FALSE(OpenJournalMessage(opened));

  fixtures::TempDir other;
  std::filesystem::copy(fixtures::FromUtf8(Folder("K")), fixtures::FromUtf8(other / "K"),
                        std::filesystem::copy_options::recursive);
  opened = OpenPilot(other / "K/pilot.spt");
  EXPECT_EQ(opened.journal, OpenResult::Journal::Left);
  EXPECT_FALSE(opened.journalOwn);
}

// A journal of the folder's own that cannot be finished (read-only media) is never read as if
// it were whole: the open says so, and a save is refused, naming the file and the reason.
TEST_F(PilotFolderTest, AJournalThatCannotBeFinishedIsToldAndBlocksTheSave) {
  FillPilot("old");
  ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
  FillPilot("new");
  LeaveAJournal(dir.path());
  const auto before = fixtures::Tree(dir.path());
  FaultyFolderOps readOnly;
  readOnly.failRemoves = true;

  OpenResult opened = OpenAsTheEditor(Folder("K") + "/pilot.spt", &readOnly);
  EXPECT_EQ(opened.journal, OpenResult::Journal::Unfinished);
  EXPECT_EQ(opened.journalFile, "pic\\base.png");
  EXPECT_EQ(opened.journalReason, "injected");
  auto message = OpenJournalMessage(opened);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->text, texts::T().journalLeft + "\n" +
                               JoinPath(opened.folder, FileSet::kJournalName) +
                               "\npic\\base.png: injected");
  EXPECT_EQ(fixtures::Tree(dir.path()), before);

  SaveResult saved = SavePilot(dir.path(), readOnly);
  EXPECT_EQ(saved.refusal, SaveResult::Refusal::JournalUnfinished);
  modal.messages.clear();
  ReportSaveResult(saved, nullptr);
  ASSERT_EQ(modal.messages.size(), 1u);
  EXPECT_EQ(modal.messages[0].text, texts::T().journalUnfinished + "\npic\\base.png\ninjected");
  EXPECT_EQ(fixtures::Tree(dir.path()), before);
}

#ifdef _WIN32  // another program holds a file; the save is killed in a process of its own
// This program run again as another process, with the variable set to value: the holder of a
// file, or the save that is killed; see AKillOfASaveThatMeetsAHeldFile...
class TestProcess {
 public:
  TestProcess(const char* variable, const std::string& value) {
    wchar_t program[MAX_PATH];
    ::GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring line = L"\"" + std::wstring(program) +
                        L"\" --gtest_filter=PilotFolderTest.AKillOfASaveThatMeetsAHeldFile*";
    ::SetEnvironmentVariableA(variable, value.c_str());
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    started_ = ::CreateProcessW(program, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                &startup, &info_);
    ::SetEnvironmentVariableA(variable, nullptr);
  }
  ~TestProcess() { End(); }
  bool Started() const { return started_; }
  // The exit code once it ended.
  DWORD Wait() {
    ::WaitForSingleObject(info_.hProcess, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(info_.hProcess, &code);
    return code;
  }
  void End() {
    if (!started_) return;
    ::TerminateProcess(info_.hProcess, 9);
    ::WaitForSingleObject(info_.hProcess, INFINITE);
    ::CloseHandle(info_.hProcess);
    ::CloseHandle(info_.hThread);
    started_ = false;
  }
  TestProcess(const TestProcess&) = delete;
  TestProcess& operator=(const TestProcess&) = delete;

 private:
  PROCESS_INFORMATION info_ = {};
  bool started_ = false;
};

// A picture viewer holds pic\face.png (sharing reading only) from after the save looked at it;
// the save, killed at each of its renames and of its undoing, then an open: the earlier save
// or the new one, never a mix. While the file is still held, an open that cannot finish the
// journal says so; once it is let go, the next open finishes it.
TEST_F(PilotFolderTest, AKillOfASaveThatMeetsAHeldFileIsFinishedOrUndoneByTheNextOpen) {
  if (const char* held = std::getenv("PILOT_TEST_HOLD")) {
    HANDLE file =
        ::CreateFileA(held, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) std::_Exit(100 + static_cast<int>(::GetLastError()));
    // Told through a file of its own: a look at the held file could keep it from opening it.
    fixtures::WriteFile(std::string(held) + ".held", "");
    ::Sleep(INFINITE);
  }
  if (const char* kill = std::getenv("PILOT_TEST_KILL_AT")) {
    FillPilot("new");
    FaultyFolderOps ops;
    ops.dieAtChange = std::atoi(kill);
    ops.look = false;
    const SaveResult result = SavePilot(std::getenv("PILOT_TEST_PARENT"), ops);
    std::_Exit(result.undone ? 0 : 1);
  }
  FillPilot("new");
  ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
  const auto saved = fixtures::Tree(dir.path());
  ::SetEnvironmentVariableA("PILOT_TEST_PARENT", dir.path().c_str());
  auto withoutLeftovers = [&] {
    auto tree = fixtures::Tree(dir.path());
    for (const std::string& path : Leftovers()) tree.erase(path);
    return tree;
  };
  int olds = 0, news = 0, toldHeld = 0;
  for (int k = 1;; ++k) {
    SCOPED_TRACE(k);
    ASSERT_LT(k, 40);
    FillPilot("old");
    ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
    const auto before = fixtures::Tree(dir.path());
    FillPilot("new");
    const std::string held = Folder("K") + "\\pic\\face.png";
    TestProcess viewer("PILOT_TEST_HOLD", held);
    ASSERT_TRUE(viewer.Started());
    for (int wait = 0; !fixtures::Exists(held + ".held"); ++wait) {
      ASSERT_LT(wait, 1000) << "the viewer never held the file: " << viewer.Wait();
      ::Sleep(10);
    }
    // Removed once the viewer has closed it.
    std::error_code error;
    for (int wait = 0; !std::filesystem::remove(fixtures::FromUtf8(held + ".held"), error);
         ++wait) {
      ASSERT_LT(wait, 1000) << error.message();
      ::Sleep(10);
    }
    TestProcess save("PILOT_TEST_KILL_AT", std::to_string(k));
    ASSERT_TRUE(save.Started());
    const DWORD code = save.Wait();
    if (code == 0) {  // k is past the last change: the save undid itself
      viewer.End();
      EXPECT_EQ(fixtures::Tree(dir.path()), before);
      break;
    }
    ASSERT_EQ(code, DWORD{FaultyFolderOps::kDied});

    OpenResult opened = OpenAsTheEditor(Folder("K") + "\\pilot.spt");
    if (opened.journal == OpenResult::Journal::Unfinished) {
      ++toldHeld;
      EXPECT_EQ(opened.journalFile, "pic\\face.png");
      EXPECT_TRUE(OpenJournalMessage(opened));
    }
    viewer.End();
    if (opened.journal == OpenResult::Journal::Unfinished)
      OpenAsTheEditor(Folder("K") + "\\pilot.spt");
    EXPECT_FALSE(fixtures::Exists(Folder("K") + "/" + FileSet::kJournalName));
    const auto after = withoutLeftovers();
    if (after == before) {
      ++olds;
      EXPECT_EQ(pilot().messages[0], "zero old");
    } else {
      ++news;
      EXPECT_EQ(after, saved);
      EXPECT_EQ(pilot().messages[0], "zero new");
      EXPECT_EQ(pilot().messages[5], "five");
    }
  }
  ::SetEnvironmentVariableA("PILOT_TEST_PARENT", nullptr);
  // As on Linux (AKillAmongTheRenamesOrTheUndoing...): killed at the journal's rename and
  // while undoing: old; at base.png's renames, face.png's 21 tries and the undo mark: new, which
  // the open cannot finish while face.png is held.
  EXPECT_EQ(olds, 1 + 1 + 7 + 1);
  EXPECT_EQ(news, 2 + 21 + 1);
  EXPECT_EQ(toldHeld, news);
}
#endif

TEST_F(PilotFolderTest, AFailedFirstSaveLeavesNoFolderBehind) {
  FillPilot("new");
  FaultyFolderOps ops;
  ops.failWriteAt = 3;
  EXPECT_FALSE(SavePilot(dir.path(), ops).Succeeded());
  ExpectNothingWritten();
}

#ifndef _WIN32  // processes forked and killed
TEST_F(PilotFolderTest, TheNextSaveRemovesWhatAKilledSaveLeft) {
  FillPilot("old");
  ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
  const auto before = fixtures::Tree(dir.path());
  FillPilot("new");
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FaultyFolderOps ops;
    ops.dieAtWrite = 5;
    SavePilot(dir.path(), ops);
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == FaultyFolderOps::kDied);
  // Four temporary files in three folders; the earlier files as they were.
  EXPECT_EQ(Leftovers().size(), 4u);
  auto after = fixtures::Tree(dir.path());
  for (const std::string& path : Leftovers()) after.erase(path);
  EXPECT_EQ(after, before);
  // A user's file that only looks alike is no leftover.
  fixtures::WriteFile(Folder("K") + "/pic/.pilot-save-notes.tmp", "mine");

  ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
  EXPECT_TRUE(Leftovers().empty());
  EXPECT_EQ(fixtures::ListFolder(dir.path()), Names{"K"});
  EXPECT_EQ(fixtures::ReadFile(Folder("K") + "/pic/.pilot-save-notes.tmp"), "mine");
}
#endif

#ifndef _WIN32  // processes forked and killed
TEST_F(PilotFolderTest, ASecondSaveWaitsForTheFirst) {
  FillPilot("new");
  LockHolder first(dir.path());
  ASSERT_TRUE(first.Holding());
  pid_t second = ::fork();
  ASSERT_GE(second, 0);
  if (second == 0) {
    first.CloseInForkedChild();
    ::_exit(SavePilot(dir.path()).Succeeded() ? 0 : 1);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(fixtures::Exists(Folder("K")));
  EXPECT_TRUE(first.Release());
  int status = 0;
  ASSERT_EQ(::waitpid(second, &status, 0), second);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(fixtures::ReadFile(Folder("K") + "/pic/base.png"), "base new");
  EXPECT_EQ(fixtures::ListFolder(dir.path()), Names{"K"});
}
#endif

#ifndef _WIN32  // processes forked and killed
// A save that waited for the lock while its chosen folder was renamed is refused: the handle
// it holds leads to the renamed folder, which the user did not choose.
TEST_F(PilotFolderTest, ASaveWhoseFolderWasRenamedWhileItWaitedIsRefused) {
  FillPilot("new");
  for (bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "another folder made in its place" : "renamed");
    const std::string chosen = dir / "chosen", renamed = dir / "renamed";
    std::filesystem::remove_all(chosen);
    std::filesystem::remove_all(renamed);
    std::filesystem::create_directories(chosen);
    LockHolder first(chosen);
    ASSERT_TRUE(first.Holding());
    SaveWait wait;
    bool moved = false;
    wait.whileWaiting = [&] {
      if (moved) return;
      moved = true;
      std::filesystem::rename(chosen, renamed);
      if (replaced) std::filesystem::create_directories(chosen);
      EXPECT_TRUE(first.Release());
    };
    SaveResult result = SavePilot(chosen, wait);
    EXPECT_TRUE(moved);
    EXPECT_EQ(result.refusal, SaveResult::Refusal::FolderMoved);
    EXPECT_EQ(result.refusedName, chosen);
    EXPECT_TRUE(fixtures::ListFolder(renamed).empty());
    if (replaced) {
      EXPECT_TRUE(fixtures::ListFolder(chosen).empty());
    }
    modal.messages.clear();
    ReportSaveResult(result, nullptr);
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_EQ(modal.messages[0].text, texts::T().saveFolderMoved + "\n" + chosen);
  }
}

// An open waits for a save of the folder (it holds the lock on the folder's parent), the
// window painting meanwhile, rather than read between the save's renames; by default as long
// as a save waits for another, the ten seconds the README names.
TEST_F(PilotFolderTest, AnOpenWaitsForASaveOfTheFolder) {
  EXPECT_EQ(OpenOptions{}.wait.limit, std::chrono::seconds(10));
  EXPECT_EQ(SaveWait{}.limit, std::chrono::seconds(10));
  FillPilot("new");
  ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
  editor().ClearPilot();
  LockHolder save(dir.path());
  ASSERT_TRUE(save.Holding());
  OpenOptions options;
  int painted = 0;
  options.wait.whileWaiting = [&] {
    if (++painted == 5) {
      EXPECT_TRUE(save.Release());
    }
  };
  EXPECT_TRUE(OpenPilot(Folder("K") + "/pilot.spt", nullptr, DecodePool::Shared(), SlotDecode::None,
                        options)
                  .scriptRead);
  EXPECT_GE(painted, 5);
  EXPECT_EQ(pilot().messages[0], "zero new");

  // A save that outlasts the wait is left to finish its own journal; the open says so.
  LeaveAJournal(dir.path());
  const auto before = fixtures::Tree(dir.path());
  LockHolder slow(dir.path());
  ASSERT_TRUE(slow.Holding());
  options.wait.limit = std::chrono::milliseconds(50);
  options.wait.whileWaiting = {};
  options.finishJournal = true;
  OpenResult opened = OpenPilot(Folder("K") + "/pilot.spt", nullptr, DecodePool::Shared(),
                                SlotDecode::None, options);
  EXPECT_EQ(opened.journal, OpenResult::Journal::Unfinished);
  EXPECT_EQ(opened.journalFile, FileSet::kJournalName);
  EXPECT_TRUE(OpenJournalMessage(opened));
  EXPECT_EQ(fixtures::Tree(dir.path()), before);
}
#endif

#ifndef _WIN32  // processes forked and killed
TEST_F(PilotFolderTest, TwoConcurrentSavesGiveOneCompleteSave) {
  pilot().name = "M";
  auto fill = [&](char tag) {
    pilot().messages[0] = std::string(1, tag);
    for (int i = 0; i < PilotEditor::kSlotCount; ++i) {
      SetSlot(editor().pictures[i], "p" + std::to_string(i) + ".png", std::string(20000, tag));
    }
  };
  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = ::fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      fill(c == 0 ? 'a' : 'b');
      char go;
      ::close(start[1]);
      if (::read(start[0], &go, 1) != 0) ::_exit(2);  // both start when the pipe closes
      ::_exit(SavePilot(dir.path()).Succeeded() ? 0 : 1);
    }
  }
  ::close(start[0]);
  ::close(start[1]);
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const char tag = fixtures::ReadFile(Folder("M") + "/0.txt").at(0);
  for (int i = 0; i < PilotEditor::kSlotCount; ++i) {
    EXPECT_EQ(fixtures::ReadFile(Folder("M") + "/pic/p" + std::to_string(i) + ".png"),
              std::string(20000, tag))
        << i;
  }
}
#endif

#ifndef _WIN32  // POSIX permission bits and file size limits
TEST_F(PilotFolderTest, CopiesKeepTheSourcesPermissionBitsLessTheUmask) {
  pilot().name = "Q";
  const std::pair<const char*, mode_t> sources[] = {
      {"private.png", 0600}, {"shared.png", 0644}, {"run.png", 0755}};
  for (int i = 0; i < 3; ++i) {
    fixtures::WriteFile(dir / sources[i].first, "bytes");
    ASSERT_EQ(::chmod((dir / sources[i].first).c_str(), sources[i].second), 0);
    ASSERT_TRUE(editor().pictures[i].LoadFileData(dir / sources[i].first));
    editor().pictures[i].fileName = sources[i].first;
  }
  auto mode = [](const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 0777;
  };
  const mode_t previous = ::umask(022);
  ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
  EXPECT_EQ(mode(Folder("Q") + "/pic/private.png"), 0600u);
  EXPECT_EQ(mode(Folder("Q") + "/pic/shared.png"), 0644u);
  EXPECT_EQ(mode(Folder("Q") + "/pic/run.png"), 0755u);
  EXPECT_EQ(mode(Folder("Q") + "/pilot.txt"), 0644u);
  ::umask(077);
  ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
  ::umask(previous);
  EXPECT_EQ(mode(Folder("Q") + "/pic/shared.png"), 0600u);
  EXPECT_EQ(mode(Folder("Q") + "/pic/run.png"), 0700u);
}
#endif

TEST_F(PilotFolderTest, ParentThatCannotHoldThePilotFolderWritesNothingElsewhere) {
  pilot().name = "G";
  fixtures::WriteFile(dir / "file", "");
  SaveResult result = SavePilot(dir / "file");
  EXPECT_EQ(result.unwritten, Names{"G"});
  EXPECT_EQ(fixtures::ListFolder(dir.path()), Names{"file"});
}

#ifndef _WIN32  // POSIX permission bits and file size limits
TEST_F(PilotFolderTest, AFileTooBigForTheDiskLeavesTheEarlierSaveWhole) {
  pilot().name = "H";
  pilot().messages[1] = "old";
  SetSlot(editor().pictures[0], "p.png", std::string(100, 'g'));
  ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
  const auto before = fixtures::Tree(dir.path());
  pilot().messages[1].clear();
  pilot().messages[2] = "new";

  // A file size limit makes the write of the bigger picture fail half-way.
  SetSlot(editor().pictures[0], "p.png", std::string(200000, 'n'));
  struct rlimit previous;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
  auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = previous;
  limited.rlim_cur = 65536;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  SaveResult result = SavePilot(dir.path());
  ::setrlimit(RLIMIT_FSIZE, &previous);
  ::signal(SIGXFSZ, previousHandler);

  EXPECT_EQ(result.unwritten, Names{"pic\\p.png"});
  EXPECT_EQ(result.reasons, Names{"File too large"});
  EXPECT_EQ(fixtures::Tree(dir.path()), before);
}
#endif

TEST_F(PilotFolderTest, OpenReadsScriptNameAndMessagesFromTheScriptsFolder) {
  const std::string p = Folder("P");
  std::filesystem::create_directories(p + "/pic");
  fixtures::WriteFile(p + "/pic/a.png", "A");
  fixtures::WriteFile(p + "/pilot.spt", "LoadPic(5,\tpic/a.png);Animation(2)#9;");
  fixtures::WriteFile(p + "/pilot.txt", std::string(300, 'n'));
  fixtures::WriteFile(p + "/0.txt", "line\r\nbreak");
  fixtures::WriteFile(p + "/9.txt", std::string("ab\0cd", 5));
  // what the previous pilot held is gone after the open
  pilot().messages[3] = "old";
  SetSlot(editor().sounds[0], "old.ogg", "o");

  OpenResult result = OpenPilot(p + "/pilot.spt");
  EXPECT_TRUE(result.scriptRead);
  EXPECT_TRUE(result.nameRead);
  EXPECT_EQ(Cwd(), p);
  EXPECT_EQ(editor().pictures[5].fileName, "a.png");
  EXPECT_EQ(SlotBytes(editor().pictures[5]), "A");
  EXPECT_FALSE(editor().sounds[0].HoldsFile());
  EXPECT_EQ(pilot().animations[2][0].wait, 9);
  EXPECT_EQ(pilot().name, std::string(255, 'n'));
  EXPECT_EQ(pilot().messages[0], "line\r\nbreak");
  EXPECT_EQ(pilot().messages[3], "");
  EXPECT_EQ(pilot().messages[9], "ab");

  // without "pilot.txt" the name stays empty and the caller learns it was not read
  std::filesystem::remove(p + "/pilot.txt");
  result = OpenPilot("pilot.spt");
  EXPECT_TRUE(result.scriptRead);
  EXPECT_FALSE(result.nameRead);
  EXPECT_EQ(pilot().name, "");

  result = OpenPilot(dir / "nowhere/pilot.spt");
  EXPECT_FALSE(result.scriptRead);
  EXPECT_EQ(Cwd(), p);  // nothing read from the wrong folder
}

// One rule for a message file, wherever the text came from: at most 255 bytes written, never
// ending inside a character, and what an open reads the save writes back unchanged.
TEST_F(PilotFolderTest, MessageFilesFollowOneRuleFromTheOpenToTheSave) {
  const std::string a = "\x82\xA0";  // "あ"
  struct Case {
    const char* why;
    std::string file;     // n.txt as found (made elsewhere)
    std::string message;  // what the open holds
  };
  const Case cases[] = {
      {"255 bytes with a bare LF: its CR would make 256",
       std::string(100, 'a') + "\n" + std::string(154, 'b'),
       std::string(100, 'a') + "\n" + std::string(153, 'b')},
      {"a lead byte at byte 255", std::string(254, 'a') + a + "zz", std::string(254, 'a')},
      {"a character ending at byte 255", std::string(253, 'a') + a + "z",
       std::string(253, 'a') + a},
      {"a CR LF ending at byte 255", std::string(253, 'a') + "\r\n",
       std::string(253, 'a') + "\r\n"},
      {"a bare LF at byte 255", std::string(254, 'a') + "\n", std::string(254, 'a')},
      {"a trail byte 0x0A cannot take the CR", std::string(252, 'a') + "\x82\n",
       std::string(252, 'a') + "\x82\n"},
      {"a zero byte ends the text", std::string("ab\0cd", 5), "ab"},
  };
  // Each case in a folder of its own (Windows removes no folder that is current).
  int folders = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string name = "M" + std::to_string(folders++);
    const std::string p = Folder(name);
    std::filesystem::create_directories(p);
    fixtures::WriteFile(p + "/pilot.spt", "Animation(0)#1;");
    fixtures::WriteFile(p + "/pilot.txt", name);
    fixtures::WriteFile(p + "/4.txt", c.file);
    ASSERT_TRUE(OpenPilot(p + "/pilot.spt").scriptRead);
    EXPECT_EQ(pilot().messages[4], c.message);
    std::string previous;
    for (int round = 0; round < 2; ++round) {
      ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
      const std::string saved = fixtures::ReadFile(p + "/4.txt");
      EXPECT_LE(saved.size(), kTextFileLimit);
      EXPECT_EQ(saved, ToTextMode(c.message));
      EXPECT_EQ(cp932::CutToBytes(saved, saved.size()), saved) << "ends in a lone lead byte";
      if (round == 1) {
        EXPECT_EQ(saved, previous) << "an open and a save changed the file";
      }
      previous = saved;
      ASSERT_TRUE(OpenPilot(p + "/pilot.spt").scriptRead);
    }
  }
  // A text held some other way (a recovery copy, a box) is saved by the same rule.
  pilot().messages[4] = std::string(254, 'm') + a;
  ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
  EXPECT_EQ(fixtures::ReadFile(Folder(pilot().name) + "/4.txt"), std::string(254, 'm'));
  // A text from anywhere else (a box, a recovery copy) is held by the same rule.
  EXPECT_EQ(FitTextFile(std::string(300, 'm')), std::string(255, 'm'));
  EXPECT_EQ(FitTextFile(std::string(253, 'm') + "\r\n"), std::string(253, 'm') + "\r\n");
  EXPECT_EQ(FitTextFile(std::string(254, 'm') + "\r\n"), std::string(254, 'm'));
  EXPECT_EQ(FitTextFile(std::string(128, '\n')), std::string(127, '\n'));
  EXPECT_EQ(TextFileBytes(std::string(128, '\n')).size(), 254u);
}

TEST_F(PilotFolderTest, ShiftJisNamesSurviveARoundTripThroughRealFiles) {
  const std::string name = L("ソースー表");  // trail bytes 0x5C, and the long-vowel mark 0x81 0x5B
  const std::string picture = L("表情ー.png");
  const std::string sound = L("声ソ.ogg");
  pilot().name = name;
  pilot().messages[4] = L("メッセージ");
  SetSlot(editor().pictures[7], picture, "P");
  SetSlot(editor().sounds[40], sound, "S");
  ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
  const std::string folder = dir / Native(name);
  EXPECT_EQ(fixtures::ReadFile(folder + "/pic/" + Native(picture)), "P");
  EXPECT_EQ(fixtures::ReadFile(folder + "/ogg/" + Native(sound)), "S");

  editor().ClearPilot();
  OpenResult result = OpenPilot(dir.path() + "\\" + name + "\\pilot.spt");
  ASSERT_TRUE(result.scriptRead);
  EXPECT_TRUE(modal.messages.empty());
  EXPECT_EQ(pilot().name, name);
  EXPECT_EQ(pilot().messages[4], L("メッセージ"));
  EXPECT_EQ(editor().pictures[7].fileName, picture);
  EXPECT_EQ(SlotBytes(editor().pictures[7]), "P");
  EXPECT_EQ(editor().sounds[40].fileName, sound);
  EXPECT_EQ(SlotBytes(editor().sounds[40]), "S");
}

}  // namespace

namespace {

#ifndef _WIN32
class SymbolicLinkTest : public PilotFolderTest {
 protected:
  // The folder the user chooses, and a folder beside it that no save may touch.
  std::string Chosen() const { return dir / "chosen"; }
  std::string Outside() const { return dir / "outside"; }
};
#endif

#ifndef _WIN32  // symbolic links (the Windows side refuses reparse points: tests/files)
// Below the chosen folder, a link in any place a save writes refuses the save before anything
// is written, and nothing outside changes.
TEST_F(SymbolicLinkTest, NothingIsWrittenBeyondALink) {
  struct Case {
    const char* link;  // inside the pilot folder K, or K itself
    bool toFolder;
    std::string refused;
  } cases[] = {
      {"", true, "K"},
      {"pic", true, "pic"},
      {"ogg", true, "ogg"},
      {"pic/base.png", false, "pic\\base.png"},
      {"pilot.txt", false, "pilot.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    std::filesystem::remove_all(Chosen());
    std::filesystem::remove_all(Outside());
    std::filesystem::create_directories(Chosen());
    std::filesystem::create_directories(Outside() + "/pic");
    fixtures::WriteFile(Outside() + "/kept", "kept");
    FillPilot("old");
    ASSERT_TRUE(SavePilot(Chosen()).Succeeded());
    const std::string place = Chosen() + "/K" + (*c.link ? "/" : "") + c.link;
    std::filesystem::remove_all(place);
    const std::string target = Outside() + (c.toFolder ? "" : "/kept");
    std::filesystem::create_symlink(target, place);
    // A dangling link where a lock file once was must not lead a file outside either.
    std::filesystem::create_symlink(Outside() + "/lock", Chosen() + "/.pilot-save.lock");
    const auto outside = fixtures::Tree(Outside());
    const auto chosen = fixtures::Tree(Chosen());

    FillPilot("new");
    SaveResult result = SavePilot(Chosen());
    EXPECT_EQ(result.unwritten, Names{c.refused});
    EXPECT_EQ(fixtures::Tree(Outside()), outside);
    EXPECT_EQ(fixtures::ListFolder(Outside()), (Names{"kept", "pic"}));
    EXPECT_EQ(fixtures::Tree(Chosen()), chosen);
    modal.messages.clear();
    ReportSaveResult(result, nullptr);
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_EQ(modal.messages[0].text, texts::T().saveFailed + "\n" + c.refused);
  }
}
#endif

#ifndef _WIN32  // processes forked and killed
TEST_F(PilotFolderTest, AHeldLockIsWaitedForWithoutFreezingThenReported) {
  FillPilot("new");
  LockHolder holder(dir.path());
  ASSERT_TRUE(holder.Holding());
  SaveWait wait;
  wait.limit = std::chrono::milliseconds(300);
  int waited = 0;
  wait.whileWaiting = [&] { ++waited; };
  SaveResult result = SavePilot(dir.path(), wait);
  EXPECT_EQ(result.refusal, SaveResult::Refusal::Busy);
  EXPECT_EQ(result.refusedName, dir.path());
  EXPECT_GT(waited, 5);  // the window would have been painted all the while
  ExpectNothingWritten();
  ReportSaveResult(result, nullptr);
  ASSERT_EQ(modal.messages.size(), 1u);
  EXPECT_EQ(modal.messages[0].text, texts::T().saveBusy + "\n" + dir.path());
  EXPECT_EQ(modal.messages[0].caption, texts::T().error);

  // A holder that ends, however it ends, lets go: nothing of the lock stays behind.
  holder.Kill();
  EXPECT_TRUE(SavePilot(dir.path(), wait).Succeeded());
  EXPECT_EQ(fixtures::ListFolder(dir.path()), Names{"K"});
}
#endif

#ifndef _WIN32  // POSIX permission bits and file size limits
// The lock needs no file: a chosen folder that is read-only, holding a writable pilot folder,
// takes a save.
TEST_F(PilotFolderTest, AReadOnlyChosenFolderWithAWritablePilotFolderTakesASave) {
  FillPilot("old");
  ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
  ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
  FillPilot("new");
  EXPECT_TRUE(SavePilot(dir.path()).Succeeded());
  ::chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(fixtures::ReadFile(Folder("K") + "/pic/base.png"), "base new");
}
#endif

// A pilot made on Windows, saved onto itself: every name written replaces its case-only
// twins, as it would on a Windows disk, and an emptied message goes under every case.
TEST_F(PilotFolderTest, CaseOnlyTwinsAreReplacedOnSave) {
  FillPilot("old");
  ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
  const std::string k = Folder("K");
  std::filesystem::rename(k + "/pic/base.png", k + "/pic/Base.PNG");
  std::filesystem::rename(k + "/pilot.txt", k + "/PILOT.TXT");
  std::filesystem::rename(k + "/2.txt", k + "/2.TXT");
  fixtures::WriteFile(k + "/ogg/HIT.OGG", "twin");
  FillPilot("new");
  ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
  EXPECT_EQ(fixtures::ListFolder(k),
            (Names{"0.txt", "5.txt", "ogg", "pic", "pilot.spt", "pilot.txt"}));
  EXPECT_EQ(fixtures::ListFolder(k + "/pic"), (Names{"base.png", "face.png"}));
  EXPECT_EQ(fixtures::ListFolder(k + "/ogg"), Names{"hit.ogg"});
  EXPECT_EQ(fixtures::ReadFile(k + "/pic/base.png"), "base new");
}

// A pilot folder made on Windows names its folders in any case: saved onto itself, it is
// written into them, never given "pic" beside "PIC" (the open reads either).
TEST_F(PilotFolderTest, FoldersOfAWindowsMadePilotGetNoTwins) {
  FillPilot("old");
  ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
  // Windows renames no folder that is current, as the save left its ogg folder; a case-only
  // rename goes through another name, as Wine takes it for no change.
  std::filesystem::current_path(fixtures::FromUtf8(dir.path()));
  auto renameCase = [](const std::string& from, const std::string& to) {
    std::filesystem::rename(from, to + ".x");
    std::filesystem::rename(to + ".x", to);
  };
  renameCase(Folder("K"), Folder("k"));
  const std::string k = Folder("k");
  renameCase(k + "/pic", k + "/PIC");
  renameCase(k + "/ogg", k + "/Ogg");
  FillPilot("new");
  SaveResult result = SavePilot(dir.path());
  ASSERT_TRUE(result.Succeeded());
  EXPECT_EQ(result.folderName, "k");
  EXPECT_EQ(fixtures::ListFolder(dir.path()), Names{"k"});
  EXPECT_EQ(fixtures::ListFolder(k),
            (Names{"0.txt", "5.txt", "Ogg", "PIC", "pilot.spt", "pilot.txt"}));
  EXPECT_EQ(fixtures::ListFolder(k + "/PIC"), (Names{"base.png", "face.png"}));
  EXPECT_EQ(fixtures::ReadFile(k + "/PIC/base.png"), "base new");
  EXPECT_EQ(fixtures::ReadFile(k + "/Ogg/hit.ogg"), "hit new");
  EXPECT_EQ(Cwd(), k + "/Ogg");
}

}  // namespace
