#pragma once

// The network in energy-normalised coordinates and the terms of its motion, lossless and lossy.
// Each solver has a source of its own: Eigen's eigenvalue and singular value decompositions of
// fixed-size matrices are most of this room's compile time, and apart they build side by side.

#include <Eigen/Core>
#include <array>
#include <vector>

#include "transfer/transfer.h"

namespace corvanel::transfer {

using Matrix4 = Eigen::Matrix4d;
using Matrix43 = Eigen::Matrix<double, 4, 3>;
using Vector7 = Eigen::Matrix<double, 7, 1>;

// The matrices of the network in energy-normalised coordinates (see transfer.h).
struct Normalised {
  Eigen::Vector3d sqrtC;  // C^1/2
  Matrix4 lower;          // the Cholesky factor of L: L = lower lower'
  Matrix4 inductance;     // L
  Matrix43 B;             // lower^-1 A C^-1/2
};

Normalised Normalise(const Network& n);

// The term e^(alpha t) (c cos(beta t) + s sin(beta t)) with c and s taken from energy-normalised
// coordinates back to volts and amperes.
MotionTerm Term(const Normalised& z, double alpha, double beta, const Vector7& c, const Vector7& s);

// The terms whose sum is the motion from the normalised start y0.
std::vector<MotionTerm> LosslessTerms(const Normalised& z, const Vector7& y0);
std::vector<MotionTerm> LossyTerms(const Normalised& z, const Losses& r, const Vector7& y0);

}  // namespace corvanel::transfer
