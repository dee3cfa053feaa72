#include "core/bid_header.h"

#include <gtest/gtest.h>

namespace tavo {
namespace {

TEST(HeaderNumber, Placeholder2) { EXPECT_EQ(headerNumber("12"), 12); }

} // namespace
} // namespace tavo
