#include "content/topics/question_topics.hpp"

#include <vector>

#include "engine/unicode/utf8.hpp"

namespace Tarkamon {

namespace {

constexpr char32_t kZeroWidthNonJoiner = 0x200C;
constexpr char32_t kZeroWidthJoiner = 0x200D;
constexpr char32_t kByteOrderMark = 0xFEFF;
constexpr char32_t kArabicYeh = 0x064A, kPersianYeh = 0x06CC;
constexpr char32_t kArabicKaf = 0x0643, kPersianKaf = 0x06A9;
constexpr std::size_t kMaxLatinLength = 64;

// Trimmed range [first, last) of the decoded topic.
std::pair<std::size_t, std::size_t> TrimmedRange(std::u32string_view cps) {
  std::size_t first = 0, last = cps.size();
  while (first < last && engine::utf8::IsWhiteSpace(cps[first])) ++first;
  while (last > first && engine::utf8::IsWhiteSpace(cps[last - 1])) --last;
  return {first, last};
}

bool IsPlainLatin(char32_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case ' ':
    case '_':
    case '-':
    case '.':
    case '(':
    case ')':
    case '!':
    case '?':
      return true;
    default:
      return false;
  }
}

}  // namespace

const std::map<std::string, std::string, std::less<>>& QuestionTopics::Table() {
  static const std::map<std::string, std::string, std::less<>> table = {
      {"ریاضی", "Math"},
      {"عمومی", "General"},
      {"فناوریوتکنولوژی", "Technology"},
      {"علمی", "Science"},
      {"بازیهایویدئویی", "VideoGames"},
      {"بازیهایویدیویی", "VideoGames"},
      {"آشپزی", "Cooking"},
      {"تاریخی", "History"},
      {"تاریخ", "History"},
      {"جغرافیا", "Geography"},
      {"جغرافیایی", "Geography"},
      {"سینماوتلویزیون", "CinemaTV"},
      {"سینماوتلوزیون", "CinemaTV"},
      {"زبانانگلیسی", "English"},
      {"فرهنگوهنر", "ArtAndCulture"},
      {"ورزشی", "Sports"},
      {"مذهبی", "Religious"},
      {"موسیقی", "Music"},
  };
  return table;
}

const std::map<std::string, std::string, std::less<>>& QuestionTopics::DisplayNames() {
  // "\u200c" is the zero-width non-joiner Persian writes between a word and its plural suffix.
  static const std::map<std::string, std::string, std::less<>> names = {
      {"ریاضی", "ریاضی"},
      {"عمومی", "عمومی"},
      {"فناوریوتکنولوژی", "فناوری و تکنولوژی"},
      {"علمی", "علمی"},
      {"بازیهایویدئویی", "بازی\u200cهای ویدئویی"},
      {"آشپزی", "آشپزی"},
      {"تاریخ", "تاریخ"},
      {"جغرافیا", "جغرافیا"},
      {"سینماوتلویزیون", "سینما و تلویزیون"},
      {"زبانانگلیسی", "زبان انگلیسی"},
      {"فرهنگوهنر", "فرهنگ و هنر"},
      {"ورزشی", "ورزشی"},
  };
  return names;
}

std::string QuestionTopics::DisplayName(std::string_view topic) {
  const auto& names = DisplayNames();
  auto it = names.find(NormalisedKey(topic));
  return it == names.end() ? std::string(topic) : it->second;
}

std::string QuestionTopics::NormalisedKey(std::string_view topic) {
  auto cps = engine::utf8::Decode(topic);
  auto [first, last] = TrimmedRange(cps);
  std::string key;
  key.reserve(topic.size());
  for (std::size_t i = first; i < last; ++i) {
    char32_t c = cps[i];
    if (engine::utf8::IsWhiteSpace(c) || c == kZeroWidthNonJoiner || c == kZeroWidthJoiner || c == kByteOrderMark)
      continue;
    if (c == kArabicYeh) c = kPersianYeh;
    if (c == kArabicKaf) c = kPersianKaf;
    engine::utf8::Append(key, c);
  }
  return key;
}

std::string QuestionTopics::Reduce(std::string_view topic) {
  auto cps = engine::utf8::Decode(topic);
  auto [first, last] = TrimmedRange(cps);
  if (first == last) return "Unknown";

  const auto& table = Table();
  if (auto it = table.find(NormalisedKey(topic)); it != table.end()) return it->second;

  std::size_t length = last - first;
  if (length > kMaxLatinLength) return "Unknown";
  std::string trimmed;
  for (std::size_t i = first; i < last; ++i) {
    if (!IsPlainLatin(cps[i])) return "Unknown";
    trimmed.push_back(static_cast<char>(cps[i]));
  }
  return trimmed;
}

}  // namespace Tarkamon
