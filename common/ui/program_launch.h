#pragma once
// A controller as main() runs it: the start-up form shows first, and the program (with the Qt
// boxes) is built while the form is up, as soon as the form's first picture is out, or at the
// latest when the form's time is up; then the program runs its start-up sequence.
//
// Program: default-constructible, with RunStartUp() running the start-up sequence.

#include <QObject>
#include <memory>

#include "common/ui/startup_form.h"

namespace qor8 {

template <class Program>
class ProgramLaunch {
 public:
  explicit ProgramLaunch(const StartupDesign& design)
      : startup_(std::make_unique<StartupForm>(design, [this] {
          Build();
          program_->RunStartUp();
        })) {
    // The window's construction neither holds the form back nor waits for the display to take
    // the form's picture: it runs while the display does.
    QObject::connect(startup_.get(), &StartupForm::Painted, startup_.get(), [this] { Build(); });
    startup_->Start();
  }
  ProgramLaunch(const ProgramLaunch&) = delete;
  ProgramLaunch& operator=(const ProgramLaunch&) = delete;

  StartupForm& Form() { return *startup_; }
  // The program once built, else nullptr.
  Program* Built() { return program_.get(); }

 private:
  void Build() {
    if (!program_) program_ = std::make_unique<Program>();
  }

  std::unique_ptr<Program> program_;
  std::unique_ptr<StartupForm> startup_;  // goes first, before the program it starts
};

}  // namespace qor8
