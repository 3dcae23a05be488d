#include "extended.h"

#include <gtest/gtest.h>

namespace corvanel {
namespace {

TEST(ExtendedSmoke, DividesInExtendedPrecision) {
  const Extended third = Extended(1) / Extended(3);
  EXPECT_NE(third.StoreDouble(), 0.0);
}

}  // namespace
}  // namespace corvanel
