#include "net/rest/core/body_parser.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/json/json_error.hpp"
#include "engine/json/text.hpp"

namespace {

using Tarkamon::rest_detail::ParseBody;

std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// The fast parser must accept and reject exactly what the document model's own parser does.
TEST(BodyParser, AgreesWithTheDocumentModelParser) {
  const std::vector<std::string> inputs = {
      R"({"data":{"account":{"user_id":"u","is_guest":false},"inventory":{"flag":[]}}})",
      R"({"a":1,"b":-2,"c":3.5,"d":1e3,"e":true,"f":false,"g":null,"h":"x\u00e9\n","i":[1,[2,{}]]})",
      R"({"big":18446744073709551615,"neg":-9223372036854775808,"zero":-0.0})",
      R"({"huge":123456789012345678901234567890,"tiny":1e-400})",
      R"({"z":1,"a":2,"m":3})",  // member order is kept
      R"({"k":1,"k":2})",        // the last of a repeated member wins
      R"("just text")", "42", "null", "[]", " \n{}\t ",
      "{\"fa\":\"\xD9\xBE\xD8\xB1\xDA\x86\xD9\x85\"}",  // Persian text
      Nested(512),
      // refused, or edge cases on which the two must agree
      "", "   ", "{", "{\"a\":}", "{\"a\":1,}", "[1,]", "{} {}", "{}x", "nul", "{'a':1}", "{\"a\":01}",
      "{\"s\":\"\xC3\x28\"}",      // invalid UTF-8
      "{\"s\":\"\xED\xA0\x80\"}",  // UTF-16 surrogate encoded as UTF-8
      "{\"s\":\"tab\there\"}",     // raw control character
      Nested(513), Nested(100000), "1e400", R"({"s":"\ud800"})", R"({"s":"\udc00x"})", R"({"s":"\ud83d\ude00"})",
      "{\"s\":\"\\u0000\"}", "\xEF\xBB\xBF{}",  // escaped NUL, byte-order mark
  };
  for (const auto& text : inputs) {
    SCOPED_TRACE(text.substr(0, 80));
    std::optional<nlohmann::ordered_json> expected, actual;
    try {
      expected = engine::json::ParseJson(text);
    } catch (const engine::json::JsonError&) {
    }
    try {
      actual = ParseBody(text);
    } catch (const engine::json::JsonError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("JSON: malformed text: ", 0), 0u) << e.what();
    }
    ASSERT_EQ(actual.has_value(), expected.has_value());
    if (expected) {
      EXPECT_EQ(*actual, *expected);
      EXPECT_EQ(engine::json::DumpJson(*actual), engine::json::DumpJson(*expected));
    }
  }
}

TEST(BodyParser, ReadsLargeBodiesAndKeepsWorkingAfterThem) {
  std::string big = R"({"data":")" + std::string(10u << 20, 'q') + R"("})";
  EXPECT_EQ(ParseBody(big)["data"].get_ref<const std::string&>().size(), 10u << 20);
  EXPECT_EQ(ParseBody(R"({"ok":true})")["ok"], true);
}

}  // namespace
