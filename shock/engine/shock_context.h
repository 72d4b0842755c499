#pragma once
// The shock controller's one context: settings, engine state, board state and the ports.
// Created once in main (several may live side by side in a test). The display attaches itself
// after construction; until then a stand-in keeps the levels the engine reads from the display.

#include "board/block_transfer.h"
#include "board/board_context.h"
#include "board/board_state.h"
#include "common/clock.h"
#include "common/dialogs.h"
#include "common/settings.h"
#include "shock/engine/shock_ports.h"
#include "shock/engine/shock_state.h"

namespace qor8 {

class ShockContext;

// Until the display is attached: a refresh sets `TestLevel` and `ExpectedPeakLevel` as the plot
// does, and draws nothing.
class PlotStandIn : public ShockDisplay {
 public:
  explicit PlotStandIn(ShockContext& ctx) : ctx_(ctx) {}
  void RefreshPlot() override;
  void UpdateStatusPanel() override {}

 private:
  ShockContext& ctx_;
};

// Takes the drive off and stops the sequence before every board error box, and aborts a phase
// under way before a current source switches (defined with the run's abort).
class ShockDriveGuard final : public BoardErrorGuard, public BlockWaitStops {
 public:
  explicit ShockDriveGuard(ShockContext& ctx) : ctx_(ctx) {}
  void BeforeBoardErrorBox() override;
  void BeforeCurrentSourceSwitch() override;
  void EndTestForCardChange() override;
  // While a pulse's block is awaited: the stops taken as between two passes (TakeStopsNow).
  std::uint32_t StopCount() const override;
  std::uint32_t Milliseconds() const override;
  void LetStopsIn(int waitMs) override;

 private:
  ShockContext& ctx_;
};

struct ShockPorts {
  Dialogs& dialogs;
  ShockForms& forms;
  Clock& clock;
  RandomSource& random;
};

class ShockContext {
 public:
  explicit ShockContext(const ShockPorts& ports)
      : dialogs(ports.dialogs), forms(ports.forms), clock(ports.clock), random(ports.random) {}
  ShockContext(const ShockContext&) = delete;
  ShockContext& operator=(const ShockContext&) = delete;

  ParamsArray Params{};
  ShockEngineState state;
  BoardState board;

  Dialogs& dialogs;
  ShockForms& forms;
  Clock& clock;
  RandomSource& random;

  ShockDisplay& display() { return *display_; }
  void Attach(ShockDisplay& display) { display_ = &display; }
  ShockReport& report() { return *report_; }
  void Attach(ShockReport& report) { report_ = &report; }

  // What a pulse's wait for its block lets in.
  BlockWaitStops& PulseWaitStops() { return driveGuard_; }

  // The board routines' view of this program.
  BoardContext Board() { return BoardContext{board, Params, state.run.DemoMode, dialogs, forms, &driveGuard_}; }

 private:
  ShockDriveGuard driveGuard_{*this};
  PlotStandIn standIn_{*this};
  ShockDisplay* display_ = &standIn_;
  NoShockReport noReport_;
  ShockReport* report_ = &noReport_;
};

}  // namespace qor8
