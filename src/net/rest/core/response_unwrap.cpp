#include "net/rest/core/response_unwrap.hpp"

#include <stdexcept>

#include "engine/json/text.hpp"
#include "engine/log/log.hpp"
#include "net/rest/core/body_parser.hpp"

namespace Tarkamon::rest_detail {
namespace {

constexpr std::string_view kTokenMember = "token";

bool HasTokenMember(const nlohmann::ordered_json& j) {
  if (j.is_object()) {
    for (const auto& [key, value] : j.items())
      if (key == kTokenMember || HasTokenMember(value)) return true;
  } else if (j.is_array()) {
    for (const auto& e : j)
      if (HasTokenMember(e)) return true;
  }
  return false;
}

void MaskTokens(nlohmann::ordered_json& j) {
  if (j.is_object()) {
    for (auto& [key, value] : j.items()) {
      if (key == kTokenMember)
        value = "***";
      else
        MaskTokens(value);
    }
  } else if (j.is_array()) {
    for (auto& e : j) MaskTokens(e);
  }
}

}  // namespace

std::string BodyForLog(const nlohmann::ordered_json& root, std::string_view body) {
  if (!HasTokenMember(root)) return engine::log::Excerpt(body);
  nlohmann::ordered_json masked = root;
  MaskTokens(masked);
  return engine::log::Excerpt(engine::json::DumpJson(masked));
}

nlohmann::ordered_json TakeSuccessValue(std::string_view body, std::string_view jsonKey) {
  nlohmann::ordered_json root = ParseBody(body);
  if (!root.is_object()) throw std::runtime_error(std::string("expected a JSON object, got ") + root.type_name());
  engine::log::Info("[API Response] {}", BodyForLog(root, body));

  auto data = root.find("data");
  if (data == root.end()) return root;
  if (jsonKey.empty()) return std::move(*data);
  if (data->is_object()) {
    auto member = data->find(jsonKey);
    if (member != data->end()) return std::move(*member);
  }
  throw std::runtime_error("Failed to find key '" + std::string(jsonKey) + "' or root data in API response.");
}

}  // namespace Tarkamon::rest_detail
