#include "common/calibration_file.h"

#include <gtest/gtest.h>

#include "common/testing/file_contents.h"
#include "common/testing/scratch_path.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "common/seq_file.h"
#include "common/testing/scripted_dialogs.h"

namespace qor8 {
namespace {

namespace fs = std::filesystem;

// Runs in a fresh working folder: the file is opened by bare name.
class CalibrationFileTest : public ::testing::Test {
 protected:
  CalibrationFileTest() {
    folder_ = ScratchPath("qor8_cal_");
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    previous_ = fs::current_path();
    fs::current_path(folder_);
  }
  ~CalibrationFileTest() override {
    fs::current_path(previous_);
    fs::remove_all(folder_);
  }

  static void WriteValues(int count, float value, int zeroEntry = 0) {
    std::ofstream out(kCalibrationFileName, std::ios::binary);
    for (int i = 1; i <= count; ++i) out << (i == zeroEntry ? 0.0f : value + 0.001f * i) << "\r\n";
  }
  static std::string ReadText() { return FileContents(kCalibrationFileName); }

  ScriptedDialogs dialogs;
  CalibrationArray factors{};

 private:
  fs::path folder_;
  fs::path previous_;
};

TEST_F(CalibrationFileTest, LoadsSixtyFourValuesZeroBecomesOneAndExtraValuesAreIgnored) {
  WriteValues(65, 1.0f, 20);
  LoadCalibrationFactors(factors, kRandomCalibrationBlock, dialogs);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(factors(20), 1.0f);
  EXPECT_FLOAT_EQ(factors(1), 1.001f);
  EXPECT_FLOAT_EQ(factors(64), 1.064f);
}

constexpr const char* kLoadTitle = "Error Loading Calibration Factors File (Qor8Cal.Dat)";
constexpr const char* kKept = " The calibration factors in force stay as they were.";

// The program's own factors are held within what its prompt accepts; one that holds no number,
// is negative or is out of the single range refuses the file in one OK box naming the entry and what it holds (reading
// it again gives the same): every entry keeps what was in force. Every other entry, which the
// program never uses, is taken as read and refuses nothing.
TEST_F(CalibrationFileTest, OwnFactorsAreHeldToThePromptsRangeAndOtherEntriesTakenAsRead) {
  struct Case {
    int block;
    int entry;
    const char* text;
    float taken;             // NaN: refused
    const char* why = "";  // what the refusal says of the entry
  };
  const float refused = std::numeric_limits<float>::quiet_NaN();
  const int sine = kSineCalibrationBlock, random = kRandomCalibrationBlock, shock = kShockCalibrationBlock;
  const char* negative = "holds a negative number (\"%s\"); a calibration factor is positive.";
  const char* beyond = "holds a number out of range (\"%s\").";
  const char* noNumber = "holds no number where a number is needed (\"%s\").";
  for (const Case& c :
       {Case{random, 20, "1E-30", 0.75f}, Case{sine, 5, "1000", 1.25f}, Case{shock, 40, "0", 1.0f},
        Case{shock, 33, "1.1", 1.1f}, Case{random, 20, "-1", refused, negative},
        Case{shock, 48, "-1E-30", refused, negative}, Case{sine, 16, "1e400", refused, beyond},
        Case{random, 17, "-1E39", refused, beyond}, Case{shock, 40, "1e-400", refused, beyond},
        Case{random, 32, "abc", refused, noNumber}, Case{sine, 1, "nan", refused, noNumber},
        Case{random, 5, "abc", 0.0f},
        Case{random, 5, "1000", 1000.0f}, Case{random, 40, "0", 0.0f}, Case{sine, 20, "-1", -1.0f},
        Case{shock, 1, "1E+39", 7.0f}, Case{random, 50, "-1", -1.0f}}) {
    std::ofstream out(kCalibrationFileName, std::ios::binary);
    for (int i = 1; i <= 64; ++i) out << (i == c.entry ? c.text : "0.9") << "\r\n";
    out.close();
    factors.Fill(7.0f);
    dialogs.messages.clear();
    LoadCalibrationFactors(factors, c.block, dialogs);
    const std::string what = "block " + std::to_string(c.block) + ", " + std::to_string(c.entry) + " = " + c.text;
    if (std::isnan(c.taken)) {
      ASSERT_EQ(dialogs.messages.size(), 1u) << what;
      EXPECT_EQ(dialogs.messages[0].title, kLoadTitle) << what;
      EXPECT_EQ(dialogs.messages[0].buttons, Buttons::Ok) << what;
      std::string why(c.why);
      why.replace(why.find("%s"), 2, c.text);
      EXPECT_EQ(dialogs.messages[0].text,
                "Qor8Cal.Dat was not loaded: entry " + std::to_string(c.entry) + " " + why + kKept);
      for (int i = 1; i <= 64; ++i) ASSERT_EQ(factors(i), 7.0f) << what << ": entry " << i;
    } else {
      EXPECT_TRUE(dialogs.messages.empty()) << what;
      EXPECT_EQ(factors(c.entry), c.taken) << what;
      EXPECT_EQ(factors(64), 0.9f) << what;
    }
  }
}

// A line that holds two entries (a decimal comma) where it moves this program's block one place
// on, up to the entry after its last, refuses the file, naming the line, and a save would write
// the block over other entries: it is refused too, the file left as it was. Further on it moves
// only other programs' entries, which go back byte for byte: the file loads.
TEST_F(CalibrationFileTest, ALineOfTwoEntriesRefusesTheFileWhereItMovesTheOwnBlock) {
  struct Case {
    int block;
    int line;
    const char* text;
    bool refused;
  };
  const int sine = kSineCalibrationBlock, random = kRandomCalibrationBlock, shock = kShockCalibrationBlock;
  for (const Case& c : {Case{random, 18, "0,95", true}, Case{random, 5, "0,95", true}, Case{random, 32, "1,1", true},
                        Case{shock, 1, "0.9, 0.9", true}, Case{random, 33, "0,95", false},
                        Case{sine, 17, "1,1", false}, Case{shock, 50, "1,,5", false}}) {
    std::string file;
    for (int i = 1; i <= 64; ++i) file += std::string(i == c.line ? c.text : "0.9") + "\r\n";
    std::ofstream(kCalibrationFileName, std::ios::binary) << file;
    const std::string what = "block " + std::to_string(c.block) + ", line " + std::to_string(c.line);
    factors.Fill(7.0f);
    dialogs.messages.clear();
    LoadCalibrationFactors(factors, c.block, dialogs);
    const bool saved = SaveCalibrationFactors(factors, c.block, dialogs);
    if (c.refused) {
      const std::string why = "line " + std::to_string(c.line) + " holds more than one value (\"" + c.text + "\").";
      ASSERT_EQ(dialogs.messages.size(), 2u) << what;
      EXPECT_EQ(dialogs.messages[0].title, kLoadTitle) << what;
      EXPECT_EQ(dialogs.messages[0].text, "Qor8Cal.Dat was not loaded: " + why + kKept) << what;
      for (int i = 1; i <= 64; ++i) ASSERT_EQ(factors(i), 7.0f) << what << ": entry " << i;
      EXPECT_FALSE(saved) << what;
      EXPECT_EQ(dialogs.messages[1].title, "Error # 13 Occured") << what;
      EXPECT_EQ(dialogs.messages[1].text, "Qor8Cal.Dat was not saved: " + why + " The file stays as it was.") << what;
      EXPECT_EQ(ReadText(), file) << what;
    } else {
      EXPECT_TRUE(dialogs.messages.empty()) << what << ": " << dialogs.messages.at(0).text;
      for (int i = c.block; i < c.block + kCalibrationBlockSize; ++i) ASSERT_EQ(factors(i), 0.9f) << what << i;
      EXPECT_TRUE(saved) << what;
      EXPECT_EQ(ReadText(), file) << what;  // its block saved as it was read
    }
  }
}

// An entry's text replaced by `factor`, the blanks and tabs around it kept.
std::string WithinItsBlanks(const std::string& entry, const std::string& factor) {
  const auto first = entry.find_first_not_of(" \t");
  if (first == std::string::npos) return entry + factor;
  return entry.substr(0, first) + factor + entry.substr(entry.find_last_not_of(" \t") + 1);
}

// Each controller loads the file, changes its block and saves: everything else of the file goes
// back byte for byte, whatever its text (blanks and tabs around an entry, an empty entry between
// commas, an entry longer than any item a reader keeps, text after the 64th entry), and the file
// still reads; a short file is completed from memory.
TEST_F(CalibrationFileTest, SaveWritesEverythingButItsOwnBlockBackByteForByte) {
  const std::string texts[] = {"1.10", " .5\t", "\t1E+00  ", "0", "1000", "-3", "\"0.95\"", "abc", "1E+39",
                               "0.80000", "\"" + std::string(40000, 'x') + "\"", "2" + std::string(40000, ' ') + "x"};
  constexpr int kEmpty = 50;
  // Entry i and the separator after it; the own entries are to be replaced.
  const auto entry = [&](int i) { return i == kEmpty ? std::string() : texts[static_cast<std::size_t>(i) % std::size(texts)]; };
  const auto separator = [](int i) { return i == kEmpty - 1 || i == kEmpty ? std::string(",") : std::string("\r\n"); };
  const std::string after = "\r\n\"a note after the factors\"\r\n  1.5\t, 7\r\n";
  for (const int block : {kSineCalibrationBlock, kRandomCalibrationBlock, kShockCalibrationBlock}) {
    std::string file;
    for (int i = 1; i <= 64; ++i) file += entry(i) + separator(i);
    file += after;
    std::ofstream(kCalibrationFileName, std::ios::binary) << file;
    factors.Fill(0.0f);
    dialogs.messages.clear();
    LoadCalibrationFactors(factors, block, dialogs);
    ASSERT_EQ(dialogs.messages.size(), 1u) << "the own block's \"-3\" refuses the file";
    std::string expected;
    for (int i = 1; i <= 64; ++i) {
      const bool own = i >= block && i < block + kCalibrationBlockSize;
      if (own) factors(i) = 0.75f + 0.015625f * static_cast<float>(i - block);
      expected += (own ? WithinItsBlanks(entry(i), NumberItemText(factors(i))) : entry(i)) + separator(i);
    }
    expected += after;
    ASSERT_TRUE(SaveCalibrationFactors(factors, block, dialogs)) << block;
    const std::string written = ReadText();
    const auto differ = std::mismatch(written.begin(), written.end(), expected.begin(), expected.end());
    EXPECT_EQ(written.size(), expected.size()) << "block " << block;
    EXPECT_TRUE(differ.first == written.end()) << "block " << block << ": the text differs at byte "
                                               << differ.first - written.begin();
    CalibrationArray back{};
    LoadCalibrationFactors(back, block, dialogs);
    for (int i = block; i < block + kCalibrationBlockSize; ++i) EXPECT_EQ(back(i), factors(i)) << "entry " << i;
  }

  // A file that ends early gets the entries it lacks from memory, a line each after its own
  // text; a text left open at its end is closed first, so the entries are not read into it.
  for (int i = 1; i <= 64; ++i) factors(i) = 1.0f;
  for (const std::string& shortFile : {std::string("1.1\r\n0.9"), std::string("1.1\r\n\"open note")}) {
    std::ofstream(kCalibrationFileName, std::ios::binary) << shortFile;
    ASSERT_TRUE(SaveCalibrationFactors(factors, kShockCalibrationBlock, dialogs));
    const std::string closed = shortFile.back() == 'e' ? shortFile + "\"" : shortFile;
    EXPECT_EQ(ReadText().substr(0, closed.size() + 2), closed + "\r\n");
    CalibrationArray back{};
    dialogs.messages.clear();
    LoadCalibrationFactors(back, kRandomCalibrationBlock, dialogs);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FLOAT_EQ(back(1), 1.1f);
    EXPECT_EQ(back(64), 1.0f);
  }
}

// A file that ends early (an empty one too) gives the same at every read: one OK box says how
// many entries it holds, and nothing is taken, not even the entries before the missing ones.
TEST_F(CalibrationFileTest, AShortFileIsRefusedInOneBoxAndTakesNothing) {
  for (const int count : {63, 1, 0}) {
    WriteValues(count, 2.0f);
    factors.Fill(7.0f);
    dialogs.messages.clear();
    LoadCalibrationFactors(factors, kRandomCalibrationBlock, dialogs);
    ASSERT_EQ(dialogs.messages.size(), 1u) << count;
    EXPECT_EQ(dialogs.messages[0].title, kLoadTitle);
    EXPECT_EQ(dialogs.messages[0].buttons, Buttons::Ok);
    EXPECT_EQ(dialogs.messages[0].icon, Icon::Warning);
    EXPECT_EQ(dialogs.messages[0].text, "Qor8Cal.Dat was not loaded: it holds " + std::to_string(count) +
                                            (count == 1 ? " entry" : " entries") + " where 64 are needed." + kKept);
    for (int i = 1; i <= 64; ++i) ASSERT_EQ(factors(i), 7.0f) << count << ": entry " << i;
  }
}

// A file that cannot be a calibration file is refused in the OK box of a file not loaded (a
// retry cannot change what it holds) and changes nothing; a byte-order mark before the first
// factor is no reason to refuse.
TEST_F(CalibrationFileTest, UndecodableFileIsRefusedAndAByteOrderMarkIsSkipped) {
  for (const std::string& text : {std::string("\xff\xfe" "1\0\r\0\n\0", 8), std::string(",,,,\r\n")}) {
    std::ofstream(kCalibrationFileName, std::ios::binary) << text;
    factors(1) = 4;
    dialogs.messages.clear();
    LoadCalibrationFactors(factors, kRandomCalibrationBlock, dialogs);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, kLoadTitle);
    EXPECT_EQ(dialogs.messages[0].buttons, Buttons::Ok);
    EXPECT_EQ(dialogs.messages[0].text, std::string("Qor8Cal.Dat was not loaded: it holds no number among its first "
                                                    "items: it is not a calibration file.") + kKept);
    EXPECT_EQ(factors(1), 4.0f);
  }
  std::string whole = "\xEF\xBB\xBF" "1.125\r\n";
  for (int i = 2; i <= 64; ++i) whole += "1\r\n";
  std::ofstream(kCalibrationFileName, std::ios::binary) << whole;
  dialogs.messages.clear();
  LoadCalibrationFactors(factors, kRandomCalibrationBlock, dialogs);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(factors(1), 1.125f);
}

TEST_F(CalibrationFileTest, MissingFileAsksOncePerRetryAndLeavesTheDefaults) {
  for (int i = 17; i <= 32; ++i) factors(i) = 1;
  dialogs.QueueAnswer(Answer::Retry);
  LoadCalibrationFactors(factors, kRandomCalibrationBlock, dialogs);
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[1].text, "File not found: Qor8Cal.Dat\r\nCancel: Qor8Cal.Dat is not loaded. The "
                                      "calibration factors in force stay as they were.");
  EXPECT_EQ(dialogs.messages[1].buttons, Buttons::RetryCancel);
  EXPECT_EQ(factors(17), 1.0f);
  EXPECT_EQ(factors(1), 0.0f);
}

TEST_F(CalibrationFileTest, SaveRoundTripsAndReplacesOnlyThisProgramsBlock) {
  WriteValues(64, 1.0f);
  LoadCalibrationFactors(factors, kRandomCalibrationBlock, dialogs);
  const CalibrationArray loaded = factors;
  ASSERT_TRUE(SaveCalibrationFactors(factors, kRandomCalibrationBlock, dialogs));
  CalibrationArray reread{};
  LoadCalibrationFactors(reread, kRandomCalibrationBlock, dialogs);
  EXPECT_EQ(reread, loaded);

  // Another controller changes its block meanwhile; our save keeps that change.
  CalibrationArray shock = loaded;
  shock(33) = 1.2f;
  ASSERT_TRUE(SaveCalibrationFactors(shock, kShockCalibrationBlock, dialogs));
  factors(17) = 0.8f;
  factors(33) = 9.0f;  // stale in our memory
  ASSERT_TRUE(SaveCalibrationFactors(factors, kRandomCalibrationBlock, dialogs));
  LoadCalibrationFactors(reread, kRandomCalibrationBlock, dialogs);
  EXPECT_EQ(reread(33), 1.2f);
  EXPECT_EQ(reread(17), 0.8f);
  EXPECT_FLOAT_EQ(reread(1), 1.001f);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(CalibrationFileTest, FailedSaveLeavesTheOldFileWhole) {
  WriteValues(64, 1.0f);
  const std::string before = ReadText();
  factors.Fill(1.0f);
  factors(20) = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(SaveCalibrationFactors(factors, kRandomCalibrationBlock, dialogs));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title, "Error # 6 Occured");
  EXPECT_EQ(ReadText(), before);
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST_F(CalibrationFileTest, SaveWithoutAFileWritesMemoryForEveryBlock) {
  for (int i = 17; i <= 32; ++i) factors(i) = 1;
  ASSERT_TRUE(SaveCalibrationFactors(factors, kRandomCalibrationBlock, dialogs));
  const std::string text = ReadText();
  EXPECT_EQ(text.substr(0, 3), "0\r\n");
  CalibrationArray reread{};
  LoadCalibrationFactors(reread, kSineCalibrationBlock, dialogs);
  EXPECT_EQ(reread(1), 1.0f);  // a 0 written out is read back as 1 by its owner
  EXPECT_EQ(reread(17), 1.0f);
}

}  // namespace
}  // namespace qor8
