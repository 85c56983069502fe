#include "engine/json/date_time.hpp"

#include <gtest/gtest.h>

#include "engine/json/record_io.hpp"
#include "engine/json/sample_records.hpp"

using namespace engine;
using namespace std::chrono;

TEST(DateTime, ReadsIsoTextsAndWritesThemInUtc) {
  struct Case {
    const char* text;
    const char* utc;
  };
  const Case cases[] = {
      {"2025-03-01T10:20:30Z", "2025-03-01T10:20:30Z"},
      {"2025-03-01T10:20:30.250Z", "2025-03-01T10:20:30.250Z"},
      {"2025-03-01T10:20:30.5Z", "2025-03-01T10:20:30.500Z"},
      {"2025-03-01T10:20:30.000Z", "2025-03-01T10:20:30Z"},
      {"2025-03-01T10:20:30.1234567Z", "2025-03-01T10:20:30.123Z"},
      {"2025-03-01T10:20:30.123456789123Z", "2025-03-01T10:20:30.123Z"},
      {"2025-03-01T10:20:30", "2025-03-01T10:20:30Z"},
      {"2025-03-01T10:20", "2025-03-01T10:20:00Z"},
      {"2025-03-01", "2025-03-01T00:00:00Z"},
      {"2025-03-01t10:20:30z", "2025-03-01T10:20:30Z"},
      {"2025-03-01 10:20:30Z", "2025-03-01T10:20:30Z"},
      {"2025-03-01T10:20:30+03:30", "2025-03-01T06:50:30Z"},
      {"2025-03-01T10:20:30-05:00", "2025-03-01T15:20:30Z"},
      {"2025-03-01T10:20:30+0330", "2025-03-01T06:50:30Z"},
      {"2025-03-01T10:20:30+03", "2025-03-01T07:20:30Z"},
      {"2025-03-01T10:20:30.750+00:00", "2025-03-01T10:20:30.750Z"},
      {"2025-01-01T01:00:00+03:30", "2024-12-31T21:30:00Z"},
      {"2024-12-31T22:00:00-02:00", "2025-01-01T00:00:00Z"},
      {"2024-02-29T12:00:00Z", "2024-02-29T12:00:00Z"},
      {"1969-12-31T23:59:59.500Z", "1969-12-31T23:59:59.500Z"},
      {"1970-01-01T00:00:00Z", "1970-01-01T00:00:00Z"},
  };
  for (const auto& c : cases) {
    auto t = json::TryParseDateTime(c.text);
    ASSERT_TRUE(t.has_value()) << c.text;
    EXPECT_EQ(json::FormatDateTime(*t), c.utc) << c.text;
    EXPECT_EQ(json::TryParseDateTime(json::FormatDateTime(*t)), floor<milliseconds>(*t)) << c.text;
  }
}

TEST(DateTime, RejectsTextsThatAreNotDates) {
  const char* cases[] = {
      "",
      "yesterday",
      "25-03-01",
      "2025-3-01",
      "2025-02-30",
      "2023-02-29",
      "2025-13-01",
      "2025-00-10",
      "2025-03-01T24:00:00Z",
      "2025-03-01T10:60:00Z",
      "2025-03-01T10:20:60Z",
      "2025-03-01T10:20:30.",
      "2025-03-01T10:20:30+",
      "2025-03-01T10:20:30+3",
      "2025-03-01T10:20:30+24:00",
      "2025-03-01T10:20:30+03:60",
      "2025-03-01T10:20:30Zx",
      "2025-03-01T10:20:30 Z",
      "2025-03-01T",
      "2025-03-01X10:20:30",
      "٢٠٢٥-03-01",
  };
  for (const char* text : cases) EXPECT_FALSE(json::TryParseDateTime(text).has_value()) << text;
  EXPECT_THROW(json::ParseDateTime("nope"), json::JsonError);
}

TEST(DateTime, KeepsSubSecondPrecisionWhenRead) {
  auto t = json::TryParseDateTime("2025-03-01T10:20:30.123456789Z");
  ASSERT_TRUE(t);
  EXPECT_EQ(duration_cast<nanoseconds>(t->time_since_epoch()).count() % 1000000000, 123456789);
  EXPECT_EQ(*json::TryParseDateTime("2025-03-01T00:00:00Z") - *json::TryParseDateTime("2025-02-28T00:00:00Z"),
            hours(24));
}

TEST(DateTime, BadDateInARecordNamesTheMember) {
  try {
    (void)json::Parse<sample::Account>(R"({"created_at": "yesterday"})");
    FAIL() << "no error";
  } catch (const json::JsonError& e) {
    EXPECT_STREQ(e.what(), R"(JSON member 'created_at': expected an ISO 8601 date-time, got "yesterday")");
  }
  EXPECT_THROW((void)json::Parse<sample::Account>(R"({"updated_at": 1700000000})"), json::JsonError);
  auto a = json::Parse<sample::Account>(R"({"created_at": "2025-03-01T10:20:30+01:00", "updated_at": null})");
  EXPECT_EQ(json::FormatDateTime(a.CreatedAt), "2025-03-01T09:20:30Z");
  EXPECT_FALSE(a.UpdatedAt.has_value());
}
