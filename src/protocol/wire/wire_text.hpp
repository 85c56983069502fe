// JSON text fragments put together at compile time from the protocol's names (protocol/wire/protocol.hpp), for the
// writers and readers that work on raw text for speed: they spell no name of their own.
//
//   static constexpr auto kRound = wire_text::Key(',', protocol::state::kRoundNumber);  // ,"round_number":
//   out += kRound.View();
//   static constexpr auto kPong = wire_text::Text("{") + wire_text::Member(protocol::kType, protocol::kPong) + "}";
//
// Keep a result in a constexpr variable with static storage: View() points into it.
#pragma once

#include <cstddef>
#include <string_view>

namespace Tarkamon::wire_text {

// N characters, no terminator counted.
template <std::size_t N>
struct Fixed {
  char chars[N + 1] = {};

  constexpr std::string_view View() const { return std::string_view(chars, N); }
};

// From a string literal or a protocol name (both character arrays with their terminator).
template <std::size_t M>
constexpr Fixed<M - 1> Text(const char (&s)[M]) {
  Fixed<M - 1> out;
  for (std::size_t i = 0; i + 1 < M; ++i) out.chars[i] = s[i];
  return out;
}

template <std::size_t A, std::size_t B>
constexpr Fixed<A + B> operator+(const Fixed<A>& a, const Fixed<B>& b) {
  Fixed<A + B> out;
  for (std::size_t i = 0; i < A; ++i) out.chars[i] = a.chars[i];
  for (std::size_t i = 0; i < B; ++i) out.chars[A + i] = b.chars[i];
  return out;
}

template <std::size_t A, std::size_t M>
constexpr auto operator+(const Fixed<A>& a, const char (&b)[M]) {
  return a + Text(b);
}

// "name" (names need no escaping).
template <std::size_t M>
constexpr auto Quoted(const char (&name)[M]) {
  return Text("\"") + Text(name) + "\"";
}

// lead"name": — the key of an object member, after the '{' or ',' that comes before it.
template <std::size_t M>
constexpr auto Key(char lead, const char (&name)[M]) {
  Fixed<1> l;
  l.chars[0] = lead;
  return l + Quoted(name) + ":";
}

// "name":"value" — a member whose value is a name too.
template <std::size_t M, std::size_t V>
constexpr auto Member(const char (&name)[M], const char (&value)[V]) {
  return Quoted(name) + ":" + Quoted(value);
}

}  // namespace Tarkamon::wire_text
