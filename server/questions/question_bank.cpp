#include "server/questions/question_bank.hpp"

#include <fmt/core.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

#include "content/topics/question_topics.hpp"
#include "engine/json/json_error.hpp"
#include "engine/json/text.hpp"

namespace tarkamon::server::questions {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kOptionCount = 4;

bool Blank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

struct EntryReader {
  std::string_view source;
  std::size_t index;
  std::optional<std::int64_t> id;

  [[noreturn]] void Fail(const std::string& what) const {
    std::string entry = id ? fmt::format("entry {} (id {})", index, *id) : fmt::format("entry {}", index);
    throw QuestionBankError(fmt::format("question bank {}: {}: {}", source, entry, what));
  }

  const Json& Required(const Json& object, const char* name) const {
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) Fail(fmt::format("\"{}\" is missing", name));
    return *it;
  }

  std::int64_t Integer(const Json& object, const char* name, std::int64_t min, std::int64_t max) const {
    const Json& j = Required(object, name);
    if (!j.is_number_integer()) Fail(fmt::format("\"{}\" must be an integer", name));
    auto v = j.get<std::int64_t>();
    if (v < min || v > max) Fail(fmt::format("\"{}\" must be from {} to {}, not {}", name, min, max, v));
    return v;
  }

  std::string Text(const Json& j, const std::string& what) const {
    if (!j.is_string()) Fail(what + " must be a string");
    auto s = j.get<std::string>();
    if (Blank(s)) Fail(what + " must not be empty");
    return s;
  }
};

}  // namespace

QuestionBank QuestionBank::Parse(std::string_view text, std::string_view source) {
  Json root;
  try {
    root = engine::json::ParseJson(text);
  } catch (const engine::json::JsonError& e) {
    throw QuestionBankError(fmt::format("question bank {}: not valid JSON ({})", source, e.what()));
  }
  auto fail = [&](const std::string& what) {
    throw QuestionBankError(fmt::format("question bank {}: {}", source, what));
  };
  if (!root.is_object()) fail("the file must hold a JSON object");
  auto version = root.find("version");
  if (version == root.end() || !version->is_number_integer() || version->get<std::int64_t>() != 1)
    fail("\"version\" must be 1");
  auto list = root.find("questions");
  if (list == root.end() || !list->is_array() || list->empty()) fail("\"questions\" must be a non-empty array");

  const auto& topics = Tarkamon::QuestionTopics::Table();
  QuestionBank bank;
  std::set<std::int64_t> ids;
  std::size_t index = 0;
  for (const Json& entry : *list) {
    EntryReader r{source, index, std::nullopt};
    if (!entry.is_object()) r.Fail("must be an object");
    BankQuestion q;
    q.Id = r.Integer(entry, "id", 1, (std::int64_t{1} << 53));
    r.id = q.Id;
    if (!ids.insert(q.Id).second) r.Fail("the id is used by an earlier entry");
    q.Topic = r.Text(r.Required(entry, "topic"), "\"topic\"");
    if (topics.find(q.Topic) == topics.end())
      r.Fail(fmt::format("\"topic\" \"{}\" is not one of the stored topic words", q.Topic));
    q.Difficulty = static_cast<std::int32_t>(r.Integer(entry, "difficulty", 1, 3));
    q.Text = r.Text(r.Required(entry, "text"), "\"text\"");
    const Json& options = r.Required(entry, "options");
    if (!options.is_array() || options.size() != kOptionCount) r.Fail("\"options\" must be an array of 4 texts");
    for (std::size_t k = 0; k < options.size(); ++k) {
      auto option = r.Text(options[k], fmt::format("option {}", k));
      for (const auto& earlier : q.Options)
        if (earlier == option) r.Fail(fmt::format("option {} repeats an earlier option", k));
      q.Options.push_back(std::move(option));
    }
    q.Answer = static_cast<std::int32_t>(r.Integer(entry, "answer", 0, kOptionCount - 1));
    q.Hint = r.Text(r.Required(entry, "hint"), "\"hint\"");
    bank.byId.emplace(q.Id, bank.questions.size());
    bank.questions.push_back(std::move(q));
    ++index;
  }
  return bank;
}

QuestionBank QuestionBank::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw QuestionBankError(fmt::format("question bank {}: cannot be read", file.string()));
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), file.string());
}

std::map<std::string, std::size_t> QuestionBank::CountByTopic() const {
  std::map<std::string, std::size_t> counts;
  for (const auto& q : questions) ++counts[q.Topic];
  return counts;
}

std::optional<std::size_t> QuestionBank::IndexOf(std::int64_t id) const {
  auto it = byId.find(id);
  if (it == byId.end()) return std::nullopt;
  return it->second;
}

}  // namespace tarkamon::server::questions
