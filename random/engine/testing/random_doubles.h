#pragma once
// Doubles of the random controller's ports that need no test framework, for tests, benchmarks
// and fuzz targets alike: a recording main window and a seeded source of chance.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/testing/recording_forms.h"
#include "common/testing/recording_surface.h"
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

// A fixed-seed linear congruential generator: every run synthesises the same drive, with a
// period far longer than any drive source.
class SeededRandom : public RandomSource {
 public:
  float Next() override {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<float>((state_ >> 40) & 0xFFFFFF) / 16777216.0f;
  }

 private:
  std::uint64_t state_ = 1;
};

}  // namespace qor8::testing
