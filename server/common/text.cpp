#include "server/common/text.hpp"

#include <array>
#include <cstdint>
#include <vector>

#include "engine/unicode/utf8.hpp"

namespace tarkamon::server {
namespace {

void Append(std::string& out, std::int32_t cp) { engine::utf8::Append(out, static_cast<char32_t>(cp)); }

std::optional<std::vector<std::int32_t>> CodePoints(std::string_view text) {
  std::vector<std::int32_t> out;
  for (const engine::utf8::Sequence& s : engine::utf8::CodePoints(text)) {
    if (!s.Valid) return std::nullopt;
    out.push_back(static_cast<std::int32_t>(s.CodePoint));
  }
  return out;
}

std::int32_t AsciiDigit(std::int32_t cp) {
  if (cp >= 0x06F0 && cp <= 0x06F9) return '0' + (cp - 0x06F0);
  if (cp >= 0x0660 && cp <= 0x0669) return '0' + (cp - 0x0660);
  return cp;
}

bool IsDigit(std::int32_t cp) { return AsciiDigit(cp) >= '0' && AsciiDigit(cp) <= '9'; }

// Latin and the Arabic-script letters that Persian writes with.
bool IsLetter(std::int32_t cp) {
  if ((cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z')) return true;
  if (cp >= 0x00C0 && cp <= 0x024F) return cp != 0x00D7 && cp != 0x00F7;
  if (cp >= 0x0620 && cp <= 0x064A) return cp != 0x0640;  // tatweel is decoration, not a letter
  if (cp >= 0x066E && cp <= 0x066F) return true;
  if (cp >= 0x0671 && cp <= 0x06D3) return true;
  return cp == 0x06D5 || cp == 0x06EE || cp == 0x06EF || (cp >= 0x06FA && cp <= 0x06FC) || cp == 0x06FF;
}

constexpr std::int32_t kZeroWidthNonJoiner = 0x200C;

std::int32_t KeyForm(std::int32_t cp) {
  cp = AsciiDigit(cp);
  if (cp >= 'A' && cp <= 'Z') return cp - 'A' + 'a';
  if (cp == 0x064A || cp == 0x0649) return 0x06CC;  // Arabic yeh, alef maksura -> Persian yeh
  if (cp == 0x0643) return 0x06A9;                  // Arabic kaf -> keheh
  return cp;
}

// Names that pretend to speak for the game. Matched as parts of the name's key.
constexpr std::array<std::string_view, 12> kDeniedParts{"admin",    "moderator", "support", "tarkamon",
                                                        "official", "system",    "ادمین",   "مدیر",
                                                        "پشتیبانی", "ناظر",      "رسمی",    "ترکامون"};

}  // namespace

bool IsValidUtf8(std::string_view text) { return engine::utf8::IsValid(text); }

std::string AsciiDigits(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // A malformed byte is kept as it is.
  for (const engine::utf8::Sequence& s : engine::utf8::CodePoints(text)) {
    if (!s.Valid)
      out += text[s.Offset];
    else
      Append(out, AsciiDigit(static_cast<std::int32_t>(s.CodePoint)));
  }
  return out;
}

std::optional<std::string> NormalizePhone(std::string_view text) {
  if (!IsValidUtf8(text)) return std::nullopt;
  std::string phone = AsciiDigits(text);
  if (phone.size() != 11 || phone.compare(0, 2, "09") != 0) return std::nullopt;
  for (char c : phone)
    if (c < '0' || c > '9') return std::nullopt;
  return phone;
}

std::string MaskPhone(std::string_view phone) {
  if (phone.size() < 7) return "…";
  return std::string(phone.substr(0, 4)) + "…" + std::string(phone.substr(phone.size() - 2));
}

NameCheck CheckDisplayName(std::string_view text) {
  NameCheck result;
  auto points = CodePoints(text);
  if (!points) return result;
  std::size_t first = 0, last = points->size();
  while (first < last && (*points)[first] == ' ') ++first;
  while (last > first && (*points)[last - 1] == ' ') --last;
  std::size_t count = 0;
  for (std::size_t k = first; k < last; ++k) {
    auto cp = (*points)[k];
    if (cp == kZeroWidthNonJoiner) {
      // Persian writes it inside words, between the parts of a name such as Ali-Reza, so it may stand only
      // between two letters. It takes no room on screen and does not count towards the length.
      bool inWord = k > first && k + 1 < last && IsLetter((*points)[k - 1]) && IsLetter((*points)[k + 1]);
      if (!inWord) return result;
      continue;
    }
    if (!(IsLetter(cp) || IsDigit(cp) || cp == ' ' || cp == '_')) return result;
    ++count;
  }
  if (count < 3 || count > 16) return result;
  for (std::size_t k = first; k < last; ++k) Append(result.Name, (*points)[k]);
  std::string key = NameKey(result.Name);
  for (auto part : kDeniedParts) {
    if (key.find(part) != std::string::npos) {
      result.Verdict = NameVerdict::NotAllowed;
      return result;
    }
  }
  result.Verdict = NameVerdict::Ok;
  return result;
}

std::string NameKey(std::string_view name) {
  std::string out;
  bool lastSpace = false;
  for (const engine::utf8::Sequence& s : engine::utf8::CodePoints(name)) {
    if (!s.Valid) {
      out += name[s.Offset];
      continue;
    }
    const auto cp = static_cast<std::int32_t>(s.CodePoint);
    // A name with or without a joiner between its parts is one name, and a joiner does not hide a denied word.
    if (cp == kZeroWidthNonJoiner) continue;
    if (cp == ' ') {
      if (lastSpace) continue;
      lastSpace = true;
    } else {
      lastSpace = false;
    }
    Append(out, KeyForm(cp));
  }
  return out;
}

}  // namespace tarkamon::server
