#include "common/seq_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "common/run_time_error.h"
#include "common/testing/error_number.h"
#include "common/testing/file_contents.h"
#include "common/testing/file_size_limit.h"

namespace qor8 {
namespace {

namespace fs = std::filesystem;


class SeqFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "qor8-seq-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }
  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
  std::string Slurp(const std::string& name) const { return FileContents(PathOf(name)); }
  void Put(const std::string& name, const std::string& content) const {
    std::ofstream(PathOf(name), std::ios::binary) << content;
  }
  std::size_t FileCount() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {}));
  }
  fs::path dir_;
};

TEST(SeqReaderTest, ItemsAcrossCommasLineEndsAndQuotes) {
  auto r = SeqReader::FromText(
      "1,\"a, b\",  3.5 \r\n.5,-.5,1E-03,1.5E+07\n\"x\"  ,,abc,12abc\r\n"
      "\"He said \"\"hi\"\"\",7\r\n\r\n  \r\n");
  EXPECT_EQ(r.ReadSingle(), 1.0f);
  EXPECT_EQ(r.ReadText(), "a, b");
  EXPECT_EQ(r.ReadSingle(), 3.5f);
  EXPECT_EQ(r.ReadSingle(), 0.5f);
  EXPECT_EQ(r.ReadSingle(), -0.5f);
  EXPECT_EQ(r.ReadSingle(), 0.001f);
  EXPECT_EQ(r.ReadDouble(), 1.5e7);
  EXPECT_EQ(r.ReadText(), "x");
  EXPECT_EQ(r.ReadDouble(), 0.0);     // empty item
  EXPECT_EQ(r.ReadSingle(), 0.0f);    // "abc"
  EXPECT_EQ(r.ReadInteger(), 12);     // "12abc"
  EXPECT_EQ(r.ReadText(), "He said ");  // a quote ends the text; the rest of the item is dropped
  EXPECT_EQ(r.ReadInteger(), 7);
  EXPECT_FALSE(r.HasData());          // trailing blank lines are no data
  EXPECT_EQ(ErrorNumberOf([&] { r.ReadText(); }), kErrPastEnd);
}

TEST(SeqReaderTest, HasDataAndPastEnd) {
  auto empty = SeqReader::FromText("");
  EXPECT_FALSE(empty.HasData());
  EXPECT_EQ(ErrorNumberOf([&] { empty.ReadSingle(); }), kErrPastEnd);

  auto r = SeqReader::FromText("5\n6");  // no line end after the last item
  ASSERT_TRUE(r.HasData());
  EXPECT_EQ(r.ReadInteger(), 5);
  ASSERT_TRUE(r.HasData());
  EXPECT_EQ(r.ReadInteger(), 6);
  EXPECT_FALSE(r.HasData());
  EXPECT_EQ(ErrorNumberOf([&] { r.ReadInteger(); }), kErrPastEnd);
}

// A conversion that fails leaves its item unread: a Retry of the read meets the same item
// again, never the one after it (which would shift every later item of the file by one).
TEST(SeqReaderTest, NumberConversions) {
  auto r = SeqReader::FromText("2.5,3.5,40000,1E39,\"12\"");
  EXPECT_EQ(r.ReadInteger(), 2);  // halves to even
  EXPECT_EQ(r.ReadInteger(), 4);
  EXPECT_EQ(ErrorNumberOf([&] { r.ReadInteger(); }), kErrOverflow);
  EXPECT_EQ(r.ReadSingle(), 40000.0f);  // the item that overflowed an Integer, again
  for (int retry = 0; retry < 2; ++retry) {
    EXPECT_EQ(ErrorNumberOf([&] { r.ReadSingle(); }), kErrOverflow);  // beyond a Single
    EXPECT_EQ(ErrorNumberOf([&] { r.ReadNumberItem(); }), kErrOverflow);
  }
  EXPECT_EQ(r.ReadDouble(), 1e39);   // a Double holds it
  EXPECT_EQ(r.ReadSingle(), 12.0f);  // a quoted number still reads as a number
}

// A number that is not 0 but too small for a Single would read as 0, another value than
// written: it is refused like one too large (6) and left unread. A 0 in any notation and the
// smallest Single read as they are.
TEST(SeqReaderTest, ANumberTooSmallForASingleIsRefusedLikeOneTooLarge) {
  auto r = SeqReader::FromText("1e-400,-1E-46,\"0.001E-300\",0.0000E-999,-0,00.000,1E-45");
  for (const char* item : {"1e-400", "-1E-46", "0.001E-300"}) {
    EXPECT_EQ(ErrorNumberOf([&] { r.ReadSingle(); }), kErrOverflow) << item;
    EXPECT_EQ(ErrorNumberOf([&] { r.ReadNumberItem(); }), kErrOverflow) << item;
    EXPECT_EQ(ErrorNumberOf([&] { r.ReadNumberOnly(); }), kErrOverflow) << item;
    EXPECT_EQ(r.ReadText(), item);
  }
  for (const char* item : {"0.0000E-999", "-0", "00.000"}) EXPECT_EQ(r.ReadSingle(), 0.0f) << item;
  EXPECT_EQ(r.ReadSingle(), std::numeric_limits<float>::denorm_min());
}

// The items of one line, for a layout that puts a record on each: a quoted item may hold commas
// but ends at its line's end when its closing quote is not on it (the next line is read on its
// own), an empty item counts, an empty or blank line holds none, and the reader goes on after the
// line's end (CR LF, LF or CR).
TEST(SeqReaderTest, ReadLineGivesTheItemsOfOneLine) {
  auto r = SeqReader::FromText("1, \"a,b\" ,0,1\r\n\r\n  \t\n2,\r3,,\"open\r\n4,\"x\"\r\n");
  using Items = std::vector<std::string>;
  EXPECT_EQ(r.ReadLine().items, (Items{"1", "a,b", "0", "1"}));
  EXPECT_EQ(r.ReadLine().items, Items{});
  EXPECT_EQ(r.ReadLine().items, Items{});
  EXPECT_EQ(r.ReadLine().items, (Items{"2", ""}));
  const SeqReader::Line open = r.ReadLine();
  EXPECT_EQ(open.items, (Items{"3", "", "open"}));
  EXPECT_EQ(open.text, "3,,\"open");
  EXPECT_TRUE(open.openQuote);
  EXPECT_EQ(r.ReadLine().items, (Items{"4", "x"}));
  EXPECT_FALSE(r.HasData());
  EXPECT_EQ(r.ReadLine().items, Items{});
}

// Items read one by one wherever they lie, for a layout whose texts each stand on one line: a
// line end separates like a comma (one after a comma separates nothing more), and a quoted item
// whose closing quote is not on its line ends there, naming the line where it began.
TEST(SeqReaderTest, AnItemWithinItsLineIsReadWhereverItLies) {
  auto r = SeqReader::FromText("1,\"a,b\"\r\n 2 ,\r\n\r\n\"open\r\n3");
  struct Expected {
    const char* text;
    bool quoted, openQuote;
    int line;
  };
  for (const Expected& e : {Expected{"1", false, false, 1}, Expected{"a,b", true, false, 1}, Expected{"2", false, false, 2},
                            Expected{"open", true, true, 4}, Expected{"3", false, false, 5}}) {
    const SeqReader::LineItem item = r.ReadItemWithinLine();
    EXPECT_EQ(item.text, e.text);
    EXPECT_EQ(item.quoted, e.quoted) << e.text;
    EXPECT_EQ(item.openQuote, e.openQuote) << e.text;
    EXPECT_EQ(item.line, e.line) << e.text;
  }
  EXPECT_EQ(ErrorNumberOf([&] { r.ReadItemWithinLine(); }), kErrPastEnd);
}

TEST(SeqReaderTest, NumberOnlyItemsRefuseAnythingButAWholeNumber) {
  auto r = SeqReader::FromText(" -1.5E+2 ,\"7\",nan,inf,abc,12abc,,\"\",1E39");
  EXPECT_EQ(r.ReadNumberOnly(), -150.0f);
  EXPECT_EQ(r.ReadNumberOnly(), 7.0f);
  for (const char* item : {"nan", "inf", "abc", "12abc", "empty", "quoted empty"}) {
    EXPECT_EQ(ErrorNumberOf([&] { r.ReadNumberOnly(); }), kErrTypeMismatch) << item;
    EXPECT_EQ(ErrorNumberOf([&] { r.ReadNumberOnly(); }), kErrTypeMismatch) << item << ", read again";
    r.ReadText();
  }
  EXPECT_EQ(ErrorNumberOf([&] { r.ReadNumberOnly(); }), kErrOverflow);
}

TEST(SeqReaderTest, UnterminatedQuoteRunsToTheEnd) {
  auto r = SeqReader::FromText("\"open, text\r\nmore");
  EXPECT_EQ(r.ReadText(), "open, text\r\nmore");
  EXPECT_FALSE(r.HasData());
}

TEST(SeqReaderTest, ALeadingByteOrderMarkIsSkipped) {
  auto r = SeqReader::FromText("\xEF\xBB\xBF" "1,\"\xEF\xBB\xBFx\"\r\n");
  EXPECT_EQ(r.ReadSingle(), 1.0f);
  EXPECT_EQ(r.ReadText(), "\xEF\xBB\xBFx");  // only at the start of the file
}

// A DOS end-of-file byte (0x1A) after the last item ends the file, whatever reads it: item by
// item, a line at a time, within a line, or by spans; one with data after it is a character.
TEST(SeqReaderTest, AnEndOfFileByteAtTheEndIsNoData) {
  for (const char* text : {"1,\"a\"\r\nb\r\n\x1A", "1,\"a\"\r\nb\x1A", "1,\"a\"\r\nb \x1A\x1A\r\n", "1,\"a\"\r\nb\r\n\x1A\r\n"}) {
    auto items = SeqReader::FromText(text);
    EXPECT_EQ(items.ReadSingle(), 1.0f);
    EXPECT_EQ(items.ReadText(), "a");
    EXPECT_EQ(items.ReadText(), "b") << text;
    EXPECT_FALSE(items.HasData()) << text;
    auto lines = SeqReader::FromText(text);
    lines.ReadLine();
    EXPECT_EQ(lines.ReadLine().items, std::vector<std::string>{"b"}) << text;
    EXPECT_FALSE(lines.HasData()) << text;
    auto within = SeqReader::FromText(text);
    within.ReadItemWithinLine();
    within.ReadItemWithinLine();
    EXPECT_EQ(within.ReadItemWithinLine().text, "b") << text;
    EXPECT_FALSE(within.HasData()) << text;
    const auto spans = SeqReader::FromText(text).ItemSpans(9);
    ASSERT_EQ(spans.size(), 3u) << text;
    EXPECT_EQ(spans[2].end - spans[2].begin, 1u) << text;
  }
  auto inside = SeqReader::FromText("a\x1A" "b\r\n\x1A\r\nc");
  EXPECT_EQ(inside.ReadText(), "a\x1A" "b");
  EXPECT_EQ(inside.ReadText(), "\x1A");
  EXPECT_EQ(inside.ReadText(), "c");
}

// An item longer than an input box holds is cut to kLongestItem characters (never inside a
// character) and the rest of it skipped; the items after it read as before. Megabytes of
// blanks after the last item are no data.
TEST(SeqReaderTest, AnOverLongItemIsCutAndTheRestOfItSkipped) {
  const std::size_t megabytes = 3u << 20;
  const std::string x(megabytes, 'x');
  std::string accented;  // two bytes a character
  for (std::size_t i = 0; i < megabytes / 2; ++i) accented += "\xC3\xA9";
  struct Case {
    const char* name;
    std::string item;
    std::string kept;
  };
  const Case cases[] = {
      {"quoted", "\"" + x + "\"", std::string(kLongestItem, 'x')},
      {"quoted across lines", "\"ab\r\n" + x + "\"", "ab\r\n" + std::string(kLongestItem - 4, 'x')},
      {"bare", "  " + x + "  ", std::string(kLongestItem, 'x')},
      {"two-byte characters", "\"" + accented + "\"", accented.substr(0, 2 * kLongestItem)},
  };
  for (const Case& c : cases) {
    auto r = SeqReader::FromText("1.5," + c.item + "\r\n\"next\",2.5\r\n" + std::string(megabytes, ' '));
    EXPECT_EQ(r.ReadSingle(), 1.5f) << c.name;
    EXPECT_EQ(r.ReadText(), c.kept) << c.name;
    EXPECT_EQ(r.ReadText(), "next") << c.name;
    EXPECT_EQ(r.ReadSingle(), 2.5f) << c.name;
    EXPECT_FALSE(r.HasData()) << c.name;
  }
}

struct DataCase {
  const char* name;
  std::string text;
  bool numberData;
};

TEST(SeqReaderTest, OnlyTextWithANumberAmongItsFirstItemsIsNumberData) {
  const std::string bytes("\x8f\x02\xff\x00\x7f\x13,\xc1", 8);
  const DataCase cases[] = {
      {"random bytes", bytes, false},
      {"UTF-16", std::string("1\0,\0002\0\r\0\n\0", 10), false},
      {"only commas", ",,,,,,\r\n,,,,\r\n", false},
      {"quote open on line 1", "\"title,1,2\r\n3,4\r\n", false},
      {"words", "not, a, profile\r\n", false},
      {"empty", "", false},
      {"numbers", "1,2,3\r\n", true},
      {"byte-order mark", "\xEF\xBB\xBF" "5,0,0\r\n", true},
      {"texts first", "\"a\",\"b\",-.5\r\n", true},
  };
  for (const DataCase& c : cases) {
    const SeqReader reader = SeqReader::FromText(c.text);
    EXPECT_EQ(ErrorNumberOf([&] { reader.RequireNumberData(); }),
              c.numberData ? 0 : kErrTypeMismatch)
        << c.name;
  }
}

TEST_F(SeqFileTest, WriterLayoutAndReadBack) {
  {
    SeqWriter w(PathOf("p.txt"));
    w.Item(1.5f);
    w.Item("a\"b, c");
    w.Item(2);
    w.Item(-0.25);
    w.EndLine();
    w.Item(std::string("x\r\ny\nz"));
    w.EndLine();
    w.WriteLine(1e-5f);
    w.Commit();
  }
  EXPECT_EQ(Slurp("p.txt"), "1.5,\"a'b, c\",2,-0.25\r\n\"x y z\"\r\n1E-05\r\n");

  SeqReader r(PathOf("p.txt"));
  EXPECT_EQ(r.ReadSingle(), 1.5f);
  EXPECT_EQ(r.ReadText(), "a'b, c");
  EXPECT_EQ(r.ReadInteger(), 2);
  EXPECT_EQ(r.ReadDouble(), -0.25);
  EXPECT_EQ(r.ReadText(), "x y z");
  EXPECT_EQ(r.ReadSingle(), 1e-5f);
  EXPECT_FALSE(r.HasData());
  r.Close();
  EXPECT_EQ(ErrorNumberOf([&] { r.ReadSingle(); }), kErrBadFileName);
}

TEST_F(SeqFileTest, AwkwardSinglesReadBackExactly) {
  const float values[] = {0.1f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0000001f, 123456.79f, 8.589973e9f,
                          FLT_MAX, FLT_MIN, std::numeric_limits<float>::denorm_min(),
                          7.038531e-26f, 3.4e-41f, -9.9999999e-4f, 16777216.0f, 0.3f, 1e10f,
                          4.7019785e-38f, 0.0f};
  {
    SeqWriter w(PathOf("f.txt"));
    for (float v : values) w.WriteLine(v);
    w.Item(0.1);
    w.Item(1.0 / 3.0);
    w.Commit();
  }
  SeqReader r(PathOf("f.txt"));
  for (float v : values) {
    const float back = r.ReadSingle();
    EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << v << " came back as " << back;
  }
  EXPECT_EQ(r.ReadDouble(), 0.1);
  EXPECT_EQ(r.ReadDouble(), 1.0 / 3.0);
  // Every number is plain decimal text with a period, never a comma.
  EXPECT_EQ(Slurp("f.txt").find(';'), std::string::npos);
}

TEST_F(SeqFileTest, NotFiniteIsRefusedAndNotWritten) {
  SeqWriter w(PathOf("n.txt"));
  w.Item(1.0f);
  EXPECT_EQ(ErrorNumberOf([&] { w.Item(std::nanf("")); }), kErrOverflow);
  EXPECT_EQ(ErrorNumberOf([&] { w.Item(HUGE_VAL); }), kErrOverflow);
  w.Item(2.0f);
  w.Commit();
  EXPECT_EQ(Slurp("n.txt"), "1,2\r\n");
}

TEST_F(SeqFileTest, UncommittedWriterLeavesTheOldFile) {
  Put("cal.dat", "old\r\n");
  {
    SeqWriter w(PathOf("cal.dat"));
    w.WriteLine(1.0f);
    EXPECT_EQ(FileCount(), 1u);  // the temporary has no name while it is written
  }  // destroyed without Commit
  EXPECT_EQ(Slurp("cal.dat"), "old\r\n");
  EXPECT_EQ(FileCount(), 1u);

  SeqWriter w(PathOf("cal.dat"));
  w.WriteLine(2.0f);
  w.Abandon();
  EXPECT_EQ(Slurp("cal.dat"), "old\r\n");
  EXPECT_EQ(FileCount(), 1u);
  EXPECT_EQ(ErrorNumberOf([&] { w.WriteLine(3.0f); }), kErrBadFileName);
}

TEST_F(SeqFileTest, CommitReplacesAndKeepsPermissions) {
  Put("prof.000", "old\r\n");
  fs::permissions(PathOf("prof.000"), fs::perms::owner_read | fs::perms::owner_write |
                                          fs::perms::group_read);
  SeqWriter w(PathOf("prof.000"));
  w.WriteLine(std::string("new"));
  EXPECT_EQ(Slurp("prof.000"), "old\r\n");  // nothing visible before the commit
  w.Commit();
  EXPECT_EQ(Slurp("prof.000"), "\"new\"\r\n");
  EXPECT_EQ(FileCount(), 1u);
  EXPECT_EQ(fs::status(PathOf("prof.000")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(ErrorNumberOf([&] { w.Item(1); }), kErrBadFileName);  // closed after commit
}

TEST_F(SeqFileTest, ACommitEndsAnOpenLine) {
  SeqWriter w(PathOf("l.txt"));
  w.Item(1);
  w.Item(2);
  w.Commit();
  EXPECT_EQ(Slurp("l.txt"), "1,2\r\n");
}

TEST_F(SeqFileTest, BadNamesAreRefusedAndNeverCreated) {
  for (const std::string& name : {std::string(""), PathOf("QorFileR.*"), PathOf("a?.txt"),
                                 PathOf("new\"A.000")}) {
    EXPECT_EQ(ErrorNumberOf([&] { SeqWriter w(name); }), kErrBadFileName) << name;
    EXPECT_EQ(ErrorNumberOf([&] { SeqReader r(name); }), kErrBadFileName) << name;
  }
  EXPECT_EQ(FileCount(), 0u);
}

// A quote in a typed name is refused before the file it might be taken for is replaced.
TEST_F(SeqFileTest, AQuotedNameLeavesTheNamedFileAlone) {
  Put("A.000", "old\r\n");
  EXPECT_EQ(ErrorNumberOf([&] { SeqWriter w(PathOf("new\"A.000")); }), kErrBadFileName);
  EXPECT_EQ(Slurp("A.000"), "old\r\n");
  EXPECT_EQ(FileCount(), 1u);
}

TEST_F(SeqFileTest, ALongNameIsWrittenWithNoTemporaryLeft) {
  const std::string name(250, 'n');
  SeqWriter w(PathOf(name));
  w.WriteLine(1);
  w.Commit();
  EXPECT_EQ(Slurp(name), "1\r\n");
  EXPECT_EQ(FileCount(), 1u);
  EXPECT_EQ(ErrorNumberOf([&] { SeqWriter w(PathOf(std::string(256, 'n'))); }),
            kErrBadFileName);
}

TEST_F(SeqFileTest, AFullDiskLeavesTheOldFileAndNoTemporary) {
  Put("prof.000", "old\r\n");
  SeqWriter w(PathOf("prof.000"));
  w.WriteLine(std::string(4096, 'x'));
  {
    FileSizeLimit full(1024);
    EXPECT_EQ(ErrorNumberOf([&] { w.Commit(); }), kErrDiskFull);
  }
  EXPECT_EQ(Slurp("prof.000"), "old\r\n");
  EXPECT_EQ(FileCount(), 1u);
  w.Commit();  // room again: the same writer finishes the job
  EXPECT_EQ(Slurp("prof.000").size(), 4096u + 4u);
}

// A writer killed before its commit leaves nothing; temporaries of either name pattern that a
// dead process left are removed when the folder is next written, those of living processes
// and other files stay.
TEST_F(SeqFileTest, TemporariesDoNotOutliveTheirProcess) {
  Put("cal.dat", "old\r\n");
  const pid_t writer = ::fork();
  if (writer == 0) {
    SeqWriter w(PathOf("cal.dat"));
    w.WriteLine(1);
    ::_exit(0);  // killed before the commit: no destructor runs
  }
  ASSERT_GT(writer, 0);
  ::waitpid(writer, nullptr, 0);
  EXPECT_EQ(FileCount(), 1u);

  const std::string dead = std::to_string(writer);
  const std::vector<std::string> stale = {".qor8-" + dead + "-0.tmp", ".cal.dat.tmp-" + dead + "-7"};
  const std::vector<std::string> kept = {".qor8-1-0.tmp", ".cal.dat.tmp-1-0", ".qor8-x-0.tmp",
                                         "notes.tmp-" + dead + "-1"};
  for (const auto& name : stale) Put(name, "partial");
  for (const auto& name : kept) Put(name, "keep");
  SeqWriter w(PathOf("other.dat"));
  for (const auto& name : stale) EXPECT_FALSE(fs::exists(PathOf(name))) << name;
  for (const auto& name : kept) EXPECT_TRUE(fs::exists(PathOf(name))) << name;
}

TEST_F(SeqFileTest, OpenFailures) {
  EXPECT_EQ(ErrorNumberOf([&] { SeqReader r(PathOf("missing.dat")); }), kErrFileNotFound);
  EXPECT_EQ(ErrorNumberOf([&] { SeqReader r(PathOf("nodir/x.dat")); }), kErrPathNotFound);
  EXPECT_EQ(ErrorNumberOf([&] { SeqWriter w(PathOf("nodir/x.dat")); }), kErrPathNotFound);
  fs::create_directory(PathOf("sub"));
  EXPECT_EQ(ErrorNumberOf([&] { SeqReader r(PathOf("sub")); }), kErrPathFileAccess);
  EXPECT_EQ(ErrorNumberOf([&] { SeqWriter w(PathOf("sub")); }), kErrPathFileAccess);
}

// A FIFO with no writer would hold a blocking open for ever: it is refused at once, like a
// device, and so is a file longer than the reader's limit.
TEST_F(SeqFileTest, OnlyRegularFilesWithinTheLimitAreRead) {
  ASSERT_EQ(::mkfifo(PathOf("fifo").c_str(), 0600), 0);
  EXPECT_EQ(ErrorNumberOf([&] { SeqReader r(PathOf("fifo")); }), kErrPathFileAccess);
  EXPECT_EQ(ErrorNumberOf([&] { ::close(OpenFileForReading(PathOf("fifo"))); }), kErrPathFileAccess);
  EXPECT_EQ(ErrorNumberOf([&] { SeqReader r("/dev/zero"); }), kErrPathFileAccess);
  Put("long.dat", std::string(10, '\n') + "1\r\n");
  EXPECT_EQ(ErrorNumberOf([&] { SeqReader r(PathOf("long.dat"), 10); }), kErrPathFileAccess);
  SeqReader fits(PathOf("long.dat"), 13);
  EXPECT_EQ(fits.ReadSingle(), 1.0f);
}

// Root passes every permission check, so as root the refusals are shown by a child process
// that runs as the unprivileged user "nobody".
TEST_F(SeqFileTest, PermissionDenied) {
  const auto refusals = [this] {
    Put("ro.dat", "old\r\n");
    fs::permissions(PathOf("ro.dat"), fs::perms::owner_read);
    EXPECT_EQ(ErrorNumberOf([&] { SeqWriter w(PathOf("ro.dat")); }), kErrPermissionDenied);
    fs::permissions(PathOf("ro.dat"), fs::perms::none);
    EXPECT_EQ(ErrorNumberOf([&] { SeqReader r(PathOf("ro.dat")); }), kErrPermissionDenied);
    fs::create_directory(PathOf("ro"));
    fs::permissions(PathOf("ro"), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(ErrorNumberOf([&] { SeqWriter w(PathOf("ro/new.dat")); }), kErrPermissionDenied);
  };
  if (::geteuid() != 0) return refusals();
  constexpr uid_t kNobody = 65534;
  fs::permissions(dir_, fs::perms::all);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
    try {
      refusals();
    } catch (...) {
      ::_exit(3);
    }
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) {
    GTEST_SKIP() << "running as root, whom file permissions do not stop, and unable to become "
                    "the user nobody: no refusal to show";
  }
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a refusal was missing, 3: a file call failed";
}

}  // namespace
}  // namespace qor8
