#include <Eigen/Core>
#include <Eigen/SVD>
#include <array>
#include <numbers>
#include <vector>

#include "transfer/modes.h"

namespace corvanel::transfer {

using Matrix3 = Eigen::Matrix3d;

// Lossless: each singular triple (sigma, q, p) of B turns the pair (q'y_v, p'y_i) by sigma t;
// the fourth column of P, orthogonal to every B q, holds the loop current still.
std::vector<MotionTerm> LosslessTerms(const Normalised& z, const Vector7& y0) {
  const Eigen::JacobiSVD<Matrix43> svd(z.B, Eigen::ComputeFullU | Eigen::ComputeFullV);
  const Matrix4& P = svd.matrixU();
  const Matrix3& Q = svd.matrixV();
  std::vector<MotionTerm> terms;
  for (int j = 0; j < 3; ++j) {
    const double a0 = Q.col(j).dot(y0.head<3>());
    const double b0 = P.col(j).dot(y0.tail<4>());
    Vector7 c, s;
    c << Q.col(j) * a0, P.col(j) * b0;
    s << -Q.col(j) * b0, P.col(j) * a0;
    terms.push_back(Term(z, 0, svd.singularValues()(j), c, s));
  }
  const double loop = P.col(3).dot(y0.tail<4>());
  if (loop != 0) {
    Vector7 c, s = Vector7::Zero();
    c << Eigen::Vector3d::Zero(), P.col(3) * loop;
    terms.push_back(Term(z, 0, 0, c, s));
  }
  return terms;
}

std::array<double, 3> ModeFrequenciesHz(const Network& network) {
  CheckNetwork(network);
  const Eigen::JacobiSVD<Matrix43> svd(Normalise(network).B);
  const double turn = 2 * std::numbers::pi;
  // Singular values come largest first.
  return {svd.singularValues()(2) / turn, svd.singularValues()(1) / turn,
          svd.singularValues()(0) / turn};
}

}  // namespace corvanel::transfer
