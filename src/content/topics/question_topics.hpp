// The question-topic vocabulary. The server names a question's topic with a Persian word; the tile icon is looked
// up by the word as it comes, and analytics reduces it to an English key. The reduction is one rule for every user:
// a blank topic is "Unknown"; otherwise the trimmed topic, stripped of white space and of the joiners U+200C, U+200D
// and U+FEFF, with Arabic yeh (U+064A) and kaf (U+0643) read as their Persian forms, is looked up in the table; a
// topic not in the table is kept when it is plain Latin text of 1 to 64 characters ([A-Za-z0-9 _-.()!?]), and
// "Unknown" otherwise.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace Tarkamon {

struct QuestionTopics {
  // Stored Persian topic (without spaces or joiners) -> English key.
  static const std::map<std::string, std::string, std::less<>>& Table();

  // The English key of a topic, by the rule above. Input is UTF-8; invalid sequences never match the table.
  static std::string Reduce(std::string_view topic);

  // The lookup form of a topic: trimmed, white space and joiners dropped, Arabic yeh and kaf replaced.
  static std::string NormalisedKey(std::string_view topic);

  // Stored topic (the bank's twelve topic words) -> the name shown to the player, spelt with its spaces and
  // zero-width non-joiners: "زبانانگلیسی" -> "زبان انگلیسی".
  static const std::map<std::string, std::string, std::less<>>& DisplayNames();

  // The name to show for a topic as it comes (looked up by its lookup form); a topic not in the table is shown as it
  // came.
  static std::string DisplayName(std::string_view topic);
};

}  // namespace Tarkamon
