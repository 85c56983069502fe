// Payloads of the player's actions on the socket. ID is the tile id, except in ActionRequestString, where it is
// a sticker id ("sticker" out, and the data of the inbound "sticker_sent").
#pragma once

#include <cstdint>
#include <string>

#include "engine/json/field.hpp"

namespace Tarkamon {

// "answer_question", "skip_question"
struct AnswerQuestionRequest {
  std::int32_t ID = 0;
  std::string SelectedOption;

  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{F("id", &AnswerQuestionRequest::ID),
                      F("selected_option", &AnswerQuestionRequest::SelectedOption)};
  }
};

// "remove_option", "open_question", "show_hint"
struct ActionRequest {
  std::int32_t ID = 0;

  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{F("id", &ActionRequest::ID)};
  }
};

struct ActionRequestString {
  std::string ID;

  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{F("id", &ActionRequestString::ID)};
  }
};

}  // namespace Tarkamon
