#pragma once

// The mutual inductance f(s) of two coaxial filaments of fixed radii as a function of their axial
// distance s >= s_lo, held in the form the midpoint sums of coil_mutual.h use: for cells of
// width h, the end function
//   P_n(s) = integral of f from s_lo to s - h^2/24 f'(s) + 7 h^4/5760 f'''(s)
//            - 31 h^6/967680 f^(5)(s),
// its first n = 1, 2 or 3 correction terms kept, so that the sum over one block of turns is the
// difference of P_n at its two ends. Each is a piecewise Chebyshev series (f taken to degree 32
// on each panel, panels split until the last two coefficients fall below 1e-14 of the largest),
// so one end costs one series. The panels double in width away from s_lo, matching how the
// filament formula flattens with distance, so a few hundred evaluations of Maxwell's formula
// cover metres to better than 1e-13 relative.
//
// Examples: Span(n, s, s) = 0; PrimitiveSum(n, 0, 0) = 0 from s_lo = 0, where the odd
// derivatives of the even f vanish; Span(1, s1, s2) = integral of f over [s1, s2]
// - h^2/24 (f'(s2) - f'(s1)).

#include <array>
#include <vector>

namespace corvanel::coil {

class AxialKernel {
 public:
  // scale_m: the distance over which the kernel changes near s_lo (at least the radial gap);
  // pitch_m: the cell width h of the sums.
  AxialKernel(double radius_a_m, double radius_b_m, double s_lo_m, double scale_m, double pitch_m);

  // Extends the panels to cover s up to s_hi.
  void Cover(double s_hi_m);

  // P_n(s1) + P_n(s2), for a block that spans s = 0 (with s_lo = 0); and P_n(s2) - P_n(s1) for
  // s_lo <= s1 <= s2. n = 1, 2 or 3.
  double PrimitiveSum(int terms, double s1, double s2) const;
  double Span(int terms, double s1, double s2) const;

  double Start() const { return s_lo_; }
  double CoveredTo() const { return ends_.empty() ? s_lo_ : ends_.back(); }

 private:
  static constexpr int kCoefficients = 34;  // degree 32, one more for the integral
  using Series = std::array<double, kCoefficients>;
  struct Panel {
    double lo = 0, hi = 0;
    double total = 0;                  // the integral of f over the panel
    double below = 0;                  // and over the panels before it, from s_lo
    std::array<Series, 3> with_terms;  // P_n less the integral below the panel, n = 1, 2, 3
  };
  void AddPanel(double lo, double hi, int depth);
  std::size_t IndexAt(double s) const;
  const Series& SeriesOf(const Panel& p, int terms) const;
  // The panels holding s1 and s2, and the series of each evaluated there, side by side.
  struct Ends {
    std::size_t i1, i2;
    double q1, q2;
  };
  Ends EndsOf(int terms, double s1, double s2) const;

  double radius_a_, radius_b_, s_lo_, scale_, pitch_;
  std::vector<Panel> panels_;
  std::vector<double> ends_;  // each panel's hi, searched apart from the series
};

}  // namespace corvanel::coil
