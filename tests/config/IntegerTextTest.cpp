/*
 * Checks parseIntegerText against a table of texts and the 32-bit value each must give, or no
 * value. A sign is accepted only before decimal digits, hex follows 0x, 0X, x, X or $, and any
 * other character is rejected, including a leading space and a trailing comment.
 */
#include "config/IntegerText.h"

#include <gtest/gtest.h>

namespace {

struct IntegerCase {
    const char* text;
    std::optional<int32_t> expected;
};

TEST(IntegerText, FollowsTheIntegerRuleOfTheFiles)
{
    // Hex is read as 32 unsigned bits, so $FFFFFFFF gives -1 while $100000000 overflows to no
    // value; leading zeros never count toward overflow.
    const IntegerCase cases[] = {
        {"7", 7},           {"-1", -1},          {"+7", 7},          {"007", 7},
        {"0", 0},           {"-0", 0},           {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},              {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},           {"99999999999999999999", std::nullopt},
        {"0x10", 16},       {"0X10", 16},        {"$10", 16},        {"x10", 16},
        {"X1f", 31},        {"$FFFFFFFF", -1},   {"$000000001", 1},  {"$100000000", std::nullopt},
        {"+$10", std::nullopt},                  {"-$10", std::nullopt},
        {"", std::nullopt}, {"abc", std::nullopt}, {"7 ;c", std::nullopt}, {" 7", std::nullopt},
        {"$", std::nullopt}, {"0x", std::nullopt}, {"+", std::nullopt}, {"-", std::nullopt},
        {"1e3", std::nullopt}, {"12abc", std::nullopt}, {"$G", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseIntegerText(c.text), c.expected);
    }
}

} // namespace
