#include "engine/json/date_time.hpp"

#include <fmt/core.h>

#include <chrono>

#include "engine/json/json_error.hpp"

namespace engine::json {
namespace {

using namespace std::chrono;

// A cursor over the text; every reader returns false without moving past the end.
struct Cursor {
  std::string_view text;
  std::size_t pos = 0;

  bool AtEnd() const { return pos == text.size(); }
  char Peek() const { return AtEnd() ? '\0' : text[pos]; }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++pos;
    return true;
  }
  bool Digits(int count, int& value) {
    if (text.size() - pos < static_cast<std::size_t>(count)) return false;
    value = 0;
    for (int i = 0; i < count; ++i) {
      char c = text[pos + i];
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    pos += count;
    return true;
  }
};

bool ParseZone(Cursor& c, minutes& offset) {
  offset = minutes(0);
  if (c.AtEnd()) return true;
  if (c.Take('Z') || c.Take('z')) return true;
  int sign = 0;
  if (c.Take('+'))
    sign = 1;
  else if (c.Take('-'))
    sign = -1;
  else
    return false;
  int hh = 0, mm = 0;
  if (!c.Digits(2, hh)) return false;
  if (c.Take(':')) {
    if (!c.Digits(2, mm)) return false;
  } else if (!c.AtEnd() && !c.Digits(2, mm)) {
    return false;
  }
  if (hh > 23 || mm > 59) return false;
  offset = minutes(sign * (hh * 60 + mm));
  return true;
}

}  // namespace

std::string FormatDateTime(DateTime time) {
  auto ms = floor<milliseconds>(time);
  auto day = floor<days>(ms);
  year_month_day ymd{day};
  hh_mm_ss<milliseconds> hms{ms - day};
  std::string out = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", static_cast<int>(ymd.year()),
                                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                                hms.hours().count(), hms.minutes().count(), hms.seconds().count());
  if (auto sub = hms.subseconds().count(); sub != 0) out += fmt::format(".{:03}", sub);
  out += 'Z';
  return out;
}

std::optional<DateTime> TryParseDateTime(std::string_view text) {
  Cursor c{text};
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (!c.Digits(4, y) || !c.Take('-') || !c.Digits(2, mo) || !c.Take('-') || !c.Digits(2, d)) return std::nullopt;
  year_month_day ymd{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
  if (!ymd.ok()) return std::nullopt;
  nanoseconds fraction{0};
  minutes offset{0};
  if (!c.AtEnd()) {
    if (!(c.Take('T') || c.Take('t') || c.Take(' '))) return std::nullopt;
    if (!c.Digits(2, h) || !c.Take(':') || !c.Digits(2, mi)) return std::nullopt;
    if (c.Take(':')) {
      if (!c.Digits(2, s)) return std::nullopt;
      if (c.Take('.') || c.Take(',')) {
        // Any number of digits; precision beyond nanoseconds is dropped.
        int digits = 0;
        long long nanos = 0;
        while (c.Peek() >= '0' && c.Peek() <= '9') {
          if (digits < 9) nanos = nanos * 10 + (c.Peek() - '0');
          ++digits;
          ++c.pos;
        }
        if (digits == 0) return std::nullopt;
        for (int i = digits; i < 9; ++i) nanos *= 10;
        fraction = nanoseconds(nanos);
      }
    }
    if (h > 23 || mi > 59 || s > 59) return std::nullopt;
    if (!ParseZone(c, offset)) return std::nullopt;
  }
  if (!c.AtEnd()) return std::nullopt;
  auto local = sys_days{ymd} + hours(h) + minutes(mi) + seconds(s) + fraction;
  return time_point_cast<DateTime::duration>(local - offset);
}

DateTime ParseDateTime(std::string_view text) {
  if (auto t = TryParseDateTime(text)) return *t;
  throw JsonError("expected an ISO 8601 date-time, got " + QuoteForError(text));
}

}  // namespace engine::json
