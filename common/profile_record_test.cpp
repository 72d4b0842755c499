#include "common/profile_record.h"

#include <gtest/gtest.h>

#include "common/testing/file_contents.h"
#include "common/number_format.h"
#include "common/testing/profile_text.h"
#include "common/testing/scratch_path.h"

#include <filesystem>
#include <functional>
#include <tuple>
#include <string_view>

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

// A file may end after any whole row from its units row on, after any of its texts or after any
// tone-table value (files of earlier versions hold less): it loads what it holds, and the items it does not hold
// keep their values. Where it ends amid the rows or a tone table, the read says where and what
// keeps its value. Blank lines at its end are no data; a program without tone tables reads a file
// to the end of its texts, whatever follows them.
TEST_F(ProfileRecordTest, AFileThatEndsAfterAWholeLineLoadsWhatItHolds) {
  struct Case {
    const char* name;
    int lines;  // the file's lines as written, then blank lines
    bool tones;
    const char* endsEarly;
  };
  const Case cases[] = {
      {"row 22", 22, true,
       "the file ends after row 22: rows 23 to 200, the texts and the tone tables keep the values in force."},
      {"row 100", 100, true,
       "the file ends after row 100: rows 101 to 200, the texts and the tone tables keep the values in force."},
      {"row 199, no tables", 199, false, "the file ends after row 199: row 200 and the texts keep the values in force."},
      {"rows only", 200, true, nullptr},
      {"title", 201, true, nullptr},
      {"texts", 205, true, nullptr},
      {"inside random-on-random", 299, true,
       "the file ends after line 299 (random-on-random tone 6, field 8): the rest of the random-on-random table and "
       "the sine-on-random table keep the values in force."},
      {"random-on-random", 375, true, nullptr},
      {"inside sine-on-random", 544, true,
       "the file ends after line 544 (sine-on-random tone 10, field 15): the rest of the sine-on-random table keeps "
       "the values in force."},
      {"whole", 545, true, nullptr},
      {"random file, no tables", 545, false, nullptr}};
  Profile saved;
  saved.Fill(1.5f);
  Save(saved);
  for (const Case& c : cases) {
    const std::string text = FileText().substr(0, LineStart(FileText(), c.lines + 1)) + "\r\n  \r\n";
    Profile p;
    p.Fill(9);
    const Profile before = p;
    SeqReader in = SeqReader::FromText(text);
    ProfileReadReport report;
    ASSERT_TRUE(RunStep(dialogs, [&](Step& step) { report = ReadProfileRecord(in, p.View(c.tones), step); }));
    EXPECT_FALSE(report.refused) << c.name << ": " << *report.refused;
    EXPECT_EQ(report.endsEarly.value_or("whole"), c.endsEarly ? c.endsEarly : "whole") << c.name;
    for (int row : {c.lines, c.lines + 1, 200}) {
      if (row > 200) continue;
      const Profile& from = c.lines >= row ? saved : before;
      EXPECT_EQ(p.Params(row), from.Params(row)) << c.name << ", row " << row;
      EXPECT_EQ(p.columns[4](row), from.columns[4](row)) << c.name << ", row " << row;
      EXPECT_EQ(p.comments(row), from.comments(row)) << c.name << ", row " << row;
    }
    EXPECT_EQ(p.title, c.lines >= 201 ? saved.title : before.title) << c.name;
    EXPECT_EQ(p.sub2, c.lines >= 205 ? saved.sub2 : before.sub2) << c.name;
    for (const auto& [field, tone, line] : {std::tuple{8, 6, 299}, {9, 6, 300}}) {
      EXPECT_EQ(p.ror(field * 11 + tone), c.lines >= line && c.tones ? saved.ror(field * 11 + tone)
                                                                      : before.ror(field * 11 + tone))
          << c.name << ", line " << line;
    }
    for (const auto& [field, line] : {std::pair{15, 544}, {16, 545}}) {
      EXPECT_EQ(p.sor(field * 11 + 10), c.lines >= line && c.tones ? saved.sor(field * 11 + 10)
                                                                   : before.sor(field * 11 + 10))
          << c.name << ", line " << line;
    }
  }
  EXPECT_TRUE(dialogs.messages.empty());
}

// The older layout is read item by item wherever the items lie: a row on a line, a row over two
// lines and an item a line load alike. Rows 65 to 200, the sub-titles and the tone tables keep
// their values, and so do the texts the file ends before. A decimal comma in a number of any row
// ("0,5") makes an item too many: the row's last number stands where its comment is due, and the
// file is refused naming that row, never read one item off into the rows and texts after it.
TEST_F(ProfileRecordTest, LegacyLayoutReadsSixtyFourRowsWhereverTheirItemsLie) {
  struct Layout {
    const char* name;
    const char* within;  // between the items of a row
    const char* split;   // between its fourth and fifth items
  };
  const Layout layouts[] = {{"a row a line", ",", ","}, {"a row over two lines", ",", "\r\n"},
                            {"an item a line", "\r\n", "\r\n"}};
  // The row whose fourth item is written with a decimal comma (0: none), and the item the refusal
  // quotes: that row's fifth number, where its comment is due.
  const std::pair<int, const char*> commas[] = {{0, nullptr}, {1, "0.5"}, {2, "1"}, {63, "31.5"}, {64, "32"}};
  for (const Layout& c : layouts) {
    for (const auto& [commaRow, quoted] : commas) {
      const std::string name = std::string(c.name) + ", comma in row " + std::to_string(commaRow);
      std::string text;
      for (int i = 1; i <= 64; ++i) {
        text += std::to_string(i) + c.within + "1" + c.within + "2" + c.within + (i == commaRow ? "0,3" : "3") +
                c.split + "4" + c.within + GeneralText(i * 0.5f) + c.within + "\"c, " + std::to_string(i) + "\"\r\n";
      }
      text += "\"OLD\"\r\n\"MOD\"\r\n";
      Profile p;
      p.Fill(5);
      const Profile before = p;
      SeqReader in = SeqReader::FromText(text);
      ProfileReadReport report;
      ASSERT_TRUE(RunStep(dialogs, [&](Step& step) { report = ReadLegacyProfileRecord(in, p.View(), step); }));
      if (commaRow != 0) {
        EXPECT_EQ(report.refused.value_or("read whole"),
                  "row " + std::to_string(commaRow) + " holds a number where its comment is due (\"" + quoted +
                      "\"): an item too many, as a decimal comma makes.")
            << name;
        EXPECT_EQ(p.title, before.title) << name;
        continue;
      }
      EXPECT_FALSE(report.refused) << name << ": " << *report.refused;
      EXPECT_EQ(p.Params(64), 64.0f) << name;
      EXPECT_EQ(p.columns[3](63), 4.0f) << name;
      EXPECT_EQ(p.columns[4](63), 31.5f) << name;
      EXPECT_EQ(p.comments(64), "c, 64") << name;
      EXPECT_EQ(p.Params(65), 70.0f) << name;
      EXPECT_EQ(p.title, "OLD") << name;
      EXPECT_EQ(p.model, "MOD") << name;
      EXPECT_EQ(p.serial, "S/N 7") << name;
      EXPECT_EQ(p.sub1, "sub one") << name;
      EXPECT_EQ(p.ror(12), 5 + 12 * 0.5f) << name;
    }
  }
  EXPECT_TRUE(dialogs.messages.empty());
}

// A file with a row that does not hold its items where the layout puts them, or with a number
// that holds none or is out of range, is refused at the first damaged place, named as the
// layout numbers it (a row, a text or tone-table line), with what the file holds there; nothing
// from there on is read, and no box is shown (a Retry cannot make it whole). Without this, an
// item too many or too few shifts every later item of the file one place.
TEST_F(ProfileRecordTest, AFileNotAsItsLayoutIsRefusedAtItsFirstDamagedPlace) {
  struct Case {
    const char* name;
    bool legacy, tones;
    std::function<std::string(const std::string&)> damage;
    const char* refused;
  };
  const auto item = [](int line, int item, const char* damage) {
    return [=](const std::string& text) { return WithItem(text, line, item, damage); };
  };
  const auto cutAt = [](int line, std::size_t into) {
    return [=](const std::string& text) { return text.substr(0, LineStart(text, line) + into); };
  };
  const auto lineAs = [](int line, const char* held) {
    return [=](const std::string& text) {
      return text.substr(0, LineStart(text, line)) + held + text.substr(LineStart(text, line + 1) - 2);
    };
  };
  const auto emptyLineAt = [](int line) {
    return [=](const std::string& text) { return text.substr(0, LineStart(text, line)) + "\r\n" + text.substr(LineStart(text, line)); };
  };
  const Case cases[] = {
      {"no number: frequency", false, true, item(2, 2, "x"), "row 2, item 2 holds no number where a number is needed (\"x\")."},
      {"no number: level", false, false, item(2, 4, ""), "row 2, item 4 holds no number where a number is needed (\"\")."},
      {"no number: last extra", false, true, item(200, 6, "-"), "row 200, item 6 holds no number where a number is needed (\"-\")."},
      {"no number: legacy abort limit", true, false, item(64, 5, "nan"), "row 64, item 5 holds no number where a number is needed (\"nan\")."},
      {"no number: legacy quoted", true, false, item(1, 2, "\"\""), "row 1, item 2 holds no number where a number is needed (\"\")."},
      {"no number: random-on-random", false, true, item(209, 1, "inf"), "line 209 (random-on-random tone 1, field 3) holds no number where a number is needed (\"inf\")."},
      {"no number: sine-on-random", false, true, item(545, 1, "abc"), "line 545 (sine-on-random tone 10, field 16) holds no number where a number is needed (\"abc\")."},
      {"decimal comma", false, true, item(2, 4, "0,1"),
       "row 2 holds 8 items where 7 are due (\"3.5,1.75,3.25,0,1,6.25,7.75,\"row 2, with...\")."},
      {"legacy decimal comma", true, false, item(2, 4, "0,1"),
       "row 2 holds a number where its comment is due (\"7.75\"): an item too many, as a decimal comma makes."},
      {"item left out", false, false, item(5, 3, "1\r\n"), "row 5 holds 3 items where 7 are due (\"6.5,2.125,1\")."},
      {"empty line between rows", false, true, emptyLineAt(3), "row 3 is an empty line."},
      {"comment left open", false, false,
       [&](const std::string& text) { return cutAt(7, 0)(text) + "7,1,2,3,4,5,\"open\r\n8,1,2,3,4,5,c\r\n"; },
       "row 7 holds a text whose closing quote never comes."},
      {"cut inside row 3", false, false, cutAt(3, 5), "row 3 holds 2 items where 7 are due (\"4.5,1\")."},
      {"cut after row 1", false, true, cutAt(2, 0),
       "the file ends after row 1, before row 22, which says the units its rows are written in."},
      {"cut after row 21", false, false, cutAt(22, 0),
       "the file ends after row 21, before row 22, which says the units its rows are written in."},
      {"legacy cut after line 30", true, false, cutAt(31, 0), "the file ends before row 31."},
      {"legacy cut inside row 64", true, false, cutAt(64, 12), "the file ends before row 64, item 4."},
      {"title left open", false, true, lineAs(201, "\"TITLE, A"), "line 201 (the test title) holds a text whose closing quote never comes."},
      {"title left open, no tables", false, false, lineAs(201, "\"TITLE, A"), "line 201 (the test title) holds a text whose closing quote never comes."},
      {"legacy comment left open", true, false, lineAs(9, "10.5,2.625,4.125,5.625,7.125,8.625,\"row 9"), "line 9 (row 9, item 7) holds a text whose closing quote never comes."},
      {"legacy title left open", true, false, lineAs(65, "\"TITLE, A"), "line 65 (the test title) holds a text whose closing quote never comes."},
      {"legacy quoted setting out of range", true, false, item(3, 1, "\"1E400\""), "row 3, item 1 holds a number out of range (\"1E400\")."},
      {"legacy comment with a comma unquoted", true, false, lineAs(9, "10.5,2.625,4.125,5.625,7.125,8.625,row 9, with a comma"),
       "line 9 (row 9, item 7) holds a text with a comma written without quotes (\"10.5,2.625,4.125,5.625,7.125,8.625,row 9...\"): "
       "read as two texts, every text after it would stand one place on."},
      {"legacy last comment with a comma unquoted, no serial", true, false,
       [&](const std::string& text) {
         const std::string damaged = lineAs(64, "65.5,9.5,11,12.5,14,15.5,row 64, with a comma")(text);
         return damaged.substr(0, LineStart(damaged, 67));
       },
       "line 64 (row 64, item 7) holds a text with a comma written without quotes (\"65.5,9.5,11,12.5,14,15.5,row 64, with a ...\"): "
       "read as two texts, every text after it would stand one place on."},
      {"legacy comment wrapped", true, false, lineAs(9, "10.5,2.625,4.125,5.625,7.125,8.625,\r\n\"row 9, with a comma\""),
       "row 9 ends its line in a comma where its comment is due, and line 10 begins with a text (\"\"row 9, with a "
       "comma\"\"): a comment on the line after its row is not read as its row's; read on, every item after it would "
       "stand one place on."},
      {"legacy comment wrapped unquoted", true, false, lineAs(9, "10.5,2.625,4.125,5.625,7.125,8.625,\r\nrow 9 note"),
       "row 9 ends its line in a comma where its comment is due, and line 10 begins with a text (\"row 9 note\"): a "
       "comment on the line after its row is not read as its row's; read on, every item after it would stand one place "
       "on."},
      {"legacy last comment wrapped", true, false, lineAs(64, "65.5,9.5,11,12.5,14,15.5,\r\n\"row 64\""),
       "row 64 ends its line in a comma where its comment is due, and line 65 begins with a text (\"\"row 64\"\"): a "
       "comment on the line after its row is not read as its row's; read on, every item after it would stand one place "
       "on."},
      {"title of two items", false, true,
       [](const std::string& text) { return text.substr(0, LineStart(text, 201)) + "\"a\",\"b\"" + text.substr(LineStart(text, 202) - 2); }, "line 201 (the test title) holds 2 items where 1 is due (\"\"a\",\"b\"\")."},
      {"empty line in random-on-random", false, true, emptyLineAt(210), "line 210 (random-on-random tone 1, field 4) is an empty line."},
      {"empty line in sine-on-random", false, true, emptyLineAt(400), "line 400 (sine-on-random tone 2, field 7) is an empty line."},
      {"tone value of two items", false, true, item(376, 1, "1,5"), "line 376 (sine-on-random tone 1, field 0) holds 2 items where 1 is due (\"1,5\")."},
      {"beyond a Single", false, true, item(23, 1, "1E400"), "row 23, item 1 holds a number out of range (\"1E400\")."},
      {"too small for a Single", false, false, item(2, 4, "1e-400"), "row 2, item 4 holds a number out of range (\"1e-400\")."},
      {"legacy too small", true, false, item(2, 4, "1e-400"), "row 2, item 4 holds a number out of range (\"1e-400\")."},
      {"tone value too small", false, true, item(206, 1, "-1E-50"), "line 206 (random-on-random tone 1, field 0) holds a number out of range (\"-1E-50\")."},
  };
  Profile saved;
  saved.Fill(1.5f);
  Save(saved);
  for (const Case& c : cases) {
    const std::string text = c.damage(c.legacy ? LegacyProfileText(FileText()) : FileText());
    Profile p;
    p.Fill(7);
    const Profile before = p;
    SeqReader in = SeqReader::FromText(text);
    ProfileReadReport report;
    ASSERT_TRUE(RunStep(dialogs, [&](Step& step) {
      report = c.legacy ? ReadLegacyProfileRecord(in, p.View(c.tones), step) : ReadProfileRecord(in, p.View(c.tones), step);
    })) << c.name;
    EXPECT_EQ(report.refused.value_or("read whole"), c.refused) << c.name;
    const std::string_view refused = c.refused;
    if (refused.starts_with("row ") || refused.starts_with("the file ends before row")) {
      EXPECT_EQ(p.title, before.title) << c.name << ": nothing after the damage is read";
    }
    EXPECT_EQ(p.sor(10 + 16 * 11), before.sor(10 + 16 * 11)) << c.name;
  }
  EXPECT_TRUE(dialogs.messages.empty());
}

// A profile in the current layout read as one of the older: its row 65 where the title is due.
TEST_F(ProfileRecordTest, AProfileReadInTheOlderLayoutIsRefusedAtItsRow65) {
  Profile saved;
  saved.Fill(1.5f);
  Save(saved);
  Profile p;
  SeqReader in = SeqReader::FromText(FileText());
  ProfileReadReport report;
  ASSERT_TRUE(RunStep(dialogs, [&](Step& step) { report = ReadLegacyProfileRecord(in, p.View(), step); }));
  EXPECT_EQ(report.refused.value_or(""), "line 65 (the test title) holds a number where a text is due (\"66.5\").");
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
