#include <Eigen/Core>
#include <array>
#include <cmath>

#include "transfer/modes.h"

namespace corvanel::transfer {
namespace {

// 1 - k^2 without the cancellation of forming k^2 first.
double OneMinusSquare(double k) { return (1 - k) * (1 + k); }

void PlacePair(Matrix4& lower, Matrix4& inductance, int at, double L1, double L2, double k) {
  const double M = k * std::sqrt(L1 * L2);
  inductance(at, at) = L1;
  inductance(at + 1, at + 1) = L2;
  inductance(at, at + 1) = inductance(at + 1, at) = M;
  // [[L1, M], [M, L2]] = lower lower' with lower = [[sqrt L1, 0], [k sqrt L2, sqrt(L2 (1-k^2))]].
  lower(at, at) = std::sqrt(L1);
  lower(at + 1, at) = k * std::sqrt(L2);
  lower(at + 1, at + 1) = std::sqrt(L2 * OneMinusSquare(k));
}

}  // namespace

Normalised Normalise(const Network& n) {
  Normalised z;
  z.sqrtC << std::sqrt(n.Ca), std::sqrt(n.Cb), std::sqrt(n.Cc);
  z.lower.setZero();
  z.inductance.setZero();
  PlacePair(z.lower, z.inductance, 0, n.La, n.Lb1, n.k12);
  PlacePair(z.lower, z.inductance, 2, n.Lb2, n.Lc, n.k23);
  // Each coil stands between one node and ground: La at pri, Lb1 and Lb2 at mid, Lc at sec.
  Matrix43 A = Matrix43::Zero();
  A(0, 0) = 1 / z.sqrtC(0);
  A(1, 1) = 1 / z.sqrtC(1);
  A(2, 1) = 1 / z.sqrtC(1);
  A(3, 2) = 1 / z.sqrtC(2);
  z.B = z.lower.triangularView<Eigen::Lower>().solve(A);
  return z;
}

namespace {

// From energy-normalised coordinates y = (C^1/2 v, lower' i) back to volts and amperes.
std::array<double, 7> Physical(const Normalised& z, const Vector7& y) {
  std::array<double, 7> x{};
  for (int j = 0; j < 3; ++j) x[j] = y(j) / z.sqrtC(j);
  const Eigen::Vector4d i =
      z.lower.transpose().triangularView<Eigen::Upper>().solve(Eigen::Vector4d(y.tail<4>()));
  for (int j = 0; j < 4; ++j) x[3 + j] = i(j);
  return x;
}

}  // namespace

MotionTerm Term(const Normalised& z, double alpha, double beta, const Vector7& c,
                const Vector7& s) {
  MotionTerm term;
  term.alpha = alpha;
  term.beta = beta;
  term.c = Physical(z, c);
  term.s = Physical(z, s);
  return term;
}

}  // namespace corvanel::transfer
