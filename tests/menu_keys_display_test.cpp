// The three controllers under a real X display (Xvfb), driven by real key and mouse events
// (xdotool) on the simulated card: a menu opened with the mouse and closed with Escape, then the
// start key, a command key that is also a menu's letter and the abort key. The test starts and
// the abort takes the drive to 0; no menu or prompt opens on the way. The start and stop keys
// act whatever held the focus last: a mode picked with the keys in its menu, a menu gone through
// with the keys and closed by a click, a box closed with Escape or its button. And a running
// test, a box of the program opened over it (a message box, a file dialog): a click on the stop
// sign beside the box takes the drive to 0 at once, the box left open. And a start key held down,
// the X server repeating it, starts once, and so does Space held on the start button. And the
// abort key typed in the help window just opened, no click first, stops the test.

#include "tests/display_program.h"

namespace qor8::testing {
namespace {

using MenuKeysDisplayTest = DisplayProgramTest;

TEST_P(MenuKeysDisplayTest, AMenuClosedWithEscapeLeavesTheKeysToTheCommands) {
  ASSERT_FALSE(display_.Name().empty()) << "Xvfb did not start";
  ASSERT_FALSE(Xdotool("version").empty()) << "xdotool is missing";
  ASSERT_TRUE(StartProgram()) << "the main window never stood alone; program "
                              << (program_->Running() ? "running" : "ended") << ", windows shown: " << ShownTitles();
  // The first menu (File) opened with the mouse, then closed with Escape.
  ASSERT_TRUE(ClickMenuOpen()) << "the menu did not open; windows shown: " << ShownTitles();
  Xdotool("key Escape");
  ASSERT_TRUE(AloneAgain()) << "Escape left the menu open";

  const std::size_t beforeStart = SimLog().size();
  Xdotool("key s");
  ASSERT_TRUE(WaitFor([&] { return DrivenFrom(beforeStart); }, 60s)) << "the start key did not start";
  Xdotool("key --delay 100 t a");
  EXPECT_TRUE(WaitFor([this] { return LastDriveWord() == 0; }, 30s)) << "the abort key left the drive on";
  std::vector<std::string> opened;
  for (const std::string& id : Windows()) {
    if (id != mainWindow_) opened.push_back(Title(id));
  }
  EXPECT_TRUE(opened.empty()) << "a window opened: " << (opened.empty() ? "" : opened.front());
  EXPECT_TRUE(program_->Running());
}

// Before the start key, and again before each stop key, what held the focus is disturbed: the
// test starts and stops all the same, the drive at 0 and staying there. A menu that took the
// focus as the keys went through it keeps the application's focus once closed.
TEST_P(MenuKeysDisplayTest, TheStartAndStopKeysActWhateverHeldTheFocus) {
  ASSERT_FALSE(display_.Name().empty()) << "Xvfb did not start";
  ASSERT_FALSE(Xdotool("version").empty()) << "xdotool is missing";
  if (GetParam().profileFile) WriteFile(GetParam().profileFile, GetParam().profile());
  ASSERT_TRUE(StartProgram()) << "the main window never stood alone; program "
                              << (program_->Running() ? "running" : "ended") << ", windows shown: " << ShownTitles();
  struct Disturbance {
    const char* what;
    std::function<bool()> act;  // false when it could not be made
  };
  const Disturbance disturbances[] = {
      {"a mode picked with the keys in its menu opened by a click, and back", [this] { return ModesPicked(true); }},
      {"a mode picked with the keys in its menu opened with Alt, and back", [this] { return ModesPicked(false); }},
      {"a menu gone through with the keys, closed by a click",
       [this] {
         if (!ClickMenuOpen()) return false;
         Xdotool("key --delay 150 Down Down");
         Xdotool("mousemove --window " + mainWindow_ + " " + std::to_string(kScreenWidth - 40) + " 10 click 1");
         return AloneAgain();
       }},
      {"a box closed with Escape",
       [this] { return OpenBox("alt+h", "k", "Keyboard") && CloseBoxes(); }},
      {"a box closed with its button",
       [this] {
         if (!OpenBox("alt+h", "k", "Keyboard")) return false;
         ClickBoxButton();
         return AloneAgain();
       }},
  };
  // Each from a menu closed with Escape, which leaves the window without a focus widget of its own.
  const auto disturb = [this](const Disturbance& d) {
    if (!ClickMenuOpen()) return false;
    Xdotool("key Escape");
    return AloneAgain() && d.act();
  };
  std::vector<std::string> stopKeys;
  std::istringstream keys(GetParam().stopKeys);
  for (std::string key; keys >> key;) stopKeys.push_back(key);
  std::size_t row = 0;
  for (const Disturbance& d : disturbances) {
    const std::string& stopKey = stopKeys[row++ % stopKeys.size()];
    SCOPED_TRACE(std::string(d.what) + ", stopped with " + stopKey);
    ASSERT_TRUE(disturb(d)) << "windows shown: " << ShownTitles();
    ASSERT_TRUE(StartTest()) << "the start key did not start; windows shown: " << ShownTitles();
    ASSERT_TRUE(disturb(d)) << "windows shown: " << ShownTitles();
    ASSERT_GT(LastDriveWord(), 0) << "the drive went off before the stop key";
    EXPECT_TRUE(StopsWith(stopKey)) << "the drive word stood at " << LastDriveWord();
    ASSERT_TRUE(CloseBoxes()) << "windows shown: " << ShownTitles();
  }
  EXPECT_TRUE(program_->Running());
}


// A test running, a box of the program over it: the stop sign beside the box aborts at the click,
// the box open the while. Help > Keyboard shows a message box, File > Save Profile a file dialog.
// And a start asking its questions (the random controller's settling notice) is withdrawn.
TEST_P(MenuKeysDisplayTest, TheStopSignAbortsThroughAMessageBoxAndAFileDialog) {
  ASSERT_FALSE(display_.Name().empty()) << "Xvfb did not start";
  ASSERT_FALSE(Xdotool("version").empty()) << "xdotool is missing";
  if (GetParam().profileFile) WriteFile(GetParam().profileFile, GetParam().profile());
  // The accelerometers settle for as long as the test lasts, however long the start-up took.
  if (GetParam().waitsForSettling) setenv("QOR8_SETTLING_MS", "86400000", 1);
  ASSERT_TRUE(StartProgram()) << "the main window never stood alone; program "
                              << (program_->Running() ? "running" : "ended") << ", windows shown: " << ShownTitles();
  if (GetParam().waitsForSettling) {
    // A start's own box (the settling notice): the stop sign withdraws the start behind it.
    Xdotool("windowfocus --sync " + mainWindow_ + " key s");
    ASSERT_TRUE(WaitFor([this] { return BoxTitled("Settling"); }, 30s)) << "windows shown: " << ShownTitles();
    // The program takes the click before the Escape that closes the box (one display, in order).
    ClickStopSign();
    ASSERT_TRUE(CloseBoxes()) << "windows shown: " << ShownTitles();
    EXPECT_FALSE(WaitFor([this] { return LastDriveWord() > 0; }, 2s)) << "the start went on after the stop sign";
  }
  struct Box {
    const char* what;
    const char* menuKey;
    const char* itemKey;
    const char* title;
  };
  for (const Box& box : {Box{"message box", "alt+h", "k", "Keyboard"}, Box{"file dialog", "alt+f", "s", "Save"}}) {
    SCOPED_TRACE(box.what);
    ASSERT_TRUE(StartTest()) << "the test did not start; windows shown: " << ShownTitles();
    ASSERT_TRUE(OpenBox(box.menuKey, box.itemKey, box.title)) << "windows shown: " << ShownTitles();
    ASSERT_GT(LastDriveWord(), 0) << "the drive went off before the click";
    ClickStopSign();
    EXPECT_TRUE(WaitFor([this] { return LastDriveWord() == 0; }, 30s)) << "the stop sign left the drive on";
    EXPECT_TRUE(BoxTitled(box.title)) << "the box closed; windows shown: " << ShownTitles();
    ASSERT_TRUE(CloseBoxes()) << "windows shown: " << ShownTitles();
  }
  EXPECT_TRUE(program_->Running());
}

// The card's input armed so far: Qor8Tam's START and Qor8Jov's Servo On arm it once, Qor8Mok's E
// once for each of its equalization's 20 pulses.
std::size_t Arms(const std::vector<std::string>& log) {
  return std::count_if(log.begin(), log.end(), [](const std::string& line) { return line.rfind("daqAdcArm ", 0) == 0; });
}

// A start key held down for a few seconds, the X server repeating it all the while (as a firm
// press, a stuck key or an object on the keyboard does): one start, as for one press.
TEST_P(MenuKeysDisplayTest, AStartKeyHeldDownStartsOnce) {
  ASSERT_FALSE(display_.Name().empty()) << "Xvfb did not start";
  ASSERT_FALSE(Xdotool("version").empty()) << "xdotool is missing";
  ASSERT_TRUE(StartProgram()) << "the main window never stood alone; program "
                              << (program_->Running() ? "running" : "ended") << ", windows shown: " << ShownTitles();
  const std::string key(1, GetParam().startKeys[0]);
  const std::size_t once = key == "e" ? 20 : 1;  // Qor8Mok's E: one equalization
  std::this_thread::sleep_for(1s);  // the accelerometers settled (at once)
  const std::size_t before = Arms(SimLog());
  Xdotool("windowfocus --sync " + mainWindow_ + " keydown " + key);
  std::this_thread::sleep_for(3s);
  Xdotool("keyup " + key);
  ASSERT_TRUE(WaitFor([&] { return Arms(SimLog()) >= before + once; }, 60s)) << "the key started nothing";
  std::this_thread::sleep_for(2s);  // nothing more comes
  EXPECT_EQ(Arms(SimLog()), before + once) << "the held key started again";
  EXPECT_TRUE(program_->Running());
}

// Where the program's start button lies, in parts of the window below its menu bar (as the stop
// sign's place is given): Qor8Tam's START, Qor8Jov's ON, Qor8Mok's START.
std::pair<double, double> StartButton(const ProgramCase& program) {
  const std::string name = program.name;
  if (name == "Qor8Jov") return {7507.5 / 9690, 2767.5 / 6330};
  if (name == "Qor8Mok") return {8647.5 / 9480, 4267.5 / 6210};
  return {7560.0 / 9480, 2767.5 / 6210};
}

// The start button clicked (it starts, and the focus stays on it), then Space held down on it for
// a few seconds, the X server repeating it: one start more, as for one press of Space. Qor8Mok is
// equalized first, its START then fires one pulse.
TEST_P(MenuKeysDisplayTest, SpaceHeldOnTheFocusedStartButtonStartsOnce) {
  ASSERT_FALSE(display_.Name().empty()) << "Xvfb did not start";
  ASSERT_FALSE(Xdotool("version").empty()) << "xdotool is missing";
  ASSERT_TRUE(StartProgram()) << "the main window never stood alone; program "
                              << (program_->Running() ? "running" : "ended") << ", windows shown: " << ShownTitles();
  std::this_thread::sleep_for(1s);  // the accelerometers settled (at once)
  const bool shock = std::string(GetParam().name) == "Qor8Mok";
  if (shock) {
    const std::size_t before = Arms(SimLog());
    Xdotool("windowfocus --sync " + mainWindow_ + " key e");
    ASSERT_TRUE(WaitFor([&] { return Arms(SimLog()) >= before + 20 && LastDriveWord() == 0; }, 60s)) << "not equalized";
    std::this_thread::sleep_for(1s);
  }
  const auto [x, y] = StartButton(GetParam());
  const std::string geometry = Xdotool("getwindowgeometry " + mainWindow_);
  int left = 0, top = 0, width = 0, height = 0;
  std::sscanf(geometry.c_str() + geometry.find("Position: ") + 10, "%d,%d", &left, &top);
  std::sscanf(geometry.c_str() + geometry.find("Geometry: ") + 10, "%dx%d", &width, &height);
  const std::size_t beforeClick = Arms(SimLog());
  Xdotool("mousemove " + std::to_string(left + static_cast<int>(x * width)) + " " +
          std::to_string(top + kMenuBarHeight + static_cast<int>(y * (height - kMenuBarHeight))) + " click 1");
  ASSERT_TRUE(WaitFor([&] { return Arms(SimLog()) >= beforeClick + 1; }, 60s)) << "the click started nothing";
  std::this_thread::sleep_for(2s);  // a pulse has ended
  const std::size_t before = Arms(SimLog());
  ASSERT_EQ(before, beforeClick + 1) << "the click started more than once";
  Xdotool("windowfocus --sync " + mainWindow_ + " keydown space");
  std::this_thread::sleep_for(3s);
  Xdotool("keyup space");
  ASSERT_TRUE(WaitFor([&] { return Arms(SimLog()) >= before + 1; }, 60s)) << "Space started nothing";
  std::this_thread::sleep_for(2s);  // nothing more comes
  EXPECT_EQ(Arms(SimLog()), before + 1) << "the held Space started again";
  EXPECT_TRUE(program_->Running());
}

// A test running, Help > Help File (the last item of the Help menu, picked with the keys): the
// help window opens with nothing in it focused, and the abort key typed there with no click stops
// the test, the drive at 0 and staying there, the help window open.
TEST_P(MenuKeysDisplayTest, TheAbortKeyStopsInAHelpWindowJustOpened) {
  ASSERT_FALSE(display_.Name().empty()) << "Xvfb did not start";
  ASSERT_FALSE(Xdotool("version").empty()) << "xdotool is missing";
  if (GetParam().profileFile) WriteFile(GetParam().profileFile, GetParam().profile());
  ASSERT_TRUE(StartProgram()) << "the main window never stood alone; program "
                              << (program_->Running() ? "running" : "ended") << ", windows shown: " << ShownTitles();
  {
    const std::string key = "a";
    ASSERT_TRUE(StartTest()) << "the test did not start; windows shown: " << ShownTitles();
    Xdotool("windowfocus --sync " + mainWindow_ + " key alt+h");
    ASSERT_TRUE(WaitFor([this] { return Windows().size() == 2; }, 30s)) << "the Help menu did not open";
    Xdotool("key --delay 150 Up Return");
    ASSERT_TRUE(WaitFor([this] { return BoxTitled("Help"); }, 30s)) << "windows shown: " << ShownTitles();
    std::string help;
    for (const std::string& id : Boxes()) help = id;
    ASSERT_GT(LastDriveWord(), 0) << "the drive went off before the abort key";
    Xdotool("windowfocus --sync " + help + " key " + key);  // the keyboard's focus, no click
    EXPECT_TRUE(WaitFor([this] { return LastDriveWord() == 0; }, 30s)) << "the drive word stood at " << LastDriveWord();
    const std::size_t stopped = SimLog().size();
    EXPECT_FALSE(WaitFor([&] { return DrivenFrom(stopped); }, 3s)) << "driven again after the abort";
    EXPECT_TRUE(BoxTitled("Help")) << "the help window closed";
  }
  EXPECT_TRUE(program_->Running());
}

INSTANTIATE_TEST_SUITE_P(Programs, MenuKeysDisplayTest, DisplayPrograms(), DisplayProgramName);

}  // namespace
}  // namespace qor8::testing
