#include "coil/axial_kernel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "coil/constants.h"
#include "coil/filament_mutual.h"

namespace corvanel::coil {
namespace {

constexpr int kDegree = 32;

// Coefficients a_0..a_n of sum a_j T_j(t) through the values at the n+1 Chebyshev points of the
// first kind.
std::vector<double> ChebyshevCoefficients(const std::vector<double>& values) {
  const int n1 = static_cast<int>(values.size());
  std::vector<double> a(n1, 0.0);
  for (int j = 0; j < n1; ++j) {
    double sum = 0;
    for (int k = 0; k < n1; ++k) sum += values[k] * std::cos(kPi * j * (k + 0.5) / n1);
    a[j] = (j == 0 ? 1.0 : 2.0) * sum / n1;
  }
  return a;
}

// d/dt of sum a_j T_j, in the same form.
std::vector<double> Derivative(const std::vector<double>& a) {
  const int n = static_cast<int>(a.size()) - 1;
  std::vector<double> b(a.size() + 2, 0.0);
  for (int k = n - 1; k >= 1; --k) b[k] = b[k + 2] + 2.0 * (k + 1) * a[k + 1];
  if (n >= 1) b[0] = b[2] / 2 + a[1];
  b.resize(a.size());
  return b;
}

// The antiderivative of sum a_j T_j that vanishes at t = -1.
std::vector<double> Antiderivative(const std::vector<double>& a) {
  const int n = static_cast<int>(a.size()) - 1;
  const auto at = [&](int j) { return j <= n ? a[j] : 0.0; };
  std::vector<double> A(a.size() + 1, 0.0);
  A[1] = at(0) - at(2) / 2;
  for (int k = 2; k <= n + 1; ++k) A[k] = (at(k - 1) - at(k + 1)) / (2.0 * k);
  double at_minus_one = 0;
  for (int k = 1; k <= n + 1; ++k) at_minus_one += (k % 2 == 0 ? A[k] : -A[k]);
  A[0] = -at_minus_one;
  return A;
}

// sum a_j T_j at two places, possibly of two series: the two recurrences interleave, so each
// fills the other's wait on its multiply-adds.
template <std::size_t N>
std::array<double, 2> ClenshawPair(const std::array<double, N>& a, double ta,
                                   const std::array<double, N>& b, double tb) {
  double a1 = 0, a2 = 0, b1 = 0, b2 = 0;
  for (std::size_t k = N - 1; k >= 1; --k) {
    const double a0 = a[k] + 2 * ta * a1 - a2;
    const double b0 = b[k] + 2 * tb * b1 - b2;
    a2 = a1;
    a1 = a0;
    b2 = b1;
    b1 = b0;
  }
  return {a[0] + ta * a1 - a2, b[0] + tb * b1 - b2};
}

template <std::size_t N>
double Clenshaw(const std::array<double, N>& a, double t) {
  double b1 = 0, b2 = 0;
  for (std::size_t k = N - 1; k >= 1; --k) {
    const double b0 = a[k] + 2 * t * b1 - b2;
    b2 = b1;
    b1 = b0;
  }
  return a[0] + t * b1 - b2;
}

double LocalT(double lo, double hi, double s) { return (2 * s - lo - hi) / (hi - lo); }

}  // namespace

AxialKernel::AxialKernel(double radius_a_m, double radius_b_m, double s_lo_m, double scale_m,
                         double pitch_m)
    : radius_a_(radius_a_m),
      radius_b_(radius_b_m),
      s_lo_(s_lo_m),
      scale_(scale_m),
      pitch_(pitch_m) {
  if (!(scale_m > 0 && s_lo_m >= 0)) throw std::domain_error("axial kernel needs a scale > 0");
}

void AxialKernel::AddPanel(double lo, double hi, int depth) {
  const double mid = 0.5 * (lo + hi), half = 0.5 * (hi - lo);
  std::vector<double> values(kDegree + 1);
  for (int k = 0; k <= kDegree; ++k) {
    const double t = std::cos(kPi * (k + 0.5) / (kDegree + 1));
    values[k] = FilamentMutualInductance(radius_a_, radius_b_, mid + half * t);
  }
  std::vector<double> a = ChebyshevCoefficients(values);
  double largest = 0;
  for (double c : a) largest = std::max(largest, std::fabs(c));
  const double tail = std::max(std::fabs(a[kDegree]), std::fabs(a[kDegree - 1]));
  if (tail > 1e-14 * largest && depth < 40) {
    AddPanel(lo, mid, depth + 1);
    AddPanel(mid, hi, depth + 1);
    return;
  }
  // The end corrections of the midpoint rule, each series scaled to d/ds on the panel.
  const double h2 = pitch_ * pitch_;
  const std::vector<double> d1 = Derivative(a);
  const std::vector<double> d3 = Derivative(Derivative(d1));
  const std::vector<double> d5 = Derivative(Derivative(d3));
  const std::array<double, 3> weights = {-h2 / 24 / half, 7 * h2 * h2 / 5760 / std::pow(half, 3),
                                         -31 * h2 * h2 * h2 / 967680 / std::pow(half, 5)};
  const std::array<const std::vector<double>*, 3> derivatives = {&d1, &d3, &d5};
  const std::vector<double> integral = Antiderivative(a);
  Panel p;
  p.lo = lo;
  p.hi = hi;
  Series sum{};
  for (int k = 0; k < kCoefficients; ++k) sum[k] = half * integral[k];
  p.total = Clenshaw(sum, 1.0);
  if (!panels_.empty()) p.below = panels_.back().below + panels_.back().total;
  for (int n = 0; n < 3; ++n) {
    const std::vector<double>& d = *derivatives[n];
    for (std::size_t k = 0; k < d.size(); ++k) sum[k] += weights[n] * d[k];
    p.with_terms[n] = sum;
  }
  panels_.push_back(p);
  ends_.push_back(hi);
}

void AxialKernel::Cover(double s_hi_m) {
  while (CoveredTo() < s_hi_m) {
    const double lo = CoveredTo();
    const double width = std::max(scale_, lo - s_lo_);
    AddPanel(lo, lo + width, 0);
  }
}

std::size_t AxialKernel::IndexAt(double s) const {
  if (ends_.empty() || s < s_lo_ || s > CoveredTo()) {
    throw std::logic_error("axial kernel asked outside its panels");
  }
  const auto it = std::upper_bound(ends_.begin(), ends_.end(), s);
  return it == ends_.end() ? ends_.size() - 1 : static_cast<std::size_t>(it - ends_.begin());
}

const AxialKernel::Series& AxialKernel::SeriesOf(const Panel& p, int terms) const {
  if (terms < 1 || terms > 3) throw std::logic_error("the end function keeps 1, 2 or 3 terms");
  return p.with_terms[static_cast<std::size_t>(terms - 1)];
}

AxialKernel::Ends AxialKernel::EndsOf(int terms, double s1, double s2) const {
  const std::size_t i1 = IndexAt(s1), i2 = IndexAt(s2);
  const Panel& p1 = panels_[i1];
  const Panel& p2 = panels_[i2];
  const auto [q1, q2] = ClenshawPair(SeriesOf(p1, terms), LocalT(p1.lo, p1.hi, s1),
                                     SeriesOf(p2, terms), LocalT(p2.lo, p2.hi, s2));
  return {i1, i2, q1, q2};
}

double AxialKernel::PrimitiveSum(int terms, double s1, double s2) const {
  const auto [i1, i2, q1, q2] = EndsOf(terms, s1, s2);
  return (panels_[i1].below + q1) + (panels_[i2].below + q2);
}

// Whole panels between the ends are added one by one rather than through running totals, so
// a span far out in the tail keeps its own precision.
double AxialKernel::Span(int terms, double s1, double s2) const {
  const auto [i1, i2, q1, q2] = EndsOf(terms, s1, s2);
  if (i1 == i2) return q2 - q1;
  double sum = panels_[i1].total - q1;
  for (std::size_t i = i1 + 1; i < i2; ++i) sum += panels_[i].total;
  return sum + q2;
}

}  // namespace corvanel::coil
