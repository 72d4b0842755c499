#pragma once
// Doubles of the random controller's ports that need no test framework, for tests, benchmarks
// and fuzz targets alike: a recording main window (the seeded source of chance is common).

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/testing/recording_forms.h"
#include "common/testing/recording_surface.h"
#include "common/testing/seeded_random.h"
#include "random/engine/random_ports.h"

namespace qor8::testing {

class RecordingRandomForms : public RandomForms, public RecordingForms {
 public:
  void ShowActiveChannelMenus() override { ++calls["ShowActiveChannelMenus"]; }
  void SetEditionCaption() override { ++calls["SetEditionCaption"]; }
  void SyncDemoMenu() override { ++calls["SyncDemoMenu"]; }
  void ShowSettingsInMenus() override { ++calls["ShowSettingsInMenus"]; }
  void StepDisplayChannel() override { ++calls["StepDisplayChannel"]; }
  void ShowMainWindow() override { ++calls["ShowMainWindow"]; }
  Surface& Plot() override { return plot; }
  Surface& FormSurface() override { return formSurface; }
  // Writes a small stand-in file, so tests can see it was saved; `failSave` raises 75.
  void SavePlotPicture(const std::string& path) override;

  int Calls(const std::string& procedure) const {
    const auto found = calls.find(procedure);
    return found == calls.end() ? 0 : found->second;
  }

  std::map<std::string, int> calls;
  std::vector<std::string> savedPictures;
  bool failSave = false;
  RecordingSurface plot{9000, 5000};
  RecordingSurface formSurface{9480, 6210};
};

}  // namespace qor8::testing
