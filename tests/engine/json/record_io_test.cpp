#include "engine/json/record_io.hpp"

#include <gtest/gtest.h>

#include "engine/log/log.hpp"
#include "engine/json/sample_records.hpp"

using namespace engine;
using json::JsonError;

namespace {

const char* kGameState = R"({
  "round_number": 3, "max_turn_actions": 2, "current_turn": "u1", "map_id": "map_2",
  "tiles": [
    {"id": 0, "player_id": "", "gold": 5,
     "question": {"id": 9000000000, "text": "پایتخت ایران؟", "options": ["تهران", "شیراز"], "topic": "جغرافی",
                  "difficulty_level": 2}},
    {"id": 1, "player_id": "u2", "gold": 0, "question": {"id": 2, "text": "q", "options": [], "topic": "t"}}
  ],
  "scores": {"u1": 10, "u2": 4},
  "coins": {"u1": 100, "u2": 90},
  "last_opened_tile_id": 1,
  "extra_member_from_a_newer_server": {"anything": [1, 2, 3]}
})";

// The message of the error that reading text as T raises; "" when it reads.
template <class T>
std::string ReadError(const std::string& text) {
  try {
    (void)json::Parse<T>(text);
  } catch (const JsonError& e) {
    return e.what();
  }
  return "";
}

}  // namespace

// --- Reading ----------------------------------------------------------------------------------------------------

TEST(RecordRead, GameStateReadsNestedListsAndMapsAndIgnoresUnknownMembers) {
  auto s = json::Parse<sample::GameState>(kGameState);
  EXPECT_EQ(s.RoundNumber, 3);
  EXPECT_EQ(s.MaxTurnActions, 2);
  EXPECT_EQ(s.CurrentTurn, "u1");
  EXPECT_EQ(s.MapID, "map_2");
  ASSERT_EQ(s.Tiles.size(), 2u);
  EXPECT_EQ(s.Tiles[0].Gold, 5);
  EXPECT_EQ(s.Tiles[0].Question.Id, 9000000000LL);
  EXPECT_EQ(s.Tiles[0].Question.Text, "پایتخت ایران؟");
  EXPECT_EQ(s.Tiles[0].Question.Options, (std::vector<std::string>{"تهران", "شیراز"}));
  EXPECT_EQ(s.Tiles[0].Question.DifficultyLevel, 2);
  EXPECT_EQ(s.Tiles[1].PlayerId, "u2");
  EXPECT_EQ(s.Tiles[1].Question.DifficultyLevel, 0);
  EXPECT_EQ(s.Scores, (std::map<std::string, int>{{"u1", 10}, {"u2", 4}}));
  ASSERT_TRUE(s.Coins.has_value());
  EXPECT_EQ(s.Coins->at("u2"), 90);
}

TEST(RecordRead, MissingOrNullCoinsGiveNoMap) {
  for (const char* text : {R"({"round_number": 1})", R"({"round_number": 1, "coins": null})"}) {
    auto s = json::Parse<sample::GameState>(text);
    EXPECT_EQ(s.RoundNumber, 1) << text;
    EXPECT_FALSE(s.Coins.has_value()) << text;
    EXPECT_TRUE(s.Scores.empty()) << text;
  }
  EXPECT_TRUE(json::Parse<sample::GameState>(R"({"coins": {}})").Coins.has_value());
}

TEST(RecordRead, OnlyTheExactNameRemovedIndexsFillsTheMember) {
  struct Case {
    const char* text;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {R"({"removed_indexs": [0, 3]})", {0, 3}}, {R"({"removed_indexes": [0, 3]})", {}},
      {R"({"Removed_Indexs": [0, 3]})", {}},     {R"({"removedIndexs": [0, 3]})", {}},
      {R"({"REMOVED_INDEXS": [0, 3]})", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(json::Parse<sample::RemovedOptionResponse>(c.text).RemovedIndexes, c.expected) << c.text;
}

TEST(RecordRead, AbsentMembersKeepTheirValueAndNullGivesTheEmptyValue) {
  sample::Account a;
  a.UserId = "kept";
  a.Ratio = 2.5;
  a.Note = "kept";
  json::FromJson(nlohmann::json::parse(R"({"is_guest": true})"), a);
  EXPECT_EQ(a.UserId, "kept");
  EXPECT_TRUE(a.IsGuest);
  EXPECT_EQ(a.Level, 7);
  EXPECT_EQ(a.Note, "kept");

  json::FromJson(nlohmann::json::parse(R"({"user_id": null, "is_guest": null, "created_at": null, "updated_at": null,
    "note": null, "ratio": null, "scale": null, "big": null, "level": null, "collection": null})"),
                 a);
  EXPECT_EQ(a.UserId, "");
  EXPECT_FALSE(a.IsGuest);
  EXPECT_EQ(a.CreatedAt, json::DateTime{});
  EXPECT_FALSE(a.UpdatedAt.has_value());
  EXPECT_FALSE(a.Note.has_value());
  EXPECT_EQ(a.Ratio, 0);
  EXPECT_EQ(a.Scale, 0);
  EXPECT_EQ(a.Big, 0);
  EXPECT_EQ(a.Level, 0);
  EXPECT_EQ(a.Collection, nullptr);

  sample::GameState s;
  s.Tiles.resize(3);
  s.Scores["x"] = 1;
  json::FromJson(nlohmann::json::parse(R"({"tiles": null, "scores": null})"), s);
  EXPECT_TRUE(s.Tiles.empty());
  EXPECT_TRUE(s.Scores.empty());

  sample::Tile t;
  t.Question.Text = "old";
  json::FromJson(nlohmann::json::parse(R"({"question": null})"), t);
  EXPECT_EQ(t.Question, sample::Question{});
}

TEST(RecordRead, ListsAndMapsAreReplacedNotMerged) {
  sample::GameState s;
  s.Scores = {{"old", 1}};
  s.Tiles.resize(5);
  json::FromJson(json::ParseJson(R"({"scores": {"u1": 2}, "tiles": [{"id": 4}]})"), s);
  EXPECT_EQ(s.Scores, (std::map<std::string, int>{{"u1", 2}}));
  ASSERT_EQ(s.Tiles.size(), 1u);
  EXPECT_EQ(s.Tiles[0].Id, 4);
}

TEST(RecordRead, SharedRecordIsFreshAndNeverChangesAnotherHoldersCopy) {
  auto held = std::make_shared<sample::Collection>(sample::Collection{"mine", {"a"}});
  sample::Account a;
  a.Collection = held;
  json::FromJson(json::ParseJson(R"({"collection": {"name": "new"}})"), a);
  ASSERT_NE(a.Collection, nullptr);
  EXPECT_NE(a.Collection, held);
  EXPECT_EQ(a.Collection->Name, "new");
  EXPECT_TRUE(a.Collection->Items.empty());
  EXPECT_EQ(held->Name, "mine");
}

TEST(RecordRead, WrongKindsNameTheMemberPath) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {R"({"tiles": [{}, {}, {}, {"gold": "5"}]})", "JSON member 'tiles[3].gold': expected a number, got string"},
      {R"({"tiles": [{"question": {"options": ["a", 2]}}]})",
       "JSON member 'tiles[0].question.options[1]': expected a string, got number"},
      {R"({"tiles": [{"question": {"text": {}}}]})",
       "JSON member 'tiles[0].question.text': expected a string, got object"},
      {R"({"tiles": [{"question": []}]})", "JSON member 'tiles[0].question': expected an object, got array"},
      {R"({"scores": {"u1": "ten"}})", R"(JSON member 'scores["u1"]': expected a number, got string)"},
      {R"({"coins": [1, 2]})", "JSON member 'coins': expected an object, got array"},
      {R"({"tiles": {"id": 1}})", "JSON member 'tiles': expected an array, got object"},
      {R"({"round_number": true})", "JSON member 'round_number': expected a number, got boolean"},
      {R"({"current_turn": 5})", "JSON member 'current_turn': expected a string, got number"},
      {R"([1, 2])", "JSON: expected an object, got array"},
      {R"("text")", "JSON: expected an object, got string"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadError<sample::GameState>(c.text), c.message) << c.text;

  EXPECT_EQ(ReadError<sample::Account>(R"({"is_guest": "true"})"),
            "JSON member 'is_guest': expected a boolean, got string");
  EXPECT_EQ(ReadError<sample::Account>(R"({"ratio": "1.5"})"), "JSON member 'ratio': expected a number, got string");
  EXPECT_EQ(ReadError<sample::Account>(R"({"collection": {"items": [null, 3]}})"),
            "JSON member 'collection.items[1]': expected a string, got number");
}

TEST(RecordRead, WrongKindErrorKeepsPathAndReasonApart) {
  try {
    (void)json::Parse<sample::GameState>(R"({"tiles": [{"gold": []}]})");
    FAIL() << "no error";
  } catch (const JsonError& e) {
    EXPECT_EQ(e.Path(), "tiles[0].gold");
    EXPECT_EQ(e.Reason(), "expected a number, got array");
  }
}

TEST(RecordRead, IntegersAreRangeCheckedAndIntegralFloatsAccepted) {
  struct Case {
    const char* value;
    bool ok;
    long long expected;
  };
  const Case int32Cases[] = {
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483648LL},
      {"5.0", true, 5},
      {"-0.0", true, 0},
      {"1e3", true, 1000},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"3000000000", false, 0},
      {"18446744073709551615", false, 0},
      {"2147483648.0", false, 0},
      {"1e300", false, 0},
      {"5.5", false, 0},
      {"-0.5", false, 0},
  };
  for (const auto& c : int32Cases) {
    std::string text = std::string(R"({"round_number": )") + c.value + "}";
    if (c.ok) {
      EXPECT_EQ(json::Parse<sample::GameState>(text).RoundNumber, c.expected) << c.value;
    } else {
      std::string error = ReadError<sample::GameState>(text);
      EXPECT_EQ(error.rfind("JSON member 'round_number': ", 0), 0u) << c.value << " -> " << error;
    }
  }
  EXPECT_EQ(ReadError<sample::GameState>(R"({"round_number": 3000000000})"),
            "JSON member 'round_number': number 3000000000 is out of range for a 32-bit integer");
  EXPECT_EQ(ReadError<sample::GameState>(R"({"round_number": 5.5})"),
            "JSON member 'round_number': expected an integer, got 5.5");

  const Case int64Cases[] = {
      {"9223372036854775807", true, 9223372036854775807LL},
      {"-9223372036854775808", true, std::numeric_limits<long long>::min()},
      {"9000000000.0", true, 9000000000LL},
      {"9223372036854775808", false, 0},
      {"9223372036854775808.0", false, 0},
      {"-9223372036854777856.0", false, 0},
  };
  for (const auto& c : int64Cases) {
    std::string text = std::string(R"({"big": )") + c.value + "}";
    if (c.ok)
      EXPECT_EQ(json::Parse<sample::Account>(text).Big, c.expected) << c.value;
    else
      EXPECT_NE(ReadError<sample::Account>(text), "") << c.value;
  }
}

TEST(RecordRead, PlainValuesReadAtTheTop) {
  EXPECT_EQ(json::Parse<int>("7"), 7);
  EXPECT_EQ(json::Parse<std::string>(R"("راهنما")"), "راهنما");
  EXPECT_EQ(json::Parse<std::vector<int>>("[1,2]"), (std::vector<int>{1, 2}));
  EXPECT_EQ(json::Parse<std::optional<int>>("null"), std::nullopt);
  EXPECT_EQ(json::Parse<std::shared_ptr<sample::Collection>>("null"), nullptr);
  EXPECT_EQ(ReadError<int>(R"({"id": 7})"), "JSON: expected a number, got object");
}

// --- Malformed and hostile text ------------------------------------------------------------------------------

TEST(RecordRead, MalformedTextAndInvalidUtf8RaiseJsonError) {
  const std::string cases[] = {
      "",
      "{",
      R"({"round_number": })",
      R"({"round_number": 1,})",
      "{} trailing",
      "nul",
      R"({'single': 1})",
      "{\"current_turn\": \"\xff\"}",                         // a byte that is never UTF-8
      "{\"current_turn\": \"\xc0\xaf\"}",                     // overlong encoding of '/'
      "{\"current_turn\": \"\xd8\"}",                         // truncated two-byte sequence
      "{\"current_turn\": \"\xed\xa0\x80\"}",                 // encoded surrogate
      R"({"current_turn": "\ud800"})",                        // unpaired surrogate escape
      std::string("{\"current_turn\": \"a") + '\0' + "b\"}",  // raw control character
      std::string(100000, '[') + std::string(100000, ']'),
  };
  for (const auto& text : cases) {
    std::string error = ReadError<sample::GameState>(text);
    EXPECT_EQ(error.rfind("JSON: malformed text: ", 0), 0u) << error;
  }
}

TEST(RecordRead, ErrorMessagesStayPrintableWhateverTheInput) {
  std::string error = ReadError<sample::GameState>("{\"current_turn\": \"\xff\xfe\"}");
  ASSERT_FALSE(error.empty());
  for (unsigned char c : error) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << error;
}

TEST(RecordRead, DeepButBoundedNestingStillParses) {
  std::string text = std::string(json::kMaxDepth, '[') + std::string(json::kMaxDepth, ']');
  EXPECT_NO_THROW((void)json::ParseJson(text));
  // Brackets inside strings are text, not nesting.
  std::string inString = "[\"" + std::string(2000, '[') + "\\\"\"]";
  EXPECT_EQ(json::ParseJson(inString)[0].get<std::string>().size(), 2001u);
}

// --- Writing ----------------------------------------------------------------------------------------------------

TEST(RecordWrite, ReadyEnvelopeIsWrittenCompactInDeclaredOrder) {
  sample::GameMessage ready{"ready", {}, "u1"};
  EXPECT_EQ(json::Dump(ready), R"({"type":"ready","data":null,"client_id":"u1"})");

  sample::GameMessage open{"open_question", json::Raw::Parse(R"({"id": 7})"), "u1"};
  EXPECT_EQ(json::Dump(open), R"({"type":"open_question","data":{"id":7},"client_id":"u1"})");
}

TEST(RecordWrite, EveryMemberIsWrittenAndAbsentValuesAsNull) {
  sample::Account a;
  EXPECT_EQ(json::Dump(a),
            R"({"user_id":"","is_guest":false,"created_at":"1970-01-01T00:00:00Z","updated_at":null,"note":null,)"
            R"("ratio":0.0,"scale":0.0,"big":0,"level":7,"collection":null})");
  a.Note = "x";
  a.Scale = 0.1f;
  a.Collection = std::make_shared<sample::Collection>(sample::Collection{"c", {"i"}});
  auto j = json::ToJson(a);
  EXPECT_EQ(j["note"], "x");
  EXPECT_EQ(j["scale"].dump(), "0.1");
  EXPECT_EQ(j["collection"].dump(), R"({"name":"c","items":["i"]})");
}

TEST(RecordWrite, PersianTextIsWrittenAsUtf8NotEscaped) {
  sample::Question q;
  q.Text = "پایتخت\u200cها";
  EXPECT_EQ(json::Dump(q),
            "{\"id\":0,\"text\":\"پایتخت\u200cها\",\"options\":[],\"topic\":\"\",\"difficulty_level\":0}");
}

TEST(RecordWrite, InvalidUtf8IsReplacedWithAWarningInsteadOfThrowing) {
  log::CaptureSink capture;
  sample::Question q;
  q.Text =
      "ab\xff"
      "cd";
  std::string text;
  ASSERT_NO_THROW(text = json::Dump(q));
  EXPECT_NE(text.find("ab\xef\xbf\xbd"
                      "cd"),
            std::string::npos)
      << text;
  EXPECT_TRUE(capture.Contains(log::Level::Warning, "not valid UTF-8"));
  // The written text is valid again and reads back.
  EXPECT_EQ(json::Parse<sample::Question>(text).Text,
            "ab\xef\xbf\xbd"
            "cd");
}

TEST(RecordWrite, GameStateRoundTripsThroughText) {
  auto s = json::Parse<sample::GameState>(kGameState);
  auto again = json::Parse<sample::GameState>(json::Dump(s));
  EXPECT_EQ(again, s);
  auto j = json::ToJson(s);
  std::vector<std::string> order;
  for (auto& [key, value] : j.items()) order.push_back(key);
  EXPECT_EQ(order, (std::vector<std::string>{"round_number", "max_turn_actions", "current_turn", "tiles", "scores",
                                             "map_id", "coins"}));
}

TEST(RecordWrite, AccountRoundTripsWithDatesAndSharedRecord) {
  sample::Account a;
  a.UserId = "u9";
  a.CreatedAt = *json::TryParseDateTime("2025-03-01T10:20:30.250Z");
  a.UpdatedAt = *json::TryParseDateTime("2025-03-02T00:00:00Z");
  a.Big = -9000000000LL;
  a.Ratio = 0.125;
  a.Collection = std::make_shared<sample::Collection>(sample::Collection{"c", {"x", "y"}});
  auto text = json::Dump(a);
  EXPECT_NE(text.find(R"("created_at":"2025-03-01T10:20:30.250Z","updated_at":"2025-03-02T00:00:00Z")"),
            std::string::npos)
      << text;
  auto b = json::Parse<sample::Account>(text);
  EXPECT_EQ(b.UserId, a.UserId);
  EXPECT_EQ(b.CreatedAt, a.CreatedAt);
  EXPECT_EQ(b.UpdatedAt, a.UpdatedAt);
  EXPECT_EQ(b.Big, a.Big);
  EXPECT_EQ(b.Ratio, a.Ratio);
  ASSERT_NE(b.Collection, nullptr);
  EXPECT_EQ(*b.Collection, *a.Collection);
}
