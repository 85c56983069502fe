#include "server/match/text_for_log.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using tarkamon::server::match::ForLog;

TEST(TextForLog, BadSequencesNeverCarryAQuoteOrAControlByteIntoTheLog) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"ok \xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", "ok \xD8\xB3\xD9\x84\xD8\xA7\xD9\x85"},  // Persian passes whole
      {"\xC3\"x", "\\xc3\\x22x"},             // a lead byte followed by a quote
      {"\xE2\x82\n", "\\xe2\\x82\\x0a"},      // a truncated three-byte character, then a newline
      {"\x80\x81", "\\x80\\x81"},             // stray continuation bytes
      {"\xF0\x9F\x98", "\\xf0\\x9f\\x98"},    // cut at the end of the text
      {"a\\b", "a\\x5cb"},
  };
  for (const auto& c : cases) EXPECT_EQ(ForLog(c.in, 64), c.out) << c.in;
}

// Only well-formed characters are written as they are: an overlong form (C0 A2 would read as a quote to a lenient
// reader), an encoded surrogate or a value above U+10FFFF is shown byte by byte.
TEST(TextForLog, OverlongSurrogateAndOutOfRangeFormsAreEscaped) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"\xC0\xA2", "\\xc0\\xa2"},
      {"\xE0\x80\xA2", "\\xe0\\x80\\xa2"},
      {"\xF0\x80\x80\xA2", "\\xf0\\x80\\x80\\xa2"},
      {"\xED\xA0\x80", "\\xed\\xa0\\x80"},
      {"\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},  // U+10FFFF itself is a character
  };
  for (const auto& c : cases) EXPECT_EQ(ForLog(c.in, 64), c.out) << c.out;
}

}  // namespace
