#include "common/profile_record.h"

#include <gtest/gtest.h>

#include "common/testing/file_contents.h"
#include "common/testing/profile_text.h"
#include "common/testing/scratch_path.h"

#include <filesystem>

#include "common/testing/scripted_dialogs.h"

namespace qor8 {
namespace {

namespace fs = std::filesystem;

// The items of one program's profile.
struct Profile {
  ParamsArray Params{};
  std::array<ProfileValues, 5> columns{};
  ProfileTexts comments{};
  std::string title, model, serial, sub1, sub2;
  ToneCells ror{}, sor{};

  ProfileRecordView View(bool tones = true) {
    return {Params, {}, {&columns[0], &columns[1], &columns[2], &columns[3], &columns[4]}, comments,
            title, model, serial, sub1, sub2, tones ? &ror : nullptr, tones ? &sor : nullptr};
  }

  void Fill(float seed) {
    for (int i = 0; i <= 200; ++i) {
      Params(i) = seed + i;
      for (int c = 0; c < 5; ++c) columns[c](i) = seed * (c + 1) + i * 0.125f;
      comments(i) = "row " + std::to_string(i) + ", with a comma";
    }
    title = "TITLE, A";
    model = "M-1";
    serial = "S/N 7";
    sub1 = "sub one";
    sub2 = "sub, two";
    for (int k = 0; k <= 186; ++k) {
      ror(k) = seed + k * 0.5f;
      sor(k) = -seed - k;
    }
  }
};

class ProfileRecordTest : public ::testing::Test {
 protected:
  ProfileRecordTest() {
    path = ScratchPath("qor8_", ".prf");
    fs::remove(path);
  }
  ~ProfileRecordTest() override { fs::remove(path); }

  void Save(Profile& p, bool tones = true) {
    ASSERT_TRUE(RunStep(dialogs, [&](Step& step) {
      SeqWriter out(path);
      WriteProfileRecord(out, p.View(tones), step);
      out.Commit();
    }));
  }
  bool Load(Profile& p, const std::string& text, bool legacy = false, bool tones = true) {
    SeqReader in = SeqReader::FromText(text);
    return RunStep(dialogs, [&](Step& step) {
      if (legacy) {
        ReadLegacyProfileRecord(in, p.View(tones), step);
      } else {
        ReadProfileRecord(in, p.View(tones), step);
      }
    });
  }
  std::string FileText() const { return FileContents(path); }
  static int Lines(const std::string& text) {
    int n = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++n;
    return n;
  }

  ScriptedDialogs dialogs;
  std::string path;
};

TEST_F(ProfileRecordTest, RandomProfileRoundTripsEveryItemButRowZero) {
  Profile saved;
  saved.Fill(1.5f);
  Save(saved);
  const std::string text = FileText();
  EXPECT_EQ(Lines(text), 545);
  EXPECT_EQ(text.substr(0, text.find("\r\n")), "2.5,1.625,3.125,4.625,6.125,7.625,\"row 1, with a comma\"");

  Profile loaded;
  loaded.Params(0) = 42;
  loaded.columns[0](0) = 43;
  ASSERT_TRUE(Load(loaded, text));
  EXPECT_EQ(loaded.Params(0), 42.0f);
  EXPECT_EQ(loaded.columns[0](0), 43.0f);
  for (int i = 1; i <= 200; ++i) {
    ASSERT_EQ(loaded.Params(i), saved.Params(i));
    for (int c = 0; c < 5; ++c) ASSERT_EQ(loaded.columns[c](i), saved.columns[c](i));
    ASSERT_EQ(loaded.comments(i), saved.comments(i));
  }
  EXPECT_EQ(loaded.title, "TITLE, A");
  EXPECT_EQ(loaded.sub2, "sub, two");
  for (int t = 1; t <= 10; ++t) {
    for (int f = 0; f <= 16; ++f) {
      ASSERT_EQ(loaded.ror(f * 11 + t), saved.ror(f * 11 + t));
      ASSERT_EQ(loaded.sor(f * 11 + t), saved.sor(f * 11 + t));
    }
  }
  EXPECT_EQ(loaded.ror(0), 0.0f);  // tone 0 is not in the file
}

TEST_F(ProfileRecordTest, ShockAndSineFilesEndAfterTheTexts) {
  Profile saved;
  saved.Fill(2);
  Save(saved, false);
  EXPECT_EQ(Lines(FileText()), 205);
}

TEST_F(ProfileRecordTest, ItemsMissingAtTheEndKeepTheirValues) {
  Profile p;
  p.Fill(9);
  ASSERT_TRUE(Load(p, "1,2,3,4,5,6,\"a\"\r\n.5,1E-03,-.5,0.5,7\r\n"));
  EXPECT_EQ(p.Params(1), 1.0f);
  EXPECT_EQ(p.comments(1), "a");
  EXPECT_EQ(p.Params(2), 0.5f);
  EXPECT_EQ(p.columns[0](2), 0.001f);
  EXPECT_EQ(p.columns[1](2), -0.5f);
  EXPECT_EQ(p.columns[3](2), 7.0f);
  EXPECT_EQ(p.columns[4](2), 9 * 5 + 2 * 0.125f);  // kept
  EXPECT_EQ(p.comments(2), "row 2, with a comma");
  EXPECT_EQ(p.Params(3), 12.0f);
  EXPECT_EQ(p.title, "TITLE, A");
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ProfileRecordTest, LegacyLayoutReadsSixtyFourRowsAndKeepsTheRest) {
  std::string text;
  for (int i = 1; i <= 64; ++i) text += std::to_string(i) + ",1,2,3,4,5,\"c\"\r\n";
  text += "\"OLD\"\r\n\"MOD\"\r\n";
  Profile p;
  p.Fill(5);
  ASSERT_TRUE(Load(p, text, true));
  EXPECT_EQ(p.Params(64), 64.0f);
  EXPECT_EQ(p.Params(65), 70.0f);
  EXPECT_EQ(p.title, "OLD");
  EXPECT_EQ(p.model, "MOD");
  EXPECT_EQ(p.serial, "S/N 7");
  EXPECT_EQ(p.sub1, "sub one");
  EXPECT_EQ(p.ror(12), 5 + 12 * 0.5f);

  // Fewer than 448 items: input past end at the first missing row item, Cancel ends the read.
  Profile shortFile;
  EXPECT_FALSE(Load(shortFile, "1,2,3,4,5,6,\"x\"\r\n2,2", true));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title, "Error # 62 Occured");
  EXPECT_EQ(shortFile.Params(2), 2.0f);
  EXPECT_EQ(shortFile.columns[0](2), 2.0f);
}

// A number the profile is drawn from that holds none ends the read at that item and is named
// with what the file holds: any numeric item of a row, in both layouts, and any tone-table
// value. Neither it nor anything after it is read.
TEST_F(ProfileRecordTest, ANumberThatHoldsNoneEndsTheReadAndIsNamed) {
  struct Case {
    const char* name;
    bool legacy, tones;
    int line, item;
    const char* damage;
    const char* written;
    const char* where;
  };
  const Case cases[] = {
      {"frequency", false, true, 2, 2, "x", "x", "row 2, item 2"},
      {"level", false, false, 2, 4, "", "", "row 2, item 4"},
      {"last extra", false, true, 200, 6, "-", "-", "row 200, item 6"},
      {"legacy abort limit", true, false, 64, 5, "nan", "nan", "row 64, item 5"},
      {"legacy quoted", true, false, 1, 2, "\"\"", "", "row 1, item 2"},
      {"random-on-random", false, true, 209, 1, "inf", "inf", "line 209 (random-on-random tone 1, field 3)"},
      {"sine-on-random", false, true, 545, 1, "abc", "abc", "line 545 (sine-on-random tone 10, field 16)"},
  };
  Profile saved;
  saved.Fill(1.5f);
  Save(saved);
  for (const Case& c : cases) {
    std::string text = WithItem(FileText(), c.line, c.item, c.damage);
    if (c.legacy) text = LegacyProfileText(text);
    Profile p;
    p.Fill(7);
    const Profile before = p;
    SeqReader in = SeqReader::FromText(text);
    ProfileReadReport report;
    ASSERT_TRUE(RunStep(dialogs, [&](Step& step) {
      report = c.legacy ? ReadLegacyProfileRecord(in, p.View(c.tones), step) : ReadProfileRecord(in, p.View(c.tones), step);
    })) << c.name;
    ASSERT_TRUE(report.missing) << c.name;
    EXPECT_EQ(report.missing->where, c.where) << c.name;
    EXPECT_EQ(report.missing->written, c.written) << c.name;
    if (c.line <= 200) {
      EXPECT_EQ(p.columns[c.item - 2](c.line), before.columns[c.item - 2](c.line)) << c.name;
      EXPECT_EQ(p.comments(c.line), before.comments(c.line)) << c.name << ": the rest of the line is not read";
      EXPECT_EQ(p.title, before.title) << c.name;
    }
    EXPECT_EQ(p.sor(10 + 16 * 11), before.sor(10 + 16 * 11)) << c.name;
  }
  EXPECT_TRUE(dialogs.messages.empty());
}

// Retry reads the item that failed again, never the one after it (which would load every later
// item one place off and complete as if the file were whole).
TEST_F(ProfileRecordTest, RetryMeetsTheItemThatFailedAgain) {
  dialogs.QueueAnswer(Answer::Retry);
  Profile p;
  EXPECT_FALSE(Load(p, "1,2,3,4,5,6,\"a\"\r\n1E400,2,3,4,5,6,\"b\"\r\n"));
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[1].text, "Overflow");
  EXPECT_EQ(p.Params(2), 0.0f);
}

TEST_F(ProfileRecordTest, UnwritableValueLeavesNoPartialLineAndTheOldFileStays) {
  Profile good;
  good.Fill(1);
  Save(good);
  const std::string before = FileText();
  Profile bad;
  bad.Fill(1);
  bad.columns[2](3) = std::numeric_limits<float>::infinity();
  dialogs.QueueAnswer(Answer::Retry);  // then Cancel
  const bool done = RunStep(dialogs, [&](Step& step) {
    SeqWriter out(path);
    WriteProfileRecord(out, bad.View(), step);
    out.Commit();
  });
  EXPECT_FALSE(done);
  EXPECT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(FileText(), before);
}

TEST_F(ProfileRecordTest, DoubleQuoteInATextIsWrittenAsASingleQuote) {
  Profile p;
  p.Fill(1);
  p.title = "A \"B\" C";
  Save(p);
  Profile loaded;
  ASSERT_TRUE(Load(loaded, FileText()));
  EXPECT_EQ(loaded.title, "A 'B' C");
  EXPECT_EQ(loaded.model, "M-1");
}

// A profile whose title runs to megabytes loads with the title cut to what an input box holds;
// the texts and tone tables after it load whole.
TEST_F(ProfileRecordTest, AMegabyteTitleIsCutAndTheItemsAfterItLoad) {
  Profile saved;
  saved.Fill(3);
  saved.title = std::string(4u << 20, 'T');
  Save(saved);
  Profile loaded;
  SeqReader in(path);
  ASSERT_TRUE(RunStep(dialogs, [&](Step& step) { ReadProfileRecord(in, loaded.View(), step); }));
  EXPECT_EQ(loaded.title, std::string(kLongestItem, 'T'));
  EXPECT_EQ(loaded.model, "M-1");
  EXPECT_EQ(loaded.serial, "S/N 7");
  EXPECT_EQ(loaded.sub2, "sub, two");
  EXPECT_EQ(loaded.ror(10 + 16 * 11), saved.ror(10 + 16 * 11));
  EXPECT_EQ(loaded.sor(10 + 16 * 11), saved.sor(10 + 16 * 11));
  EXPECT_FALSE(in.HasData());
}

}  // namespace
}  // namespace qor8
