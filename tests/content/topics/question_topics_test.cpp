#include "content/topics/question_topics.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Tarkamon {
namespace {

struct TopicCase {
  const char* label;
  std::string topic;
  std::string key;
};

class ReduceTopic : public testing::TestWithParam<TopicCase> {};

TEST_P(ReduceTopic, GivesItsKey) { EXPECT_EQ(QuestionTopics::Reduce(GetParam().topic), GetParam().key); }

INSTANTIATE_TEST_SUITE_P(
    Table, ReduceTopic,
    testing::Values(
        TopicCase{"stored_form", "تاریخ", "History"}, TopicCase{"padded_with_spaces", "  تاریخ  ", "History"},
        TopicCase{"padded_with_tab_newline_nbsp", "\t\u00A0ریاضی\n", "Math"},
        TopicCase{"spaces_between_words", "فناوری و تکنولوژی", "Technology"},
        TopicCase{"zero_width_non_joiner", "بازی\u200Cهای ویدئویی", "VideoGames"},
        TopicCase{"joiner_and_byte_order_mark", "فرهنگ\u200Dو\uFEFFهنر", "ArtAndCulture"},
        TopicCase{"arabic_yeh", "رياضي", "Math"}, TopicCase{"arabic_kaf_and_yeh", "فناوري و تكنولوژي", "Technology"},
        TopicCase{"arabic_yeh_with_joiner", "زبان\u200Cانگليسي", "English"},
        TopicCase{"second_spelling", "سینما و تلوزیون", "CinemaTV"}, TopicCase{"latin_kept", "Quiz 1", "Quiz 1"},
        TopicCase{"latin_trimmed", "  Quiz 1 ", "Quiz 1"}, TopicCase{"latin_punctuation", "Q_1-a.(b)!?", "Q_1-a.(b)!?"},
        TopicCase{"latin_64_characters", std::string(64, 'a'), std::string(64, 'a')},
        TopicCase{"latin_65_characters", std::string(65, 'a'), "Unknown"},
        TopicCase{"latin_with_hash", "Quiz#1", "Unknown"}, TopicCase{"latin_with_inner_tab", "Quiz\t1", "Unknown"},
        TopicCase{"persian_not_in_table", "فیزیک", "Unknown"}, TopicCase{"empty", "", "Unknown"},
        TopicCase{"blank", " \t\u3000", "Unknown"}, TopicCase{"only_a_joiner", "\u200C", "Unknown"},
        TopicCase{"invalid_utf8", "\xFF\xFE", "Unknown"}, TopicCase{"overlong_encoded_letter", "\xC1\x81", "Unknown"}),
    [](const testing::TestParamInfo<TopicCase>& info) { return std::string(info.param.label); });

TEST(QuestionTopics, EveryStoredTopicReducesToItsOwnKey) {
  ASSERT_EQ(QuestionTopics::Table().size(), 18u);
  for (const auto& [stored, key] : QuestionTopics::Table()) EXPECT_EQ(QuestionTopics::Reduce(stored), key) << stored;
}

TEST(QuestionTopics, NormalisedKeyDropsSpacesAndJoinersAndPersianisesLetters) {
  EXPECT_EQ(QuestionTopics::NormalisedKey(" بازی\u200Cهای ويدئويي "), "بازیهایویدئویی");
  EXPECT_EQ(QuestionTopics::NormalisedKey("Quiz 1"), "Quiz1");
}

// The twelve topic ids of the bank, each with the name the player reads.
TEST(QuestionTopics, EachOfTheTwelveTopicIdsHasItsDisplayName) {
  const std::vector<std::pair<std::string, std::string>> expected{
      {"ریاضی", "ریاضی"},
      {"عمومی", "عمومی"},
      {"فناوریوتکنولوژی", "فناوری و تکنولوژی"},
      {"علمی", "علمی"},
      {"بازیهایویدئویی", "بازی\u200Cهای ویدئویی"},
      {"آشپزی", "آشپزی"},
      {"تاریخ", "تاریخ"},
      {"جغرافیا", "جغرافیا"},
      {"سینماوتلویزیون", "سینما و تلویزیون"},
      {"زبانانگلیسی", "زبان انگلیسی"},
      {"فرهنگوهنر", "فرهنگ و هنر"},
      {"ورزشی", "ورزشی"},
  };
  ASSERT_EQ(QuestionTopics::DisplayNames().size(), expected.size());
  for (const auto& [id, name] : expected) {
    EXPECT_EQ(QuestionTopics::DisplayName(id), name) << id;
    // The name is the id written out: the same letters, so it reduces to the id's key.
    EXPECT_EQ(QuestionTopics::NormalisedKey(name), id) << name;
    EXPECT_EQ(QuestionTopics::Reduce(name), QuestionTopics::Reduce(id)) << name;
    EXPECT_NE(QuestionTopics::Reduce(id), "Unknown") << id;
  }
}

TEST(QuestionTopics, ATopicWrittenOutOrUnknownIsShownAsTheGameCanBest) {
  EXPECT_EQ(QuestionTopics::DisplayName(" زبان انگلیسي "), "زبان انگلیسی") << "spaces and an Arabic yeh";
  EXPECT_EQ(QuestionTopics::DisplayName("فیزیک"), "فیزیک") << "a topic without a name is shown as it came";
  EXPECT_EQ(QuestionTopics::DisplayName(""), "");
}

}  // namespace
}  // namespace Tarkamon
