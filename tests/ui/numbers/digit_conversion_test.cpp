#include <gtest/gtest.h>

#include <string>

#include "ui/numbers/number_converter.hpp"
#include "ui/numbers/persian_text_utility.hpp"

namespace Tarkamon {
namespace {

struct Conversion {
  std::string input;
  std::string output;
};

class ToEnglishNumbers : public testing::TestWithParam<Conversion> {};

TEST_P(ToEnglishNumbers, ReadsPersianAndArabicIndicDigits) {
  EXPECT_EQ(NumberConverter::ToEnglishNumbers(GetParam().input), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(Table, ToEnglishNumbers,
                         testing::Values(Conversion{"۰۹۱۲", "0912"}, Conversion{"٠٩١٢", "0912"},
                                         Conversion{"۰۱۲۳۴۵۶۷۸۹", "0123456789"}, Conversion{"٠١٢٣٤٥٦٧٨٩", "0123456789"},
                                         Conversion{"کد ۱۲ and ٣4", "کد 12 and 34"}, Conversion{"0912", "0912"},
                                         Conversion{"", ""},
                                         // Neighbours of the digit blocks are letters, not digits.
                                         Conversion{"\u06EF\u06FA\u065F\u066A", "\u06EF\u06FA\u065F\u066A"},
                                         // A lone lead byte at the end is kept, not read past.
                                         Conversion{"1\xDB", "1\xDB"}));

TEST(PersianTextUtility, ToPersianNumbersConvertsTheClock) {
  EXPECT_EQ(PersianTextUtility::ToPersianNumbers("3:07"), "۳:۰۷");
  EXPECT_EQ(PersianTextUtility::ToPersianNumbers("0123456789"), "۰۱۲۳۴۵۶۷۸۹");
  EXPECT_EQ(PersianTextUtility::ToPersianNumbers("نوبت 2"), "نوبت ۲");
  EXPECT_EQ(PersianTextUtility::ToPersianNumbers(""), "");
}

TEST(DigitConversion, PersianDigitsReadBackAsTheSameNumber) {
  EXPECT_EQ(NumberConverter::ToEnglishNumbers(PersianTextUtility::ToPersianNumbers("09121234567")), "09121234567");
}

}  // namespace
}  // namespace Tarkamon
