#include "screens/auth/code_file_hint.hpp"

#include <fstream>
#include <sstream>
#include <utility>

#include "ui/numbers/persian_text_utility.hpp"

namespace Tarkamon::auth {
namespace {
std::string& Stored() {
  static std::string path;
  return path;
}

// The last ten digits name a phone whatever its prefix ("09…", "+989…", "989…").
std::string Digits(std::string_view phone) {
  std::string digits;
  for (char c : phone)
    if (c >= '0' && c <= '9') digits += c;
  return digits.size() > 10 ? digits.substr(digits.size() - 10) : digits;
}
}  // namespace

void SetEmbeddedCodeFile(std::string path) { Stored() = std::move(path); }
const std::string& EmbeddedCodeFile() { return Stored(); }

std::string SentCode(std::string_view phone) {
  if (Stored().empty() || Digits(phone).empty()) return {};
  std::ifstream in(Stored());
  std::string line, found;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string owner, code;
    if (fields >> owner >> code && Digits(owner) == Digits(phone)) found = code;
  }
  return found;
}

std::string CodeFileHint(std::string_view phone) {
  if (Stored().empty()) return {};
  // The backend runs inside the game on this device: the code is the player's own to see.
  if (const std::string code = SentCode(phone); !code.empty())
    return "کد ورود شما: " + PersianTextUtility::ToPersianNumbers(code);
  return "کد ورود روی همین دستگاه ساخته می‌شود و همین‌جا نشان داده "
         "می‌شود.";
}

}  // namespace Tarkamon::auth
