#pragma once
// A controller as its operator runs it: the built program under a virtual X display (Xvfb) of
// its own, driven by real key and mouse events (xdotool), on the simulated card, its card log read
// for what the drive did. One test a program (the parameter), each with a folder of its own.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "board/board_test_support.h"
#include "common/number_format.h"
#include "common/profile_record.h"
#include "common/testing/profile_text.h"
#include "shock/engine/shock_settings.h"

extern char** environ;

namespace qor8::testing {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

inline constexpr int kScreenWidth = 1280;

// Waits until `done` holds, looking every 50 ms; false when `limit` passes first.
inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = SteadyClock::now() + limit;
  while (!done()) {
    if (SteadyClock::now() > end) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

// A child process, ended (and reaped) with the object.
class Child {
 public:
  // `standardError`: a descriptor the child's standard error goes to, else the test's own.
  explicit Child(const std::vector<std::string>& argv, int standardError = -1) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (standardError >= 0) posix_spawn_file_actions_adddup2(&actions, standardError, STDERR_FILENO);
    if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Child() {
    if (!Running()) return;
    kill(pid_, SIGTERM);
    if (!WaitFor([this] { return waitpid(pid_, nullptr, WNOHANG) == pid_; }, 5s)) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  pid_t Pid() const { return pid_; }
  // False once the process has ended (it is reaped then, and never signalled after).
  bool Running() const {
    if (pid_ > 0 && !ended_ && waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
    return pid_ > 0 && !ended_;
  }
  // How the process ended (waitpid's status), once Running() has said it ended.
  int Status() const { return status_; }

 private:
  pid_t pid_ = -1;
  mutable bool ended_ = false;
  mutable int status_ = 0;
};

// What `command` writes on its standard output (its errors dropped).
inline std::string CommandOutput(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
    std::array<char, 256> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
    pclose(pipe);
  }
  return output;
}

// One xdotool command on the display; its output.
inline std::string Xdotool(const std::string& arguments) { return CommandOutput("xdotool " + arguments); }

// A virtual X display of its own; DISPLAY points at it while it lives. The display number is
// picked here, one server starting at a time (the lock is shared by every test process): one that
// no server holds (no lock file, no socket file, nothing answering at its abstract socket), from a
// range that servers picking their own number, counting up from 0, reach last. The server is taken
// once it is the one that answers at both its sockets and a client connected to the number finds
// its screen; otherwise it is ended and the next free number tried. A server started by others
// with that number later finds it held and ends. The server does not reset when its last client
// goes (a reset refuses the next program's connection for a while on a busy machine).
class VirtualDisplay {
 public:
  VirtualDisplay() { Open(); }
  const std::string& Name() const { return name_; }
  // A client connected to the display finds its screen.
  bool Answers() const { return !name_.empty() && Answers(name_); }
  // The server ended, as a display is lost: its clients' connections break.
  void Close() {
    server_.reset();
    name_.clear();
  }
  // A server again, after Close.
  void Open() {
    const int lock = open("/tmp/qor8-display-test.lock", O_CREAT | O_RDWR | O_CLOEXEC, 0666);
    if (lock >= 0) flock(lock, LOCK_EX);
    int number = kFirstNumber + static_cast<int>(getpid() % kNumbers);
    for (int tried = 0, started = 0; tried < kNumbers && started < kAttempts && name_.empty(); ++tried) {
      number = kFirstNumber + (number - kFirstNumber + 1) % kNumbers;
      if (Free(number)) {
        ++started;
        Start(number);
      }
    }
    if (lock >= 0) close(lock);  // and with it the lock
    if (!name_.empty()) setenv("DISPLAY", name_.c_str(), 1);
  }

 private:
  static constexpr int kFirstNumber = 100, kNumbers = 400, kAttempts = 3;

  static bool Answers(const std::string& name) {
    return CommandOutput("DISPLAY=" + name + " xdotool getdisplaygeometry") == std::to_string(kScreenWidth) + " 1024\n";
  }

  static std::string SocketPath(int number) { return "/tmp/.X11-unix/X" + std::to_string(number); }

  // The process that answers at the socket of `number`, the abstract one or the file (as a
  // client tries them in turn); 0 when none does.
  static pid_t ListenerAt(int number, bool abstract) {
    const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return 0;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = SocketPath(number);
    std::copy(path.begin(), path.end(), address.sun_path + (abstract ? 1 : 0));  // abstract: sun_path[0] 0
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + (abstract ? 1 : 0) + path.size());
    ucred peer{};
    socklen_t size = sizeof peer;
    const bool answered = connect(s, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
                          getsockopt(s, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0;
    close(s);
    return answered ? peer.pid : 0;
  }

  static bool Free(int number) {
    const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
    return access(lock.c_str(), F_OK) != 0 && access(SocketPath(number).c_str(), F_OK) != 0 &&
           ListenerAt(number, true) == 0;
  }

  void Start(int number) {
    int report[2];
    if (pipe(report) != 0) return;
    const std::string name = ":" + std::to_string(number);
    server_ = std::make_unique<Child>(std::vector<std::string>{"Xvfb", name, "-displayfd", std::to_string(report[1]),
                                                               "-screen", "0", std::to_string(kScreenWidth) + "x1024x24",
                                                               "-nolisten", "tcp", "-noreset"});
    close(report[1]);
    // Xvfb writes the display number once it takes connections (or ends without a word).
    pollfd fd{report[0], POLLIN, 0};
    std::array<char, 16> reported{};
    const bool ready = poll(&fd, 1, 120000) == 1 && read(report[0], reported.data(), reported.size() - 1) > 0 &&
                       std::atoi(reported.data()) == number;
    close(report[0]);
    const auto ours = [&] {
      return server_->Running() && ListenerAt(number, true) == server_->Pid() &&
             ListenerAt(number, false) == server_->Pid() && Answers(name);
    };
    if (ready && WaitFor(ours, 30s)) {
      name_ = name;
      return;
    }
    server_.reset();
  }

  std::unique_ptr<Child> server_;
  std::string name_;
};

struct ProgramCase {
  const char* name;
  const char* path;
  int driveField;         // the field of "REG24 0 low high" that holds the drive word
  bool waitsForSettling;  // a start while the accelerometers settle asks to wait first
  double signX, signY;    // the middle of the stop sign, in parts of the window below its menu bar
  const char* startKeys;  // the keys that start a test that goes on driving
  int offsBeforeTest;     // the times the drive goes on and off again before that test drives
  // A mode menu gone through with the keys: its letter (with Alt), where its title lies on the
  // bar (pixels from the left), the keys that pick another mode once it is open with its first
  // item lit, then those that pick the first again; a mode that leaves a running test driving.
  const char* modeMenu;
  int modeMenuX;
  const char* otherModeKeys;
  const char* firstModeKeys;
  const char* stopKeys;  // the keys that stop a test, each tried in turn
  const char* profileFile = nullptr;  // the program's default profile, written for a test that runs on
  std::string (*profile)() = nullptr;
  const char* modeBox = nullptr;  // the title of the box the other mode shows as it is picked
};

// Qor8Mok's default profile: the rows `rows` gives as it gives them, the others the program's
// defaults.
inline std::string ShockProfile(const std::map<int, std::string>& rows) {
  return ProfileRows(kProfileRows, [&rows](int row) -> std::string {
    if (const auto given = rows.find(row); given != rows.end()) return given->second;
    const SettingDescriptor* d = FindShockSetting(row);
    return GeneralText(d != nullptr && d->setByDefaults ? d->defaultValue : 0.0f);
  });
}

// Qor8Mok's default profile, rows 1 to 7 a repetitive sequence of 9999 pulses 999 s apart, so
// its drive word stays on after the first pulse and no pulse falls due while a box stands (one
// held back by a box takes the drive off, which would race the stop sign); the other rows hold
// the program's defaults.
inline std::string RepetitiveShockProfile() {
  return ShockProfile({{1, "1"}, {2, "15"}, {3, "10"}, {4, "1"}, {5, "2"}, {6, "999"}, {7, "9999"}});
}

inline constexpr int kMenuBarHeight = 20;  // about; the stop sign is far larger than the error

inline void PrintTo(const ProgramCase& program, std::ostream* out) { *out << program.name; }

// The program of a test's parameter: the parameter itself, or the first of a tuple.
inline const ProgramCase& ProgramOf(const ProgramCase& param) { return param; }
template <class... Rest>
const ProgramCase& ProgramOf(const std::tuple<ProgramCase, Rest...>& param) {
  return std::get<0>(param);
}

template <class Param>
class DisplayProgramTestOf : public ::testing::TestWithParam<Param>, public WorkFolder {
 protected:
  DisplayProgramTestOf() {
    UseSim({.cards = 1});
    setenv("QT_QPA_PLATFORM", "xcb", 1);  // the tests themselves run offscreen
    setenv("QOR8_STARTUP_MS", "0", 1);
    setenv("QOR8_SETTLING_MS", "0", 1);  // settled at once; a test that needs the settling sets it
    setenv("QOR8_MAILBOX", (Folder() + "/QorControl.dat").c_str(), 1);
  }

  const ProgramCase& Program() const { return ProgramOf(this->GetParam()); }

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
  // Its standard error goes to `standardError` when given.
  bool StartProgram(int standardError = -1) {
    Launch(standardError);
    return MainWindowAlone();
  }
  // The same, running `launched` as soon as the program is spawned.
  bool StartProgram(const std::function<void()>& launched) {
    Launch();
    if (launched) launched();
    return MainWindowAlone();
  }
  // The program spawned once the display answers.
  void Launch(int standardError = -1) {
    WaitFor([this] { return display_.Answers(); }, 60s);
    program_ = std::make_unique<Child>(std::vector<std::string>{Program().path}, standardError);
  }
  // The start-up boxes answered until the main window stands alone (StartProgram); `seen` is given
  // each box before it is answered.
  bool MainWindowAlone(const std::function<void(const std::string& id)>& seen = {}) {
    int aloneLooks = 0;
    return WaitFor(
        [this, &aloneLooks, &seen] {
          const auto shown = Windows();
          if (shown.size() == 1 && IsMainWindow(*shown.begin())) {
            mainWindow_ = *shown.begin();
            return ++aloneLooks >= 20;  // looks 50 ms apart
          }
          aloneLooks = 0;
          for (const std::string& id : shown) {
            if (Maximised(id)) continue;
            if (seen) seen(id);
            Xdotool("windowfocus --sync " + id + " key Escape");  // a box
          }
          return false;
        },
        180s);  // a sanitizer build, or several programs at once on a loaded machine, start slowly
  }

  // The titles of the windows shown, for a failure's message.
  std::string ShownTitles() const {
    std::string titles;
    for (const std::string& id : Windows()) titles += "\"" + Title(id) + "\" ";
    return titles;
  }

  // The drive words latched on card 0 from log line `from` on.
  std::vector<int> DriveWordsFrom(std::size_t from = 0) const {
    const std::vector<std::string> log = SimLog();
    std::vector<int> words;
    for (std::size_t i = from; i < log.size(); ++i) {
      const auto f = Fields(log[i]);
      if (f.size() == 4 && f[0] == "REG24" && f[1] == "0") words.push_back(std::stoi(f[Program().driveField]));
    }
    return words;
  }
  int LastDriveWord() const {
    const std::vector<int> words = DriveWordsFrom();
    return words.empty() ? -1 : words.back();
  }
  // A drive word above 0 reached the card from log line `from` on (a shock equalization drives
  // only while its pulses fire and ends with the drive off).
  bool DrivenFrom(std::size_t from) const {
    const std::vector<int> words = DriveWordsFrom(from);
    return std::any_of(words.begin(), words.end(), [](int word) { return word > 0; });
  }

  // The windows shown besides the main window.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> boxes;
    for (const std::string& id : Windows()) {
      if (id != mainWindow_) boxes.push_back(id);
    }
    return boxes;
  }

  // Starts a test with the program's keys; a box its start shows (the settling notice) is
  // answered with Return. True once the test drives: the drive on after the offs that come
  // first (the shock controller's equalization ends with the drive off before its sequence).
  // Each key after the first is typed once the run the key before started has ended with the
  // drive off: a start given while a run is under way is ignored.
  bool StartTest() {
    const std::size_t from = SimLog().size();
    std::istringstream keys(Program().startKeys);
    int typed = 0;
    const auto typeNext = [&] {
      std::string key;
      if (!(keys >> key)) return;
      Xdotool("windowfocus --sync " + mainWindow_ + " key " + key);
      ++typed;
    };
    typeNext();
    return WaitFor(
        [&] {
          for (const std::string& id : Boxes()) Xdotool("windowfocus --sync " + id + " key Return");
          const std::vector<int> words = DriveWordsFrom(from);
          int offs = 0;
          for (std::size_t i = 1; i < words.size(); ++i) offs += words[i] == 0 && words[i - 1] > 0;
          if (offs >= typed) typeNext();
          return offs >= Program().offsBeforeTest && !words.empty() && words.back() > 0;
        },
        60s);
  }

  // Opens a box with the keys of a menu and its item: true once a box titled with `title` shows.
  // On a loaded machine the menu's key can come before the window takes it: it is typed again
  // while no menu shows.
  bool OpenBox(const std::string& menuKey, const std::string& itemKey, const std::string& title) {
    bool menuOpen = false;
    for (int attempt = 0; attempt < 3 && !menuOpen; ++attempt) {
      if (Boxes().empty()) Xdotool("windowfocus --sync " + mainWindow_ + " key " + menuKey);
      menuOpen = WaitFor([this] { return Boxes().size() == 1; }, 10s);
    }
    if (!menuOpen) return false;
    Xdotool("key " + itemKey);
    return WaitFor([this, &title] { return BoxTitled(title); }, 30s);
  }
  bool BoxTitled(const std::string& title) const {
    for (const std::string& id : Boxes()) {
      if (Title(id).find(title) != std::string::npos) return true;
    }
    return false;
  }

  // A click on the middle of the stop sign, placed as the window lays it out.
  void ClickStopSign() const {
    const std::string geometry = Xdotool("getwindowgeometry " + mainWindow_);
    int left = 0, top = 0, width = 0, height = 0;
    std::sscanf(geometry.c_str() + geometry.find("Position: ") + 10, "%d,%d", &left, &top);
    std::sscanf(geometry.c_str() + geometry.find("Geometry: ") + 10, "%dx%d", &width, &height);
    const int x = left + static_cast<int>(Program().signX * width);
    const int y = top + kMenuBarHeight + static_cast<int>(Program().signY * (height - kMenuBarHeight));
    Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
  }

  // Every box closed with Escape (a file dialog's cancel may ask a question of its own).
  bool CloseBoxes() {
    return WaitFor(
        [this] {
          const auto boxes = Boxes();
          for (const std::string& id : boxes) Xdotool("windowfocus --sync " + id + " key Escape");
          return boxes.empty();
        },
        30s);
  }

  // A menu opened with a click on its title, `x` pixels from the left of the bar (File at 14).
  // On a loaded machine the first click can come before the window takes it: it is made again
  // while no menu shows.
  bool ClickMenuOpen(int x = 14) {
    bool menuOpen = false;
    for (int click = 0; click < 4 && !menuOpen; ++click) {
      if (Windows().size() == 1) {
        Xdotool("windowfocus --sync " + mainWindow_ + " mousemove --window " + mainWindow_ + " " + std::to_string(x) +
                " 10 click 1");
      }
      menuOpen = WaitFor([this] { return Windows().size() == 2; }, 10s);
    }
    return menuOpen;
  }
  bool AloneAgain() {
    return WaitFor([this] { return Windows().size() == 1; }, 30s);
  }

  // Another mode picked with the keys in the mode menu, then the first again, the menu opened
  // each time with a click (then Down lights its first item) or with Alt and its letter; true
  // once the menus have closed.
  bool ModesPicked(bool click) {
    for (const char* keys : {Program().otherModeKeys, Program().firstModeKeys}) {
      const bool boxFollows = Program().modeBox != nullptr && keys == Program().otherModeKeys;
      if (click) {
        if (!ClickMenuOpen(Program().modeMenuX)) return false;
        Xdotool("key --delay 150 Down " + std::string(keys));
      } else {
        Xdotool("windowfocus --sync " + mainWindow_ + " key alt+" + Program().modeMenu);
        if (!WaitFor([this] { return Windows().size() == 2; }, 30s)) return false;
        Xdotool("key --delay 150 " + std::string(keys));
      }
      if (boxFollows && !(WaitFor([this] { return BoxTitled(Program().modeBox); }, 30s) && CloseBoxes())) return false;
      if (!AloneAgain()) return false;
    }
    return true;
  }

  // A click on the middle of the OK button of the one box shown (a help box's only button).
  void ClickBoxButton() const {
    const std::vector<std::string> boxes = Boxes();
    if (boxes.size() != 1) return;
    const std::string geometry = Xdotool("getwindowgeometry " + boxes.front());
    int width = 0, height = 0;
    std::sscanf(geometry.c_str() + geometry.find("Geometry: ") + 10, "%dx%d", &width, &height);
    Xdotool("mousemove --window " + boxes.front() + " " + std::to_string(width - 52) + " " +
            std::to_string(height - 23) + " click 1");
  }

  // A stop key typed into the window; true once the drive is at 0 and stays there, the test
  // stopped (no drive word above 0 for a while after).
  bool StopsWith(const std::string& key) {
    Xdotool("windowfocus --sync " + mainWindow_ + " key " + key);
    if (!WaitFor([this] { return LastDriveWord() == 0; }, 30s)) return false;
    const std::size_t stopped = SimLog().size();
    return !WaitFor([&] { return DrivenFrom(stopped); }, 3s);
  }


  VirtualDisplay display_;
  std::unique_ptr<Child> program_;
  std::string mainWindow_;
};

using DisplayProgramTest = DisplayProgramTestOf<ProgramCase>;

// Qor8Mok: Test Setup > Control Mode: Manual, back to Automatic.
inline ProgramCase ShockDisplayProgram() {
  return ProgramCase{"Qor8Mok", QOR8_MOK_PATH, 2, false, 8040.0 / 9480, 5760.0 / 6210, "e s", 1,
                     "t", 276, "Right Down Return", "Right Return", "a", "QorFileC.000",
                     RepetitiveShockProfile, " Manual"};
}

// The three controllers, for INSTANTIATE_TEST_SUITE_P.
inline auto DisplayPrograms() {
  // Test Setup > Control Mode: Manual, back to Average (Qor8Tam) or Automatic (Qor8Mok); a
  // sine control mode turns the servo off: View > View Channels (#1-8, back to All) instead.
  return ::testing::Values(ProgramCase{"Qor8Tam", QOR8_TAM_PATH, 2, true, 8040.0 / 9480, 5640.0 / 6210, "s", 0,
                                       "t", 277, "Right Down Down Return", "Right Return", "o a"},
                           ShockDisplayProgram(),
                           ProgramCase{"Qor8Jov", QOR8_JOV_PATH, 3, false, 9000.0 / 9690, 5520.0 / 6330, "s", 0,
                                       "v", 405, "Right Down Return", "Right Return", "o a"});
}
inline std::string DisplayProgramName(const ::testing::TestParamInfo<ProgramCase>& info) {
  return info.param.name;
}

}  // namespace qor8::testing
