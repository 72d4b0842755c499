// The three controllers under a real X display (Xvfb), driven by real key and mouse events
// (xdotool) on the simulated card: a menu opened with the mouse and closed with Escape, then the
// start key, a command key that is also a menu's letter and the abort key. The test starts and
// the abort takes the drive to 0; no menu or prompt opens on the way.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board/board_test_support.h"

extern char** environ;

namespace qor8::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kScreenWidth = 1280;

// Waits until `done` holds, looking every 50 ms; false when `limit` passes first.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

// A child process, ended (and reaped) with the object.
class Child {
 public:
  explicit Child(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    if (posix_spawnp(&pid_, args[0], nullptr, nullptr, args.data(), environ) != 0) pid_ = -1;
  }
  ~Child() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    if (!WaitFor([this] { return waitpid(pid_, nullptr, WNOHANG) == pid_; }, 5s)) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  pid_t Pid() const { return pid_; }
  bool Running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

 private:
  pid_t pid_ = -1;
};

// A virtual X display of its own; DISPLAY points at it while it lives.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int ready[2];
    if (pipe(ready) != 0) return;
    server_ = std::make_unique<Child>(std::vector<std::string>{
        "Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", std::to_string(kScreenWidth) + "x1024x24", "-nolisten", "tcp"});
    close(ready[1]);
    // Xvfb writes the display number once it takes connections.
    pollfd fd{ready[0], POLLIN, 0};
    std::array<char, 16> number{};
    if (poll(&fd, 1, 20000) == 1 && read(ready[0], number.data(), number.size() - 1) > 0) {
      name_ = ":" + std::to_string(std::atoi(number.data()));
      setenv("DISPLAY", name_.c_str(), 1);
    }
    close(ready[0]);
  }
  const std::string& Name() const { return name_; }

 private:
  std::unique_ptr<Child> server_;
  std::string name_;
};

// One xdotool command on the display; its output.
std::string Xdotool(const std::string& arguments) {
  std::string output;
  if (FILE* pipe = popen(("xdotool " + arguments + " 2>/dev/null").c_str(), "r")) {
    std::array<char, 256> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
    pclose(pipe);
  }
  return output;
}

struct ProgramCase {
  const char* name;
  const char* path;
  int driveField;         // the field of "REG24 0 low high" that holds the drive word
  bool waitsForSettling;  // a start within 7 s of the start-up asks to wait first
};

void PrintTo(const ProgramCase& program, std::ostream* out) { *out << program.name; }

class MenuKeysDisplayTest : public ::testing::TestWithParam<ProgramCase>, public WorkFolder {
 protected:
  MenuKeysDisplayTest() {
    UseSim({.cards = 1});
    setenv("QT_QPA_PLATFORM", "xcb", 1);  // the tests themselves run offscreen
    setenv("QOR8_STARTUP_MS", "0", 1);
    setenv("QOR8_MAILBOX", (Folder() + "/QorControl.dat").c_str(), 1);
  }

  // The program's windows now shown (the main window, boxes, open menus).
  std::set<std::string> Windows() const {
    std::set<std::string> ids;
    std::istringstream list(Xdotool("search --onlyvisible --pid " + std::to_string(program_->Pid())));
    for (std::string id; list >> id;) ids.insert(id);
    return ids;
  }
  static std::string Title(const std::string& id) {
    std::string title = Xdotool("getwindowname " + id);
    if (!title.empty() && title.back() == '\n') title.pop_back();
    return title;
  }
  // The start-up form and the main window are shown maximised; boxes and menus are far smaller.
  static bool Maximised(const std::string& id) {
    const std::string geometry = Xdotool("getwindowgeometry " + id);
    const auto at = geometry.find("Geometry: ");
    return at != std::string::npos && std::atoi(geometry.c_str() + at + 10) >= kScreenWidth * 3 / 4;
  }
  static bool IsMainWindow(const std::string& id) {
    return Maximised(id) && Title(id).find("Start-up") == std::string::npos;
  }

  // Starts the program and answers its start-up boxes (no default profile, no calibration file)
  // with Escape, as Cancel keeps the defaults; true once the main window has stood alone for a
  // second (on a loaded machine the next box can come a while after the main window shows).
  bool StartProgram() {
    program_ = std::make_unique<Child>(std::vector<std::string>{GetParam().path});
    int aloneLooks = 0;
    return WaitFor(
        [this, &aloneLooks] {
          const auto shown = Windows();
          if (shown.size() == 1 && IsMainWindow(*shown.begin())) {
            mainWindow_ = *shown.begin();
            return ++aloneLooks >= 20;  // looks 50 ms apart
          }
          aloneLooks = 0;
          for (const std::string& id : shown) {
            if (!Maximised(id)) Xdotool("windowfocus --sync " + id + " key Escape");  // a box
          }
          return false;
        },
        90s);  // a sanitizer build on a loaded machine starts slowly
  }

  // The titles of the windows shown, for a failure's message.
  std::string ShownTitles() const {
    std::string titles;
    for (const std::string& id : Windows()) titles += "\"" + Title(id) + "\" ";
    return titles;
  }

  int LastDriveWord() const {
    int word = -1;
    for (const std::string& line : SimLog()) {
      const auto f = Fields(line);
      if (f.size() == 4 && f[0] == "REG24" && f[1] == "0") word = std::stoi(f[GetParam().driveField]);
    }
    return word;
  }

  VirtualDisplay display_;
  std::unique_ptr<Child> program_;
  std::string mainWindow_;
};

TEST_P(MenuKeysDisplayTest, AMenuClosedWithEscapeLeavesTheKeysToTheCommands) {
  ASSERT_FALSE(display_.Name().empty()) << "Xvfb did not start";
  ASSERT_FALSE(Xdotool("version").empty()) << "xdotool is missing";
  ASSERT_TRUE(StartProgram()) << "the main window never stood alone; program "
                              << (program_->Running() ? "running" : "ended") << ", windows shown: " << ShownTitles();
  if (GetParam().waitsForSettling) std::this_thread::sleep_for(7500ms);

  // The first menu (File) opened with the mouse, then closed with Escape. On a loaded machine
  // the first click can come before the window takes it: it is made again while no menu shows.
  bool menuOpen = false;
  for (int click = 0; click < 4 && !menuOpen; ++click) {
    if (Windows().size() == 1) {
      Xdotool("windowfocus --sync " + mainWindow_ + " mousemove --window " + mainWindow_ + " 14 10 click 1");
    }
    menuOpen = WaitFor([this] { return Windows().size() == 2; }, 5s);
  }
  ASSERT_TRUE(menuOpen) << "the menu did not open; windows shown: " << ShownTitles();
  Xdotool("key Escape");
  ASSERT_TRUE(WaitFor([this] { return Windows().size() == 1; }, 10s)) << "Escape left the menu open";

  Xdotool("key s");
  ASSERT_TRUE(WaitFor([this] { return LastDriveWord() > 0; }, 30s)) << "the start key did not start";
  Xdotool("key --delay 100 t a");
  EXPECT_TRUE(WaitFor([this] { return LastDriveWord() == 0; }, 10s)) << "the abort key left the drive on";
  std::vector<std::string> opened;
  for (const std::string& id : Windows()) {
    if (id != mainWindow_) opened.push_back(Title(id));
  }
  EXPECT_TRUE(opened.empty()) << "a window opened: " << (opened.empty() ? "" : opened.front());
  EXPECT_TRUE(program_->Running());
}

INSTANTIATE_TEST_SUITE_P(
    Programs, MenuKeysDisplayTest,
    ::testing::Values(ProgramCase{"Qor8Tam", QOR8_TAM_PATH, 2, true},
                      ProgramCase{"Qor8Mok", QOR8_MOK_PATH, 2, false},
                      ProgramCase{"Qor8Jov", QOR8_JOV_PATH, 3, false}),
    [](const ::testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qor8::testing
