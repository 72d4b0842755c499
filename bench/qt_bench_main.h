#pragma once
// The main of a benchmark that draws on a Qt picture box offscreen: with QOR8_PLOT_PNG=<file>
// it saves one drawing there to look at instead of timing.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

namespace qor8::bench {

inline int RunPictureBenchmarks(int argc, char** argv, int (*saveLookPicture)(const char* path)) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  if (const char* png = std::getenv("QOR8_PLOT_PNG")) return saveLookPicture(png);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace qor8::bench
