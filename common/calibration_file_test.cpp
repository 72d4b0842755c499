#include "common/calibration_file.h"

#include <gtest/gtest.h>

#include "common/testing/file_contents.h"
#include "common/testing/scratch_path.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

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

// The program's own factors are held within what its prompt accepts; one that is no positive
// number refuses the file at that entry with the loader's box, as a read failure there would:
// the entries before it are taken, it and the rest keep what was in force. Every other entry,
// which the program never uses, is taken as read and refuses nothing.
TEST_F(CalibrationFileTest, OwnFactorsAreHeldToThePromptsRangeAndOtherEntriesTakenAsRead) {
  struct Case {
    int block;
    int entry;
    const char* text;
    float taken;  // NaN: refused
  };
  const float refused = std::numeric_limits<float>::quiet_NaN();
  const int sine = kSineCalibrationBlock, random = kRandomCalibrationBlock, shock = kShockCalibrationBlock;
  for (const Case& c : {Case{random, 20, "1E-30", 0.75f}, Case{sine, 5, "1000", 1.25f}, Case{shock, 40, "0", 1.0f},
                        Case{shock, 33, "1.1", 1.1f}, Case{random, 20, "-1", refused},
                        Case{shock, 48, "-1E-30", refused}, Case{random, 5, "1000", 1000.0f},
                        Case{random, 40, "0", 0.0f}, Case{sine, 20, "-1", -1.0f}, Case{shock, 1, "1E+39", 7.0f},
                        Case{random, 50, "-1", -1.0f}}) {
    std::ofstream out(kCalibrationFileName, std::ios::binary);
    for (int i = 1; i <= 64; ++i) out << (i == c.entry ? c.text : "0.9") << "\r\n";
    out.close();
    factors.Fill(7.0f);
    dialogs.messages.clear();
    LoadCalibrationFactors(factors, c.block, dialogs);
    const std::string what = "block " + std::to_string(c.block) + ", " + std::to_string(c.entry) + " = " + c.text;
    if (std::isnan(c.taken)) {
      ASSERT_EQ(dialogs.messages.size(), 1u) << what;
      EXPECT_EQ(dialogs.messages[0].title,
                "Error Loading Calibration Factors File (Qor8Cal.Dat)\r\n Error # 5 Occured");
      EXPECT_EQ(dialogs.messages[0].text,
                "Entry " + std::to_string(c.entry) + " of Qor8Cal.Dat is not a positive calibration factor.");
      EXPECT_EQ(factors(c.entry - 1), 0.9f) << what;
      EXPECT_EQ(factors(c.entry), 7.0f) << what;
      EXPECT_EQ(factors(64), 7.0f) << what;
    } else {
      EXPECT_TRUE(dialogs.messages.empty()) << what;
      EXPECT_EQ(factors(c.entry), c.taken) << what;
      EXPECT_EQ(factors(64), 0.9f) << what;
    }
  }
}

// Each controller loads the file, changes one factor of its block and saves: every entry of
// the other blocks goes back byte for byte, whatever its text, and the file still reads. An
// empty item (entry 50, on the line "49,,51") goes back as the 0 it reads as, one line each.
TEST_F(CalibrationFileTest, SaveWritesTheOtherBlocksBackByteForByte) {
  const char* const texts[] = {"1.10", ".5", "1E+00", "0", "1000", "-3", "\"0.95\"", "abc", "1E+39", "0.80000"};
  constexpr int kEmpty = 50;
  std::vector<std::string> lines;
  for (int i = 1; i <= 64; ++i) lines.push_back(i == kEmpty ? "" : texts[i % std::size(texts)]);
  for (const int block : {kSineCalibrationBlock, kRandomCalibrationBlock, kShockCalibrationBlock}) {
    std::ofstream out(kCalibrationFileName, std::ios::binary);
    for (int i = 1; i <= 64; ++i) {
      out << lines[static_cast<std::size_t>(i - 1)] << (i == kEmpty - 1 || i == kEmpty ? "," : "\r\n");
    }
    out.close();
    factors.Fill(0.0f);
    dialogs.QueueAnswer(Answer::Cancel);  // the own block's "-3" or "1E+39" refuses the file
    LoadCalibrationFactors(factors, block, dialogs);
    for (int i = block; i < block + kCalibrationBlockSize; ++i) factors(i) = 1.0f + 0.01f * static_cast<float>(i - block);
    ASSERT_TRUE(SaveCalibrationFactors(factors, block, dialogs)) << block;
    std::vector<std::string> written;
    std::istringstream in(ReadText());
    for (std::string line; std::getline(in, line);) written.push_back(line.substr(0, line.size() - 1));
    ASSERT_EQ(written.size(), 64u) << block;
    for (int i = 1; i <= 64; ++i) {
      const auto index = static_cast<std::size_t>(i - 1);
      const bool own = i >= block && i < block + kCalibrationBlockSize;
      if (own) {
        EXPECT_EQ(std::stof(written[index]), factors(i)) << "block " << block << ", entry " << i;
      } else {
        EXPECT_EQ(written[index], i == kEmpty ? "0" : lines[index]) << "block " << block << ", entry " << i;
      }
    }
  }
}

TEST_F(CalibrationFileTest, ShortFileShowsTheLoaderBoxAtTheMissingEntryAndKeepsWhatWasRead) {
  WriteValues(63, 2.0f);
  factors(64) = 7;
  LoadCalibrationFactors(factors, kRandomCalibrationBlock, dialogs);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title,
            "Error Loading Calibration Factors File (Qor8Cal.Dat)\r\n Error # 62 Occured");
  EXPECT_EQ(dialogs.messages[0].buttons, Buttons::RetryCancel);
  EXPECT_EQ(dialogs.messages[0].icon, Icon::Warning);
  EXPECT_FLOAT_EQ(factors(63), 2.063f);
  EXPECT_EQ(factors(64), 7.0f);
}

// A file that cannot be a calibration file is refused by name and changes nothing; a
// byte-order mark before the first factor is no reason to refuse.
TEST_F(CalibrationFileTest, UndecodableFileIsRefusedAndAByteOrderMarkIsSkipped) {
  for (const std::string& text : {std::string("\xff\xfe" "1\0\r\0\n\0", 8), std::string(",,,,\r\n")}) {
    std::ofstream(kCalibrationFileName, std::ios::binary) << text;
    factors(1) = 4;
    dialogs.messages.clear();
    LoadCalibrationFactors(factors, kRandomCalibrationBlock, dialogs);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title,
              "Error Loading Calibration Factors File (Qor8Cal.Dat)\r\n Error # 13 Occured");
    EXPECT_EQ(dialogs.messages[0].text, "The file Qor8Cal.Dat is not a data file of this program.");
    EXPECT_EQ(factors(1), 4.0f);
  }
  std::ofstream(kCalibrationFileName, std::ios::binary) << "\xEF\xBB\xBF" "1.125\r\n";
  dialogs.QueueAnswer(Answer::Cancel);
  LoadCalibrationFactors(factors, kRandomCalibrationBlock, dialogs);
  EXPECT_EQ(factors(1), 1.125f);
}

TEST_F(CalibrationFileTest, MissingFileAsksOncePerRetryAndLeavesTheDefaults) {
  for (int i = 17; i <= 32; ++i) factors(i) = 1;
  dialogs.QueueAnswer(Answer::Retry);
  LoadCalibrationFactors(factors, kRandomCalibrationBlock, dialogs);
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[1].text, "File not found: Qor8Cal.Dat");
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
