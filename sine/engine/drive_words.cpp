#include "sine/engine/drive_words.h"

#include <cmath>

#include "board/drive_headroom.h"
#include "board/drive_safety.h"
#include "board/outboard_ports.h"
#include "common/checked.h"
#include "sine/engine/sine_settings.h"

namespace qor8 {
namespace {

bool DrivesCard(const SineContext& ctx) {
  return ctx.state.run.DemoMode != 1.0f && ctx.Params(kSineInterface) == 1.0f;
}

}  // namespace

void SetOscillatorFrequency(SineContext& ctx) {
  if (!DrivesCard(ctx)) return;
  // A drive taken back to its minimum (a far step, a held loop) reaches the card before the new
  // frequency does: the old level never plays at it, nor one the card may still hold.
  const bool wordStands = ctx.board.DacWordB > CInt(kMinimumDriveLevel * kFullDriveWord) || ctx.board.DriveZeroOwed;
  if (ctx.state.servo.DriveLevel == kMinimumDriveLevel && wordStands) {
    SendDriveLevel(ctx);
  }
  ctx.state.drive.FrequencyWord = ctx.state.run.Frequency * 8.192f;
  BoardContext board = ctx.Board();
  WriteSerial16(board, DrivingCard(ctx.board), ctx.state.drive.FrequencyWord);
}

void SendDriveLevel(SineContext& ctx) {
  if (!DrivesCard(ctx)) return;
  BoardState& b = ctx.board;
  SineDrive& d = ctx.state.drive;
  d.PreviousAmplitudeWord = b.DacWordB;
  // A command holding the loop may have the scales, the profile or the card half set up.
  const float level = ctx.state.loop.Held() ? kMinimumDriveLevel : ctx.state.servo.DriveLevel;
  const std::int16_t word = CInt(level * kFullDriveWord);
  BoardContext board = ctx.Board();
  SendDriveWords(board, 0, word);
  // Taken as the card's only once sent in full: a send that failed part way leaves the card
  // with the word before, which the drive guard then sends down again before its box (a zero
  // the card refuses is owed instead, and sent again by the drive-0 step).
  b.DacWordA = 0;
  b.DacWordB = word;
  const bool cleared = d.WordsCleared;
  d.WordsCleared = false;
  if (ctx.Params(kSineResonanceOn) == 1.0f && !cleared) TrackResonance(ctx);
}

void TrackResonance(SineContext& ctx) {
  const float f = ctx.state.run.Frequency;
  if (!(ctx.Params(kSineResonanceLow) <= f && f <= ctx.Params(kSineResonanceHigh))) return;
  if (ctx.board.DacWordB - ctx.state.drive.PreviousAmplitudeWord <= 1) return;
  float& direction = ctx.state.run.SweepDirection;
  if (direction == 1.0f) {
    direction = 2.0f;
  } else if (direction == 2.0f) {
    direction = 1.0f;
  }
}

}  // namespace qor8
