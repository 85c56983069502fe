#include "server/common/text.hpp"

#include <gtest/gtest.h>

namespace tarkamon::server {
namespace {

TEST(PhoneNumbers, DigitsOfEveryScriptNormaliseAndOnlyZeroNineWithNineDigitsPasses) {
  struct Case {
    const char* input;
    std::optional<std::string> phone;
  };
  const Case cases[] = {
      {"09121234567", "09121234567"},
      {"۰۹۱۲۱۲۳۴۵۶۷", "09121234567"},  // Persian
      {"٠٩١٢١٢٣٤٥٦٧", "09121234567"},  // Arabic-Indic
      {"09۱۲1234٥٦7", "09121234567"},  // mixed
      {"0912123456", std::nullopt},    // ten digits
      {"091212345678", std::nullopt},  // twelve
      {"08121234567", std::nullopt},
      {"۰۸۱۲۱۲۳۴۵۶۷", std::nullopt},
      {"9121234567", std::nullopt},
      {"+989121234567", std::nullopt},
      {"0912 123456", std::nullopt},
      {"09121234５67", std::nullopt},    // a full-width digit is no digit here
      {"0912123456\xC3", std::nullopt},  // broken UTF-8
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizePhone(c.input), c.phone) << c.input;
}

TEST(PhoneNumbers, MaskedFormShowsFourAndTwo) {
  EXPECT_EQ(MaskPhone("09121234567"), "0912…67");
  EXPECT_EQ(MaskPhone("0912"), "…");
}

TEST(Utf8, OverlongSurrogateAndTruncatedSequencesAreInvalid) {
  struct Case {
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"plain", true},
      {"سلام", true},
      {"😀", true},
      {"\xC0\xAF", false},
      {"\xE0\x80\xAF", false},      // overlong "/"
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xE2\x82", false},
      {"\x80", false},
      {std::string("a\0b", 3), true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
}

TEST(DisplayNames, LengthCharactersAndDenyList) {
  struct Case {
    const char* name;
    NameVerdict verdict;
    const char* kept;
  };
  const Case cases[] = {
      {"Sara", NameVerdict::Ok, "Sara"},
      {"abc", NameVerdict::Ok, "abc"},
      {"abcdefghijklmnop", NameVerdict::Ok, "abcdefghijklmnop"},  // sixteen
      {"abcdefghijklmnopq", NameVerdict::Invalid, ""},
      {"ab", NameVerdict::Invalid, ""},
      {"  ab  ", NameVerdict::Invalid, ""},  // two characters once trimmed
      {"   ", NameVerdict::Invalid, ""},
      {"", NameVerdict::Invalid, ""},
      {"سارا", NameVerdict::Ok, "سارا"},
      {"  علی رضا ۱۲ ", NameVerdict::Ok, "علی رضا ۱۲"},
      {"پژوهشگر_گیلانی", NameVerdict::Ok, "پژوهشگر_گیلانی"},  // fourteen characters, more bytes than sixteen
      {"مهمان ۴۸۲۱", NameVerdict::Ok, "مهمان ۴۸۲۱"},
      {"José_99", NameVerdict::Ok, "José_99"},
      {"a-b-c", NameVerdict::Invalid, ""},
      {"name!", NameVerdict::Invalid, ""},
      {"tab\tname", NameVerdict::Invalid, ""},
      // A zero-width non-joiner belongs inside Persian words; anywhere else it is an invisible character.
      {"مهدی\u200cیار", NameVerdict::Ok, "مهدی\u200cیار"},
      {"علی\u200cاکبر رضا\u200cزاده", NameVerdict::Ok, "علی\u200cاکبر رضا\u200cزاده"},
      {"دو\u200cتا", NameVerdict::Ok, "دو\u200cتا"},
      {"ab\u200cc", NameVerdict::Ok, "ab\u200cc"},
      {"آ\u200cب", NameVerdict::Invalid, ""},                                 // two letters: the joiner adds no length
      {"abcdefghijklmno\u200cp", NameVerdict::Ok, "abcdefghijklmno\u200cp"},  // sixteen letters and a joiner
      {"\u200cسارا", NameVerdict::Invalid, ""},
      {"سارا\u200c", NameVerdict::Invalid, ""},
      {" \u200cسارا", NameVerdict::Invalid, ""},
      {"سا\u200c\u200cرا", NameVerdict::Invalid, ""},
      {"سارا\u200c ۱", NameVerdict::Invalid, ""},
      {"سارا\u200c۱۲", NameVerdict::Invalid, ""},
      {"سارا_\u200cکو", NameVerdict::Invalid, ""},
      {"\u200c\u200c\u200c", NameVerdict::Invalid, ""},
      {"دو\u200dتا", NameVerdict::Invalid, ""},                 // the zero-width joiner is not allowed
      {"اد\u200cمین", NameVerdict::NotAllowed, "اد\u200cمین"},  // a joiner does not hide a denied word
      {"emoji😀x", NameVerdict::Invalid, ""},
      {"ـــــ", NameVerdict::Invalid, ""},  // tatweel only
      {"Admin", NameVerdict::NotAllowed, "Admin"},
      {"the_ADMIN_1", NameVerdict::NotAllowed, "the_ADMIN_1"},
      {"Support Team", NameVerdict::NotAllowed, "Support Team"},
      {"مدیر", NameVerdict::NotAllowed, "مدیر"},
      {"پشتیبانی بازی", NameVerdict::NotAllowed, "پشتیبانی بازی"},
  };
  for (const auto& c : cases) {
    auto check = CheckDisplayName(c.name);
    EXPECT_EQ(check.Verdict, c.verdict) << c.name;
    if (c.verdict != NameVerdict::Invalid) {
      EXPECT_EQ(check.Name, c.kept) << c.name;
    }
  }
}

TEST(DisplayNames, KeysTreatCaseDigitsAndArabicLettersAsTheSame) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"Sara_1", "sara_1", true}, {"Sara ۱", "sara 1", true},
      {"علی", "علي", true},    // Arabic yeh
      {"کاوه", "كاوه", true},  // Arabic kaf
      {"a  b", "a b", true},      {"Sara", "Sarah", false},
      {"علی", "عل", false},       {"علی\u200cرضا", "علیرضا", true},  // a joiner-only difference is the same name
  };
  for (const auto& c : cases) EXPECT_EQ(NameKey(c.a) == NameKey(c.b), c.same) << c.a << " / " << c.b;
}

}  // namespace
}  // namespace tarkamon::server
