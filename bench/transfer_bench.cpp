// The transfer room's speed: a Monte Carlo of 10,000 samples on one core (target: under 1 s) and
// on every core, one sample alone (target: no dearer than one 7x7 eigenvalue decomposition, timed
// beside it), the plot of 2,001 points (target: under 50 ms), and one ngspice transient of the
// same network at the step its comparison test uses, for the ratio of the two.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <Eigen/Eigenvalues>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "transfer/transfer.h"

extern char** environ;

namespace corvanel::bench {
namespace {

using transfer::Design;
using transfer::MonteCarloOptions;

Design StartDesign() {
  Design d;
  d.network = {
      10e-9, 45e-6, 3e-3, 200e-12, 3e-3, 30e-3, 15e-12, 0.7905694150420949, 0.7905694150420949};
  d.T = 2.5810817443e-6;
  d.k = 1;
  d.l = 2;
  d.m = 3;
  return d;
}

MonteCarloOptions TenThousand(unsigned threads) {
  MonteCarloOptions options;
  options.tolerancePercent = 5;
  options.samples = 10000;
  options.seed = 1;
  options.threads = threads;
  return options;
}

void BM_TransferMonteCarlo10kOneCore(benchmark::State& state) {
  const Design design = StartDesign();
  for (auto _ : state) {
    benchmark::DoNotOptimize(transfer::MonteCarlo(design, TenThousand(1)).fraction.p50);
  }
}
BENCHMARK(BM_TransferMonteCarlo10kOneCore)->Unit(benchmark::kMillisecond);

void BM_TransferMonteCarlo10kAllCores(benchmark::State& state) {
  const Design design = StartDesign();
  for (auto _ : state) {
    benchmark::DoNotOptimize(transfer::MonteCarlo(design, TenThousand(0)).fraction.p50);
  }
}
BENCHMARK(BM_TransferMonteCarlo10kAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();

// One sample as the Monte Carlo computes it: the draw, the modes and the best transfer.
void OneSample(benchmark::State& state, bool lossy) {
  Design design = StartDesign();
  if (lossy) design.losses = transfer::LossesFromQ(design.network, {60, 120, 120, 180});
  const MonteCarloOptions options = TenThousand(1);
  std::uint64_t index = 0;
  for (auto _ : state) {
    const transfer::Network drawn = transfer::DrawSample(design.network, options, index++);
    benchmark::DoNotOptimize(
        transfer::BestTransfer(transfer::Motion(drawn, design.losses), design.T).fraction);
  }
}
void BM_TransferOneSample(benchmark::State& state) { OneSample(state, false); }
void BM_TransferOneSampleLossy(benchmark::State& state) { OneSample(state, true); }
BENCHMARK(BM_TransferOneSample)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TransferOneSampleLossy)->Unit(benchmark::kMicrosecond);

// The yardstick of one sample: the eigenvalues alone of a general 7x7 matrix, the size of the
// network's state, as a general solver computes them (Hessenberg form, then shifted QR). The
// matrix is seeded, its entries uniform in [-1, 1) with 0, 1, ..., 6 added down the diagonal:
// six real eigenvalues and one complex pair, well apart (condition 39, of its eigenvectors 3.1).
// The solver's storage is made once, so only the decomposition is timed.
Eigen::MatrixXd SeededMatrix7() {
  std::mt19937_64 random(7);
  Eigen::MatrixXd a(7, 7);
  for (Eigen::Index r = 0; r < 7; ++r) {
    for (Eigen::Index c = 0; c < 7; ++c) {
      a(r, c) = static_cast<double>(random() >> 11) * 0x1p-52 - 1;
    }
    a(r, r) += static_cast<double>(r);
  }
  return a;
}

void BM_EigenSolver7x7(benchmark::State& state) {
  const Eigen::MatrixXd a = SeededMatrix7();
  Eigen::EigenSolver<Eigen::MatrixXd> solver(7);
  for (auto _ : state) {
    solver.compute(a, false);
    benchmark::DoNotOptimize(solver.eigenvalues().data());
  }
}
BENCHMARK(BM_EigenSolver7x7)->Unit(benchmark::kMicrosecond);

void BM_TransferPlot2001(benchmark::State& state) {
  const Design design = StartDesign();
  std::size_t bytes = 0;
  for (auto _ : state) bytes = transfer::EnergyPlotSvg(design, 2001).size();
  state.counters["svg_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TransferPlot2001)->Unit(benchmark::kMillisecond);

void BM_TransferCsv2001(benchmark::State& state) {
  const Design design = StartDesign();
  for (auto _ : state) benchmark::DoNotOptimize(transfer::EnergyCsv(design, 2001).size());
}
BENCHMARK(BM_TransferCsv2001)->Unit(benchmark::kMillisecond);

// ngspice -b on the deck of one perturbed sample (transfer::SpiceDeck: to 3T at its own step,
// the deck the comparison test runs), its output written as the test reads it; the process start
// is part of what a simulator run costs. ngspice_over_sample: how many times longer one such run
// takes than the exact best transfer of the same network, timed here too (sample_us).
void BM_TransferNgspiceTransient(benchmark::State& state) {
  const Design design = StartDesign();
  const transfer::Network drawn = transfer::DrawSample(design.network, TenThousand(1), 0);
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / "corvanel-transfer-bench";
  std::filesystem::create_directories(directory);
  Design drawnDesign = design;
  drawnDesign.network = drawn;
  std::ofstream(directory / "run.cir") << transfer::SpiceDeck(drawnDesign);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  char ngspice[] = "ngspice", batch[] = "-b", deck[] = "run.cir";
  char* argv[] = {ngspice, batch, deck, nullptr};
  double simulated = 0;
  std::int64_t runs = 0;
  for (auto _ : state) {
    const auto began = std::chrono::steady_clock::now();
    pid_t child = 0;
    int status = 0;
    if (posix_spawnp(&child, "ngspice", &actions, nullptr, argv, environ) != 0 ||
        waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("ngspice did not run (tools/install-deps cli)");
      break;
    }
    simulated += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    ++runs;
  }
  posix_spawn_file_actions_destroy(&actions);
  if (runs == 0) return;

  // The exact sample, timed over many repetitions of the same network.
  const auto start = std::chrono::steady_clock::now();
  constexpr int kRepetitions = 2000;
  for (int j = 0; j < kRepetitions; ++j) {
    benchmark::DoNotOptimize(transfer::BestTransfer(transfer::Motion(drawn), design.T).fraction);
  }
  const double sample =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
      kRepetitions;
  state.counters["sample_us"] = sample * 1e6;
  state.counters["ngspice_over_sample"] = simulated / static_cast<double>(runs) / sample;
  std::filesystem::remove_all(directory);
}
BENCHMARK(BM_TransferNgspiceTransient)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace corvanel::bench
