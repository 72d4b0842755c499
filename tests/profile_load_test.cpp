// A profile is taken as written or not at all, in the three controllers: the start-up's default
// profile and File > Open Profile and Open Qor-4 Profile all go through one staged load. A file
// that does not hold its items where its layout puts them (an item too many or too few in a
// row, a file that ends before its last row, an empty line inside a tone table) or in which a
// number the profile is drawn from holds none or is out of range leaves the profile in force
// whole, with one box that names the file and the first damaged row.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "board/board_test_support.h"
#include "common/profile_load.h"
#include "common/seq_file.h"
#include "common/step_runner.h"
#include "common/testing/case_names.h"
#include "common/testing/fixed_clock.h"
#include "common/testing/profile_text.h"
#include "common/testing/scripted_dialogs.h"
#include "common/testing/seeded_random.h"
#include "random/engine/default_profile.h"
#include "random/engine/random_settings.h"
#include "random/engine/testing/random_doubles.h"
#include "random/engine/testing/random_test_support.h"
#include "random/ui/file_commands.h"
#include "random/ui/system_menu.h"
#include "shock/engine/default_profile.h"
#include "shock/engine/testing/shock_doubles.h"
#include "shock/ui/file_menu.h"
#include "shock/ui/settings_menus.h"
#include "sine/engine/default_profile.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/testing/sine_doubles.h"
#include "sine/ui/file_commands.h"
#include "sine/ui/settings_menus.h"

namespace qor8 {

// The shock controller's defaults. Its settings header cannot meet the random one in one file
// (each names its own indexes), so the routine is declared here.
void SetDefaultParameters(ShockContext& ctx);

namespace {

using testing::PrintTo;  // cases print as their names

// Every item of a profile record, to compare the profile in force before and after.
struct ProfileSnapshot {
  std::vector<float> numbers;
  std::vector<std::string> texts;

  explicit ProfileSnapshot(const ProfileRecordView& v) {
    for (int i = 0; i <= kProfileRows; ++i) {
      numbers.push_back(v.Params(i));
      for (const ProfileValues* column : v.columns) numbers.push_back((*column)(i));
      texts.push_back(v.comments(i));
    }
    texts.insert(texts.end(), {v.TestTitle, v.AccelModel, v.AccelSerial, v.SubTitle1, v.SubTitle2});
    for (const ToneCells* table : {v.RorTable, v.SorTable}) {
      if (table == nullptr) continue;
      for (int k = table->Lower(); k <= table->Upper(); ++k) numbers.push_back((*table)(k));
    }
  }
  bool operator==(const ProfileSnapshot&) const = default;
};

// Each controller's context, with recording doubles of its window and views.
struct RandomSide {
  RandomSide(Dialogs& dialogs, Clock& clock) : ctx{RandomPorts{dialogs, forms, clock, chance}} {
    ctx.Attach(static_cast<RandomDisplay&>(view));
    ctx.Attach(static_cast<RandomReport&>(view));
  }
  testing::RecordingRandomForms forms;
  ScriptedRandom chance{{0.5f}};
  RandomContext ctx;
  testing::RecordingDisplayAndReport view;
};

struct ShockSide {
  ShockSide(Dialogs& dialogs, Clock& clock) : ctx{ShockPorts{dialogs, forms, clock, chance}} { ctx.Attach(display); }
  testing::RecordingShockForms forms;
  testing::SeededRandom chance;
  ShockContext ctx;
  testing::RecordingShockDisplay display{ctx};
};

struct SineSide {
  SineSide(Dialogs& dialogs, Clock& clock, const std::string& folder) : ctx{SinePorts{dialogs, forms, clock}} {
    ctx.Attach(static_cast<SineDisplay&>(forms));
    ctx.MailboxPath = folder + "/QorControl.dat";
  }
  testing::RecordingSineView forms;
  SineContext ctx;
};

// The three controllers side by side on one set of boxes, in one working folder.
class ProfileLoadTest : public ::testing::Test, public testing::WorkFolder {
 public:
  ScriptedDialogs dialogs;
  FixedClock clock;
  RandomSide random{dialogs, clock};
  ShockSide shock{dialogs, clock};
  SineSide sine{dialogs, clock, Folder()};
};

// What the table does with each controller.
struct Program {
  const char* name;
  const char* defaultProfile;
  std::function<ProfileRecordView(ProfileLoadTest&)> record;
  std::function<Forms&(ProfileLoadTest&)> window;
  std::function<const std::string&(ProfileLoadTest&)> profileName;
  std::function<void(ProfileLoadTest&)> defaults, startUp, open, openLegacy;
  std::function<void(ProfileLoadTest&, int)> units;  // System > Units: 0 English, 1 Metric
};

// The table's entry of the controller at `Side`, whose profile record `Record` gives.
template <auto Side, auto Record>
Program ProgramOf(const char* name, const char* defaultProfile) {
  return {name,
          defaultProfile,
          [](ProfileLoadTest& t) { return Record((t.*Side).ctx); },
          [](ProfileLoadTest& t) -> Forms& { return (t.*Side).forms; },
          [](ProfileLoadTest& t) -> const std::string& { return (t.*Side).ctx.state.profile.ProfileFileName; },
          [](ProfileLoadTest& t) { SetDefaultParameters((t.*Side).ctx); },
          [](ProfileLoadTest& t) { LoadDefaultProfile((t.*Side).ctx); },
          [](ProfileLoadTest& t) { FileOpenProfileClick((t.*Side).ctx); },
          [](ProfileLoadTest& t) { FileOpenLegacyProfileClick((t.*Side).ctx); },
          [](ProfileLoadTest& t, int units) { SystemUnitsClick((t.*Side).ctx, units); }};
}

const Program kRandom = ProgramOf<&ProfileLoadTest::random, RandomProfileRecord>("Random", "QorFileR.000");
const Program kShock = ProgramOf<&ProfileLoadTest::shock, ShockProfileRecord>("Shock", "QorFileC.000");
const Program kSine = ProgramOf<&ProfileLoadTest::sine, SineProfileRecord>("Sine", "QorFileS.000");

enum class Path { kStartUp, kOpenProfile, kOpenQor4Profile };

// How the file is damaged, and the place and fault its box names in the profile layout and in
// the Qor-4 layout (the same when not given; no case when null).
struct Damage {
  const char* name;
  std::function<std::string(const std::string&)> apply;
  const char* reason;
  bool toneTables = false;  // only where the file holds them: the random controller's own layout
  const char* qor4Reason = nullptr;
};

// The file's test title without its closing quote.
std::string TitleLeftOpen(const std::string& t) {
  const std::string title = "\"the file's title\"";
  return t.substr(0, t.find(title) + title.size() - 1) + t.substr(t.find(title) + title.size());
}

const Damage kDamages[] = {
    {"NoNumber", [](const std::string& t) { return WithItem(t, 2, 4, "x"); },
     "row 2, item 4 holds no number where a number is needed (\"x\")."},
    {"Overflow", [](const std::string& t) { return WithItem(t, 23, 1, "1E400"); },
     "row 23, item 1 holds a number out of range (\"1E400\")."},
    {"Underflow", [](const std::string& t) { return WithItem(t, 2, 4, "1e-400"); },
     "row 2, item 4 holds a number out of range (\"1e-400\")."},
    {"DecimalComma", [](const std::string& t) { return WithItem(t, 2, 4, "0,1"); },
     "row 2 holds 8 items where 7 are due (\"9,", false, "row 2 holds a number where its comment is due (\""},
    {"DecimalCommaInRow64", [](const std::string& t) { return WithItem(t, 64, 4, "0,5"); },
     "row 64 holds 8 items where 7 are due (\"", false, "row 64 holds a number where its comment is due (\""},
    {"Empty", [](const std::string&) { return std::string(); }, "the file ends before row 1."},
    {"BlankLinesOnly", [](const std::string&) { return std::string("\r\n  \r\n\r\n"); }, "the file ends before row 1."},
    {"OneTextLine", [](const std::string&) { return std::string("\"TITLE Q4\"\r\n"); },
     "it holds no number among its first items: it is not a profile."},
    {"CutAfterLine30", [](const std::string& t) { return t.substr(0, LineStart(t, 31)); }, nullptr, false,
     "the file ends before row 31."},
    {"CutInsideRow3", [](const std::string& t) { return t.substr(0, t.find(',', t.find(',', LineStart(t, 3)) + 1)); },
     "row 3 holds 2 items where 7 are due (\"", false, "the file ends before row 3, item 3."},
    {"TitleLeftOpen", TitleLeftOpen, "line 201 (the test title) holds a text whose closing quote never comes.", false,
     "line 65 (the test title) holds a text whose closing quote never comes."},
    {"EmptyToneLine",
     [](const std::string& t) { return t.substr(0, LineStart(t, 210)) + "\r\n" + t.substr(LineStart(t, 210)); },
     "line 210 (random-on-random tone 1, field 4) is an empty line.", true},
};

const char* ReasonOf(const Damage& damage, Path path) {
  return path == Path::kOpenQor4Profile && damage.qor4Reason != nullptr ? damage.qor4Reason : damage.reason;
}

struct LoadCase {
  std::string name;
  const Program* program;
  Path path;
  const Damage* damage;
};

// Every program on every path with every damage that its file can hold.
std::vector<LoadCase> LoadCases() {
  std::vector<LoadCase> cases;
  const std::pair<Path, const char*> paths[] = {
      {Path::kStartUp, "StartUp"}, {Path::kOpenProfile, "Open"}, {Path::kOpenQor4Profile, "OpenQor4"}};
  for (const Program* program : {&kRandom, &kShock, &kSine}) {
    for (const auto& [path, pathName] : paths) {
      for (const Damage& damage : kDamages) {
        if (damage.toneTables && (program != &kRandom || path == Path::kOpenQor4Profile)) continue;
        if (ReasonOf(damage, path) == nullptr) continue;
        cases.push_back({std::string(program->name) + pathName + damage.name, program, path, &damage});
      }
    }
  }
  return cases;
}

class ProfileLoadTableTest : public ProfileLoadTest, public ::testing::WithParamInterface<LoadCase> {};

// The file: the profile in force with rows 2 and 7 and row 1's frequency changed (as a file
// saved after a change would hold them), in the layout the path reads, then damaged.
std::string DamagedFile(ProfileLoadTest& t, const LoadCase& c) {
  ProfileStaging copy(c.program->record(t));
  const ProfileRecordView record = copy.View();
  record.Params(2) = 9;
  record.Params(7) = 33;
  (*record.columns[0])(1) = 11;
  record.TestTitle = "the file's title";
  ScriptedDialogs quiet;
  EXPECT_TRUE(RunStep(quiet, [&](Step& step) {
    SeqWriter out("written.prf");
    WriteProfileRecord(out, record, step);
    out.Commit();
  }));
  const std::string text = t.ReadFile("written.prf");
  return c.damage->apply(c.path == Path::kOpenQor4Profile ? LegacyProfileText(text) : text);
}

// A file that does not hold its items where its layout puts them, or a number that holds none or
// is out of range, is refused whole in one box that names the file, the first damaged place and
// what stays in force, with no Retry (a retry cannot make the file whole).
TEST_P(ProfileLoadTableTest, TheProfileInForceStaysWholeWithOneBoxNamingTheFileAndTheRow) {
  const LoadCase& c = GetParam();
  c.program->defaults(*this);
  const std::string file = c.path == Path::kStartUp ? c.program->defaultProfile : "damaged.prf";
  if (c.path == Path::kStartUp) {
    c.program->startUp(*this);  // no file yet: the built-in profile, as the start-up leaves it
    dialogs.messages.clear();
  }
  WriteFile(file, DamagedFile(*this, c));
  Forms& window = c.program->window(*this);
  window.SetCaption("lblTestTitle", "the title in force");
  const ProfileSnapshot before(c.program->record(*this));
  const std::string nameBefore = c.program->profileName(*this);

  switch (c.path) {
    case Path::kStartUp: c.program->startUp(*this); break;
    case Path::kOpenProfile: dialogs.QueueFileName(file), c.program->open(*this); break;
    case Path::kOpenQor4Profile: dialogs.QueueFileName(file), c.program->openLegacy(*this); break;
  }

  EXPECT_TRUE(ProfileSnapshot(c.program->record(*this)) == before) << "a profile neither the file nor the one before";
  EXPECT_EQ(window.Caption("lblTestTitle"), "the title in force");
  // The name of the profile in force stays, not the file's that was not loaded.
  EXPECT_EQ(c.program->profileName(*this), nameBefore);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  const ShownMessageBox& box = dialogs.messages[0];
  const std::string kept = c.path == Path::kStartUp ? "The built-in profile stays in force."
                                                    : "The profile in force stays as it was.";
  if (c.path == Path::kStartUp) {
    EXPECT_EQ(box.title.rfind("Error Loading Default Profile (" + std::string(file) + ")", 0), 0u) << box.title;
  }
  EXPECT_EQ(box.buttons, Buttons::Ok);
  // The reason, then what stays (a row as it stands is quoted: the program's own values).
  EXPECT_EQ(box.text.rfind(file + " was not loaded: " + ReasonOf(*c.damage, c.path), 0), 0u) << box.text;
  EXPECT_TRUE(box.text.ends_with(". " + kept)) << box.text;
}

INSTANTIATE_TEST_SUITE_P(ThreePrograms, ProfileLoadTableTest, ::testing::ValuesIn(LoadCases()), testing::CaseName());

struct ShortCase {
  std::string name;
  const Program* program;
  Path path;
};

std::vector<ShortCase> ShortCases() {
  std::vector<ShortCase> cases;
  for (const Program* program : {&kRandom, &kShock, &kSine}) {
    for (const auto& [path, pathName] : {std::pair{Path::kStartUp, "StartUp"}, {Path::kOpenProfile, "Open"},
                                         {Path::kOpenQor4Profile, "OpenQor4"}}) {
      cases.push_back({std::string(program->name) + pathName, program, path});
    }
  }
  return cases;
}

class ShortProfileTest : public ProfileLoadTest, public ::testing::WithParamInterface<ShortCase> {};

// A file cut after a whole line (a profile after row 100, a Qor-4 profile after its title) loads
// what it holds, and what it does not hold keeps the value in force. Once the load has taken
// effect (profile, title and name in force) one box says where the file ends and what was kept.
TEST_P(ShortProfileTest, AFileCutAfterAWholeLineLoadsWhatItHoldsAndSaysWhereItEnds) {
  const ShortCase& c = GetParam();
  const bool qor4 = c.path == Path::kOpenQor4Profile;
  c.program->defaults(*this);
  const std::string file = c.path == Path::kStartUp ? c.program->defaultProfile : "cut.prf";
  ProfileStaging copy(c.program->record(*this));
  const ProfileRecordView written = copy.View();
  written.Params(2) = 9;
  written.TestTitle = "the file's title";
  ScriptedDialogs quiet;
  ASSERT_TRUE(RunStep(quiet, [&](Step& step) {
    SeqWriter out("written.prf");
    WriteProfileRecord(out, written, step);
    out.Commit();
  }));
  const std::string text = ReadFile("written.prf");
  WriteFile(file, qor4 ? LegacyProfileText(text).substr(0, LineStart(LegacyProfileText(text), 66))
                       : text.substr(0, LineStart(text, 101)));
  const ProfileRecordView live = c.program->record(*this);
  (*live.columns[4])(150) = 77;
  live.AccelSerial = "the serial in force";
  live.TestTitle = "the title in force";
  Forms& window = c.program->window(*this);
  window.SetCaption("lblTestTitle", "the title in force");
  const std::string title = qor4 ? "the file's title" : "the title in force";
  const std::string name = c.path == Path::kStartUp ? (std::filesystem::current_path() / file).string() : file;
  int seen = 0;
  dialogs.onMessage = [&](const ShownMessageBox& box) {
    if (box.title != kProfileEndsEarlyTitle) return;
    ++seen;
    EXPECT_EQ(c.program->record(*this).Params(2), 9.0f) << "the box came before the load took effect";
    EXPECT_EQ(window.Caption("lblTestTitle"), title);
    EXPECT_EQ(c.program->profileName(*this), name);
  };

  switch (c.path) {
    case Path::kStartUp: c.program->startUp(*this); break;
    case Path::kOpenProfile: dialogs.QueueFileName(file), c.program->open(*this); break;
    case Path::kOpenQor4Profile: dialogs.QueueFileName(file), c.program->openLegacy(*this); break;
  }
  dialogs.onMessage = nullptr;

  ASSERT_EQ(seen, 1);  // besides what the program says of the profile applied
  const auto box = std::find_if(dialogs.messages.begin(), dialogs.messages.end(),
                                [](const ShownMessageBox& m) { return m.title == kProfileEndsEarlyTitle; });
  EXPECT_EQ(box->buttons, Buttons::Ok);
  const std::string kept =
      qor4 ? "the file ends after the test title: the accelerometer model and the accelerometer serial number keep"
           : std::string("the file ends after row 100: rows 101 to 200") +
                 (c.program == &kRandom ? ", the texts and the tone tables keep" : " and the texts keep");
  EXPECT_EQ(box->text, file + " was loaded, but " + kept + " the values in force.");
  EXPECT_EQ((*c.program->record(*this).columns[4])(150), 77.0f);
  EXPECT_EQ(c.program->record(*this).AccelSerial, "the serial in force");
}

INSTANTIATE_TEST_SUITE_P(ThreePrograms, ShortProfileTest, ::testing::ValuesIn(ShortCases()), testing::CaseName());

// The items of a program that its change of units converts, as a short profile meets them.
struct UnitsItems {
  // An item of the rows before the units row, which the file gives as written.
  std::function<float&(ProfileLoadTest&)> written;
  // A level the file is cut before, set to 2 in the units in force (null: the program converts
  // no item after the units row), and what it becomes in Metric and in English units.
  std::function<float&(ProfileLoadTest&)> kept;
  float keptInMetric = 0, keptInEnglish = 0;
};

const UnitsItems kRandomUnits{[](ProfileLoadTest& t) -> float& { return t.random.ctx.state.profile.BreakpointLevel(2); },
                              [](ProfileLoadTest& t) -> float& { return t.random.ctx.state.profile.BreakpointLevel(40); },
                              2 * 96.16f, 2 * 0.0104f};
const UnitsItems kShockUnits{[](ProfileLoadTest& t) -> float& { return t.shock.ctx.Params(2); }, nullptr};
const UnitsItems kSineUnits{[](ProfileLoadTest& t) -> float& { return t.sine.ctx.Params(kSineMaxAcceleration); },
                            [](ProfileLoadTest& t) -> float& {
                              t.sine.ctx.state.profile.BreakpointKind(40) = 3;  // an acceleration
                              return t.sine.ctx.state.profile.BreakpointLevel(40);
                            },
                            2 * 9.807f, 2 * 0.102f};

struct UnitsCase {
  std::string name;
  const Program* program;
  const UnitsItems* items;
  Path path;
  int fileUnits, unitsInForce;
  int lines;        // the file's lines as written
  bool toneTables;  // the random controller's tone levels in force, which the file is cut before
};

std::vector<UnitsCase> UnitsCases() {
  std::vector<UnitsCase> cases;
  const std::pair<const Program*, const UnitsItems*> programs[] = {
      {&kRandom, &kRandomUnits}, {&kShock, &kShockUnits}, {&kSine, &kSineUnits}};
  for (const auto& [program, items] : programs) {
    for (const auto& [path, pathName] : {std::pair{Path::kStartUp, "StartUp"}, {Path::kOpenProfile, "Open"}}) {
      const std::string name = std::string(program->name) + pathName;
      cases.push_back({name + "MetricFileCutBeforeTheUnitsRow", program, items, path, 1, 0, 21, false});
      cases.push_back({name + "MetricFileCutAfterTheUnitsRow", program, items, path, 1, 0, 22, false});
      cases.push_back({name + "EnglishFileCutAfterRow30", program, items, path, 0, 1, 30, false});
    }
  }
  cases.push_back({"RandomOpenEnglishFileCutInTheFirstToneTable", &kRandom, &kRandomUnits, Path::kOpenProfile, 0, 1,
                   206, true});
  return cases;
}

class ShortProfileUnitsTest : public ProfileLoadTest, public ::testing::WithParamInterface<UnitsCase> {};

// A file's rows are read in the units the file was written in (its own save after System > Units,
// cut short). A file that ends before its units row is refused whole: its rows would be read in
// the units in force, a test at ten times or a tenth of its level. The items a file cut after it
// does not hold keep their meaning: they are converted into the file's units as a change of units
// converts them (a tone of 3 g held as 29.42 m/s^2 is 3 g again in an English profile).
TEST_P(ShortProfileUnitsTest, RowsAreReadInTheFileUnitsAndWhatItDoesNotHoldKeepsItsMeaning) {
  const UnitsCase& c = GetParam();
  c.program->defaults(*this);
  if (c.path == Path::kStartUp) c.program->startUp(*this);  // no file yet: the built-in profile as it leaves it
  c.program->units(*this, c.fileUnits);
  const float written = c.items->written(*this);
  ProfileStaging copy(c.program->record(*this));
  ScriptedDialogs quiet;
  ASSERT_TRUE(RunStep(quiet, [&](Step& step) {
    SeqWriter out("written.prf");
    WriteProfileRecord(out, copy.View(), step);
    out.Commit();
  }));
  const std::string text = ReadFile("written.prf");
  const std::string file = c.path == Path::kStartUp ? c.program->defaultProfile : "cut.prf";
  WriteFile(file, text.substr(0, LineStart(text, c.lines + 1)));
  c.program->units(*this, c.unitsInForce);
  if (c.items->kept) c.items->kept(*this) = 2;
  ToneTables& tones = random.ctx.state.tones;
  tones.RorTable(kToneLevel, 1) = 2;
  const float sineToneInForce = tones.SorTable(kToneLevel, 1);  // the built-in 3 g in the units in force
  const ProfileSnapshot before(c.program->record(*this));
  dialogs.messages.clear();

  if (c.path == Path::kStartUp) {
    c.program->startUp(*this);
  } else {
    dialogs.QueueFileName(file);
    c.program->open(*this);
  }

  const ProfileRecordView live = c.program->record(*this);
  if (c.lines < kProfileUnitsRow) {
    EXPECT_TRUE(ProfileSnapshot(live) == before) << "a profile neither the file nor the one before";
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].buttons, Buttons::Ok);
    EXPECT_EQ(dialogs.messages[0].text.rfind(file + " was not loaded: the file ends after row 21, before row 22, "
                                                    "which says the units its rows are written in.", 0),
              0u)
        << dialogs.messages[0].text;
    return;
  }
  EXPECT_EQ(live.Params(kProfileUnitsRow), static_cast<float>(c.fileUnits));
  EXPECT_EQ(c.items->written(*this), written) << "an item of the file not as written";
  if (c.items->kept && c.lines < 40) {
    EXPECT_NEAR(c.items->kept(*this), c.fileUnits == 1 ? c.items->keptInMetric : c.items->keptInEnglish, 1e-4f);
  }
  if (c.toneTables) {
    EXPECT_NEAR(tones.RorTable(kToneLevel, 1), kRandomUnits.keptInEnglish, 1e-6f);
    EXPECT_NEAR(tones.SorTable(kToneLevel, 1), 3.0f, 0.01f) << sineToneInForce << " in force";
  }
  EXPECT_TRUE(std::any_of(dialogs.messages.begin(), dialogs.messages.end(),
                          [](const ShownMessageBox& m) { return m.title == kProfileEndsEarlyTitle; }));
}

INSTANTIATE_TEST_SUITE_P(ThreePrograms, ShortProfileUnitsTest, ::testing::ValuesIn(UnitsCases()), testing::CaseName());

// The texts of a Qor-4 profile as a file may hold them after its 64 rows, and what a load makes of
// them: the title, model and serial taken (refused empty), or the box's reason. `endsInComma`
// writes rows 5 and 64 with their empty comments as nothing (each line ending in a comma).
struct Qor4TextLayout {
  const char* name;
  const char* texts;
  const char* title = nullptr;
  const char* model = nullptr;
  const char* serial = nullptr;
  std::string refused{};  // empty: loads
  bool endsInComma = false;
};

// The reason of a file refused for text `quoted` of line `line`, named `name`, written without quotes.
std::string UnquotedCommaReason(int line, const char* name, const char* quoted) {
  return "line " + std::to_string(line) + " (" + name + ") holds a text with a comma written without quotes (\"" +
         quoted + "\"): read as two texts, every text after it would stand one place on.";
}

const std::vector<Qor4TextLayout>& Qor4TextLayouts() {
  static const std::vector<Qor4TextLayout> layouts{
      {"QuotedWithCommas", "\"RUN 5, TABLE A\"\r\n\"MODEL, A\"\r\n\"SERIAL, B\"\r\n", "RUN 5, TABLE A", "MODEL, A",
       "SERIAL, B"},
      {"UnquotedWithoutCommas", "RUN 5\r\nMODEL A\r\nSERIAL B\r\n", "RUN 5", "MODEL A", "SERIAL B"},
      {"QuotedOnOneLine", "\"RUN 5, TABLE A\",\"MODEL A\",\"SERIAL B\"\r\n", "RUN 5, TABLE A", "MODEL A", "SERIAL B"},
      {"RowsEndingInAComma", "\"RUN 5\"\r\n\"MODEL A\"\r\n\"SERIAL B\"\r\n", "RUN 5", "MODEL A", "SERIAL B", "", true},
      {"TitleWithACommaUnquoted", "RUN 5, TABLE A\r\nMODEL A\r\nSERIAL B\r\n", nullptr, nullptr, nullptr,
       UnquotedCommaReason(65, "the test title", "RUN 5, TABLE A")},
      {"ModelWithACommaUnquoted", "\"RUN 5\"\r\n1,5\r\n\"SERIAL B\"\r\n", nullptr, nullptr, nullptr,
       UnquotedCommaReason(66, "the accelerometer model", "1,5")},
      {"SerialWithACommaUnquoted", "\"RUN 5\"\r\n\"MODEL A\"\r\n12,5\r\n", nullptr, nullptr, nullptr,
       UnquotedCommaReason(67, "the accelerometer serial number", "12,5")},
      {"ATextAfterTheSerial", "\"RUN 5\"\r\n\"MODEL A\"\r\n\"SERIAL B\"\r\n\"MORE\"\r\n", nullptr, nullptr, nullptr,
       "line 68 holds an item after the accelerometer serial number (\"\"MORE\"\"): the texts after row 64 hold more "
       "items than the title, model and serial."},
      // A text with a comma written without quotes is refused whatever follows it: read on, the
      // file would load with every text one place on, or end early after a text it does not hold.
      {"TitleWithACommaUnquotedNoSerial", "RUN 5, TABLE A\r\nMODEL A\r\n", nullptr, nullptr, nullptr,
       UnquotedCommaReason(65, "the test title", "RUN 5, TABLE A")},
      {"TitleWithACommaUnquotedAlone", "RUN 5, TABLE A\r\n", nullptr, nullptr, nullptr,
       UnquotedCommaReason(65, "the test title", "RUN 5, TABLE A")},
      // Texts sharing a line read exactly where none without quotes is followed on its line by
      // another without quotes: a quoted text ends at its quote, one without quotes at its line's
      // end or at the comma before a quoted one.
      {"ModelUnquotedBehindTheTitle", "\"RUN 5\", TABLE A\r\n\"SERIAL B\"\r\n", "RUN 5", "TABLE A", "SERIAL B"},
      {"SerialUnquotedBehindTheOthers", "\"RUN 5\",\"MODEL A\", SERIAL B\r\n", "RUN 5", "MODEL A", "SERIAL B"},
      {"ModelUnquotedBeforeTheSerial", "\"RUN 5\"\r\nMODEL A,\"SERIAL B\"\r\n", "RUN 5", "MODEL A", "SERIAL B"},
      {"TitleUnquotedBeforeTheOthers", "RUN 5,\"MODEL A\",\"SERIAL B\"\r\n", "RUN 5", "MODEL A", "SERIAL B"},
      // Where one without quotes is followed by another, the comma may be the first one's own.
      {"ModelAndSerialUnquotedOnOneLine", "\"RUN 5\", TABLE A, SERIAL B\r\n", nullptr, nullptr, nullptr,
       UnquotedCommaReason(65, "the accelerometer model", "\"RUN 5\", TABLE A, SERIAL B")},
      {"ModelAndSerialUnquotedNoTitleQuotes", "RUN 5\r\nTABLE A, SERIAL B\r\n", nullptr, nullptr, nullptr,
       UnquotedCommaReason(66, "the accelerometer model", "TABLE A, SERIAL B")},
      // A DOS end-of-file byte ends the file.
      {"AnEndOfFileByteAfterTheLastLine", "\"RUN 5\"\r\n\"MODEL A\"\r\n\"SERIAL B\"\r\n\x1A", "RUN 5", "MODEL A",
       "SERIAL B"},
      {"AnEndOfFileByteAfterAnUnquotedSerial", "RUN 5\r\nMODEL A\r\nSERIAL B\x1A", "RUN 5", "MODEL A", "SERIAL B"},
  };
  return layouts;
}

struct Qor4TextCase {
  std::string name;
  const Program* program;
  const Qor4TextLayout* layout;
};

std::vector<Qor4TextCase> Qor4TextCases() {
  std::vector<Qor4TextCase> cases;
  for (const Program* program : {&kRandom, &kShock, &kSine}) {
    for (const Qor4TextLayout& layout : Qor4TextLayouts()) {
      cases.push_back({std::string(program->name) + layout.name, program, &layout});
    }
  }
  return cases;
}

class Qor4TextTest : public ProfileLoadTest, public ::testing::WithParamInterface<Qor4TextCase> {};

// Open Qor-4 Profile takes each text where the file writes it: a text quoted holds its commas; a
// text with a comma written without quotes reads as two items, so the texts hold more items than
// the title, model and serial, and the file is refused naming its line, the profile in force
// kept whole. A row whose line ends in a comma where its comment is due has an empty comment.
TEST_P(Qor4TextTest, EachTextIsTakenWhereTheFileWritesIt) {
  const Qor4TextCase& c = GetParam();
  c.program->defaults(*this);
  ProfileStaging copy(c.program->record(*this));
  const ProfileRecordView written = copy.View();
  written.Params(2) = 9;
  for (int row : {5, 64}) written.comments(row) = "";
  ScriptedDialogs quiet;
  ASSERT_TRUE(RunStep(quiet, [&](Step& step) {
    SeqWriter out("written.prf");
    WriteProfileRecord(out, written, step);
    out.Commit();
  }));
  std::string text = LegacyProfileText(ReadFile("written.prf"));
  text = text.substr(0, LineStart(text, 65)) + c.layout->texts;
  if (c.layout->endsInComma) {
    for (int row : {5, 64}) text.erase(LineStart(text, row + 1) - 4, 2);  // its "" before the line end
  }
  WriteFile("old.prf", text);
  const ProfileRecordView live = c.program->record(*this);
  live.comments(5) = "comment in force";
  live.comments(64) = "comment in force";
  Forms& window = c.program->window(*this);
  window.SetCaption("lblTestTitle", "the title in force");
  const ProfileSnapshot before(live);

  dialogs.QueueFileName("old.prf");
  c.program->openLegacy(*this);

  const auto notLoaded = std::find_if(dialogs.messages.begin(), dialogs.messages.end(), [](const ShownMessageBox& m) {
    return m.text.find(" was not loaded: ") != std::string::npos;
  });
  if (!c.layout->refused.empty()) {
    ASSERT_NE(notLoaded, dialogs.messages.end());
    EXPECT_EQ(notLoaded->text, "old.prf was not loaded: " + c.layout->refused +
                                   " The profile in force stays as it was.");
    EXPECT_TRUE(ProfileSnapshot(live) == before) << "a profile neither the file nor the one before";
    EXPECT_EQ(window.Caption("lblTestTitle"), "the title in force");
    return;
  }
  EXPECT_EQ(notLoaded, dialogs.messages.end()) << notLoaded->text;
  EXPECT_EQ(live.Params(2), 9.0f);
  EXPECT_EQ(window.Caption("lblTestTitle"), c.layout->title);
  EXPECT_EQ(live.AccelModel, c.layout->model);
  EXPECT_EQ(live.AccelSerial, c.layout->serial);
  EXPECT_EQ(live.comments(5), "");
  EXPECT_EQ(live.comments(64), "");
}

INSTANTIATE_TEST_SUITE_P(ThreePrograms, Qor4TextTest, ::testing::ValuesIn(Qor4TextCases()), testing::CaseName());

}  // namespace
}  // namespace qor8
