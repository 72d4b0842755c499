// Fuzz target: the stored equalization curve that field-data replication lays over the drive
// spectrum (read by BuildReferenceSpectrum from `EqualFileName`). The first byte chooses the
// lines setting; the rest is the file. Whatever the file holds, the drive spectrum and the
// drive filter's taps built from it must stay finite: they make the signal sent to the card.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "random/engine/control_pass.h"
#include "random/engine/reference_spectrum.h"
#include "random/engine/spectral_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qor8;
  const std::uint8_t choice = fuzz::TakeChoiceByte(data, size);
  fuzz::FuzzRig rig;
  RandomContext& ctx = rig.ctx;
  ctx.state.profile.EqualFileName = fuzz::WriteInput("Qor8Eq.Dat", data, size);
  ctx.Params(68) = static_cast<float>(choice & 3);
  ApplySpectralLines(ctx.state.spectra, ctx.Params);
  // A full-level test runs: only the overlay is rebuilt, from the curve alone.
  ctx.state.run.FullTestFlag = 1;
  ctx.state.run.Running = 1;
  rig.forms.SetChecked("mnuTestControlFDR", true);
  BuildReferenceSpectrum(ctx);
  const auto& drive = ctx.state.spectra.DriveSpectrum;
  for (int i = drive.Lower(); i <= drive.Upper(); ++i) {
    fuzz::Require(std::isfinite(drive(i)));
  }
  BuildDriveImpulseResponse(ctx);
  const auto& taps = ctx.state.drive.DriveImpulseResponse;
  for (int k = 0; k < ctx.state.spectra.SpectrumLength; ++k) {
    fuzz::Require(std::isfinite(taps(k)));
  }
  return 0;
}
