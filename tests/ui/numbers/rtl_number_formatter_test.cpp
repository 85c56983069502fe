#include "ui/numbers/rtl_number_formatter.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace Tarkamon {
namespace {

struct IntegerCase {
  std::int64_t value;
  bool persian;
  std::string text;
};

class FormatInteger : public testing::TestWithParam<IntegerCase> {};

TEST_P(FormatInteger, GroupsAndConverts) {
  EXPECT_EQ(RTLNumberFormatter::Format(GetParam().value, GetParam().persian), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormatInteger,
    testing::Values(IntegerCase{1234567, true, "۱,۲۳۴,۵۶۷"}, IntegerCase{1234567, false, "1,234,567"},
                    IntegerCase{-5, true, "-۵"}, IntegerCase{0, false, "0"}, IntegerCase{0, true, "۰"},
                    IntegerCase{999, false, "999"}, IntegerCase{1000, false, "1,000"},
                    IntegerCase{-1000, false, "-1,000"}, IntegerCase{100000, false, "100,000"},
                    IntegerCase{std::numeric_limits<std::int64_t>::min(), false, "-9,223,372,036,854,775,808"},
                    IntegerCase{std::numeric_limits<std::int64_t>::max(), false, "9,223,372,036,854,775,807"}));

TEST(RTLNumberFormatter, ThirtyTwoBitIntegersFormatAlike) {
  EXPECT_EQ(RTLNumberFormatter::Format(std::int32_t{-2147483647 - 1}, false), "-2,147,483,648");
  EXPECT_EQ(RTLNumberFormatter::Format(1500), "۱,۵۰۰");
}

struct DecimalCase {
  double value;
  int decimals;
  bool persian;
  std::string text;
};

class FormatDecimals : public testing::TestWithParam<DecimalCase> {};

TEST_P(FormatDecimals, RoundsToExactlyThatManyDigits) {
  EXPECT_EQ(RTLNumberFormatter::Format(GetParam().value, GetParam().decimals, GetParam().persian), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, FormatDecimals,
                         testing::Values(DecimalCase{2.5, 2, true, "۲.۵۰"}, DecimalCase{2.5, 2, false, "2.50"},
                                         DecimalCase{1234.5678, 2, false, "1,234.57"},
                                         DecimalCase{-1234.5, 1, false, "-1,234.5"},
                                         // Halves round away from zero; values just below a half do not.
                                         DecimalCase{2.5, 0, false, "3"}, DecimalCase{-2.5, 0, false, "-3"},
                                         DecimalCase{0.125, 2, false, "0.13"}, DecimalCase{1.005, 2, false, "1.00"},
                                         DecimalCase{999.996, 2, false, "1,000.00"},
                                         DecimalCase{-0.001, 2, false, "0.00"}, DecimalCase{7, 0, false, "7"},
                                         DecimalCase{0.1, 20, false, "0.10000000000000000555"}));

TEST(RTLNumberFormatter, FloatsAreFormattedFromTheirOwnValue) {
  EXPECT_EQ(RTLNumberFormatter::Format(2.5f, 2, true), "۲.۵۰");
  EXPECT_EQ(RTLNumberFormatter::Format(0.1f, 10, false), "0.1000000015");
}

TEST(RTLNumberFormatter, SpecialValuesHaveNames) {
  EXPECT_EQ(RTLNumberFormatter::Format(std::nan(""), 2, true), "NaN");
  EXPECT_EQ(RTLNumberFormatter::Format(std::numeric_limits<double>::infinity(), 2, true), "Infinity");
  EXPECT_EQ(RTLNumberFormatter::Format(-std::numeric_limits<double>::infinity(), 0, true), "-Infinity");
}

TEST(RTLNumberFormatter, ToPersianDigitsKeepsEverythingButLatinDigits) {
  EXPECT_EQ(RTLNumberFormatter::ToPersianDigits("-1,234.50 abc"), "-۱,۲۳۴.۵۰ abc");
  EXPECT_EQ(RTLNumberFormatter::ToPersianDigits("0123456789"), "۰۱۲۳۴۵۶۷۸۹");
  EXPECT_EQ(RTLNumberFormatter::ToPersianDigits("امتیاز"), "امتیاز");
  EXPECT_EQ(RTLNumberFormatter::ToPersianDigits(""), "");
}

}  // namespace
}  // namespace Tarkamon
