#include "server/questions/question_bank.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/store/paths.hpp"

namespace tarkamon::server::questions {
namespace {

using Json = nlohmann::ordered_json;

Json Entry(int id) {
  return Json{{"id", id},
              {"topic", "جغرافیا"},
              {"difficulty", 2},
              {"text", "پایتخت ایران کدام شهر است؟"},
              {"options", {"تهران", "تبریز", "شیراز", "مشهد"}},
              {"answer", 0},
              {"hint", "بزرگ‌ترین شهر کشور است."}};
}

Json Bank(int n = 3) {
  Json list = Json::array();
  for (int i = 1; i <= n; ++i) list.push_back(Entry(i));
  return Json{{"version", 1}, {"questions", list}};
}

TEST(QuestionBankTest, AWellFormedBankIsReadWithEveryMember) {
  auto j = Bank(2);
  j["questions"][1]["topic"] = "فناوریوتکنولوژی";
  j["questions"][1]["answer"] = 3;
  auto bank = QuestionBank::Parse(j.dump(), "test");
  ASSERT_EQ(bank.Size(), 2u);
  EXPECT_EQ(bank[0].Id, 1);
  EXPECT_EQ(bank[0].Topic, "جغرافیا");
  EXPECT_EQ(bank[0].Difficulty, 2);
  EXPECT_EQ(bank[0].Options.size(), 4u);
  EXPECT_EQ(bank[0].Options[bank[0].Answer], "تهران");
  EXPECT_EQ(bank[0].Hint, "بزرگ‌ترین شهر کشور است.");
  EXPECT_EQ(bank[1].Answer, 3);
  EXPECT_EQ(bank.CountByTopic(), (std::map<std::string, std::size_t>{{"جغرافیا", 1}, {"فناوریوتکنولوژی", 1}}));
}

TEST(QuestionBankTest, AMalformedEntryIsRefusedNamingTheEntryAndTheMember) {
  struct Case {
    const char* name;
    std::function<void(Json&)> change;
    const char* message;
  };
  const Case cases[] = {
      {"duplicate id", [](Json& q) { q["id"] = 1; }, "entry 1 (id 1): the id is used by an earlier entry"},
      {"id is text", [](Json& q) { q["id"] = "2"; }, "entry 1: \"id\" must be an integer"},
      {"id zero", [](Json& q) { q["id"] = 0; }, "entry 1: \"id\" must be from 1"},
      {"unknown topic", [](Json& q) { q["topic"] = "نجوم"; }, "entry 1 (id 2): \"topic\" \"نجوم\" is not one of"},
      {"topic with a space", [](Json& q) { q["topic"] = "زبان انگلیسی"; }, "is not one of the stored topic words"},
      {"difficulty 4", [](Json& q) { q["difficulty"] = 4; }, "\"difficulty\" must be from 1 to 3, not 4"},
      {"difficulty missing", [](Json& q) { q.erase("difficulty"); }, "\"difficulty\" is missing"},
      {"empty text", [](Json& q) { q["text"] = "  "; }, "\"text\" must not be empty"},
      {"three options", [](Json& q) { q["options"].erase(3); }, "\"options\" must be an array of 4 texts"},
      {"options not a list", [](Json& q) { q["options"] = "a"; }, "\"options\" must be an array of 4 texts"},
      {"an empty option", [](Json& q) { q["options"][2] = ""; }, "option 2 must not be empty"},
      {"a number option", [](Json& q) { q["options"][1] = 7; }, "option 1 must be a string"},
      {"repeated option", [](Json& q) { q["options"][3] = "تهران"; }, "option 3 repeats an earlier option"},
      {"answer 4", [](Json& q) { q["answer"] = 4; }, "\"answer\" must be from 0 to 3, not 4"},
      {"answer text", [](Json& q) { q["answer"] = "0"; }, "\"answer\" must be an integer"},
      {"no hint", [](Json& q) { q["hint"] = nullptr; }, "\"hint\" is missing"},
      {"not an object", [](Json& q) { q = Json::array(); }, "entry 1: must be an object"},
  };
  for (const auto& c : cases) {
    auto j = Bank(3);
    c.change(j["questions"][1]);
    try {
      QuestionBank::Parse(j.dump(), "bank.json");
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const QuestionBankError& e) {
      std::string what = e.what();
      EXPECT_NE(what.find(c.message), std::string::npos) << c.name << ": " << what;
      EXPECT_EQ(what.rfind("question bank bank.json: ", 0), 0u) << what;
    }
  }
}

TEST(QuestionBankTest, AFileThatIsNoBankIsRefused) {
  for (const char* text : {"", "[]", "{\"version\":1}", "{\"version\":2,\"questions\":[]}",
                           "{\"version\":1,\"questions\":[]}", "{\"version\":1,\"questions\":[", "\xff"}) {
    EXPECT_THROW(QuestionBank::Parse(text, "x"), QuestionBankError) << text;
  }
  EXPECT_THROW(QuestionBank::Load("/nonexistent/questions.json"), QuestionBankError);
}

TEST(QuestionBankTest, TheShippedBankHasTwentyQuestionsForTenTopicsAtLeast) {
  auto file = engine::paths::AssetsDirectory() / "questions" / "questions.json";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << file << " is not there yet";
  auto bank = QuestionBank::Load(file);
  std::size_t topics = 0;
  for (const auto& [topic, count] : bank.CountByTopic())
    if (count >= 20) ++topics;
  EXPECT_GE(topics, 10u);
}

}  // namespace
}  // namespace tarkamon::server::questions
