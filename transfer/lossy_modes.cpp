#include <Eigen/Core>
#include <Eigen/Eigenvalues>
#include <Eigen/LU>
#include <complex>
#include <stdexcept>
#include <vector>

#include "transfer/modes.h"

namespace corvanel::transfer {

using Matrix7 = Eigen::Matrix<double, 7, 7>;

// Lossy: y(t) = V e^(Lambda t) V^-1 y0. One term per real eigenvalue and one per conjugate pair
// (2 Re(w e^(lambda t)) with lambda the member of positive imaginary part).
std::vector<MotionTerm> LossyTerms(const Normalised& z, const Losses& r, const Vector7& y0) {
  Matrix4 R = Matrix4::Zero();
  R.diagonal() << r.Ra, r.Rb1, r.Rb2, r.Rc;
  const auto lower = z.lower.triangularView<Eigen::Lower>();
  const Matrix4 half = lower.solve(R);                          // lower^-1 R
  const Matrix4 D = lower.solve(half.transpose()).transpose();  // lower^-1 R lower^-T
  Matrix7 S = Matrix7::Zero();
  S.block<3, 4>(0, 3) = -z.B.transpose();
  S.block<4, 3>(3, 0) = z.B;
  S.block<4, 4>(3, 3) = -0.5 * (D + D.transpose());

  const Eigen::EigenSolver<Matrix7> solver(S);
  if (solver.info() != Eigen::Success) {
    throw std::runtime_error("the modes of the lossy network could not be computed");
  }
  const Eigen::Matrix<std::complex<double>, 7, 7> V = solver.eigenvectors();
  const Eigen::Matrix<std::complex<double>, 7, 1> amplitudes =
      V.fullPivLu().solve(y0.cast<std::complex<double>>());

  std::vector<MotionTerm> terms;
  Vector7 back = Vector7::Zero();
  for (int j = 0; j < 7; ++j) {
    const std::complex<double> lambda = solver.eigenvalues()(j);
    if (lambda.imag() < 0) continue;
    const Eigen::Matrix<std::complex<double>, 7, 1> w = V.col(j) * amplitudes(j);
    const double weight = lambda.imag() > 0 ? 2 : 1;
    const Vector7 c = weight * w.real();
    const Vector7 s = -weight * w.imag();
    back += c;
    terms.push_back(Term(z, lambda.real(), lambda.imag(), c, s));
  }
  // Near a double eigenvalue V is nearly singular and the sum would not give back the start.
  if (!((back - y0).norm() <= 1e-11 * y0.norm())) {
    throw std::runtime_error(
        "the modes of the lossy network do not separate (it is tuned too near critical damping)");
  }
  return terms;
}

}  // namespace corvanel::transfer
