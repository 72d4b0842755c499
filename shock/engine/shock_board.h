#pragma once
// The shock controller's own card routines: its hardware start-up, acquisition constants, the
// set-up of a card for one software-triggered pulse, and the firing of a pulse on one card or
// on both. Everything else of the board layer is shared (board/).

#include "board/board_state.h"
#include "shock/engine/shock_context.h"

namespace qor8 {

// The shock controller's acquisition constants; the scan rate follows the rate code.
inline constexpr AcquisitionSettings kShockAcquisition{5120.0f, kShockOutputLength, 8, 1024, 5120.0f, 0.0f, 3.0f, 2};

// Port B of a card set for pulses.
inline constexpr std::int16_t kShockPortB = 4;

// While it lives, a pulse of a run phase is on the cards and its block is measured: the card
// set-up plays the drive buffers at the drive words and the drive register takes the drive
// level. Outside it no drive reaches the shaker: a set-up plays the zero-drive buffer at
// attenuator 0 and the drive register is sent 0, whatever the last pulse or level left.
class MeasuredPulseScope {
 public:
  explicit MeasuredPulseScope(ShockContext& ctx) : mark_(ctx.state.busy.MeasuredPulse), outer_(mark_) {
    mark_ = true;
  }
  ~MeasuredPulseScope() { mark_ = outer_; }
  MeasuredPulseScope(const MeasuredPulseScope&) = delete;
  MeasuredPulseScope& operator=(const MeasuredPulseScope&) = delete;

 private:
  bool& mark_;
  bool outer_;
};

// First the channel count of the settings in force with the channel menus
// (TakeChannelCountInForce). With the PCI card interface: the acquisition constants, gains and
// scales, then (unless in demo mode) the cards opened, the first set up and one priming pulse
// fired at zero drive (attenuator 0, the zero-drive buffer), or with 16 channels both cards (the
// slave scanning with the gains of channels 9-16); a set-up that failed fires nothing. Then the
// status panel. Demo mode returns before the cards and the panel.
void StartHardware(ShockContext& ctx);

// The constants (SampleRate = 1280 x 2^(P(13) - 1)), DacWordA := DacWordB := 0,
// the buffers refilled in place (OutputBuffer 32767, the slave's buffers 0), gains 2 and
// scales 1000 for the nine scan entries. Touches no card.
void ConfigureAcquisition(ShockContext& ctx);

// Sets up the first card (the second card) for one pulse: both outputs playing their buffers once per
// software trigger, port B 4, the present drive words (inside a MeasuredPulseScope; else both
// outputs play the zero-drive buffer, the drive words are set to 0 and sent), a block of
// ScanCount scans started by the software trigger into AdcBuffer (master) or AdcBufferSlave
// (slave), the current sources the settings give the card. A failure ends it with one
// "Error!" box and gives false. Nothing in demo mode (true).
bool InitBoardMaster(ShockContext& ctx);
bool InitBoardSlave(ShockContext& ctx);

// The first card (and the second with SlaveBoardFlag = 1) set up and one pulse fired on them;
// false when a set-up step, the firing or the read failed. A set-up that failed fires nothing,
// and a first card set up for a pulse that does not come is disarmed.
bool FireOnCards(ShockContext& ctx);

// Fires one pulse on the first card and reads its block into AdcBuffer; both cards
// (master first) into AdcBuffer and AdcBufferSlave. The block must be in within
// 2 x ScanCount / SampleRate + 1 s of the triggers, else an "Error!" box names the time-out.
// After the triggers, outputs and inputs are disarmed on every path. Returns true when the
// blocks were read and every disarm went well.
bool FirePulse(ShockContext& ctx);
bool FirePulseBothBoards(ShockContext& ctx);

// PortBValue from the rate code (4 -> 4, 3 -> 5, 2 -> 6, 1 -> 7), unless in demo mode and only
// with the PCI card interface. No card gets it: the pulse set-up writes 4.
void SetSampleClockCode(ShockContext& ctx);

}  // namespace qor8
