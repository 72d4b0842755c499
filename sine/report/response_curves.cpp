#include "sine/report/response_curves.h"

#include <algorithm>

#include "common/checked.h"

namespace qor8 {
namespace {

constexpr int kChannelColors[] = {12, 13, 4, 9};
constexpr int kDriveSeries = 10;
constexpr int kReferenceSeries = 11;
constexpr float kLowestReference = 0.0001f;

// The history value a "Transfer Function" item stands for: channels 1 to 8, five times the
// drive, the reference.
float TransferSource(const ResponseHistory& h, int item, int p) {
  if (item <= 7) return h.At(p, item + 2);
  if (item == 8) return 5 * h.At(p, kDriveSeries);
  return h.At(p, kReferenceSeries);
}

void TakeCheckedSource(const ResponseHistory& h, const Forms& forms, const char* list, int p, float& level) {
  for (int i = 0; i <= 9; ++i) {
    if (forms.Checked(ItemName(list, i))) level = TransferSource(h, i, p);
  }
}

}  // namespace

CurveStyle ChannelCurve(int channel) {
  CurveStyle c;
  c.series = channel <= 8 ? channel + 1 : channel + 4;
  c.color = kChannelColors[(channel - 1) % 4];
  c.dots = (channel - 1) % 8 >= 4;
  c.above0 = 0.01f;
  c.above = 0.1f;
  return c;
}

CurveStyle AverageCurve() { return CurveStyle{0, 10, false, 0.1, 0.1, 100, 10, false}; }

CurveStyle DriveCurve() { return CurveStyle{kDriveSeries, 14, false, 0.0001f, 0.0001f, 20000, 2000, false}; }

CurveStyle TransferCurve() { return CurveStyle{0, 10, false, 0, 0, 100, 10, true}; }

int LastPrintedPoint(const ResponseHistory& history) {
  return std::clamp(history.StoredPointCount - 1, 0, kHistoryLastPoint);
}

float CurvePointX(std::int16_t W, float xScale, float f) {
  float x = 0.15f * W;
  if (f > 1) x = static_cast<float>((xScale * 0.75 * CheckedLog(f) + 0.15) * W);
  if (x > 0.9 * W) x = static_cast<float>(0.9 * W);
  return x;
}

double CurvePointY(std::int16_t H, float yScale, float yStep, const CurveStyle& curve, double v) {
  double y = 0;
  if (yStep == 0 || (yStep >= 1 && yStep <= 3)) {
    const double above = yStep == 0 ? curve.above0 : curve.above;
    const double m = yStep == 0 ? curve.m0 : curve.m;
    if (curve.alwaysPasses || v > above) {
      y = (0.7 - yScale * 0.6 * CheckedLog(m * v)) * H;
    } else {
      y = 0.7 * H;
    }
  }
  if (y < 0.1 * H) y = 0.1 * H;
  return y;
}

float PointAverage(const ResponseHistory& history, const Forms& forms, int p) {
  int count = 0;
  float sum = 0;
  for (int i = 0; i <= 7; ++i) {
    if (!forms.Checked(ItemName("mnuViewAveResponse", i))) continue;
    ++count;
    sum += history.At(p, i + 2);
  }
  return count > 0 ? sum / static_cast<float>(count) : 0.0f;
}

float PointTransfer(ResponseHistory& history, const Forms& forms, SineDisplayState& view, int p) {
  float& reference = history.At(p, kReferenceSeries);
  if (reference < kLowestReference) reference = kLowestReference;
  TakeCheckedSource(history, forms, "mnuViewTransferOut", p, view.TransferOutputLevel);
  TakeCheckedSource(history, forms, "mnuViewTransferIn", p, view.TransferInputLevel);
  float ratio = 1;
  if (view.TransferInputLevel > 0) ratio = view.TransferOutputLevel / view.TransferInputLevel;
  view.TransferRatio = std::clamp(ratio, 0.01f, 200.0f);
  return view.TransferRatio;
}

}  // namespace qor8
