// Fuzz target: the field-data import, raw signed 16-bit ("bin") and wave ("wav") source files,
// resampled into the drive source buffer. The first byte chooses the format, the loop check and
// the source rate of a raw file (a wave file brings its own); the rest is the file. Every
// element of the buffer must stay a 16-bit sample value.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "fuzz/fuzz_support.h"
#include "random/engine/field_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qor8;
  // Source rates as multiples of the scan rate, within and beyond what a fill serves.
  static constexpr float kRatios[] = {1.0f, 0.5f, 2.0f,   0.001f, 19.99f, 0.37f, 1.5f, 3.0f,
                                      0.0f, -1.0f, 20.0f, 1e-30f, 0.999f, 1.001f, 7.3f,
                                      std::numeric_limits<float>::quiet_NaN()};
  static constexpr float kScanRate = 10240.0f;
  const std::uint8_t choice = fuzz::TakeChoiceByte(data, size);
  fuzz::FuzzRig rig;
  RandomContext& ctx = rig.ctx;
  const bool wave = (choice & 1) != 0;
  ctx.state.profile.FieldDataSourceName = fuzz::WriteInput(wave ? "Field.wav" : "Field.bin", data, size);
  rig.forms.SetChecked("Check1", (choice & 2) != 0);
  ctx.board.SampleRate = kScanRate;
  ctx.state.profile.FieldDataRate = kRatios[choice >> 2 & 15] * kScanRate;
  ImportFieldDataSource(ctx);
  const auto& buffer = ctx.state.drive.SourceBuffer;
  for (int i = buffer.Lower(); i <= buffer.Upper(); ++i) {
    const float v = buffer(i);
    fuzz::Require(v >= -32768.0f && v <= 32767.0f);
  }
  return 0;
}
