// The three controllers under a real X display (Xvfb), driven by real key and mouse events
// (xdotool) on the simulated card: a menu opened with the mouse and closed with Escape, then the
// start key, a command key that is also a menu's letter and the abort key. The test starts and
// the abort takes the drive to 0; no menu or prompt opens on the way. The start and stop keys
// act whatever held the focus last: a mode picked with the keys in its menu, a menu gone through
// with the keys and closed by a click, a box closed with Escape or its button. And a running
// test, a box of the program opened over it (a message box, a file dialog): a click on the stop
// sign beside the box takes the drive to 0 at once, the box left open. And a start key held down,
// the X server repeating it, starts once.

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

INSTANTIATE_TEST_SUITE_P(Programs, MenuKeysDisplayTest, DisplayPrograms(), DisplayProgramName);

}  // namespace
}  // namespace qor8::testing
