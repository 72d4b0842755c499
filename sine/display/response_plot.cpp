// The live response plot and its record: each call draws one segment of every shown curve
// (channel responses, their average, the drive and a transfer function) and stores the point
// in the engine's response history once the frequency has moved 1 % on; a full redraw draws
// the stored record again point by point.
#include <algorithm>
#include <cmath>
#include <span>

#include "sine/display/plot_geometry.h"
#include "sine/display/sine_screen.h"
#include "sine/engine/amplitude_servo.h"

namespace qor8 {

namespace {

constexpr int kChannelColors[4] = {12, 13, 4, 9};  // channels 1-4, again for 5-8, 9-12, 13-16
constexpr int kAverageColor = 10;
constexpr int kDriveColor = 14;
constexpr Rgb kTransferColor{255, 255, 255};
constexpr double kDriveGridLevel = 200;  // full drive lies at the 200 g grid level
constexpr float kDriveFloor = 0.0001f;
constexpr int kAverageMask = 55, kTransferOutput = 56, kChannelGroup = 109;
constexpr int kAveragedChannels = 8;
constexpr int kTransferItems = 10;  // channels 1-8, the drive, the reference

// A height is computed only at Y step 0 or 1 to 3; at any other step every height holds.
bool HeightsMove(float yStep) { return yStep == 0 || (yStep >= 1 && yStep <= 3); }

// Channels 1-4 and 9-12 are lines, 5-8 and 13-16 dots.
bool DrawnAsLine(int channel) { return (channel - 1) / 4 % 2 == 0; }

}  // namespace

SineScreen::CurvePoint SineScreen::PresentPoint() const {
  const auto& s = ctx_.state;
  CurvePoint p;
  p.frequency = s.run.Frequency;
  for (int k = 1; k <= kSineChannels; ++k) p.response[k - 1] = s.servo.ChannelReadings(k).Smoothed;
  p.drive = s.servo.DriveLevel;
  p.reference = s.servo.ReferenceLevel;
  return p;
}

SineScreen::CurvePoint SineScreen::StoredPoint(int i) const {
  const ResponseHistory& h = ctx_.state.history;
  CurvePoint p;
  p.frequency = h.At(i, 1);
  for (int k = 1; k <= 8; ++k) p.response[k - 1] = h.At(i, k + 1);
  for (int k = 9; k <= kSineChannels; ++k) p.response[k - 1] = h.At(i, k + 4);
  p.drive = h.At(i, 10);
  p.reference = h.At(i, 11);
  return p;
}

void SineScreen::DrawResponsePlot() {
  const CurvePoint present = PresentPoint();
  if (!(present.frequency > 0)) return;
  // After a far frequency step the readings start from nothing: no point is drawn or stored
  // until they are measured again, and the curves then go on from there, not from the old
  // frequency's point.
  if (!ResponsesMeasured(ctx_.state.servo)) {
    pensLifted_ = true;
    return;
  }
  const SineMapping m = MappingFor(plot_, state_, ctx_.Params(kSineYZoom));
  PenPositions segment[2] = {state_.Pens, {}};
  MovePens(present, true, m);
  segment[1] = state_.Pens;
  if (!pensLifted_) DrawCurves(segment, averageDrawn_);
  pensLifted_ = false;
  StoreHistoryPoint();
}

void SineScreen::RedrawResponseCurves() {
  const ResponseHistory& h = ctx_.state.history;
  const int last = std::min<int>(h.StoredPointCount - 1, kHistoryLastPoint);
  if (last < 1) return;
  const SineMapping m = MappingFor(plot_, state_, ctx_.Params(kSineYZoom));
  // The pens of every stored point first, then each curve drawn whole: the same segments as
  // point by point, in far fewer strokes of the picture. The curves begin at the first stored
  // point: nothing joins them to a frequency the test never measured.
  bool average = false;
  for (int i = 1; i <= last; ++i) {
    MovePens(StoredPoint(i), false, m);
    average = average || averageDrawn_;
    track_[static_cast<std::size_t>(i)] = state_.Pens;
  }
  track_[0] = track_[1];
  DrawCurves(std::span(track_).first(static_cast<std::size_t>(last) + 1), average);
}

void SineScreen::MovePens(CurvePoint point, bool live, const SineMapping& m) {
  PenPositions& pens = state_.Pens;
  pens.PenX = static_cast<float>(m.X(point.frequency));
  if (HeightsMove(ctx_.Params(kSineYZoom))) {
    for (int k = 1; k <= kSineChannels; ++k) pens.PenY(k) = static_cast<float>(m.Y(point.response[k - 1]));
    pens.PenDriveY = static_cast<float>(m.Y(kDriveGridLevel * point.drive));
    UpdateTransferRatio(point, live);
    pens.PenTransferY = static_cast<float>(m.Y(state_.TransferRatio));
  }
  averageDrawn_ = ctx_.Params(kAverageMask) > 0 && AverageChannelHeights() > 0;
}

void SineScreen::DrawCurves(std::span<const PenPositions> track, bool average) {
  const auto segments = [&](auto&& stroke) {
    for (std::size_t i = 1; i < track.size(); ++i) stroke(track[i - 1], track[i]);
  };
  const auto lines = [&](float PenPositions::*height, Rgb color) {
    segments([&](const PenPositions& a, const PenPositions& b) { plot_.Line(a.PenX, a.*height, b.PenX, b.*height, color); });
  };
  plot_.SetDrawWidth(2);
  const float group = ctx_.Params(kChannelGroup);
  for (int k = 1; k <= kSineChannels; ++k) {
    if (!ChannelGroupShows(group, k) || !ctx_.forms.Checked(responseItems_[k - 1])) continue;
    const Rgb color = PaletteColor(kChannelColors[(k - 1) % 4]);
    segments([&](const PenPositions& a, const PenPositions& b) {
      if (DrawnAsLine(k)) {
        plot_.Line(a.PenX, a.PenY(k), b.PenX, b.PenY(k), color);
      } else {
        plot_.Point(b.PenX, b.PenY(k), color);
      }
    });
  }
  if (average) lines(&PenPositions::PenAverageY, PaletteColor(kAverageColor));
  if (ctx_.forms.Checked("mnuViewDrive")) lines(&PenPositions::PenDriveY, PaletteColor(kDriveColor));
  if (ctx_.Params(kTransferOutput) > 0) lines(&PenPositions::PenTransferY, kTransferColor);
  plot_.SetDrawWidth(1);
}

void SineScreen::UpdateTransferRatio(CurvePoint& point, bool live) {
  float& drive = ctx_.state.servo.DriveLevel;
  drive = std::max(drive, kDriveFloor);
  if (live) point.drive = drive;
  const auto itemValue = [&](int item) {
    return item < 8 ? point.response[static_cast<std::size_t>(item)] : (item == 8 ? 5 * point.drive : point.reference);
  };
  // A later marked item overrides an earlier one; with none marked the value holds.
  for (int item = 0; item < kTransferItems; ++item) {
    if (ctx_.forms.Checked(transferOutItems_[item])) state_.TransferOutputLevel = itemValue(item);
    if (ctx_.forms.Checked(transferInItems_[item])) state_.TransferInputLevel = itemValue(item);
  }
  const float ratio =
      state_.TransferInputLevel > 0 ? state_.TransferOutputLevel / state_.TransferInputLevel : 1.0f;
  // A ratio that is not a number lies at the floor.
  state_.TransferRatio = std::isnan(ratio) ? 0.01f : std::clamp(ratio, 0.01f, 200.0f);
}

int SineScreen::AverageChannelHeights() {
  float& mask = ctx_.Params(kAverageMask);
  mask = 0;
  float sum = 0;
  int n = 0;
  for (int k = 0; k < kAveragedChannels; ++k) {
    if (!ctx_.forms.Checked(averageItems_[k])) continue;
    ++n;
    mask += static_cast<float>(1 << k);
    sum += state_.Pens.PenY(k + 1);
  }
  if (n > 0) state_.Pens.PenAverageY = sum / static_cast<float>(n);
  return n;
}

void SineScreen::StoreHistoryPoint() {
  ResponseHistory& h = ctx_.state.history;
  const int n = h.StoredPointCount;
  if (n < 0 || n > kHistoryLastPoint) return;
  if (!(h.LastStoredFrequency >= 1)) h.LastStoredFrequency = 1;
  const auto& s = ctx_.state;
  const float f = s.run.Frequency;
  const double r = static_cast<double>(f / h.LastStoredFrequency);
  const float direction = s.run.SweepDirection;
  if (!((direction == 2 && r > 1.01) || (direction == 1 && r < 0.99))) return;
  h.At(n, 1) = f;
  for (int k = 1; k <= 8; ++k) h.At(n, k + 1) = s.servo.ChannelReadings(k).Smoothed;
  h.At(n, 10) = s.servo.DriveLevel;
  h.At(n, 11) = s.servo.ReferenceLevel;
  for (int k = 9; k <= kSineChannels; ++k) h.At(n, k + 4) = s.servo.ChannelReadings(k).Smoothed;
  h.LastStoredFrequency = f;
  h.StoredPointCount = static_cast<std::int16_t>(n + 1);
}

void SineScreen::PrintReport() {
  if (printReport_) printReport_();
}

}  // namespace qor8
