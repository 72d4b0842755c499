#pragma once
// The three controllers side by side on one set of scripted boxes, in one working folder, with
// doubles of their pictures and exports that write (and read) their files as the programs do.

#include <gtest/gtest.h>

#include <string>

#include "board/board_test_support.h"
#include "common/report_commands.h"
#include "common/seq_file.h"
#include "common/testing/fixed_clock.h"
#include "common/testing/scripted_dialogs.h"
#include "common/testing/seeded_random.h"
#include "common/whole_file.h"
#include "random/engine/channel_spectra.h"
#include "random/engine/random_context.h"
#include "random/engine/random_settings.h"
#include "random/engine/spectral_lines.h"
#include "random/engine/testing/random_doubles.h"
#include "random/engine/testing/random_test_support.h"
#include "shock/engine/pulse_synthesis.h"
#include "shock/engine/shock_context.h"
#include "shock/engine/testing/shock_doubles.h"
#include "sine/engine/sine_context.h"
#include "sine/engine/testing/sine_doubles.h"

namespace qor8::testing {

// The picture and export doubles below write their file under the name the program holds, as
// the program's own writers do (whole, through WholeFile), so that a test sees what was replaced
// and a name that cannot be written fails as it does for them.
inline void WritePictureFile(const std::string& name) { WriteWholeFile(name, "BM"); }
inline void WriteExportFile(const std::string& name) { WriteWholeFile(name, "DATA"); }

// A report picture that writes and reads its file as the window's does: a missing file fails.
class WritingPicture : public PlotPicture {
 public:
  void SavePicture(const std::string& path) override { WritePictureFile(path); }
  void LoadPicture(const std::string& path) override { SeqReader reader(path); }
};

class WritingRandomForms : public testing::RecordingRandomForms {
 public:
  void SavePlotPicture(const std::string& path) override {
    WritePictureFile(path);
    savedPictures.push_back(path);
  }
};

// The random export refuses, as the program's does, when no average was taken.
class WritingRandomView : public testing::RecordingDisplayAndReport {
 public:
  WritingRandomView(const SpectraAndAverages& spectra, const std::string& exportName)
      : spectra_(spectra), exportName_(exportName) {}
  void ExportTestData() override {
    RecordingDisplayAndReport::ExportTestData();
    if (!TestDataTaken(spectra_)) throw RunTimeError(kErrDivisionByZero, kNoTestDataText);
    WriteExportFile(exportName_);
  }

 private:
  const SpectraAndAverages& spectra_;
  const std::string& exportName_;
};

class WritingShockForms : public testing::RecordingShockForms {
 public:
  void SavePlotPicture(const std::string& path) override {
    RecordingShockForms::SavePlotPicture(path);
    WritePictureFile(path);
  }
};

class WritingSineView : public testing::RecordingSineView {
 public:
  void SavePlotPicture(const std::string& path) override {
    calls.push_back("SavePlotPicture " + path);
    WritePictureFile(path);
  }
};

class WritingShockReport : public testing::RecordingShockReport {
 public:
  explicit WritingShockReport(const std::string& exportName) : exportName_(exportName) {}
  void ExportTestData() override {
    RecordingShockReport::ExportTestData();
    WriteExportFile(exportName_);
  }

 private:
  const std::string& exportName_;
};

// The three controllers side by side on one set of boxes, in one working folder.
class ThreeControllers : public ::testing::Test, public WorkFolder {
 public:
  ThreeControllers() {
    random.Attach(static_cast<RandomDisplay&>(randomView));
    random.Attach(static_cast<RandomReport&>(randomView));
    SetDefaultParameters(random);
    ApplySpectralLines(random.state.spectra, random.Params);
    shock.Attach(shockDisplay);
    shock.Attach(shockReport);
    // The reference pulse the start-up builds before any run can start (here from the empty
    // settings, each held within its range: a half-sine).
    GenerateShockPulse(shock.state.tables, shock.Params);
    sine.Attach(static_cast<SineDisplay&>(sineView));
    sine.MailboxPath = Folder() + "/QorControl.dat";
  }

  ScriptedDialogs dialogs;
  FixedClock clock;
  WritingRandomForms randomForms;
  ScriptedRandom chance{{0.5f}};
  RandomContext random{RandomPorts{dialogs, randomForms, clock, chance}};
  WritingRandomView randomView{random.state.spectra, random.state.profile.ExportFileName};
  WritingShockForms shockForms;
  testing::SeededRandom shockChance;
  ShockContext shock{ShockPorts{dialogs, shockForms, clock, shockChance}};
  testing::RecordingShockDisplay shockDisplay{shock};
  WritingShockReport shockReport{shock.state.run.ExportFileName};
  WritingSineView sineView;
  SineContext sine{SinePorts{dialogs, sineView, clock}};
  WritingPicture picture;
};

}  // namespace qor8::testing
