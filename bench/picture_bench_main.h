#pragma once
// The main of a benchmark that draws on a Qt picture box offscreen: with QOR8_PLOT_PNG=<file>
// it saves one picture there instead of running the benchmarks.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

namespace qor8 {

inline int PictureBenchMain(int argc, char** argv, int (*savePicture)(const char* path)) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  if (const char* png = std::getenv("QOR8_PLOT_PNG")) return savePicture(png);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace qor8
