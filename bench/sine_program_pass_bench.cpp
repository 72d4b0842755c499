// One whole pass of Qor8Jov as the program runs it at its worst case: the real window
// (offscreen), the live plot on its picture box, the status panel rewritten every pass
// (Params(99) = 1) and, on pass 6 of every ten, the live-plot segment and history point; 16
// channels on the two simulated cards, servo on and the sweep running, 100 ms pass interval,
// Software Remote Control on (the mailbox read and cleared every pass) and every curve the View
// menu offers: Ch#1 to Ch#16 Response, the average of channels 1-8, the drive and a transfer
// function. Each iteration is one pass and the events it leaves (the window shows what it
// drew). Reported: mean time per pass and its share of the interval, the mean of the slowest
// pass of the ten (the live-plot pass) and its share, the slowest single pass seen in the
// thread's CPU time (what the pass costs) and in wall time (which a busy machine's other
// processes lengthen), and the allocations (malloc) per pass.

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <memory>

#include "bench/allocation_counter.h"
#include "bench/sim_cards.h"
#include "common/testing/fixed_clock.h"
#include "common/testing/scripted_dialogs.h"
#include "sine/engine/control_loop.h"
#include "sine/engine/hardware.h"
#include "sine/engine/run_commands.h"
#include "sine/engine/sine_context.h"
#include "sine/engine/sine_settings.h"
#include "sine/ui/frm_jov.h"
#include "sine/ui/pass_scheduler.h"
#include "sine/ui/settings_menus.h"
#include "sine/ui/sine_program.h"

namespace {

using namespace qor8;
using Steady = std::chrono::steady_clock;
constexpr double kIntervalSeconds = 0.100;

struct RunningProgram {
  ScriptedDialogs dialogs;
  FixedClock clock;
  std::unique_ptr<SineProgram> program;
  std::string error;

  RunningProgram() {
    const auto folder = std::filesystem::temp_directory_path() / "qor8_sine_program_bench";
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    bench::UseTwoSimulatedCards();
    const auto mailbox = folder / "QorControl.dat";
    std::ofstream(mailbox, std::ios::binary) << "0\r\n\"\"\r\n";
    setenv("QOR8_MAILBOX", mailbox.c_str(), 1);
    program = std::make_unique<SineProgram>(dialogs, clock);
    program->Window().resize(1600, 1000);
    program->Window().show();
    program->RunStartUp();
    program->Scheduler().Stop();  // the benchmark runs the passes itself

    SineContext& ctx = program->Context();
    SystemActiveChannelsClick(ctx, 16);
    StartHardware(ctx);
    ctx.Params(kSinePassRate) = 10;
    ctx.Params(kSineSlaveAddress) = 1;  // the status panel every pass
    ctx.Params(5) = 1000;               // no end of test while measuring
    ctx.Params(kSineSoftwareRemote) = 1;
    // The curves, chosen through the View menu as the operator does.
    Choose("mnuViewChannelsAll");
    for (int k = 0; k < 16; ++k) Choose(ItemName("mnuViewResponse", k));
    for (int k = 0; k < 8; ++k) Choose(ItemName("mnuViewAveResponse", k));
    Choose("mnuViewDrive");
    Choose("mnuViewTransferOut(0)");
    Choose("mnuViewTransferIn(8)");
    ServoOn(ctx);
    SweepRun(ctx);
    for (int i = 0; i < 20; ++i) Pass();

    int curves = 0, averaged = 0;
    for (int k = 0; k < 16; ++k) curves += Checked(ItemName("mnuViewResponse", k)) ? 1 : 0;
    for (int k = 0; k < 8; ++k) averaged += Checked(ItemName("mnuViewAveResponse", k)) ? 1 : 0;
    std::printf(
        "sine pass: %d channels on %d cards, %d ms interval, mailbox %s, %d channel curves (group %g), average of %d, "
        "drive %s, transfer %g/%g; servo %s, sweep %s, demo %s\n",
        ctx.board.SlaveBoardFlag == 1 && ctx.board.EightChannelFlag == 1 ? 16 : (ctx.board.EightChannelFlag == 1 ? 8 : 4),
        ctx.board.SlaveBoardFlag == 1 ? 2 : 1, PassIntervalMs(ctx.Params),
        ctx.Params(kSineSoftwareRemote) == 1 ? "on" : "off", curves, ctx.Params(kSineChannelGroup), averaged,
        Checked("mnuViewDrive") ? "on" : "off", ctx.Params(kSineTransferOutput), ctx.Params(57),
        ctx.state.run.ServoRunning == 1 ? "on" : "off", ctx.state.run.SweepRunning == 1 ? "running" : "held",
        ctx.state.run.DemoMode == 1 ? "on" : "off");
    if (ctx.state.run.DemoMode != 0.0f || ctx.board.SlaveBoardFlag != 1 || ctx.board.EightChannelFlag != 1) {
      error = "the two simulated cards did not open";
    } else if (curves != 16 || averaged != 8 || !Checked("mnuViewDrive") || ctx.Params(kSineTransferOutput) <= 0) {
      error = "not every curve shown";
    } else if (ctx.state.run.ServoRunning != 1 || ctx.state.run.SweepRunning != 1) {
      error = "the sweep is not running";
    } else if (ctx.Params(kSineSoftwareRemote) != 1 || ctx.MailboxPath != mailbox.string()) {
      error = "the mailbox is not polled";
    }
  }

  bool Checked(const std::string& item) { return program->Window().Checked(item); }
  // A View item checked through its menu command.
  void Choose(const std::string& item) {
    if (Checked(item)) return;
    if (auto* action = program->Window().findChild<QAction*>(QString::fromStdString(item))) action->trigger();
  }

  struct PassTimes {
    double wall, cpu;  // seconds
  };
  static double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }
  PassTimes Pass() {
    SineContext& ctx = program->Context();
    const auto start = Steady::now();
    const double cpuStart = ThreadCpuSeconds();
    RunControlPass(ctx);
    QCoreApplication::processEvents();
    const double cpu = ThreadCpuSeconds() - cpuStart;
    const double seconds = std::chrono::duration<double>(Steady::now() - start).count();
    clock.Advance(static_cast<std::uint32_t>(PassWaitMs(ctx)));
    return {seconds, cpu};
  }
};

// Made before the benchmarks run and kept for the process, as the cards are.
RunningProgram* g_rig = nullptr;

void BM_SineProgramPass(benchmark::State& state) {
  RunningProgram& rig = *g_rig;
  SineContext& ctx = rig.program->Context();
  if (!rig.error.empty()) {
    state.SkipWithError(rig.error.c_str());
    return;
  }
  double total = 0, slowest = 0, slowestCpu = 0;
  long passes = 0;
  // The mean of each pass of the ten (by the pass counter after it): the live-plot pass apart.
  std::array<double, 20> byCounter{};
  std::array<long, 20> countByCounter{};
  const long mallocsBefore = bench::MallocCount();
  for (auto _ : state) {
    const auto [seconds, cpu] = rig.Pass();
    total += seconds;
    slowest = std::max(slowest, seconds);
    slowestCpu = std::max(slowestCpu, cpu);
    ++passes;
    const auto k = static_cast<std::size_t>(ctx.state.run.PassCounter) % byCounter.size();
    byCounter[k] += seconds;
    ++countByCounter[k];
  }
  const double mallocs = static_cast<double>(bench::MallocCount() - mallocsBefore);
  state.counters["mallocs_per_pass"] = passes > 0 ? mallocs / static_cast<double>(passes) : 0.0;
  double slowestKind = 0;
  for (std::size_t k = 0; k < byCounter.size(); ++k) {
    if (countByCounter[k] > 0) slowestKind = std::max(slowestKind, byCounter[k] / static_cast<double>(countByCounter[k]));
  }
  state.counters["live_plot_pass_ms"] = slowestKind * 1000.0;
  state.counters["live_plot_share_pct"] = slowestKind / kIntervalSeconds * 100.0;
  state.counters["pass_ms"] = passes > 0 ? total / passes * 1000.0 : 0.0;
  state.counters["share_of_interval_pct"] = passes > 0 ? total / passes / kIntervalSeconds * 100.0 : 0.0;
  state.counters["slowest_pass_ms"] = slowestCpu * 1000.0;
  state.counters["slowest_share_pct"] = slowestCpu / kIntervalSeconds * 100.0;
  state.counters["slowest_wall_ms"] = slowest * 1000.0;
  state.counters["servo_on"] = ctx.state.run.ServoRunning;
  state.counters["frequency_hz"] = ctx.state.run.Frequency;
}
BENCHMARK(BM_SineProgramPass)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  g_rig = new RunningProgram;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!g_rig->error.empty()) {
    std::fprintf(stderr, "sine_program_pass_bench: %s\n", g_rig->error.c_str());
    return 1;
  }
  return 0;
}
