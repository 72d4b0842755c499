// Two controllers on one mailbox, beside the start sweep's walk (two programs cannot be one step
// of it): the sweep's program launched, and another of its kind launched beside it in the same
// process with a runtime folder of its own, after the mailbox's folder was removed and made
// again, or naming the mailbox through a link to its file. A start's record written then is
// carried out once, by the controller that holds the mailbox, never by the other, given its
// chance first; the other, when refused at its launch, shows one box and opens no card.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/control_mailbox.h"
#include "tests/start_sweep_rig.h"

namespace qor8::testing::start_sweep {
namespace {

// Two controllers on one mailbox: the sweep's program runs, and another of its kind is launched
// with a runtime folder of its own.
struct TwoOnOneMailbox {
  const char* name;
  bool folderMadeAgain;  // the mailbox in a folder of its own, removed and made again before the other's launch
  bool otherByLink;      // the other names the mailbox through a link to its file
  bool otherHolds;       // the other holds the mailbox; else it is refused at its launch
};
const TwoOnOneMailbox kTwoOnOneMailbox[] = {
    {"the mailbox's folder removed and made again", true, false, true},
    {"the other naming the mailbox through a link", false, true, false},
};

// Counts a program's uses of its mailbox (each asks the mailbox's guard first), handing each on to
// the guard it had, which it gets back as this goes.
class CountedUses : public MailboxGuard {
 public:
  explicit CountedUses(ControlMailbox& mailbox) : mailbox_(mailbox), guard_(mailbox.Guard()) {
    mailbox.SetGuard(this);
  }
  ~CountedUses() override { mailbox_.SetGuard(guard_); }
  CountedUses(const CountedUses&) = delete;
  CountedUses& operator=(const CountedUses&) = delete;
  Use MayUse(const std::string& path) override {
    ++uses;
    return guard_ != nullptr ? guard_->MayUse(path) : Use::kHeld;
  }
  long uses = 0;

 private:
  ControlMailbox& mailbox_;
  MailboxGuard* guard_;
};
// The sweep's program's uses of its mailbox after a record is written, before the record is
// judged: more than a poll's (a poll reads and clears it, and the stops look at it between polls).
constexpr long kUsesWatched = 8;

// A record written to the file at `path`, as another program writes it.
void WriteRecord(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines) out << line << "\r\n";
}

// One mailbox serves one controller, whatever becomes of its folder and whatever name the other
// gives it: each row of kTwoOnOneMailbox in turn, the sweep's program launched anew for it.
class OneMailboxOneControllerTest : public StartSweepTest {
 protected:
  // Two controllers on one mailbox (TwoOnOneMailbox), a start's record written: carried out once
  // by the one that holds the mailbox, never by the other.
  std::string TwoControllers(const TwoOnOneMailbox& row) {
    namespace fs = std::filesystem;
    const std::string file = row.folderMadeAgain ? folder() + "/exchange/QorControl.dat" : program->Rig().MailboxPath();
    if (!program->AtRest()) return "the program did not come to rest";
    stepReply = Reply::kName;
    namesAsked = 0;
    abortGiven = false;
    // The mailbox as the outside software makes it, with a code a session left.
    const auto make = [&] {
      fs::create_directories(fs::path(file).parent_path());
      WriteRecord(file, {"0"});
    };
    Close();
    make();
    NameMailbox(file);
    LaunchAgain({});
    if (row.folderMadeAgain) {  // as test-station software may do as it starts
      fs::remove_all(fs::path(file).parent_path());
      make();
    }
    const long opened = CardsOpened();
    other = LaunchOther(row.otherByLink ? LinkTo(file) : file);
    std::string wrong;
    if (!row.otherHolds) {
      if (other->StartedUp()) wrong += "the other was not refused: it started up; ";
      if (const std::size_t shown = other->dialogs.messages.size(); shown != 1) {
        wrong += "the other's refusal was not one box (" + std::to_string(shown) + "); ";
      }
      if (CardsOpened() != opened) wrong += "the other opened a card; ";
    }
    wrong += OneActs(row, file);
    // The other, which shares the simulated card, goes after the sweep's program, which is then
    // launched again as it was.
    Close();
    other.reset();
    NameMailbox(program->Rig().MailboxPath());
    LaunchAgain({});
    return wrong;
  }
  // A start's record written to `file`. The one that does not hold the mailbox gets its chance
  // first: the record is written while the other polls it not (Software Remote Control off), and
  // the sweep's program is judged once it has used, or asked for, its mailbox kUsesWatched times.
  // The other then polls it again, and the sweep's program is looked at once more after as many
  // uses.
  std::string OneActs(const TwoOnOneMailbox& row, const std::string& file) {
    std::string wrong;
    other->PollMailbox(false);
    {
      CountedUses counted(program->ProgramMailbox());
      const Watched w{boxes.size(), log->Now(), false, Started()};
      WriteRecord(file, program->StartRecord().Lines());
      RunUntil([&] { return counted.uses >= kUsesWatched; });
      if (const std::string first = Settle(w, true, [&] { return row.otherHolds ? 0 : 1; }); !first.empty()) {
        const char* which = row.otherHolds ? "the sweep's program, which holds the mailbox no more: " : "the sweep's program: ";
        wrong += which + first;
      }
    }
    other->PollMailbox(true);
    const std::size_t boxesFrom = boxes.size();
    if (row.otherHolds) RunUntil([&] { return other->acted; });
    {
      CountedUses counted(program->ProgramMailbox());
      RunUntil([&] { return counted.uses >= kUsesWatched; });
    }
    if (other->acted != row.otherHolds) wrong += row.otherHolds ? "the other did not act; " : "the other acted; ";
    const bool asked = std::any_of(boxes.begin() + static_cast<std::ptrdiff_t>(boxesFrom), boxes.end(),
                                   [](const StoodBox& box) { return IsQuestion(box.text); });
    if (row.otherHolds && (program->Driving() || asked)) wrong += "the sweep's program acted too; ";
    return wrong;
  }
  // Another controller launched on the mailbox `mailbox` names, with a runtime folder of its own;
  // the sweep's program's environment is then as it was.
  std::unique_ptr<AnotherController> LaunchOther(const std::string& mailbox) {
    namespace fs = std::filesystem;
    const std::string runtime = folder() + "/other-runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    const char* runtimeWas = std::getenv("XDG_RUNTIME_DIR");
    const std::string ownRuntime = runtimeWas != nullptr ? runtimeWas : "", ownMailbox = std::getenv("QOR8_MAILBOX");
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("QOR8_MAILBOX", mailbox.c_str(), 1);
    std::unique_ptr<AnotherController> launched = program->LaunchAnother();
    setenv("QOR8_MAILBOX", ownMailbox.c_str(), 1);
    if (runtimeWas != nullptr) {
      setenv("XDG_RUNTIME_DIR", ownRuntime.c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
    return launched;
  }
  // The cards opened so far, by any program.
  long CardsOpened() const {
    const std::vector<std::string> lines = dynamic_cast<WorkFolder&>(program->Rig()).SimLog();
    return std::count_if(lines.begin(), lines.end(),
                         [](const std::string& line) { return line.rfind("daqOpen ", 0) == 0; });
  }
};

TEST_P(OneMailboxOneControllerTest, ARecordIsCarriedOutByTheControllerThatHoldsTheMailboxAlone) {
  for (const TwoOnOneMailbox& row : kTwoOnOneMailbox) {
    if (const std::string wrong = TwoControllers(row); !wrong.empty()) {
      ADD_FAILURE() << GetParam().name << ", " << row.name << ": " << wrong;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(TwoControllers, OneMailboxOneControllerTest, ::testing::ValuesIn(Programs(0)),
                         [](const ::testing::TestParamInfo<SweepCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qor8::testing::start_sweep
