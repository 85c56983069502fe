// The question bank: Persian multiple-choice questions read once at start from assets/questions/questions.json.
//
//   {"version": 1, "questions": [{"id": 1, "topic": "<stored topic word>", "difficulty": 1..3, "text": "...",
//                                 "options": ["...", "...", "...", "..."], "answer": 0..3, "hint": "..."}, ...]}
//
// Load refuses the whole file at the first malformed entry with a QuestionBankError that names the entry (its
// position and id) and the member at fault. Rules: ids are unique positive integers; the topic is one of the
// stored topic words of the content catalogue, exactly as stored; text, hint and the four options are non-empty,
// and the options differ from one another; the answer is the index of the right option.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarkamon::server::questions {

class QuestionBankError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct BankQuestion {
  std::int64_t Id = 0;
  std::string Topic;
  std::int32_t Difficulty = 1;
  std::string Text;
  std::vector<std::string> Options;  // four
  std::int32_t Answer = 0;           // index of the right option
  std::string Hint;
};

class QuestionBank {
 public:
  static QuestionBank Parse(std::string_view json, std::string_view source);
  static QuestionBank Load(const std::filesystem::path& file);

  const std::vector<BankQuestion>& Questions() const { return questions; }
  std::size_t Size() const { return questions.size(); }
  const BankQuestion& operator[](std::size_t i) const { return questions[i]; }
  // Number of questions per topic word.
  std::map<std::string, std::size_t> CountByTopic() const;
  // The position of the question with this id; nullopt when the bank has none.
  std::optional<std::size_t> IndexOf(std::int64_t id) const;

 private:
  std::vector<BankQuestion> questions;
  std::unordered_map<std::int64_t, std::size_t> byId;
};

}  // namespace tarkamon::server::questions
