#include "ui/art/currency_art.hpp"

#include "ui/art/art.hpp"

namespace Tarkamon::art {

std::string GoldCoinSvg() {
  return R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" viewBox="0 0 96 96"><defs>)svg"
         R"svg(<radialGradient id="g" cx="0.36" cy="0.3" r="0.78"><stop offset="0" stop-color="#fbe08a"/>)svg"
         R"svg(<stop offset="0.5" stop-color="#f2b533"/><stop offset="1" stop-color="#a87a1f"/></radialGradient>)svg"
         R"svg(<linearGradient id="r" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#fff" stop-opacity="0.85"/>)svg"
         R"svg(<stop offset="0.45" stop-color="#fff" stop-opacity="0"/></linearGradient>)svg"
         R"svg(<radialGradient id="s"><stop offset="0" stop-color="#000" stop-opacity="0.35"/>)svg"
         R"svg(<stop offset="1" stop-color="#000" stop-opacity="0"/></radialGradient></defs>)svg"
         R"svg(<ellipse cx="51" cy="88" rx="34" ry="6" fill="url(#s)"/>)svg"
         R"svg(<circle cx="48" cy="46" r="40" fill="url(#g)"/>)svg"
         R"svg(<circle cx="48" cy="46" r="40" fill="none" stroke="url(#r)" stroke-width="9"/>)svg"
         R"svg(<circle cx="48" cy="46" r="40" fill="none" stroke="#29241f" stroke-width="3.5"/>)svg"
         R"svg(<circle cx="48" cy="46" r="28" fill="none" stroke="#b07d12" stroke-width="3.5" opacity="0.8"/>)svg"
         R"svg(<polygon points="48,29 52.5,40 64,40.5 55,47.8 58.1,59.2 48,52.6 37.9,59.2 41,47.8 32,40.5 43.5,40")svg"
         R"svg( fill="#fbe49a" stroke="#b07d12" stroke-width="2" stroke-linejoin="round"/>)svg"
         R"svg(<path d="M30 16 Q32 26 40 28 Q32 30 30 40 Q28 30 20 28 Q28 26 30 16 Z" fill="#fff" opacity="0.9"/>)svg"
         R"svg(</svg>)svg";
}

std::string TurquoiseSvg() {
  return R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" viewBox="0 0 96 96"><defs>)svg"
         R"svg(<radialGradient id="t" cx="0.36" cy="0.3" r="0.78"><stop offset="0" stop-color="#a6ebe6"/>)svg"
         R"svg(<stop offset="0.5" stop-color="#35c9c1"/><stop offset="1" stop-color="#1d6e6a"/></radialGradient>)svg"
         R"svg(<linearGradient id="r" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#fff" stop-opacity="0.85"/>)svg"
         R"svg(<stop offset="0.45" stop-color="#fff" stop-opacity="0"/></linearGradient>)svg"
         R"svg(<radialGradient id="s"><stop offset="0" stop-color="#000" stop-opacity="0.35"/>)svg"
         R"svg(<stop offset="1" stop-color="#000" stop-opacity="0"/></radialGradient></defs>)svg"
         R"svg(<ellipse cx="51" cy="86" rx="36" ry="6" fill="url(#s)"/>)svg"
         R"svg(<ellipse cx="48" cy="48" rx="42" ry="34" fill="url(#t)"/>)svg"
         R"svg(<ellipse cx="48" cy="48" rx="42" ry="34" fill="none" stroke="url(#r)" stroke-width="9"/>)svg"
         R"svg(<ellipse cx="48" cy="48" rx="42" ry="34" fill="none" stroke="#29241f" stroke-width="3.5"/>)svg"
         R"svg(<path d="M22 52 q12 -8 24 2 t22 -7 M44 70 q8 -10 20 -5" stroke="#5a4632" stroke-width="2.2" fill="none")svg"
         R"svg( opacity="0.45" stroke-linecap="round"/>)svg"
         R"svg(<ellipse cx="34" cy="33" rx="15" ry="7" fill="#fff" opacity="0.65" transform="rotate(-20 34 33)"/>)svg"
         R"svg(<path d="M66 18 Q67.8 29 72 31 Q67.8 33 66 44 Q64.2 33 60 31 Q64.2 29 66 18 Z" fill="#fff" opacity="0.9"/>)svg"
         R"svg(</svg>)svg";
}

engine::SpritePtr GoldCoin() { return FromSvg(GoldCoinSvg(), "gold coin"); }

engine::SpritePtr Turquoise() { return FromSvg(TurquoiseSvg(), "turquoise"); }

}  // namespace Tarkamon::art
