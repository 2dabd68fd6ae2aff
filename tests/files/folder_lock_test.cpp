// The lock that keeps saves of one folder apart, and the journal that finishes a killed save.
#include "files/folder_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "files/file_set.h"
#include "files/save_journal.h"
#include "tests/common/test_files.h"

namespace {

// Three processes taking the lock in turn, many times: never two inside together. Each one
// inside makes a marker that must not exist yet, then takes it away before letting go.
TEST(FolderLockTest, ThreeHoldersAreNeverInsideTogether) {
  const fixtures::TempDir scratch;
  const std::string dir = scratch.path();
  const std::string marker = dir + "/inside";
  pid_t children[3];
  for (pid_t& child : children) {
    child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      FolderHandle folder;
      if (!FolderOps::Native().OpenFolder(dir, folder, nullptr)) ::_exit(2);
      for (int round = 0; round < 20; ++round) {
        FolderLock lock;
        if (lock.Acquire(folder, std::chrono::seconds(20)) != FolderLock::Result::Held) ::_exit(3);
        const int fd = ::open(marker.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
        if (fd < 0) ::_exit(4);  // another holder is inside
        ::close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ::unlink(marker.c_str());
      }
      ::_exit(0);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
  }
}

// A journal found in a folder may come from an archive: anything but plain names inside the
// folder's tree, or temporary and backup names of another save, makes it no journal of ours.
TEST(SaveJournalTest, OnlyWholeJournalsOfPlainNamesAndTheirOwnSaveIdAreRead) {
  const std::string temporary = ".pilot-save-77-2.tmp", backup = ".pilot-save-77-3.tmp";
  Journal journal;
  journal.folder = "12:34";
  journal.saveId = "77";
  journal.steps.resize(2);
  journal.steps[0] = {JournalStep::Kind::Rename, "pic", temporary, "a.png", "", backup};
  journal.steps[1] = {JournalStep::Kind::Remove, "", "", "3.txt", "", ".pilot-save-77-4.tmp"};
  const std::string whole = ComposeJournal(journal);
  auto parsed = ParseJournal(whole);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->folder, "12:34");
  EXPECT_EQ(parsed->saveId, "77");
  EXPECT_FALSE(parsed->undo);
  ASSERT_EQ(parsed->steps.size(), 2u);
  EXPECT_EQ(parsed->steps[0].from, temporary);
  EXPECT_EQ(parsed->steps[0].backup, backup);
  EXPECT_EQ(parsed->steps[1].name, "3.txt");
  journal.undo = true;
  EXPECT_TRUE(ParseJournal(ComposeJournal(journal))->undo);

  const std::string head = "pilot-save journal 2\nfolder\t12:34\nsave\t77\nforward\n";
  const std::string refused[] = {
      whole.substr(0, whole.size() - 4),                                 // cut before "end"
      head + "rename\t..\t" + temporary + "\ta.png\t\nend\n",            // a place above the tree
      head + "rename\tpic\t" + temporary + "\t../x.png\t\nend\n",        // a name with a separator
      head + "rename\tpic\t" + temporary + "\t..\\x.png\t\nend\n",       // the same, Windows' way
      head + "rename\tpic\tmine.png\ta.png\t\nend\n",                    // not a temporary file
      head + "rename\tpic\t.pilot-save-78-2.tmp\ta.png\t\nend\n",        // another save's
      head + "rename\tpic\t" + temporary + "\ta.png\tnotes.txt\nend\n",  // a backup not its own
      head + "remove\t\t/etc/passwd\t\t" + backup + "\nend\n",           // a path
      head + "remove\tpic/x\ta.png\t\t" + backup + "\nend\n",            // a place of several parts
      head + "remove\t\t3.txt\t\t\nend\n",                               // a removal not undoable
      head + "move\t\ta\tb\t\nend\n",                                    // no such step
      "pilot-save journal 2\nsave\t77\nforward\nend\n",                  // no folder
      "pilot-save journal 1\nremove\t\t3.txt\t\nend\n",                  // an earlier kind
      whole + "more",                                                    // something after the end
  };
  for (const std::string& text : refused) EXPECT_FALSE(ParseJournal(text)) << text;
}

}  // namespace
