#include "content/topics/question_topics.hpp"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace Tarkamon
