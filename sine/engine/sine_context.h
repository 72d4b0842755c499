#pragma once
// The sine controller's one context: settings, engine state, board state and the ports.
// Created once in main (several may live side by side in a test). The display attaches
// itself after construction; until then the engine talks to a stand-in.

#include <string>

#include "board/board_context.h"
#include "board/board_state.h"
#include "common/clock.h"
#include "common/control_mailbox.h"
#include "common/dialogs.h"
#include "common/settings.h"
#include "sine/engine/sine_ports.h"
#include "sine/engine/sine_state.h"

namespace qor8 {

class SineContext;

// Takes the sine drive off before every board error box, and aborts a running test before a
// current source switches (defined with the run commands).
class SineDriveGuard final : public BoardErrorGuard {
 public:
  explicit SineDriveGuard(SineContext& ctx) : ctx_(ctx) {}
  void BeforeBoardErrorBox() override;
  void BeforeCurrentSourceSwitch() override;
  void EndTestForCardChange() override;

 private:
  SineContext& ctx_;
  bool holding_ = false;  // taking the drive off may fail and report in its turn
};

struct SinePorts {
  Dialogs& dialogs;
  SineForms& forms;
  Clock& clock;
};

class SineContext {
 public:
  explicit SineContext(const SinePorts& ports) : dialogs(ports.dialogs), forms(ports.forms), clock(ports.clock) {}
  SineContext(const SineContext&) = delete;
  SineContext& operator=(const SineContext&) = delete;

  ParamsArray Params{};
  SineEngineState state;
  BoardState board;

  Dialogs& dialogs;
  SineForms& forms;
  Clock& clock;

  // The remote-control mailbox (tests point it into their folder).
  std::string MailboxPath = ControlMailboxPath();
  ControlMailbox Mailbox;
  std::vector<MailboxItem> MailboxCleared;  // the record written back, its space kept from poll to poll

  SineDisplay& display() { return *display_; }
  void Attach(SineDisplay& display) { display_ = &display; }

  // The board routines' view of this program.
  BoardContext Board() { return BoardContext{board, Params, state.run.DemoMode, dialogs, forms, &driveGuard_}; }

 private:
  SineDriveGuard driveGuard_{*this};
  NoSineDisplay noDisplay_;
  SineDisplay* display_ = &noDisplay_;
};

}  // namespace qor8
