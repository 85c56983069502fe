#include "engine/json/raw.hpp"

#include <nlohmann/json.hpp>

#include "engine/json/text.hpp"

namespace engine::json {

Raw::Raw(nlohmann::ordered_json v) : value(std::make_shared<const nlohmann::ordered_json>(std::move(v))) {}

Raw::Raw(const nlohmann::json& v) : value(std::make_shared<const nlohmann::ordered_json>(v)) {}

Raw Raw::Parse(std::string_view jsonText) { return Raw(ParseJson(jsonText)); }

Raw Raw::String(std::string_view v) { return Raw(nlohmann::ordered_json(std::string(v))); }

Raw Raw::Null() { return Raw(nlohmann::ordered_json(nullptr)); }

bool Raw::IsNull() const { return !value || value->is_null(); }

const nlohmann::ordered_json& Raw::Json() const {
  static const nlohmann::ordered_json kNull;
  return value ? *value : kNull;
}

std::string Raw::Dump() const { return DumpJson(Json()); }

bool operator==(const Raw& a, const Raw& b) { return a.value == b.value || a.Json() == b.Json(); }

}  // namespace engine::json
