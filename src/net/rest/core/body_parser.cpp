#include "net/rest/core/body_parser.hpp"

#include <simdjson.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/json/json_error.hpp"
#include "engine/json/text.hpp"

namespace Tarkamon::rest_detail {
namespace {

using OJ = nlohmann::ordered_json;
namespace dom = simdjson::dom;

// A parser keeps the capacity of the largest text it has read; past this size a throw-away one is used instead.
constexpr std::size_t kKeptCapacity = 1u << 20;

std::unique_ptr<dom::parser> NewParser(std::size_t capacity) {
  auto p = std::make_unique<dom::parser>();
  // The nesting limit of the document model's parser.
  if (p->allocate(capacity, engine::json::kMaxDepth) != simdjson::SUCCESS)
    throw engine::json::JsonError("malformed text: out of memory");
  return p;
}

// Recursion depth is bounded by the parser's depth limit.
OJ Convert(dom::element e) {
  switch (e.type()) {
    case dom::element_type::OBJECT: {
      OJ out = OJ::object();
      dom::object object = e.get_object().value_unsafe();
      out.get_ref<OJ::object_t&>().reserve(object.size());
      for (auto field : object) out[std::string(field.key)] = Convert(field.value);
      return out;
    }
    case dom::element_type::ARRAY: {
      OJ out = OJ::array();
      dom::array array = e.get_array().value_unsafe();
      auto& items = out.get_ref<OJ::array_t&>();
      items.reserve(array.size());
      for (dom::element item : array) items.push_back(Convert(item));
      return out;
    }
    case dom::element_type::STRING:
      return OJ(std::string(e.get_string().value_unsafe()));
    case dom::element_type::INT64:
      return OJ(e.get_int64().value_unsafe());
    case dom::element_type::UINT64:
      return OJ(e.get_uint64().value_unsafe());
    case dom::element_type::DOUBLE:
      return OJ(e.get_double().value_unsafe());
    case dom::element_type::BOOL:
      return OJ(e.get_bool().value_unsafe());
    case dom::element_type::NULL_VALUE:
      break;
  }
  return OJ(nullptr);
}

}  // namespace

nlohmann::ordered_json ParseBody(std::string_view body) {
  static std::unique_ptr<dom::parser> kept = NewParser(64u << 10);
  std::unique_ptr<dom::parser> large;
  dom::parser* parser = kept.get();
  if (body.size() > kKeptCapacity) {
    large = NewParser(body.size());
    parser = large.get();
  }
  dom::element root;
  auto error = parser->parse(body.data(), body.size(), true).get(root);
  // On any refusal the document model's parser has the last word, so both accept the same texts (simdjson refuses
  // integers beyond 64 bits that the other reads as doubles) and a malformed body fails with the usual message.
  if (error) return engine::json::ParseJson(body);
  return Convert(root);
}

}  // namespace Tarkamon::rest_detail
