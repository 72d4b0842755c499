#include "common/control_mailbox.h"

#include <gtest/gtest.h>

#include "common/testing/file_contents.h"
#include "common/testing/scratch_path.h"
#include <stdlib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <utility>

#include "common/run_time_error.h"
#include "common/testing/error_number.h"

namespace qor8 {
namespace {

namespace fs = std::filesystem;

// The poll's first read and its clear.
bool ReadAndClear(ControlMailbox& mailbox, const std::string& path, MailboxRecord& record, int itemCount,
                  const std::vector<MailboxItem>& cleared) {
  const bool others = mailbox.ReadRecord(path, record, itemCount);
  mailbox.Clear(path, cleared);
  return others;
}
// The same by a mailbox that has read nothing before: none of the text is its own.
bool ReadAndClear(const std::string& path, MailboxRecord& record, int itemCount,
                  const std::vector<MailboxItem>& cleared) {
  ControlMailbox fresh;
  return ReadAndClear(fresh, path, record, itemCount, cleared);
}

class ControlMailboxTest : public ::testing::Test {
 protected:
  ControlMailboxTest() {
    folder = ScratchPath("qor8_mailbox_");
    fs::remove_all(folder);
    fs::create_directories(folder);
    path = (folder / "QorControl.dat").string();
  }
  ~ControlMailboxTest() override { fs::remove_all(folder); }

  void Write(const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }
  std::string Read() const { return FileContents(path); }

  fs::path folder;
  std::string path;
  const std::vector<MailboxItem> randomCleared{{false, 0, {}}, {true, 0, ""}};
};

TEST_F(ControlMailboxTest, ReadsCommandAndKeyAndLeavesTheClearedRecord) {
  Write("1\r\n\"s\"\r\n");
  MailboxRecord record;
  ReadAndClear(path, record, 2, randomCleared);
  EXPECT_EQ(record.Command, 1.0f);
  EXPECT_EQ(record.Key, "s");
  EXPECT_EQ(Read(), "0\r\n\"\"\r\n");
}

TEST_F(ControlMailboxTest, MissingItemsKeepTheirValuesAndUnknownLinesAreDropped) {
  Write("3\r\n");
  MailboxRecord record;
  record.Key = "old";
  ReadAndClear(path, record, 2, randomCleared);
  EXPECT_EQ(record.Command, 3.0f);
  EXPECT_EQ(record.Key, "old");

  // A sine-sized record read by a program that knows two lines: only its own lines come back.
  Write("17\r\n\"\"\r\n2.5\r\n100\r\n1\r\n2\r\n");
  ReadAndClear(path, record, 2, randomCleared);
  EXPECT_EQ(record.Command, 17.0f);
  EXPECT_EQ(Read(), "0\r\n\"\"\r\n");
}

TEST_F(ControlMailboxTest, ShockAndSineRecordsCarryLevelAndFrequency) {
  Write("16\r\n\"\"\r\n1.5\r\n200\r\n");
  MailboxRecord record;
  ReadAndClear(path, record, 4, {{false, 48, {}}, {true, 0, ""}, {false, 1.5f, {}}, {false, 200, {}},
                                 {false, 0.25f, {}}, {false, 80, {}}});
  EXPECT_EQ(record.Level, 1.5f);
  EXPECT_EQ(record.Frequency, 200.0f);
  EXPECT_EQ(Read(), "48\r\n\"\"\r\n1.5\r\n200\r\n0.25\r\n80\r\n");
}

TEST_F(ControlMailboxTest, APollThatReadsNothingLeavesTheFileUntouched) {
  const auto modified = [&] {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return std::pair(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  };
  const auto backdate = [&] {
    const timespec old[2] = {{946684800, 0}, {946684800, 0}};  // 2000-01-01
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
  };
  MailboxRecord record;
  // The cleared record, also with other number spellings: read, never rewritten.
  for (const std::string text : {"0\r\n\"\"\r\n", "0.0\n\"\"\n"}) {
    Write(text);
    backdate();
    for (int poll = 0; poll < 3; ++poll) ReadAndClear(path, record, 2, randomCleared);
    EXPECT_EQ(Read(), text);
    EXPECT_EQ(modified(), std::pair(std::time_t{946684800}, 0L));
  }
  // A command, a key, a missing key line or lines past the record: cleared on disk.
  for (const std::string text : {"1\r\n\"\"\r\n", "0\r\n\"s\"\r\n", "0\r\n", "0\r\n\"\"\r\n2.5\r\n"}) {
    Write(text);
    backdate();
    ReadAndClear(path, record, 2, randomCleared);
    EXPECT_EQ(Read(), "0\r\n\"\"\r\n") << text;
    EXPECT_NE(modified(), std::pair(std::time_t{946684800}, 0L)) << text;
  }
}

// The sine controller's clear: the same items in the file as read (whatever their spelling)
// are left, anything else is replaced with them; a read that failed leaves nothing to compare.
TEST_F(ControlMailboxTest, ClearWritesOnlyWhatTheFileReadDoesNotHold) {
  const std::vector<MailboxItem> cleared{{false, 16, {}}, {true, 0, ""}, {false, 2.5f, {}}, {false, 80, {}}};
  const std::string record = "16\r\n\"\"\r\n2.5\r\n80\r\n";
  ControlMailbox kept;
  MailboxRecord read;
  struct Case {
    std::string before;
    bool replaced;
  };
  for (const auto& [before, replaced] :
       {Case{record, false}, Case{"16,\"\",2.50,8E+01\n", false}, Case{"16\r\n\"\"\r\n2.5\r\n", true},
        Case{record + "1\r\n", true}, Case{"16\r\n\"s\"\r\n2.5\r\n80\r\n", true},
        Case{"16\r\n0\r\n2.5\r\n80\r\n", true}}) {
    Write(before);
    kept.ReadRecord(path, read, 4);
    kept.Clear(path, cleared);
    EXPECT_EQ(Read(), replaced ? record : before) << before;
  }
  Write("\r\n");
  EXPECT_THROW(kept.ReadRecord(path, read, 4), RunTimeError);
  kept.Clear(path, cleared);
  EXPECT_EQ(Read(), record);
  fs::remove(path);
  EXPECT_THROW(kept.ReadRecord(path, read, 4), RunTimeError);
  EXPECT_THROW(kept.Clear(path, cleared), RunTimeError);
  EXPECT_FALSE(fs::exists(path));
}

// The rewrite that ends a poll clears only what the program wrote itself or had read: a record
// another program wrote between the poll's read and that rewrite stays for the next poll.
TEST_F(ControlMailboxTest, ARecordWrittenBetweenAPollsReadAndItsRewriteSurvives) {
  ControlMailbox kept;
  MailboxRecord record;
  Write("1\r\n\"\"\r\n");
  ReadAndClear(kept, path, record, 2, randomCleared);
  Write("2\r\n\"A\"\r\n");  // while the poll's actions ran
  record = MailboxRecord{};
  EXPECT_FALSE(kept.ReadAndClearOwn(path, record, 2, randomCleared));
  EXPECT_EQ(Read(), "2\r\n\"A\"\r\n");
  EXPECT_EQ(record.Command, 0.0f);
  EXPECT_EQ(record.Key, "");
  // The next poll takes it; its own rewrites (and a state code the program wrote itself
  // meanwhile) are cleared as before, as is a record that needed no rewrite.
  ReadAndClear(kept, path, record, 2, randomCleared);
  EXPECT_EQ(record.Command, 2.0f);
  EXPECT_TRUE(kept.ReadAndClearOwn(path, record, 2, randomCleared));
  MailboxRecord unread;
  EXPECT_TRUE(kept.ReadAndClearOwn(path, unread, 2, {MailboxItem{false, 4, {}}}));
  EXPECT_TRUE(kept.ReadAndClearOwn(path, record, 2, randomCleared));
  EXPECT_EQ(record.Command, 4.0f);
  EXPECT_EQ(Read(), "0\r\n\"\"\r\n");
  EXPECT_TRUE(kept.ReadAndClearOwn(path, record, 2, randomCleared));
  // A poll that has read nothing yet owns nothing.
  ControlMailbox fresh;
  EXPECT_FALSE(fresh.ReadAndClearOwn(path, record, 2, randomCleared));
}

// What the program wrote itself (a run-state code, its cleared record) is no record: the poll's
// first read takes nothing of it and clears it, and a stop looked for behind a box finds none in
// it; the same text another program writes over something else is a record again.
TEST_F(ControlMailboxTest, TheProgramsOwnTextIsNoRecord) {
  ControlMailbox kept;
  const std::vector<MailboxItem> code{{false, 1, {}}};
  MailboxRecord record;
  record.Command = 7;
  Write("0\r\n");
  ReadAndClear(kept, path, record, 2, randomCleared);  // what is there before is not its own
  EXPECT_EQ(record.Command, 0.0f);
  for (const float own : {1.0f, 2.0f}) {
    SCOPED_TRACE(own);
    kept.WriteOwn(path, {{false, own, {}}});
    PeekedMailbox peeked;
    EXPECT_FALSE(kept.Peek(path, 2, peeked));
    record.Command = 7;
    EXPECT_FALSE(ReadAndClear(kept, path, record, 2, randomCleared));
    EXPECT_EQ(record.Command, 7.0f);
    EXPECT_EQ(Read(), "0\r\n\"\"\r\n");
    EXPECT_FALSE(ReadAndClear(kept, path, record, 2, randomCleared));  // its cleared record
    EXPECT_EQ(record.Command, 7.0f);
  }
  kept.WriteOwn(path, code);
  Write("2\r\n\"\"\r\n");
  EXPECT_TRUE(ReadAndClear(kept, path, record, 2, randomCleared));
  EXPECT_EQ(record.Command, 2.0f);
}

// A guarded mailbox: while the guard refuses it, it is neither read (no record taken, no stop
// found) nor written; taken over from another controller, what stands there (that one's code)
// is no record, and what is written after is.
TEST_F(ControlMailboxTest, AGuardedMailboxIsUsedOnlyWhileTheGuardLetsIt) {
  struct Guard : MailboxGuard {
    Use use = Use::kRefused;
    Use MayUse(const std::string&) override { return std::exchange(use, use == Use::kTakenOver ? Use::kHeld : use); }
  } guard;
  ControlMailbox kept;
  kept.SetGuard(&guard);
  MailboxRecord record;
  PeekedMailbox peeked;
  Write("1\r\n");
  EXPECT_THROW(ReadAndClear(kept, path, record, 2, randomCleared), RunTimeError);
  EXPECT_FALSE(kept.Peek(path, 2, peeked));
  EXPECT_THROW(kept.WriteOwn(path, {{false, 3, {}}}), RunTimeError);
  kept.ClearAtLaunch(path, randomCleared);
  EXPECT_EQ(Read(), "1\r\n");
  EXPECT_EQ(record.Command, 0.0f);

  guard.use = MailboxGuard::Use::kTakenOver;
  EXPECT_FALSE(ReadAndClear(kept, path, record, 2, randomCleared));
  EXPECT_EQ(record.Command, 0.0f);
  EXPECT_EQ(Read(), "0\r\n\"\"\r\n");
  Write("1\r\n");
  EXPECT_TRUE(ReadAndClear(kept, path, record, 2, randomCleared));
  EXPECT_EQ(record.Command, 1.0f);
}

// A mailbox named through a link to a file: every write goes to the file the link names, so the
// link stays and what another program writes there is read.
TEST_F(ControlMailboxTest, AMailboxThroughALinkIsWrittenWhereTheLinkPoints) {
  const fs::path target = folder / "target" / "QorControl.dat";
  fs::create_directories(target.parent_path());
  std::ofstream(target, std::ios::binary) << "1\r\n";
  fs::remove(path);
  fs::create_symlink(target, path);
  ControlMailbox kept;
  kept.SetLaunchedAt(fs::file_time_type::clock::now() + std::chrono::hours(1));  // the record is a leftover
  kept.ClearAtLaunch(path, randomCleared);
  ASSERT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(FileContents(target.string()), "0\r\n\"\"\r\n");
  std::ofstream(target, std::ios::binary) << "1\r\n";
  MailboxRecord record;
  EXPECT_TRUE(ReadAndClear(kept, path, record, 2, randomCleared));
  EXPECT_EQ(record.Command, 1.0f);
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(FileContents(target.string()), "0\r\n\"\"\r\n");
}

// The launch clears a record left before the program started and leaves one written since; one
// dated past the present proves nothing and is cleared.
TEST_F(ControlMailboxTest, TheLaunchClearsOnlyARecordLeftBeforeIt) {
  const auto now = fs::file_time_type::clock::now();
  const struct {
    const char* what;
    fs::file_time_type launched, written;
    bool cleared;
  } cases[] = {
      {"left before the launch", now - std::chrono::seconds(1), now - std::chrono::seconds(2), true},
      {"written since", now - std::chrono::seconds(2), now - std::chrono::seconds(1), false},
      {"dated in the future", now - std::chrono::seconds(2), now + std::chrono::seconds(60), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Write("1\r\n");
    fs::last_write_time(path, c.written);
    ControlMailbox kept;
    kept.SetLaunchedAt(c.launched);
    kept.ClearAtLaunch(path, randomCleared);
    EXPECT_EQ(Read(), c.cleared ? "0\r\n\"\"\r\n" : "1\r\n");
  }
}

// A controller replaces its mailbox up to twice a pass: the folder is searched for what dead
// writers left on the first replacement, not on each.
TEST_F(ControlMailboxTest, StaleTemporariesAreRemovedOnTheFirstReplacementOnly) {
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ASSERT_GT(dead, 0);
  ::waitpid(dead, nullptr, 0);
  const auto leftBehind = [&](int n) {
    const fs::path name = folder / (".qor8-" + std::to_string(dead) + "-" + std::to_string(n) + ".tmp");
    std::ofstream(name) << "partial";
    return name;
  };
  Write("1\r\n");
  const fs::path first = leftBehind(0);
  ControlMailbox mailbox;
  mailbox.WriteOwn(path, randomCleared);
  EXPECT_FALSE(fs::exists(first));
  const fs::path second = leftBehind(1);
  mailbox.WriteOwn(path, randomCleared);
  EXPECT_TRUE(fs::exists(second));
  EXPECT_EQ(Read(), "0\r\n\"\"\r\n");
}

TEST_F(ControlMailboxTest, FailuresLeaveTheFileAsItWasAndNeverCreateIt) {
  MailboxRecord record;
  EXPECT_THROW(ReadAndClear(path, record, 2, randomCleared), RunTimeError);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_THROW(ReadAndClear((folder / "none" / "QorControl.dat").string(), record, 2, randomCleared),
               RunTimeError);
  EXPECT_FALSE(fs::exists(folder / "none"));

  Write("\r\n");  // nothing where the command should be
  try {
    ReadAndClear(path, record, 2, randomCleared);
    FAIL();
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number(), kErrPastEnd);
  }
  EXPECT_EQ(Read(), "\r\n");
}

// A mailbox of blank lines far beyond a record (or a FIFO) is not read, not acted on and left
// as it is.
TEST_F(ControlMailboxTest, AFileLongerThanARecordOrNotRegularIsLeftAlone) {
  const std::string text = std::string(kMailboxMaxBytes, '\n') + "1\r\n\"s\"\r\n";
  Write(text);
  MailboxRecord record;
  EXPECT_EQ(ErrorNumberOf([&] { ReadAndClear(path, record, 2, randomCleared); }), kErrPathFileAccess);
  EXPECT_EQ(record.Command, 0.0f);
  EXPECT_EQ(Read(), text);

  fs::remove(path);
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  EXPECT_EQ(ErrorNumberOf([&] { ReadAndClear(path, record, 2, randomCleared); }), kErrPathFileAccess);
  EXPECT_TRUE(fs::is_fifo(path));
}

TEST(RemoteCommandTest, ActionAndModeBits) {
  struct Case {
    float command;
    int action;
    bool level;
    bool frequency;
  };
  const Case cases[] = {{1, 1, false, false}, {9, 1, false, false}, {17, 1, true, false},
                        {0, 0, false, false}, {5, 0, false, false}, {6, 0, false, false},
                        {7, 0, false, false}, {2.5f, 2, false, false}, {3.5f, 4, false, false},
                        {48, 0, true, true},  {36, 4, false, true},   {-1, 0, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(RemoteAction(c.command), c.action);
    EXPECT_EQ(RemoteLevelBit(c.command), c.level);
    EXPECT_EQ(RemoteFrequencyBit(c.command), c.frequency);
  }
  EXPECT_THROW(RemoteAction(1e20f), RunTimeError);
}

TEST(ControlMailboxPathTest, EnvironmentOrderAndUserDataFolder) {
  const char* names[] = {"QOR8_MAILBOX", "XDG_DATA_HOME", "HOME"};
  std::string saved[3];
  bool had[3];
  for (int i = 0; i < 3; ++i) {
    const char* v = getenv(names[i]);
    had[i] = v != nullptr;
    if (v) saved[i] = v;
  }
  std::string reused = "a longer path left by an earlier poll of the mailbox";
  auto expectPath = [&](const std::string& expected) {
    EXPECT_EQ(ControlMailboxPath(), expected);
    ControlMailboxPath(reused);
    EXPECT_EQ(reused, expected);
  };
  setenv("HOME", "/home/op", 1);
  unsetenv("XDG_DATA_HOME");
  unsetenv("QOR8_MAILBOX");
  expectPath("/home/op/.local/share/Qor8/QorControl.dat");
  setenv("XDG_DATA_HOME", "/data", 1);
  expectPath("/data/Qor8/QorControl.dat");
  setenv("QOR8_MAILBOX", "/run/box.dat", 1);
  expectPath("/run/box.dat");
  unsetenv("QOR8_MAILBOX");
  unsetenv("XDG_DATA_HOME");
  setenv("HOME", "relative", 1);
  expectPath("");
  for (int i = 0; i < 3; ++i) {
    if (had[i]) {
      setenv(names[i], saved[i].c_str(), 1);
    } else {
      unsetenv(names[i]);
    }
  }
}

}  // namespace
}  // namespace qor8
