// ForwardFFT at the random controller's transform lengths (512 to 4096 points) against
// FFTW's single-precision complex transform of the same size. FFTW's plan is made once
// per size with FFTW_MEASURE, outside the timed loop. Both sides are refilled with the
// same noise before each run and only the transform is timed (manual time), so the
// refill does not count; our figure includes the wrapper's copies through the work array.
// The interleaved run times ours and FFTW's alternately on the same data in one loop, so
// a busy machine slows both alike: its ratio counter is the figure to compare.

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <chrono>
#include <random>
#include <vector>

#include "common/fft.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::vector<float> Noise(std::size_t count) {
  std::mt19937 gen(1);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  std::vector<float> v(count);
  for (float& x : v) x = u(gen);
  return v;
}

void BM_ForwardFFT(benchmark::State& state) {
  const int nn = static_cast<int>(state.range(0));
  const std::vector<float> source = Noise(2 * static_cast<std::size_t>(nn));
  std::vector<float> re(nn + 1), im(nn + 1), work(2 * nn + 1);
  for (auto _ : state) {
    for (int i = 1; i <= nn; ++i) {
      re[i] = source[2 * (i - 1)];
      im[i] = source[2 * (i - 1) + 1];
    }
    const auto start = Clock::now();
    qor8::ForwardFFT(re, im, nn, work);
    state.SetIterationTime(Seconds(start));
    benchmark::DoNotOptimize(re.data());
    benchmark::DoNotOptimize(im.data());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Fftwf(benchmark::State& state) {
  const int nn = static_cast<int>(state.range(0));
  const std::vector<float> source = Noise(2 * static_cast<std::size_t>(nn));
  auto* data = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * nn));
  // FFTW_BACKWARD is the positive exponent, as our forward transform.
  fftwf_plan plan = fftwf_plan_dft_1d(nn, data, data, FFTW_BACKWARD, FFTW_MEASURE);
  for (auto _ : state) {
    for (int i = 0; i < nn; ++i) {
      data[i][0] = source[2 * i];
      data[i][1] = source[2 * i + 1];
    }
    const auto start = Clock::now();
    fftwf_execute(plan);
    state.SetIterationTime(Seconds(start));
    benchmark::DoNotOptimize(data);
  }
  fftwf_destroy_plan(plan);
  fftwf_free(data);
  state.SetItemsProcessed(state.iterations());
}

void BM_InterleavedWithFftwf(benchmark::State& state) {
  const int nn = static_cast<int>(state.range(0));
  const std::vector<float> source = Noise(2 * static_cast<std::size_t>(nn));
  std::vector<float> re(nn + 1), im(nn + 1), work(2 * nn + 1);
  auto* data = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * nn));
  fftwf_plan plan = fftwf_plan_dft_1d(nn, data, data, FFTW_BACKWARD, FFTW_MEASURE);
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    for (int i = 1; i <= nn; ++i) {
      re[i] = source[2 * (i - 1)];
      im[i] = source[2 * (i - 1) + 1];
      data[i - 1][0] = re[i];
      data[i - 1][1] = im[i];
    }
    auto start = Clock::now();
    qor8::ForwardFFT(re, im, nn, work);
    const double oursNow = Seconds(start);
    start = Clock::now();
    fftwf_execute(plan);
    theirs += Seconds(start);
    ours += oursNow;
    state.SetIterationTime(oursNow);
    benchmark::DoNotOptimize(re.data());
    benchmark::DoNotOptimize(data);
  }
  fftwf_destroy_plan(plan);
  fftwf_free(data);
  const double runs = static_cast<double>(state.iterations());
  state.counters["ours_us"] = ours / runs * 1e6;
  state.counters["fftwf_us"] = theirs / runs * 1e6;
  state.counters["times_fftwf"] = theirs > 0 ? ours / theirs : 0;
}

BENCHMARK(BM_InterleavedWithFftwf)->RangeMultiplier(2)->Range(512, 4096)->UseManualTime()->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ForwardFFT)->RangeMultiplier(2)->Range(512, 4096)->UseManualTime();
BENCHMARK(BM_Fftwf)->RangeMultiplier(2)->Range(512, 4096)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
