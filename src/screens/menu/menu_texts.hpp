// The Persian texts of the menu's information pages: the rules of the game, the credits and the news.
#pragma once

namespace Tarkamon::menu::texts {

extern const char* const kRules;
extern const char* const kCredits;
extern const char* const kNews;

}  // namespace Tarkamon::menu::texts
