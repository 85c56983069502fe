#include "screens/auth/code_file_hint.hpp"

#include <utility>

namespace Tarkamon::auth {
namespace {
std::string& Stored() {
  static std::string path;
  return path;
}
}  // namespace

void SetEmbeddedCodeFile(std::string path) { Stored() = std::move(path); }
const std::string& EmbeddedCodeFile() { return Stored(); }

std::string CodeFileHint() {
  if (Stored().empty()) return {};
  // "the sign-in code is in this file: "
  // The path is isolated left to right, so its slashes stay where they are inside the Persian line.
  return "کد ورود در این فایل است: \u2066" + Stored() + "\u2069";
}

}  // namespace Tarkamon::auth
