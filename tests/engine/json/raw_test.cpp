#include "engine/json/raw.hpp"

#include <gtest/gtest.h>

#include "engine/json/record_io.hpp"
#include "engine/json/sample_records.hpp"

using namespace engine;

TEST(Raw, EnvelopeTellsAbsentDataFromNullData) {
  struct Case {
    const char* text;
    bool hasValue;
    bool isNull;
  };
  const Case cases[] = {
      {R"({"type": "pong"})", false, true},
      {R"({"type": "pong", "data": null})", true, true},
      {R"({"type": "hint", "data": "متن"})", true, false},
      {R"({"type": "opened_tile", "data": 7})", true, false},
  };
  for (const auto& c : cases) {
    auto m = json::Parse<sample::GameMessage>(c.text);
    EXPECT_EQ(m.Data.HasValue(), c.hasValue) << c.text;
    EXPECT_EQ(m.Data.IsNull(), c.isNull) << c.text;
  }
}

TEST(Raw, InboundDataReadsBackAsItsRecordAndIgnoresClientId) {
  auto m = json::Parse<sample::GameMessage>(
      R"({"type": "answer_result", "data": {"correct": true, "correct_answer": "تهران", "more": 1}})");
  EXPECT_EQ(m.Type, "answer_result");
  EXPECT_EQ(m.ClientID, "");
  auto r = json::FromRaw<sample::AnswerResult>(m.Data);
  EXPECT_TRUE(r.Correct);
  EXPECT_EQ(r.CorrectAnswer, "تهران");

  EXPECT_EQ(json::FromRaw<int>(json::Parse<sample::GameMessage>(R"({"data": 12})").Data), 12);
  EXPECT_EQ(json::FromRaw<std::string>(json::Raw::String("hint text")), "hint text");
  // An empty Raw reads as null: the empty record.
  EXPECT_FALSE(json::FromRaw<sample::AnswerResult>(json::Raw()).Correct);
}

TEST(Raw, WrongDataKindRaisesJsonErrorWithThePathInsideTheData) {
  auto m = json::Parse<sample::GameMessage>(R"({"type": "removed_options_result", "data": {"removed_indexs": ["x"]}})");
  try {
    (void)json::FromRaw<sample::RemovedOptionResponse>(m.Data);
    FAIL() << "no error";
  } catch (const json::JsonError& e) {
    EXPECT_STREQ(e.what(), "JSON member 'removed_indexs[0]': expected a number, got string");
  }
}

TEST(Raw, MadeFromRecordsValuesAndTextKeepsMemberOrder) {
  sample::AnswerResult r{true, "a"};
  EXPECT_EQ(json::ToRaw(r).Dump(), R"({"correct":true,"correct_answer":"a"})");
  EXPECT_EQ(json::ToRaw(7).Dump(), "7");
  EXPECT_EQ(json::Raw::String("x\"y").Dump(), R"("x\"y")");
  EXPECT_EQ(json::Raw::Parse(R"({"z": 1, "a": [true, null]})").Dump(), R"({"z":1,"a":[true,null]})");
  EXPECT_EQ(json::Raw().Dump(), "null");
  EXPECT_EQ(json::Raw::Null().Dump(), "null");
  EXPECT_THROW(json::Raw::Parse("{oops"), json::JsonError);
}

TEST(Raw, EqualityComparesValuesAndCopiesShareThem) {
  EXPECT_EQ(json::Raw(), json::Raw::Null());
  EXPECT_EQ(json::Raw::Parse(R"({"a":1})"), json::ToRaw(std::map<std::string, int>{{"a", 1}}));
  EXPECT_FALSE(json::Raw::Parse("1") == json::Raw::Parse("2"));
  auto a = json::Raw::Parse(R"([1,2,3])");
  auto b = a;
  EXPECT_EQ(&a.Json(), &b.Json());
}

TEST(Raw, ReadFromEitherDocumentFlavour) {
  nlohmann::json plain = nlohmann::json::parse(R"({"type": "t", "data": {"b": 1, "a": 2}})");
  auto m = json::FromJson<sample::GameMessage>(plain);
  EXPECT_EQ(m.Data.Json()["a"], 2);
  nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(R"({"type": "t", "data": {"b": 1, "a": 2}})");
  EXPECT_EQ(json::FromJson<sample::GameMessage>(ordered).Data.Dump(), R"({"b":1,"a":2})");
}
