#pragma once
// Shared pieces of the fuzz targets: a private scratch folder for readers that take a file
// name, and a random context whose ports are recording doubles (no display, no card).

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/testing/fixed_clock.h"
#include "common/testing/recording_forms.h"
#include "common/testing/recording_surface.h"
#include "common/testing/scripted_dialogs.h"
#include "random/engine/random_context.h"

namespace qor8::fuzz {

// Makes a private folder under $TMPDIR (once per process) and returns its path.
const std::string& ScratchFolder();

// Makes the scratch folder the working folder while it lives, for readers that open a file by
// bare name. (libFuzzer keeps relative corpus paths, so the working folder is given back.)
class InScratchFolder {
 public:
  InScratchFolder();
  ~InScratchFolder();
  InScratchFolder(const InScratchFolder&) = delete;
  InScratchFolder& operator=(const InScratchFolder&) = delete;

 private:
  std::string previous_;
};

// Writes `size` bytes to `name` in the scratch folder and returns the full path.
std::string WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size);

// Takes the first byte of the input as the target's choices; 0 when the input is empty.
std::uint8_t TakeChoiceByte(const std::uint8_t*& data, std::size_t& size);

class FuzzForms : public RandomForms, public RecordingForms {
 public:
  void ShowActiveChannelMenus() override {}
  void SetEditionCaption() override {}
  void SyncDemoMenu() override {}
  void ShowSettingsInMenus() override {}
  void StepDisplayChannel() override {}
  void ShowMainWindow() override {}
  Surface& Plot() override { return plot; }
  Surface& FormSurface() override { return plot; }
  void SavePlotPicture(const std::string&) override {}
  RecordingSurface plot{9000, 5000};
};

// A whole random context on the no-hardware path, its boxes answered as the operator who
// backs out (see ScriptedDialogs).
struct FuzzRig {
  FuzzRig();

  ScriptedDialogs dialogs;
  FuzzForms forms;
  FixedClock clock;
  ScriptedRandom random{{0.25f, 0.75f, 0.5f}};
  RandomContext ctx{RandomPorts{dialogs, forms, clock, random}};
};

}  // namespace qor8::fuzz
