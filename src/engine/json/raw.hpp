// A record member that holds any JSON value as it is (the "data" of a match message, whose shape depends on its
// type). Light on purpose: no JSON library here, so record headers can hold one.
//
// A Raw is either empty (never set, or its member was absent from the text read) or holds a value, which may be
// JSON null. Both write as null; HasValue() tells "data": null from no "data" at all. Copies share the same
// immutable value, so passing a Raw around is cheap.
//
// Make one from a record or any supported value with ToRaw(value), read it back with FromRaw<T>(raw) (both in
// engine/json/record_io.hpp), or from JSON text with Raw::Parse.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace engine::json {

class Raw {
 public:
  Raw() = default;
  explicit Raw(nlohmann::ordered_json value);
  explicit Raw(const nlohmann::json& value);

  // Parses JSON text; malformed text raises JsonError.
  static Raw Parse(std::string_view jsonText);
  // A JSON string value (not parsed): Raw::String("hint") holds "hint".
  static Raw String(std::string_view value);
  // An explicit JSON null (HasValue() is true).
  static Raw Null();

  bool HasValue() const { return value != nullptr; }
  // True when empty or holding JSON null.
  bool IsNull() const;
  // The value; JSON null when empty.
  const nlohmann::ordered_json& Json() const;
  // Compact JSON text; "null" when empty.
  std::string Dump() const;

  // Compares JSON values; an empty Raw equals a null one.
  friend bool operator==(const Raw& a, const Raw& b);

 private:
  std::shared_ptr<const nlohmann::ordered_json> value;
};

}  // namespace engine::json
