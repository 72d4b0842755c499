// Writes into the working folder what Qor8Tam reads at start-up, so that its start-up opens no
// box: "QorFileR.000" holding the built-in defaults and "Qor8Cal.Dat" holding 64 factors of 1.
// Exit status 1 when a file could not be written.
#include <cstdio>
#include <optional>

#include "common/calibration_file.h"
#include "common/profile_record.h"
#include "common/seq_file.h"
#include "common/step_runner.h"
#include "common/testing/fixed_clock.h"
#include "common/testing/scripted_dialogs.h"
#include "common/testing/seeded_random.h"
#include "random/engine/default_profile.h"
#include "random/engine/random_context.h"
#include "random/engine/random_settings.h"
#include "random/engine/testing/random_doubles.h"

int main() {
  using namespace qor8;
  ScriptedDialogs dialogs;
  testing::RecordingRandomForms forms;
  FixedClock clock;
  testing::SeededRandom chance;
  RandomContext ctx(RandomPorts{dialogs, forms, clock, chance});
  SetDefaultParameters(ctx);

  std::optional<SeqWriter> out;
  bool written = RunStep(dialogs, [&](Step& step) {
    step([&] { out.emplace(kDefaultProfileName); });
    WriteProfileRecord(*out, RandomProfileRecord(ctx), step);
    step([&] { out->Commit(); });
  });
  CalibrationArray ones;
  for (int i = CalibrationArray::Lower(); i <= CalibrationArray::Upper(); ++i) ones(i) = 1;
  written = written && SaveCalibrationFactors(ones, CalibrationArray::Lower(), dialogs);
  if (!written || !dialogs.messages.empty()) {
    std::fprintf(stderr, "startup_files: could not write the start-up files\n");
    return 1;
  }
  return 0;
}
