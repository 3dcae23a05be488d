#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <ostream>
#include <random>
#include <string>

#include "numtext/number_text.h"
#include "numtext/scale_by_pow10.h"

namespace corvanel {
namespace {

// An 80-bit value from its fields, so that an edge case means exactly the bits it names.
Extended Bits80(bool negative, int exponent, std::uint64_t significand) {
  return Extended::FromBits(
      {negative, static_cast<std::uint16_t>(exponent + ExtendedBits::kBias), significand});
}

std::string Hex(const Real6& r) {
  std::string text;
  for (std::uint8_t byte : r.Bytes()) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02X ", byte);
    text += pair;
  }
  text.pop_back();
  return text;
}

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;
// The 24 bits that ToReal6 drops: bit 23 is the one that rounds.
constexpr std::uint64_t kHalfBit = std::uint64_t{1} << 23;
constexpr std::uint64_t kBelowHalf = kHalfBit - 1;
constexpr std::uint64_t kAllBits = ~std::uint64_t{0};

struct Real6Case {
  const char* name;
  Extended input;
  const char* bytes;  // bytes 0 to 5 in hexadecimal
};
void PrintTo(const Real6Case& c, std::ostream* os) { *os << c.name; }

std::string CaseName(const ::testing::TestParamInfo<Real6Case>& info) { return info.param.name; }

// The byte layout, and the value that FromReal6 reads back from it.
class Real6Layout : public ::testing::TestWithParam<Real6Case> {};

TEST_P(Real6Layout, StoresTheBytesAndReadsTheValueBack) {
  const Real6Case& c = GetParam();
  const Real6 r = ToReal6(c.input);
  EXPECT_EQ(Hex(r), c.bytes);
  EXPECT_EQ(ToReal6(FromReal6(r)), r);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, Real6Layout,
    ::testing::Values(Real6Case{"One", Extended(1), "81 00 00 00 00 00"},
                      Real6Case{"Quarter", Extended(0.25), "7F 00 00 00 00 00"},
                      Real6Case{"Fifteen", Extended(15), "84 00 00 00 00 70"},
                      Real6Case{"MinusHalf", Extended(-0.5), "80 00 00 00 00 80"},
                      Real6Case{"NearestDoubleToOneThird", Extended(0x1.5555555555555p-2),
                                "7F AB AA AA AA 2A"}),
    CaseName);

// The double nearest 1/3 is rounded up: its Real6 value is 0xAAAAAAAAAB x 2^-41, read back
// exactly, 0.333333333333484915...
TEST(Real6Layout, ReadsTheRoundedThirdExactly) {
  const Real6 third = ToReal6(Extended(0x1.5555555555555p-2));
  EXPECT_EQ(FromReal6(third), Bits80(false, -2, 0xAAAAAAAAAB000000));
}

// Exponent field 0 is zero whatever the other bytes hold, and it reads back as +0.
TEST(Real6Layout, ZeroExponentReadsAsPositiveZero) {
  const Real6 r = Real6::FromFields(true, 0, Real6::kFractionMask);
  const Extended value = FromReal6(r);
  EXPECT_TRUE(value.IsZero());
  EXPECT_FALSE(value.SignBit());
}

// Around every rounding edge of the 40-bit cut: below the half bit, the half bit itself (away
// from zero, even when the kept bits are even), the carry into the exponent, and both ends of
// the range.
class Real6Rounding : public ::testing::TestWithParam<Real6Case> {};

TEST_P(Real6Rounding, RoundsTheSignificandAndTheRange) {
  const Real6Case& c = GetParam();
  EXPECT_EQ(Hex(ToReal6(c.input)), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, Real6Rounding,
    ::testing::Values(
        Real6Case{"JustBelowTheHalfBit", Bits80(false, 0, kTopBit | kBelowHalf),
                  "81 00 00 00 00 00"},
        Real6Case{"HalfBitOnEvenGoesUp", Bits80(false, 0, kTopBit | kHalfBit), "81 01 00 00 00 00"},
        Real6Case{"HalfBitOnOddGoesUp", Bits80(false, 0, kTopBit | kHalfBit << 1 | kHalfBit),
                  "81 02 00 00 00 00"},
        Real6Case{"NegativeHalfBitAwayFromZero", Bits80(true, 0, kTopBit | kHalfBit),
                  "81 01 00 00 00 80"},
        Real6Case{"AllOnesCarriesIntoTheExponent", Bits80(false, 0, kAllBits), "82 00 00 00 00 00"},
        Real6Case{"NegativeAllOnesCarries", Bits80(true, 3, kAllBits), "85 00 00 00 00 80"},
        Real6Case{"Largest", Bits80(false, 126, kAllBits - kHalfBit), "FF FF FF FF FF 7F"},
        Real6Case{"Smallest", Bits80(false, -128, kTopBit), "01 00 00 00 00 00"},
        Real6Case{"BelowSmallestRoundsIntoRange", Bits80(false, -129, kAllBits),
                  "01 00 00 00 00 00"},
        Real6Case{"BelowSmallestStaysBelow", Bits80(false, -129, kAllBits - kHalfBit),
                  "00 00 00 00 00 00"},
        Real6Case{"NegativeBelowSmallestDropsTheSign", Bits80(true, -129, kTopBit),
                  "00 00 00 00 00 00"},
        Real6Case{"Denormal", Extended::FromBits({false, 0, kTopBit >> 1}), "00 00 00 00 00 00"},
        Real6Case{"NegativeZero", -Extended(), "00 00 00 00 00 00"},
        Real6Case{"LowestDoubleDenormal", Extended(0x1p-1074), "00 00 00 00 00 00"}),
    CaseName);

struct OverflowCase {
  const char* name;
  Extended input;
};
void PrintTo(const OverflowCase& c, std::ostream* os) { *os << c.name; }

class Real6Overflow : public ::testing::TestWithParam<OverflowCase> {};

TEST_P(Real6Overflow, RaisesTheOverflowError) {
  try {
    const Real6 r = ToReal6(GetParam().input);
    ADD_FAILURE() << "stored as " << Hex(r);
  } catch (const FloatingPointError& e) {
    EXPECT_EQ(e.kind(), FloatingPointError::Kind::Overflow);
    EXPECT_STREQ(e.what(), "Floating point overflow");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Range, Real6Overflow,
    ::testing::Values(
        OverflowCase{"LargestRoundsTo2Pow127", Bits80(false, 126, kAllBits - kBelowHalf)},
        OverflowCase{"NegativeRoundsTo2Pow127", Bits80(true, 126, kAllBits)},
        OverflowCase{"Exactly2Pow127", Bits80(false, 127, kTopBit)},
        OverflowCase{"TwoE38", Extended(2e38)},
        OverflowCase{"PositiveInfinity", Extended::Infinity(false)},
        OverflowCase{"NegativeInfinity", Extended::Infinity(true)},
        OverflowCase{"NaN", Extended::FromBits({false, 0x7FFF, kTopBit | kTopBit >> 1})}),
    [](const ::testing::TestParamInfo<OverflowCase>& info) { return info.param.name; });

// Every exponent of the 80-bit range around the Real6 range, random significands: the result is
// the 40-bit value nearest to the input (an exact tie going away from zero), or zero below 2^-128,
// and it survives the way back through FromReal6. Subtracting two 80-bit values this close is
// exact, so the error is measured without rounding.
TEST(Real6Sweep, RoundsToTheNearestFortyBitValue) {
  std::mt19937_64 random(20240611);
  for (int exponent = -132; exponent <= 126; ++exponent) {
    for (int sample = 0; sample < 64; ++sample) {
      const bool negative = (sample & 1) != 0;
      std::uint64_t significand = random() | kTopBit;
      if (sample == 2) significand = kTopBit | kHalfBit;  // an exact tie in every binade
      SCOPED_TRACE(::testing::Message() << "2^" << exponent << " x 0x" << std::hex << significand);
      const Extended x = Bits80(negative, exponent, significand);
      const Real6 r = ToReal6(x);
      const Extended back = FromReal6(r);
      EXPECT_EQ(ToReal6(back), r);
      if (r.Exponent() == 0) {
        EXPECT_LE(exponent, -129);
        EXPECT_EQ(Hex(r), "00 00 00 00 00 00");
        continue;
      }
      EXPECT_EQ(back.SignBit(), negative);
      const Extended magnitude = negative ? -x : x;
      const Extended rounded = negative ? -back : back;
      const Extended halfStep = Bits80(false, exponent - 40, kTopBit);
      const Extended error = rounded - magnitude;
      EXPECT_LE(error, halfStep);
      EXPECT_GE(error, -halfStep);
      if (error == halfStep || error == -halfStep) {
        EXPECT_GT(rounded, magnitude);
      }
    }
  }
}

// The report's scaled values are worked out on the bits; the unit's path must give the same
// six bytes, or the same fault, for stored doubles of every exponent (denormals, zeros and
// infinities among them) at every scale the call accepts. Values near 1e38 / 10^n reach the
// overflow from both sides.
TEST(Real6Scaled, GivesWhatTheUnitGivesForEveryScale) {
  const auto outcome = [](const auto& convert) -> std::string {
    try {
      return Hex(convert());
    } catch (const FloatingPointError& e) {
      return e.what();
    }
  };
  const auto expectSame = [&outcome](double v, std::int32_t n) {
    ASSERT_EQ(outcome([&] { return ToReal6Scaled(v, n); }),
              outcome([&] { return ToReal6(ScaleByPow10(Extended(v), n)); }))
        << v << " x 10^" << n;
  };
  std::mt19937_64 random(20261222);
  for (std::int32_t n = 0; n < 32; ++n) {
    for (const double v :
         {0.0, -0.0, 0x1p-1074, -0x1p-1022, 1.0, 1.7e38, 1e308,
          std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
      expectSame(v, n);
    }
    const double edge = 1.7014118346046923e38 / std::pow(10.0, n);
    for (int i = -64; i <= 64; ++i) expectSame(edge * (1 + i * 0x1p-44), n);
    for (int i = 0; i < 5000; ++i) {
      const double v = std::bit_cast<double>(random());
      if (!std::isnan(v)) expectSame(v, n);
    }
  }
  EXPECT_THROW(ToReal6Scaled(1, -1), std::out_of_range);
  EXPECT_THROW(ToReal6Scaled(1, 32), std::out_of_range);
}

}  // namespace
}  // namespace corvanel
