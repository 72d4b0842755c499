#pragma once
// The three controllers as they run, for their protections: the program's default profile written
// with the settings a test chooses, its menu commands given by name, and what the run showed (each
// box with the drive word on the card as it appeared, and every drive word).

#include <QAction>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/testing/fixed_clock.h"
#include "common/testing/scripted_dialogs.h"
#include "common/ui/form_widgets.h"
#include "random/engine/random_context.h"
#include "random/ui/frm_tam.h"
#include "random/ui/random_program.h"
#include "shock/engine/shock_context.h"
#include "shock/ui/frm_mok.h"
#include "shock/ui/shock_program.h"
#include "sine/engine/sine_context.h"
#include "sine/ui/frm_jov.h"
#include "sine/ui/sine_program.h"
#include "tests/card_log.h"
#include "tests/running_program.h"

namespace qor8::testing {

// Each program's default profile, where its drive stands on the card, and the settings the
// protections read (the three programs' settings headers name them alike, so a test that runs all
// three reads them here).
template <class Program>
struct ProgramTraits;
template <>
struct ProgramTraits<RandomProgram> {
  static constexpr const char* kProfile = "QorFileR.000";
  static std::vector<int> DriveOf(const std::vector<std::string>& log) { return DriveWords(log); }
  static constexpr int kMaxAcceleration = 17, kMaxDisplacement = 18, kUnits = 22, kLowGainTrip = 37;
};
template <>
struct ProgramTraits<ShockProgram> {
  static constexpr const char* kProfile = "QorFileC.000";
  static std::vector<int> DriveOf(const std::vector<std::string>& log) { return DriveWords(log); }
  static constexpr int kMaxAcceleration = 21, kMaxDisplacement = 19, kUnits = 22, kLowGainTrip = 37;
};
template <>
struct ProgramTraits<SineProgram> {
  static constexpr const char* kProfile = "QorFileS.000";
  static std::vector<int> DriveOf(const std::vector<std::string>& log) { return SecondHalfWords(log); }
  static constexpr int kMaxAcceleration = 21, kMaxDisplacement = 18, kUnits = 22, kLowGainTrip = 37;
};

template <class Program>
using ContextOf = std::remove_reference_t<decltype(std::declval<Program&>().Context())>;

// What a run showed.
struct RunSeen {
  std::vector<StandingDialogs::Seen> boxes;
  std::vector<int> drive;  // the drive words latched on card 0, in order

  // The first box that holds `text`; null when none did.
  const StandingDialogs::Seen* Box(const std::string& text) const {
    for (const auto& box : boxes) {
      if (box.text.find(text) != std::string::npos) return &box;
    }
    return nullptr;
  }
};

template <class Program>
class ProtectedRun : public RunningProgram<Program> {
 public:
  using Traits = ProgramTraits<Program>;

  ProtectedRun() {
    this->dialogs.driveWordNow = [this] {
      const std::vector<int> words = Traits::DriveOf(this->SimLog());
      return words.empty() ? -1 : words.back();
    };
  }

  // The default profile as File > Save Profile writes it, from the built-in set-up changed by
  // `edit`.
  void WriteProfile(const std::function<void(ContextOf<Program>&)>& edit) {
    ScriptedDialogs boxes;
    FixedClock fixed;
    boxes.QueueAnswer(Answer::Cancel);  // no default profile yet
    Program first(boxes, fixed);
    first.RunStartUp();
    edit(first.Context());
    boxes.QueueFileName(Traits::kProfile);
    TriggerIn(first, "mnuFileSaveProfile");
  }

  void Trigger(const char* action) { TriggerIn(this->Get(), action); }
  // A click on the up (or down) half of a spin button.
  void Spin(const char* name, bool up) {
    auto* spin = this->Get().Window().template findChild<SpinButton*>(name);
    ASSERT_NE(spin, nullptr) << name;
    up ? emit spin->Up() : emit spin->Down();
  }

  bool Shown(const std::string& text) const {
    for (const auto& box : this->dialogs.seen) {
      if (box.text.find(text) != std::string::npos) return true;
    }
    return false;
  }

  RunSeen Seen() const { return {this->dialogs.seen, Traits::DriveOf(this->SimLog())}; }

  // The boxes shown since the first command, but the notice a start is due to show (Qor8Tam's
  // settling notice in the first seconds of the program).
  std::vector<std::string> BoxesSinceCommands() const {
    std::vector<std::string> texts;
    for (std::size_t i = commandsFrom; i < this->dialogs.seen.size(); ++i) {
      const std::string& text = this->dialogs.seen[i].text;
      if (text != kSettlingNotice) texts.push_back(text);
    }
    return texts;
  }
  static constexpr const char* kSettlingNotice = "Please wait for the accelerometer to settle";
  std::size_t commandsFrom = 0;

 private:
  static void TriggerIn(Program& program, const char* action) {
    QAction* item = program.Window().template findChild<QAction*>(action);
    ASSERT_NE(item, nullptr) << action;
    item->trigger();
  }
};

// A run on the simulated card (or in demo mode): the default profile from `profile`, launched,
// `commands` given in order and `then` done, then the event loop run until `until` holds (false
// in `reached` when the longest wait ran out).
template <class Program>
struct RunPlan {
  std::function<void(ContextOf<Program>&)> profile;
  std::vector<const char*> commands;
  std::function<bool(ProtectedRun<Program>&)> until;
  std::function<void(ProtectedRun<Program>&)> then = nullptr;
  bool demo = false;
};

struct RunResult {
  RunSeen seen;
  bool reached = false;
  std::vector<std::string> boxesSinceCommands;  // as ProtectedRun::BoxesSinceCommands
};

template <class Program>
RunResult RunPlanned(const RunPlan<Program>& plan) {
  ProtectedRun<Program> run;
  if (plan.demo) {
    run.UseNoLibrary();
  } else {
    run.UseSim({.cards = 1});
  }
  run.WriteProfile(plan.profile);
  run.Launch();
  run.commandsFrom = run.dialogs.seen.size();
  for (const char* command : plan.commands) run.Trigger(command);
  if (plan.then) plan.then(run);
  const bool reached = RunUntil([&] { return plan.until(run); });
  return {run.Seen(), reached, run.BoxesSinceCommands()};
}

}  // namespace qor8::testing
