/*
 * Builds each picture as SVG text and hands it to the art code under a fixed name. Most go through
 * Svg, which wraps a body drawn on a 100 by 100 grid into a square document; Ribbon and Pedestal
 * write their own wider documents, and Coin borrows the shared gold coin. Where a picture has
 * variants, the same arguments choose both its colours and its name, so each variant keeps a name
 * of its own.
 */
#include "screens/match/panels/match_art.hpp"

#include <fmt/format.h>

#include <string>

#include "ui/art/art.hpp"
#include "ui/art/art_style.hpp"
#include "ui/art/currency_art.hpp"
#include "ui/theme/theme.hpp"

namespace Tarkamon::scene::match_art {
namespace {

std::string H(engine::Color c) { return art::Hex(c); }

// `size` sets only the pixel width and height while the viewBox stays at 100, so bodies use the
// same coordinates at any resolution: one unit is 0.96 pixels at size 96 and 5.12 at 512. The body
// is a format argument and is not scanned for braces itself.
engine::SpritePtr Svg(const std::string& name, int size, const std::string& body) {
  return art::FromSvg(fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="{0}" height="{0}" )"
                                  R"(viewBox="0 0 100 100">{1}</svg>)",
                                  size, body),
                      name);
}

}  // namespace

// A radius of 46 around the centre at 50 leaves 4 units free on each side, which keeps the disc's
// edge inside the viewBox.
engine::SpritePtr Tick() {
  return Svg("match_tick", 96,
             fmt::format(R"(<circle cx="50" cy="50" r="46" fill="{}"/><path d="M27 52 L44 68 L74 34" fill="none" )"
                         R"(stroke="#ffffff" stroke-width="11" stroke-linecap="round" stroke-linejoin="round"/>)",
                         H(theme::Right)));
}

engine::SpritePtr Cross() {
  return Svg("match_cross", 96,
             fmt::format(R"(<circle cx="50" cy="50" r="46" fill="{}"/><path d="M32 32 L68 68 M68 32 L32 68" )"
                         R"(stroke="#ffffff" stroke-width="11" stroke-linecap="round"/>)",
                         H(theme::Wrong)));
}

engine::SpritePtr Coin() { return art::GoldCoin(); }

engine::SpritePtr Star() {
  // One outline is painted three times, and the order matters: fill, then the rim stroke of width
  // 9, then the dark line of 3.5. Strokes are centred on the path, so (9 - 3.5) / 2 = 2.75 units
  // of rim stay uncovered on either side of the dark line.
  const std::string star = R"(d="M50 6 L62 37 L95 38 L69 58 L79 91 L50 72 L21 91 L31 58 L5 38 L38 37 Z")";
  // The ids given to Body and Rim must match the url(#b) and url(#r) references below. The longer
  // raw string delimiter is needed there because url(#b)" contains the sequence that would end a
  // plain raw string.
  return Svg("match_star", 96,
             "<defs>" + art::style::Body("b", {1, 0.824f, 0.29f, 1}) + art::style::Rim("r") + "</defs><path " + star +
                 R"svg( fill="url(#b)"/><path )svg" + star +
                 R"svg( fill="none" stroke="url(#r)" stroke-width="9"/><path )svg" + star +
                 R"( fill="none" stroke="#29241f" stroke-width="3.5" stroke-linejoin="round"/>)");
}

engine::SpritePtr Crown() {
  // Layered like the star. The band, from y 76 to 88, is painted after the outline so that it
  // covers the crown's bottom edge at y 78.
  const std::string crown = R"(d="M10 78 L16 30 L36 52 L50 18 L64 52 L84 30 L90 78 Z")";
  return Svg("match_crown", 160,
             "<defs>" + art::style::Body("b", {1, 0.812f, 0.247f, 1}) + art::style::Rim("r") + "</defs><path " + crown +
                 R"svg( fill="url(#b)"/><path )svg" + crown +
                 R"svg( fill="none" stroke="url(#r)" stroke-width="8"/><path )svg" + crown +
                 R"( fill="none" stroke="#29241f" stroke-width="3.5" stroke-linejoin="round"/>)"
                 R"(<rect x="10" y="76" width="80" height="12" rx="4" fill="#e8a91f" stroke="#29241f" )"
                 R"(stroke-width="3.5"/><circle cx="50" cy="62" r="6" fill="#e5484d" stroke="#29241f" )"
                 R"(stroke-width="2.5"/><circle cx="48" cy="60" r="2" fill="#ffffff" opacity="0.8"/>)");
}

engine::SpritePtr Rays(bool win) {
  std::string body;
  const std::string colour = win ? "#ffe08a" : "#bfe3ff";
  // Twelve copies of one wedge, turned about the centre in steps of 30 degrees: i = 0 points up, i
  // = 3 is at 90 and i = 11 at 330, so the circle closes without a doubled ray. Each wedge is 8
  // units wide at its outer end and spans about 9 degrees, which leaves gaps of about 21.
  for (int i = 0; i < 12; ++i)
    body +=
        fmt::format(R"svg(<path d="M50 50 L46 0 L54 0 Z" fill="{}" opacity="0.55" transform="rotate({} 50 50)"/>)svg",
                    colour, i * 30);
  return Svg(win ? "match_rays_win" : "match_rays_draw", 512, body);
}

engine::SpritePtr Bulb() {
  return Svg("match_bulb", 96,
             R"(<path d="M50 10 C30 10 20 26 22 40 C24 54 36 58 36 70 L64 70 C64 58 76 54 78 40 C80 26 70 10 50 10 Z" )"
             R"(fill="#ffe27a" stroke="#ffffff" stroke-width="5"/><rect x="37" y="74" width="26" height="8" rx="3" )"
             R"(fill="#ffffff"/><rect x="40" y="85" width="20" height="7" rx="3" fill="#ffffff"/>)");
}

// No scissors are drawn: a dashed line at x 50 parts a filled card from an outlined one of the
// same size, mirrored at x 8 to 42 and 58 to 92.
engine::SpritePtr Scissors() {
  return Svg("match_half", 96,
             R"(<path d="M50 8 L50 92" stroke="#ffffff" stroke-width="6" stroke-dasharray="10 8"/>)"
             R"(<rect x="8" y="22" width="34" height="56" rx="8" fill="#ffffff"/>)"
             R"(<rect x="58" y="22" width="34" height="56" rx="8" fill="none" stroke="#ffffff" stroke-width="6"/>)");
}

engine::SpritePtr Retreat() {
  return Svg("match_retreat", 96,
             R"(<path d="M70 22 L34 50 L70 78" fill="none" stroke="#ffffff" stroke-width="12" )"
             R"(stroke-linecap="round" stroke-linejoin="round"/>)");
}

// The pole is 8 wide around x 28 and so reaches x 32; the cloth starts at x 30 and overlaps it, so
// no gap shows.
engine::SpritePtr Flagged() {
  return Svg("match_report", 96,
             R"(<path d="M28 88 L28 14" stroke="#ffffff" stroke-width="8" stroke-linecap="round"/>)"
             R"(<path d="M30 16 L76 16 L64 34 L76 52 L30 52 Z" fill="#ffffff"/>)");
}

// One colour fills all three `{0}` places, so blade, guard and grip change together.
engine::SpritePtr Sword(bool active) {
  const std::string fill = active ? "#ffd24a" : "#8fa3ad";
  return Svg(active ? "match_sword_on" : "match_sword_off", 96,
             fmt::format(R"(<path d="M78 10 L90 10 L90 22 L44 68 L32 56 Z" fill="{0}"/>)"
                         R"(<path d="M22 54 L46 78 L40 84 L16 60 Z" fill="{0}"/><path d="M24 74 L12 86" )"
                         R"(stroke="{0}" stroke-width="10" stroke-linecap="round"/>)",
                         fill));
}

engine::SpritePtr Smile() {
  return Svg("match_smile", 96,
             R"(<circle cx="50" cy="50" r="40" fill="#ffd24a" stroke="#ffffff" stroke-width="5"/>)"
             R"(<circle cx="36" cy="42" r="6" fill="#29241f"/><circle cx="64" cy="42" r="6" fill="#29241f"/>)"
             R"(<path d="M32 60 Q50 78 68 60" fill="none" stroke="#29241f" stroke-width="6" stroke-linecap="round"/>)");
}

// `win` is tested before `draw`, so it decides when both are set, and neither means a loss. The
// name below repeats this order and must stay in step with the colour.
engine::SpritePtr Ribbon(bool win, bool draw) {
  const engine::Color c = win ? theme::Gold : draw ? theme::Secondary : theme::Disabled;
  // The tails are painted first and reach x 40, while the band starts at x 30, so 10 units tuck
  // under it on each side. They take the band's colour at three quarters: a channel of 0.8 becomes
  // 0.6.
  return art::FromSvg(fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="800" height="200" )"
                                  R"(viewBox="0 0 400 100"><path d="M0 30 L40 30 L40 80 L20 70 L0 80 Z" )"
                                  R"(fill="{1}"/><path d="M400 30 L360 30 L360 80 L380 70 L400 80 Z" fill="{1}"/>)"
                                  R"(<rect x="30" y="10" width="340" height="70" rx="18" fill="{0}"/></svg>)",
                                  H(c), H({c.r * 0.75f, c.g * 0.75f, c.b * 0.75f, 1})),
                      win    ? "match_ribbon_win"
                      : draw ? "match_ribbon_draw"
                             : "match_ribbon_lose");
}

engine::SpritePtr Pedestal(bool win, bool draw) {
  const engine::Color c = win ? theme::Gold : draw ? theme::Secondary : theme::Disabled;
  // Two equal ellipses 10 units apart give the disc its depth: the darker one at y 46 shows below
  // the top face at y 36 as its side.
  return art::FromSvg(
      fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="520" height="160" )"
                  R"(viewBox="0 0 260 80"><defs>{0}{1}</defs>)"
                  R"(<ellipse cx="130" cy="46" rx="124" ry="30" fill="{2}" stroke="#29241f" )"
                  R"svg(stroke-width="2.5"/><ellipse cx="130" cy="36" rx="124" ry="30" fill="url(#t)"/>)svg"
                  R"svg(<ellipse cx="130" cy="36" rx="124" ry="30" fill="none" stroke="url(#r)" )svg"
                  R"(stroke-width="7"/><ellipse cx="130" cy="36" rx="124" ry="30" fill="none" )"
                  R"(stroke="#29241f" stroke-width="2.5"/></svg>)",
                  art::style::Round("t", c, 0.45f, 0.15f), art::style::Rim("r"), H(art::style::Darker(c, 0.3f))),
      win    ? "match_base_win"
      : draw ? "match_base_draw"
             : "match_base_lose");
}

// The bright quarter arc runs clockwise from the top to the right with the ring's own radius of
// 36, so it lies exactly on the faint ring. The picture itself is still.
engine::SpritePtr Spinner() {
  return Svg("match_spinner", 96,
             R"(<circle cx="50" cy="50" r="36" fill="none" stroke="#ffffff" stroke-opacity="0.35" )"
             R"(stroke-width="12"/><path d="M50 14 A36 36 0 0 1 86 50" fill="none" stroke="#ffffff" )"
             R"(stroke-width="12" stroke-linecap="round"/>)");
}

}  // namespace Tarkamon::scene::match_art
