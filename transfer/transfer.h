#pragma once

// The energy transfer of the built network in time: how much of the energy of Ca reaches Cc, when,
// and how that answer moves with the parts' tolerances, their measured values and their losses.
//
// The network: pri (Ca || La), mid (Lb1 || Cb || Lb2), sec (Lc || Cc); La couples to Lb1 with
// M12 = k12 sqrt(La Lb1), Lb2 to Lc with M23 = k23 sqrt(Lb2 Lc). Each coil may carry a series
// resistance. The state is the three capacitor voltages v and the four coil currents i (each
// flowing from its node through the coil to ground):
//   L di/dt = A v - R i,      C dv/dt = -A' i,
// with A the 4x3 incidence of coils on nodes, L the coils' inductance matrix, R = diag of the
// series resistances (Kirchhoff's laws; any circuit text, e.g. Desoer and Kuh, Basic Circuit
// Theory, 1969, ch. 12).
//
// Two exact solutions of that linear system, both in energy-normalised coordinates
// y = (C^1/2 v, U i) with L = U'U (Cholesky), where the energy is |y|^2 / 2:
//   lossless  dy/dt = [[0, -B'], [B, 0]] y with B = U^-T A C^-1/2. The singular value
//             decomposition B = P S Q' gives the real normal modes: omega_j = S_jj (the same as
//             G x = omega^2 C x with G = A' L^-1 A) and a fourth direction of P, the null space
//             of B', in which the current circulating in the loop Lb1-Lb2 stays constant: the
//             mode at zero frequency. Each mode turns its pair of coordinates by omega_j t.
//   lossy     dy/dt = [[0, -B'], [B, -D]] y with D = U^-T R U^-1, symmetric and positive
//             semidefinite, so d|y|^2/dt = -2 y_i' D y_i <= 0 exactly. Its complex
//             eigen-decomposition (Eigen::EigenSolver, real Schur form then back substitution)
//             gives y(t) = sum_j Re(w_j e^(lambda_j t)); the loop mode becomes a real decay.
// Both are written as sums of terms e^(alpha t) (c cos(beta t) + s sin(beta t)), so any time
// costs a handful of exponentials and cosines: no step, no accumulated error.
//
// The tanks' shares of the energy: the coils' magnetic energy i'L i / 2 is split coil by coil as
// i_k lambda_k / 2, lambda = L i each coil's flux linkage. That is half of each mutual term
// M i_a i_b to either coil, so
//   primary   = Ca va^2/2 + La ia^2/2 + M12 ia ib1/2
//   middle    = Cb vb^2/2 + Lb1 ib1^2/2 + Lb2 ib2^2/2 + M12 ia ib1/2 + M23 ib2 ic/2
//   secondary = Cc vc^2/2 + Lc ic^2/2 + M23 ib2 ic/2
// and the three add up to the total exactly. A tank's share may dip below zero for a moment when
// its coil's current opposes the flux another coil drives through it.
//
// Every quantity is SI: farads, henries, ohms, seconds, hertz, volts; energies are fractions of
// the initial energy (Ca at 1 V and everything else at rest unless another start is given).
// Bad input throws std::invalid_argument with a message that names the value.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvanel::transfer {

// The nine values of the built network.
struct Network {
  double Ca = 0, La = 0, Lb1 = 0, Cb = 0, Lb2 = 0, Lc = 0, Cc = 0;  // F and H
  double k12 = 0, k23 = 0;                                          // in [0, 1)
};

// Series resistance of each coil, in ohms; all zero is the lossless network.
struct Losses {
  double Ra = 0, Rb1 = 0, Rb2 = 0, Rc = 0;
  bool None() const { return Ra == 0 && Rb1 == 0 && Rb2 == 0 && Rc == 0; }
};

// The design as built: its transfer time T (the moment the energy should stand in Cc) and its
// multipliers, which only label the plot.
struct Design {
  Network network;
  Losses losses;
  double T = 0;  // s
  int k = 0, l = 0, m = 0;
};

// The nine values by name, for tables and for replacing one of them.
enum class Quantity { Ca, La, Lb1, Cb, Lb2, Lc, Cc, k12, k23 };
inline constexpr std::array<Quantity, 9> kQuantities = {Quantity::Ca, Quantity::La,  Quantity::Lb1,
                                                        Quantity::Cb, Quantity::Lb2, Quantity::Lc,
                                                        Quantity::Cc, Quantity::k12, Quantity::k23};
const char* Name(Quantity quantity);  // "Ca", ..., "k23"
double& Value(Network& network, Quantity quantity);
double Value(const Network& network, Quantity quantity);

// Each way the values fail to be a circuit, "; " between them, empty for a circuit: every value
// must be positive and finite and both couplings lie in [0, 1). The design never makes a negative
// coupling (it is a square root), and one would only turn a winding round.
//   start design                  -> ""
//   Cb = -2e-10, k12 = 1          -> "Cb = -2e-10 F is not positive and finite; k12 = 1 is not
//                                     below 1"
//   k23 = -0.5                    -> "k23 = -0.5 is negative or not a number"
std::string NetworkFaults(const Network& network);

// Throws std::invalid_argument("not a circuit: " + the faults) unless NetworkFaults finds none.
void CheckNetwork(const Network& network);

// Throws std::invalid_argument("bad losses: " + each fault) unless every resistance is zero or
// positive and finite.
void CheckLosses(const Losses& losses);

// Capacitor voltages (Ca, Cb, Cc) in volts and coil currents (La, Lb1, Lb2, Lc) in amperes.
struct State {
  std::array<double, 3> v{};
  std::array<double, 4> i{};
};

// The start of every transfer: Ca at 1 V, everything else at rest.
inline State ChargedCa() { return State{{1, 0, 0}, {0, 0, 0, 0}}; }

// Fractions of the initial energy at one moment, and the voltage of Cc.
struct TankEnergies {
  double primary = 0, middle = 0, secondary = 0;  // the three add up to total
  double total = 0;
  double Ca = 0;   // the capacitor alone, where the energy starts and returns at 2T
  double Cc = 0;   // the capacitor alone, the share the transfer aims at
  double vCc = 0;  // V
};

// One term of the motion, as Motion keeps it: e^(alpha t) (c cos(beta t) + s sin(beta t)) for
// each of the seven state components (v then i, in volts and amperes).
struct MotionTerm {
  double alpha = 0, beta = 0;  // 1/s and rad/s
  std::array<double, 7> c{}, s{};
};

// The exact motion of the network from a start state.
//   Motion(start design).Energies(T).Cc       -> 1 within 1e-12
//   Motion(start design).Energies(t).total    -> 1 for every t (lossless)
//   Motion(net, {.Ra = 1}).Energies(t).total  -> falls with t, never rises
//   start with only a current circulating Lb1 -> Lb2, lossless -> that current, forever
// Throws std::invalid_argument for a network that CheckNetwork refuses, losses that CheckLosses
// refuses, or a start without energy, and std::runtime_error should the lossy modes not
// separate (a network tuned to critical damping).
class Motion {
 public:
  explicit Motion(const Network& network, const Losses& losses = {},
                  const State& start = ChargedCa());

  State At(double t) const;
  // The state's rate of change at t (V/s and A/s): the derivative of At, term by term.
  State RateAt(double t) const;
  TankEnergies Energies(double t) const;

  // The energy of Cc as a fraction, and its rate of change per second.
  struct CcSample {
    double fraction = 0, slope = 0;
  };
  CcSample CcAt(double t) const;

  double InitialEnergy() const { return initialEnergy_; }  // J
  // The fastest angular frequency among the terms, rad/s (hypot of decay rate and frequency).
  double FastestOmega() const { return fastest_; }
  // The terms whose sum is the motion, as the scan of Peaks reads their pace.
  const std::vector<MotionTerm>& Terms() const { return terms_; }
  // The voltage of Cc term by term, as CcAt sums it: each term's (c, s) and its rate's, in the
  // order of Terms(); and the factor that makes v dv the slope of the energy's fraction.
  const std::vector<std::array<double, 4>>& CcTerms() const { return ccTerms_; }
  double CcScale() const;

 private:
  TankEnergies Shares(const State& state) const;
  template <typename Coefficients>
  State SumOfTerms(double t, Coefficients coefficients) const;

  Network network_;
  double initialEnergy_ = 0;
  double fastest_ = 0;
  std::vector<MotionTerm> terms_;
  // The Cc voltage's part of each term, with its derivative's: (c, s, dc, ds).
  std::vector<std::array<double, 4>> ccTerms_;
};

// The undamped natural frequencies of the network, in Hz, rising (the loop mode at zero frequency
// left out).
std::array<double, 3> ModeFrequenciesHz(const Network& network);

// A moment at which Cc holds the most energy nearby, and that energy as a fraction.
struct TransferPeak {
  double fraction = 0;
  double time = 0;  // s
};

// Every local maximum of the energy of Cc within [0, horizon], in time order: a scan, then Brent's
// root search (numerics/numerics.h) on the derivative of v(Cc)^2 in each bracket where it turns
// from rising to falling, to a time within 1e-15 of the horizon. The horizon itself counts when
// the energy still rises there. The scan takes 24 points per period of the fastest term still
// alive, at least 64 over the span: a decaying term e^(alpha t) sets the pace only until it has
// fallen by e^-60, so an overdamped coil (Q = 1e-12 gives alpha near -1e18 /s) costs about 230
// points, not 1e19. Throws std::invalid_argument for a horizon that is not positive and finite,
// or a scan of more than 1e9 points (4e7 periods of an undamped term).
std::vector<TransferPeak> Peaks(const Motion& motion, double horizon);

// The largest fraction of the energy that reaches Cc within [0, 2T], and when.
//   start design, T = 2.5810817443e-6 -> fraction 1 within 1e-12 at T
TransferPeak BestTransfer(const Motion& motion, double T);

// The network with its losses in time: the best transfer within [0, 2T] and the share of the
// energy the resistances have taken by then.
//   start design, no losses       -> fraction 1 at T, lost 0
//   start design, Ra = 0.5 ohm    -> fraction below 1, fraction + lost <= 1
struct LossyTransfer {
  Losses losses;
  TransferPeak best;
  double lostByThen = 0;  // fraction of the initial energy
};
LossyTransfer TransferWithLosses(const Design& design);

// The normal-mode proof of a design: its lossless network's modes against the multipliers, and
// where the energy stands at T and at 2T. f0 is the design's frequency scale sqrt(w) / 2 pi, so
// that for the start design the modes are f0 x 1, 2, 3 and Cc holds all the energy at T, Ca at 2T.
struct ModeProof {
  double f0Hz = 0;
  std::array<double, 3> modesHz{};
  TankEnergies atT, at2T;
};
ModeProof ProveModes(const Design& design, double f0Hz);

// Tolerances: the nine values one at a time, and all at once.
// A side whose value makes no circuit (a coupling pushed to 1 or more) has its faults in
// minusFault or plusFault, NaN for its peak and slope, and the row's sensitivity is the other
// side's.
struct SensitivityRow {
  Quantity quantity = Quantity::Ca;
  TransferPeak minus, plus;  // with the value at -P % and at +P %
  double minusSlope = 0;     // (fraction at -P % - nominal) / P, per cent of error
  double plusSlope = 0;      // (fraction at +P % - nominal) / P
  double sensitivity = 0;    // the larger magnitude of the slopes of the sides that are circuits
  std::string minusFault, plusFault;  // NetworkFaults of each side; empty for a circuit
};

struct SensitivityTable {
  double tolerancePercent = 0;
  TransferPeak nominal;
  std::vector<SensitivityRow> rows;  // most sensitive first; ties keep the order of kQuantities
  int noCircuit = 0;                 // sides of the rows that are no circuit
};

// Each value alone at -P % and +P %, the losses held. P = 0 gives nine rows equal to the nominal
// with slopes of 0.
//   start design, P = 2   -> 18 sides, noCircuit 0
//   start design, P = 30  -> k12 and k23 at +30 % are 1.028 and no circuit: noCircuit 2
// Throws for P < 0 or P >= 100, or a design that is no circuit.
SensitivityTable Sensitivity(const Design& design, double tolerancePercent);

enum class Spread { Uniform, Gaussian };

struct MonteCarloOptions {
  double tolerancePercent = 0;
  int samples = 10000;
  std::uint64_t seed = 1;
  Spread spread = Spread::Uniform;  // uniform within +-P %, or gaussian with sigma = P/3 %
  unsigned threads = 0;             // 0: every core
};

struct Percentiles {
  double p5 = 0, p50 = 0, p95 = 0;
};

// A sample that is no circuit (a coupling drawn at 1 or more) is counted and left out: the
// percentiles are those of the others, the same distribution that drawing again would sample
// (both keep the draws that are circuits), and the count tells how many parts could not be built.
struct MonteCarloResult {
  Percentiles fraction, time;         // over the samples that are circuits
  int noCircuit = 0;                  // samples that are no circuit
  std::string firstFault;             // NetworkFaults of the first of them by index; empty if none
  std::vector<TransferPeak> samples;  // by sample index; NaN for a sample that is no circuit
};

// Sample `index` of a Monte Carlo run: all nine values drawn at once, from a random stream that
// depends on (seed, index) alone, so that the result is the same for any number of threads and,
// with its own generator and transforms (random.h), on every machine. The draw may be no
// circuit.
Network DrawSample(const Network& design, const MonteCarloOptions& options, std::uint64_t index);

// N samples spread over the cores; the percentiles are linear between order statistics
// (position (N - 1) p, Hyndman and Fan's type 7).
//   start design, P = 30, uniform -> about 11.4 % of the samples no circuit (either coupling
//                                    above 1 with 1 - (1 - 0.0585)^2)
// Throws for P < 0, P >= 100, samples < 1, a design that is no circuit, or a run in which no
// sample is a circuit.
MonteCarloResult MonteCarlo(const Design& design, const MonteCarloOptions& options);

// Measured parts: any of the nine replaced by what was measured on the bench.
struct MeasuredValues {
  std::optional<double> Ca, La, Lb1, Cb, Lb2, Lc, Cc, k12, k23;
};

struct MeasuredOutcome {
  Network network;                  // the design with the measured values in place
  std::array<double, 3> modesHz{};  // its undamped natural frequencies
  TransferPeak best;                // the best transfer within [0, 2T]
  // The peak to quench at: the local maximum of the energy of Cc nearest the design's T, which the
  // builder's timing aims at even when a later peak happens to stand a little higher.
  TransferPeak builder;
};

MeasuredOutcome WithMeasured(const Design& design, const MeasuredValues& measured);

// The couplings that best give three measured modes, the seven other values as designed. Three
// frequencies and two unknowns: measured modes never fit exactly, so k12 and k23 are fitted by
// least squares on the relative errors, the sum of ln(f_j / measured f_j)^2 (Levenberg and
// Marquardt, with the couplings as t = -ln(1 - k^2) >= 0 so that every t is a circuit and a
// coupling near 0 moves the modes in proportion to t), from a grid of 25 starts; each minimum
// found is a solution. A solution stays only while its rms error exceeds the best one's by less
// than kCouplingMargin (0.1 %): where the tanks mirror each other (the start design) both orders
// of the couplings fit alike and both are kept; the other root of an asymmetric network, whose
// modes are a few per cent off, is not.
//   start design, its own modes               -> k12 = k23 = 0.790569, one solution, rms 4e-12
// (at such a double root the modes move only as the square of the couplings' difference, and the
// fit leaves that difference to about 1e-6),
//   start design with k12 = 0.7, k23 = 0.5    -> (0.7, 0.5) and (0.5, 0.7), both exact
//   k:l:m = 2:3:4, a = 0.4, k12 0.7, k23 0.25 -> (0.7, 0.25) alone
//   start design, modes 190, 380, 570 kHz     -> two mirrored fits, beyondBench: f1 2.2 % off
// Throws std::invalid_argument for a list that is not three ascending positive finite
// frequencies, a network CheckNetwork refuses with its couplings at 0, or modes whose best fit
// misses one by more than kGrossModeError (10 %): they are not of this network.
inline constexpr double kBenchModeError = 5e-3;  // what a bench measurement of a mode explains
inline constexpr double kCouplingMargin = 1e-3;  // in rms relative error, beyond the best
inline constexpr double kGrossModeError = 0.1;   // the fit is no fit

struct CouplingSolution {
  double k12 = 0, k23 = 0;
  double residual = 0;                 // the rms of modeErrors
  std::array<double, 3> modesHz{};     // the modes of the network with these couplings
  std::array<double, 3> modeErrors{};  // each mode over the measured one, minus 1
};

struct CouplingFit {
  std::vector<CouplingSolution> solutions;  // the best fit first
  // The best fit misses a mode by more than kBenchModeError: a value other than the couplings
  // is not as designed, or a mode was misread.
  bool beyondBench = false;
};

CouplingFit FitCouplings(const Network& designed, const std::array<double, 3>& modesHz);

// Series resistance from a coil's quality factor, R = omega L / Q, at the natural frequency of
// the coil's own tank alone: 1/sqrt(La Ca) for La, sqrt((1/Lb1 + 1/Lb2) / Cb) for Lb1 and Lb2,
// 1/sqrt(Lc Cc) for Lc. An infinite Q gives 0 ohm; Q <= 0 or not a number throws.
//   La = 45 uH, Ca = 10 nF, Q = 100 -> omega = 1.4907e6 rad/s, Ra = 0.67082 ohm
Losses LossesFromQ(const Network& network, const std::array<double, 4>& q);  // Qa, Qb1, Qb2, Qc

// The natural angular frequency of each coil's own tank alone, in rad/s, in the order La, Lb1,
// Lb2, Lc (Lb1 and Lb2 share the middle tank): where a coil's Q and AC resistance are taken.
std::array<double, 4> CoilTankOmegas(const Network& network);

// The netlist of the design's network for ngspice, with its losses: nodes pri (Ca, La), mid (Lb1,
// Cb, Lb2) and sec (Lc, Cc); Ca at 1 V by IC= with everything else at rest; each lossy coil behind
// its series resistor (R<coil> to the inner node n<coil>); K12 and K23; a transient with uic from
// 0 to 3T; .measure lines for v(pri), v(mid) and v(sec) at T and 2T; a control block that runs it
// and writes time, v(pri), v(mid), v(sec), i(La), i(Lb1), i(Lb2), i(Lc) to out.txt, one row per
// step. Values with 17 digits in exponent form, as SPICE reads "M" as milli.
// The step, also the largest one, is T / n: ngspice's trapezoidal rule leaves an energy error at
// T of about 0.05 (m / n)^2 (measured up to m = 30), with m = omega_3 T / pi the highest mode in
// half-beats of T (the largest multiplier, for the design's own network), so n = 2500 m, and at
// least 20000, keeps it below 1e-8.
// Throws std::invalid_argument for a network CheckNetwork refuses, negative or non-finite
// resistances, or a T that is not positive and finite.
std::string SpiceDeck(const Design& design);

// Pictures: the three tank energies over [0, 2T] from the exact solution (lossy where losses are
// given), sampled on a grid of `points` (>= 2) evenly spaced times.
// CSV: "time_s,primary,middle,secondary,v_Cc_V", then a '#' line on why a tank's share can dip
// below zero, then one row per time (every point), shortest round-trip digits.
std::string EnergyCsv(const Design& design, int points = 2001);
// SVG, written as text: the format is a few dozen fixed element kinds, so a library would add a
// dependency without removing any code. The energies on the left axis, v(Cc) on the right, T and
// the best time marked, multipliers and couplings in the title. Each curve keeps, of the points in
// each of the 780 pixel columns, the first, lowest, highest and last: at most 3120 vertices, so
// the picture is the same and about 90 kB however many points are sampled.
std::string EnergyPlotSvg(const Design& design, int points = 2001);

// The Monte Carlo in parts, for a face that shows its progress: samples [first, first + count)
// of a run, and the run's result from all its samples in index order. MonteCarlo(design,
// options) is MonteCarloOf(design, options, MonteCarloSamples(design, options, 0, samples)), so
// parts joined in order give its numbers exactly:
//   samples 0-4999 then 5000-9999, joined -> the percentiles of MonteCarlo with 10000 samples
// Both throw as MonteCarlo does; MonteCarloOf for no sample, or none that is a circuit.
std::vector<TransferPeak> MonteCarloSamples(const Design& design, const MonteCarloOptions& options,
                                            std::uint64_t first, std::uint64_t count);
MonteCarloResult MonteCarloOf(const Design& design, const MonteCarloOptions& options,
                              std::vector<TransferPeak> samples);

// The histogram of a Monte Carlo run's best shares of the energy in Cc, as SVG text: `bins`
// equal bins (1 to 1000) from the lowest share to the highest, a bar's height its count, the 5th,
// 50th and 95th percentiles marked, and the samples that are no circuit counted in the title.
// Where every share is the same the one bin is 1e-6 wide around it.
//   start design, P = 2, 10000 samples, 40 bins -> 40 <rect class="bin">, counts adding up to
//                                                   10000, "p50" marked at result.fraction.p50
// Throws std::invalid_argument for bins outside 1 to 1000 or a result with no sample that is a
// circuit.
std::string MonteCarloHistogramSvg(const MonteCarloResult& result, int bins = 40);

}  // namespace corvanel::transfer

namespace corvanel::transfer {

// A real charge: Ca charged to V0 and everything else at rest, the design as built (its network
// and losses). The motion is linear, so every voltage and current is the 1 V motion times V0.
//
// Span: the peaks are the largest |v| and |i| within [0, 2T], the design's whole cycle. The
// energy stands in Cc at T and, should the gap not quench, is back in Ca at 2T; a part must stand
// what the cycle puts on it, and a shorter span, up to the best transfer, would miss the middle
// tank's and the primary's peaks after a late quench. Each peak is found like Peaks: a scan at 24
// points per period of the fastest term, then Brent's root search on d(x^2)/dt, x' from
// Kirchhoff's laws as written above (L di/dt = A v - R i, C dv/dt = -A' i); t = 0 and 2T count.
//
// The tank frequencies are each tank's own, the other tanks' coils carrying no current: what a
// signal generator finds on one tank with the others open.
//   start design, V0 = 20 kV -> energy 2 J, |v(Cc)| = 20 kV sqrt(Ca/Cc) = 516.40 kV at T,
//                               tanks 237.25 kHz, 290.58 kHz, 237.25 kHz
//   couplings 0, lossless     -> |i(La)| = V0 sqrt(Ca/La) at a quarter period; the rest 0
// Throws std::invalid_argument for a V0 that is not positive and finite, a T that is not, and
// what Motion refuses.
struct ChargePeak {
  double value = 0;  // |v| in volts or |i| in amperes
  double time = 0;   // s
};

struct ChargeFigures {
  double chargeVoltage = 0;  // V0 on Ca, V
  double storedEnergy = 0;   // Ca V0^2 / 2, J
  // V0 sqrt(Ca / Cc): the voltage of Cc holding all the energy, the most any transfer gives.
  double losslessCcVoltage = 0;
  ChargePeak vCb, vCc;
  std::array<ChargePeak, 4> coilCurrent{};  // La, Lb1, Lb2, Lc
  std::array<double, 3> tankHz{};  // primary Ca-La, middle Cb-(Lb1 || Lb2), secondary Lc-Cc
};

ChargeFigures Charge(const Design& design, double chargeVoltage);

}  // namespace corvanel::transfer
