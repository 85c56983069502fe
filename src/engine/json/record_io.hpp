// Converting records (structs with JsonFields(), see engine/json/field.hpp) and plain values from and to JSON.
// Heavy: it brings in nlohmann/json.hpp, so only .cpp files that read or write JSON include it.
//
// Supported member types: bool; integers (range-checked: 3000000000 in an int is an error); double, float;
// std::string; std::optional<X>; std::vector<X>; std::map<std::string, X>; records; std::shared_ptr<X>;
// DateTime (ISO 8601 text); Raw (any JSON value).
//
// Reading: an absent member keeps the value it already has; unknown members are ignored; member names match
// exactly (case-sensitive); JSON null gives the empty value ("" / 0 / false / empty list or map / nullopt /
// nullptr / epoch; a record member becomes T{}; a Raw holds the null, see raw.hpp); 5.0 reads as an integer, 5.5
// does not; a value of the wrong kind raises JsonError naming the member path ("tiles[3].gold").
//
// Writing: every member, in declared order; nullopt, a null shared_ptr and an empty Raw are written as null.
#pragma once

#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/json/date_time.hpp"
#include "engine/json/field.hpp"
#include "engine/json/json_error.hpp"
#include "engine/json/raw.hpp"
#include "engine/json/text.hpp"

namespace engine::json {

// nlohmann::json or nlohmann::ordered_json (any basic_json).
template <class J>
concept BasicJson = requires(const J& j) {
  typename J::object_t;
  typename J::array_t;
  typename J::string_t;
  typename J::number_float_t;
  { j.is_discarded() } -> std::same_as<bool>;
};

template <class T>
concept Record = requires {
  T::JsonFields();
};

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class X, class A>
struct IsVector<std::vector<X, A>> : std::true_type {};

template <class T>
struct IsStringMap : std::false_type {};
template <class X, class C, class A>
struct IsStringMap<std::map<std::string, X, C, A>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class X>
struct IsOptional<std::optional<X>> : std::true_type {};

template <class T>
struct IsSharedPtr : std::false_type {};
template <class X>
struct IsSharedPtr<std::shared_ptr<X>> : std::true_type {};

template <class T>
inline constexpr bool kUnsupported = false;

// Out of line so the templates stay small; each builds the message and throws JsonError.
[[noreturn]] void ThrowKind(const char* expected, const char* got);
[[noreturn]] void ThrowOutOfRange(std::string_view number, int bits, bool isSigned);
[[noreturn]] void ThrowNotInteger(double value);
// The double that prints like the float does (0.1f is written 0.1, not 0.10000000149011612).
double WidenFloat(float value);

template <class T, class J>
void ReadInteger(const J& j, T& out) {
  using L = std::numeric_limits<T>;
  if (j.is_number_unsigned()) {
    auto v = j.template get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(L::max()))
      ThrowOutOfRange(std::to_string(v), L::digits + L::is_signed, L::is_signed);
    out = static_cast<T>(v);
  } else if (j.is_number_integer()) {
    auto v = j.template get<std::int64_t>();
    if (v < static_cast<std::int64_t>(L::min()) ||
        (v > 0 && static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(L::max())))
      ThrowOutOfRange(std::to_string(v), L::digits + L::is_signed, L::is_signed);
    out = static_cast<T>(v);
  } else if (j.is_number_float()) {
    auto d = j.template get<double>();
    if (std::trunc(d) != d) ThrowNotInteger(d);
    // max() + 1.0 is exact for every width (a power of two), so "<" admits exactly the representable values.
    if (!(d >= static_cast<double>(L::min()) && d < static_cast<double>(L::max()) + 1.0))
      ThrowOutOfRange(j.dump(), L::digits + L::is_signed, L::is_signed);
    out = static_cast<T>(d);
  } else if (j.is_null()) {
    out = 0;
  } else {
    ThrowKind("a number", j.type_name());
  }
}

template <class J, class T>
void Read(const J& j, T& out) {
  if constexpr (std::is_same_v<T, bool>) {
    if (j.is_boolean())
      out = j.template get<bool>();
    else if (j.is_null())
      out = false;
    else
      ThrowKind("a boolean", j.type_name());
  } else if constexpr (std::is_integral_v<T>) {
    ReadInteger(j, out);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (j.is_number())
      out = static_cast<T>(j.template get<double>());
    else if (j.is_null())
      out = 0;
    else
      ThrowKind("a number", j.type_name());
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (auto s = j.template get_ptr<const typename J::string_t*>())
      out = *s;
    else if (j.is_null())
      out.clear();
    else
      ThrowKind("a string", j.type_name());
  } else if constexpr (std::is_same_v<T, DateTime>) {
    if (auto s = j.template get_ptr<const typename J::string_t*>())
      out = ParseDateTime(*s);
    else if (j.is_null())
      out = DateTime{};
    else
      ThrowKind("a date-time string", j.type_name());
  } else if constexpr (std::is_same_v<T, Raw>) {
    out = Raw(nlohmann::ordered_json(j));
  } else if constexpr (IsOptional<T>::value) {
    if (j.is_null()) {
      out.reset();
    } else {
      typename T::value_type v{};
      Read(j, v);
      out = std::move(v);
    }
  } else if constexpr (IsSharedPtr<T>::value) {
    if (j.is_null()) {
      out.reset();
    } else {
      // A fresh object: a shared one may be held elsewhere and must not change under its holders.
      auto v = std::make_shared<typename T::element_type>();
      Read(j, *v);
      out = std::move(v);
    }
  } else if constexpr (IsVector<T>::value) {
    if (j.is_null()) {
      out.clear();
      return;
    }
    if (!j.is_array()) ThrowKind("an array", j.type_name());
    T result;
    result.reserve(j.size());
    std::size_t i = 0;
    for (const auto& e : j) {
      typename T::value_type v{};
      try {
        Read(e, v);
      } catch (const JsonError& err) {
        throw err.InIndex(i);
      }
      result.push_back(std::move(v));
      ++i;
    }
    out = std::move(result);
  } else if constexpr (IsStringMap<T>::value) {
    if (j.is_null()) {
      out.clear();
      return;
    }
    if (!j.is_object()) ThrowKind("an object", j.type_name());
    T result;
    for (const auto& [key, e] : j.items()) {
      typename T::mapped_type v{};
      try {
        Read(e, v);
      } catch (const JsonError& err) {
        throw err.InKey(key);
      }
      result.insert_or_assign(key, std::move(v));
    }
    out = std::move(result);
  } else if constexpr (Record<T>) {
    if (j.is_null()) {
      out = T{};
      return;
    }
    if (!j.is_object()) ThrowKind("an object", j.type_name());
    std::apply(
        [&](const auto&... field) {
          (
              [&] {
                auto it = j.find(field.name);
                if (it == j.end()) return;
                try {
                  Read(*it, out.*(field.member));
                } catch (const JsonError& err) {
                  throw err.InMember(field.name);
                }
              }(),
              ...);
        },
        T::JsonFields());
  } else {
    static_assert(kUnsupported<T>, "this member type has no JSON conversion (see engine/json/record_io.hpp)");
  }
}

template <class T>
nlohmann::ordered_json Write(const T& v) {
  using OJ = nlohmann::ordered_json;
  if constexpr (std::is_same_v<T, bool> || std::is_integral_v<T> || std::is_same_v<T, double> ||
                std::is_same_v<T, std::string>) {
    return OJ(v);
  } else if constexpr (std::is_same_v<T, float>) {
    return OJ(WidenFloat(v));
  } else if constexpr (std::is_floating_point_v<T>) {
    return OJ(static_cast<double>(v));
  } else if constexpr (std::is_same_v<T, DateTime>) {
    return OJ(FormatDateTime(v));
  } else if constexpr (std::is_same_v<T, Raw>) {
    return v.Json();
  } else if constexpr (IsOptional<T>::value || IsSharedPtr<T>::value) {
    if (!v) return OJ(nullptr);
    return Write(*v);
  } else if constexpr (IsVector<T>::value) {
    OJ j = OJ::array();
    auto& a = j.template get_ref<OJ::array_t&>();
    a.reserve(v.size());
    for (const auto& e : v) a.push_back(Write(e));
    return j;
  } else if constexpr (IsStringMap<T>::value) {
    OJ j = OJ::object();
    for (const auto& [key, e] : v) j.emplace(key, Write(e));
    return j;
  } else if constexpr (Record<T>) {
    OJ j = OJ::object();
    std::apply([&](const auto&... field) { (j.emplace(field.name, Write(v.*(field.member))), ...); }, T::JsonFields());
    return j;
  } else {
    static_assert(kUnsupported<T>, "this member type has no JSON conversion (see engine/json/record_io.hpp)");
  }
}

}  // namespace detail

// --- Values and records from and to the document model ---------------------------------------------------------

// Reads j into out; members that j does not carry keep their current value.
template <class T, BasicJson J>
void FromJson(const J& j, T& out) {
  detail::Read(j, out);
}

template <class T, BasicJson J>
T FromJson(const J& j) {
  T out{};
  detail::Read(j, out);
  return out;
}

template <class T>
nlohmann::ordered_json ToJson(const T& value) {
  return detail::Write(value);
}

// --- Text ----------------------------------------------------------------------------------------------------

template <class T>
T Parse(std::string_view text) {
  return FromJson<T>(ParseJson(text));
}

// Compact text: {"type":"ready","data":null,"client_id":"u1"}.
template <class T>
std::string Dump(const T& value) {
  return DumpJson(ToJson(value));
}

// --- Raw -----------------------------------------------------------------------------------------------------

template <class T>
Raw ToRaw(const T& value) {
  return Raw(ToJson(value));
}

// An empty Raw reads as JSON null: the empty value of T.
template <class T>
void FromRaw(const Raw& raw, T& out) {
  detail::Read(raw.Json(), out);
}

template <class T>
T FromRaw(const Raw& raw) {
  return FromJson<T>(raw.Json());
}

}  // namespace engine::json
