#include "random/report/average_transfer_curves.h"

#include <string>

namespace qor8 {
namespace {

constexpr int kAverageColor = 10;  // light green

// The value of a transfer source at line i: 1-8 a channel's three-line sum over its count,
// 9 the drive, 10 the test profile. Any other selector (0 is "none chosen") gives 0, so a
// missing input draws the ratio 1 instead of a ratio to a value left from another line.
float TransferSource(const PrintPass& pass, float selector, int i) {
  const SpectraAndAverages& s = pass.ctx.state.spectra;
  for (int k = 1; k <= 8; ++k) {
    if (selector == static_cast<float>(k)) {
      return static_cast<float>(pass.PerAverage(pass.ThreeLineSum(k, i), k));
    }
  }
  if (selector == 9.0f) return static_cast<float>(0.2 * pass.view.SmoothedDrive);
  if (selector == 10.0f) {
    const LineArray& r = s.ReferenceSpectrum;
    return static_cast<float>(0.014 * (static_cast<double>(r(i - 1)) + r(i) + r(i + 1)));
  }
  return 0.0f;
}

}  // namespace

float AverageResponseValue(PrintPass& pass, int i) {
  const float scale = pass.ctx.state.display.SpectrumScale;
  float v = 0;
  int n = 0;
  for (int k = 1; k <= 8; ++k) {
    if (!pass.ctx.forms.Checked(ItemName("mnuViewAveResponse", k - 1))) continue;
    ++n;
    v = static_cast<float>(v + pass.PerAverage(scale * 0.25 * pass.ThreeLineSum(k, i), k));
  }
  if (n > 0) v = static_cast<float>(static_cast<double>(v) / n);
  return v;
}

float TransferValue(PrintPass& pass, int i) {
  RandomDisplayState& view = pass.view;
  const LineArray& d = pass.ctx.state.spectra.DriveSpectrum;
  const double sum = static_cast<double>(d(i - 1)) + d(i) + d(i + 1);
  view.SmoothedDrive = static_cast<float>(0.33 * sum / (1 + 0.007 * i));
  if (view.SmoothedDrive < 0.01f) view.SmoothedDrive = 0.01f;
  view.TransferNumerator = TransferSource(pass, pass.ctx.Params(56), i);
  view.TransferDenominator = TransferSource(pass, pass.ctx.Params(57), i);
  if (!(view.TransferDenominator > 0)) return 1.0f;
  return static_cast<float>(pass.ctx.state.display.SpectrumScale *
                            static_cast<double>(view.TransferNumerator) /
                            view.TransferDenominator);
}

void PrintAverageResponseCurve(PrintPass& pass) {
  const Rgb color = PrintColor(pass.ctx, kAverageColor);
  pass.StartCurve();
  pass.TraceLines(color, 1.0f, [&](int i) { return AverageResponseValue(pass, i); });
}

void PrintTransferCurve(PrintPass& pass) {
  pass.StartCurve();
  pass.TraceLines(PaletteColor(0), 0.1f, [&](int i) { return TransferValue(pass, i); });
}

}  // namespace qor8
