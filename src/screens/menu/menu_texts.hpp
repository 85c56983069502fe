// The Persian texts of the menu's information pages: the rules of the game, the credits, the licence list and the
// news.
#pragma once

#include <span>

namespace Tarkamon::menu::texts {

extern const char* const kRules;
// One line of the credits: what a part of the team did, and who.
struct CreditLine {
  const char* role;
  const char* who;
};
extern const char* const kCreditsIntro;
extern const std::span<const CreditLine> kCredits;
extern const char* const kCreditsThanks;
// The free software the game is built with, each with its licence.
extern const char* const kLicences;
extern const char* const kNews;

}  // namespace Tarkamon::menu::texts
