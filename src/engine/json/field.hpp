// Declaring a JSON record: a plain struct lists its members under their JSON names, in the order in which they are
// written, with a static JsonFields():
//
//   struct GameEarndGold {
//     int TileID = 0;
//     std::string UserID;
//     int Value = 0;
//     static constexpr auto JsonFields() {
//       using engine::json::F;
//       return std::tuple{F("tile_id", &GameEarndGold::TileID), F("user_id", &GameEarndGold::UserID),
//                         F("value", &GameEarndGold::Value)};
//     }
//   };
//
// This header is light on purpose (no JSON library): record headers include it everywhere. Conversion lives in
// engine/json/record_io.hpp, which only the .cpp files that read or write JSON include.
#pragma once

#include <chrono>
#include <tuple>

namespace engine::json {

template <class C, class M>
struct Field {
  const char* name;
  M C::*member;
};

template <class C, class M>
constexpr Field<C, M> F(const char* name, M C::*member) {
  return Field<C, M>{name, member};
}

// Date-times travel as ISO 8601 text ("2025-03-01T10:20:30Z", fractional seconds and offsets accepted).
using DateTime = std::chrono::system_clock::time_point;

}  // namespace engine::json
