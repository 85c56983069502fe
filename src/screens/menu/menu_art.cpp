/*
 * Draws the menu's icons, switches, item pictures and chest stages by putting SVG text together in
 * code and passing it to art::FromSvg. Shapes are painted in the order they are written, so a
 * later one covers an earlier one, and moving a piece of a string changes the picture. A fill such
 * as url(#p) refers to a gradient by its id, which has to be defined in the same drawing. Coin and
 * Ruby pass on pictures of the shared art, and PackageStages takes its colour from RarityColor.
 */
#include "screens/menu/menu_art.hpp"

#include <string>

#include "ui/art/art.hpp"
#include "ui/art/art_style.hpp"
#include "ui/art/currency_art.hpp"
#include "ui/theme/theme.hpp"

namespace Tarkamon::menu::menu_art {
namespace {

// There is no viewBox, so the coordinates in the body are the drawing's own units from 0 to w and
// 0 to h. The body is inserted unescaped and must already be valid SVG.
std::string Svg(int w, int h, const std::string& body) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
         "\">" + body + "</svg>";
}

// Theme colours as text for the fill and stroke attributes, converted once and shared by the
// drawings below.
const std::string kInk = art::Hex(theme::Ink);
const std::string kPaper = art::Hex(theme::Surface);
const std::string kGold = art::Hex(theme::Gold);

// The page icons' fills, lit from the top left like the rest of the art: paper, gold, the player's blue, coral.
std::string IconDefs() {
  return "<defs>" + art::style::Body("p", theme::Surface, 0.5f, 0.14f) + art::style::Body("g", theme::Gold) +
         art::style::Body("b", theme::PlayerSide) + art::style::Body("c", theme::Primary) + "</defs>";
}

}  // namespace

// The ids p and g come from IconDefs: paper for the bag and gold for the round clasp. The handle
// is painted over the bag, with its ends at y 50, just below the bag's top edge at 48.
engine::SpritePtr ShopIcon() {
  return art::FromSvg(Svg(128, 128,
                          IconDefs() + "<path d='M28 48 H100 L92 112 H36 Z' fill='url(#p)' stroke='" + kInk +
                              "' stroke-width='6' stroke-linejoin='round'/>"
                              "<path d='M46 50 V38 a18 18 0 0 1 36 0 V50' fill='none' stroke='" +
                              kInk + "' stroke-width='6'/><circle cx='64' cy='80' r='12' fill='url(#g)'/>"),
                      "menu shop icon");
}

// A flag on a pole. The flag's free side is notched from x 104 in to 90, and the base is painted
// last so that it covers the foot of the pole.
engine::SpritePtr AssetsIcon() {
  return art::FromSvg(Svg(128, 128,
                          IconDefs() + "<path d='M40 20 V108' stroke='" + kInk +
                              "' stroke-width='8' stroke-linecap='round'/>"
                              "<path d='M44 24 H104 L90 46 L104 68 H44 Z' fill='url(#b)' stroke='" +
                              kInk +
                              "' stroke-width='5' stroke-linejoin='round'/>"
                              "<rect x='22' y='104' width='40' height='12' rx='5' fill='" +
                              kInk + "'/>"),
                      "menu assets icon");
}

// The door runs from y 74 to 110 and so ends on the house's floor line; its x range of 52 to 76 is
// centred under the roof's tip at 64.
engine::SpritePtr HomeIcon() {
  return art::FromSvg(
      Svg(128, 128,
          IconDefs() + "<path d='M64 16 L112 56 H100 V110 H28 V56 H16 Z' fill='url(#p)' stroke='" + kInk +
              "' stroke-width='6' stroke-linejoin='round'/>"
              "<rect x='52' y='74' width='24' height='36' fill='url(#c)'/>"),
      "menu home icon");
}

// The parts of the cup meet exactly: the bowl's half circle of radius 28 starts at y 50 and ends
// at 78, the stem goes on to 96 and the foot to 110. Moving one of them means moving the others.
engine::SpritePtr LeagueIcon() {
  return art::FromSvg(Svg(128, 128,
                          IconDefs() + "<path d='M36 18 H92 V50 a28 28 0 0 1 -56 0 Z' fill='url(#g)' stroke='" + kInk +
                              "' stroke-width='6' stroke-linejoin='round'/>"
                              "<path d='M36 28 H18 a18 18 0 0 0 20 26 M92 28 H110 a18 18 0 0 1 -20 26' fill='none' "
                              "stroke='" +
                              kInk + "' stroke-width='6'/><rect x='56' y='78' width='16' height='18' fill='" + kInk +
                              "'/><rect x='38' y='96' width='52' height='14' rx='5' fill='" + kInk + "'/>"),
                      "menu league icon");
}

engine::SpritePtr Coin() { return art::GoldCoin(); }

// The picture is the shared turquoise stone, whatever the name here says.
engine::SpritePtr Ruby() { return art::Turquoise(); }

// The stroke settings stand on the group and are inherited by the three bars, which lie 20 units
// apart around the centre at 48.
engine::SpritePtr Hamburger() {
  return art::FromSvg(Svg(96, 96,
                          "<g stroke='" + kPaper +
                              "' stroke-width='10' stroke-linecap='round'><path d='M20 28 H76'/><path d='M20 48 H76'/>"
                              "<path d='M20 68 H76'/></g>"),
                      "menu hamburger");
}

// A megaphone with one sound wave. The wave spans 24 units with a radius of 14, so it is a little
// flatter than a half circle.
engine::SpritePtr News() {
  return art::FromSvg(Svg(96, 96,
                          "<path d='M16 40 H34 L70 18 V78 L34 56 H16 Z' fill='" + kPaper + "' stroke='" + kPaper +
                              "' stroke-width='4' stroke-linejoin='round'/><path d='M78 36 a14 14 0 0 1 0 24' "
                              "fill='none' stroke='" +
                              kPaper + "' stroke-width='6' stroke-linecap='round'/>"),
                      "menu news");
}

// The order matters: shoulders, shade, head, highlight. The shoulders' top and the shade's centre
// both lie at y 56, while the head ends at 52, so the shade shows just below the head.
engine::SpritePtr Profile() {
  // The avatar: head and shoulders lit from the top left, with a soft shade where the head meets the shoulders.
  return art::FromSvg(Svg(96, 96,
                          "<defs>" + art::style::Round("h", theme::Surface, 0.6f, 0.14f) +
                              art::style::Body("s", theme::Surface, 0.5f, 0.16f) +
                              "</defs><path d='M14 86 a34 30 0 0 1 68 0 Z' fill='url(#s)'/>"
                              "<ellipse cx='48' cy='56' rx='16' ry='5' fill='#000000' opacity='0.16'/>"
                              "<circle cx='48' cy='34' r='18' fill='url(#h)'/>"
                              "<path d='M36 26 a14 14 0 0 1 10 -7' fill='none' stroke='#ffffff' stroke-width='4' "
                              "stroke-linecap='round'/>"),
                      "menu profile");
}

// The track's corner radius of 40 is half its height, which makes the ends round. The knob leaves
// 8 units free at the right end, as it does at the top and bottom.
engine::SpritePtr SwitchOn() {
  return art::FromSvg(Svg(160, 88,
                          "<rect x='4' y='4' width='152' height='80' rx='40' fill='" + art::Hex(theme::Right) +
                              "'/><circle cx='116' cy='44' r='32' fill='#ffffff'/><path d='M30 44 L42 56 L62 32' "
                              "fill='none' stroke='#ffffff' stroke-width='8' stroke-linecap='round'/>"),
                      "menu switch on");
}

// Mirrors the switched-on picture: the knob's centre moves from x 116 to 44, again 8 units from
// the end. A cross in the free half takes the place of the tick, so the state can be read from the
// shape as well as the colour.
engine::SpritePtr SwitchOff() {
  return art::FromSvg(Svg(160, 88,
                          "<rect x='4' y='4' width='152' height='80' rx='40' fill='" + art::Hex(theme::Disabled) +
                              "'/><circle cx='44' cy='44' r='32' fill='#ffffff'/><path d='M104 32 L128 56 M128 32 "
                              "L104 56' stroke='#ffffff' stroke-width='8' stroke-linecap='round'/>"),
                      "menu switch off");
}

engine::SpritePtr Castle() {
  // The wall's outline is used three times below, for the fill, the rim and the ink line; one
  // shared string keeps the three in register.
  const std::string wall = "d='M30 180 V70 H54 V90 H78 V70 H122 V90 H146 V70 H170 V180 Z'";
  // A stroke lies half on each side of its path, so the rim of 15 reaches 7.5 units inwards and
  // the ink line of 6 covers 3 of them, leaving 4.5 of light inside the outline. The gate and the
  // flag come last, on top of the wall.
  return art::FromSvg(
      Svg(200, 200,
          "<defs>" + art::style::Body("b", {0.788f, 0.722f, 0.604f, 1}) + art::style::Body("f", theme::Primary) +
              art::style::Rim("r") + art::style::Shadow("s") + "</defs><ellipse cx='104' cy='184' rx='86' ry='10' " +
              "fill='url(#s)'/><path " + wall + " fill='url(#b)'/><path " + wall +
              " fill='none' stroke='url(#r)' stroke-width='15'/><path " + wall + " fill='none' stroke='" + kInk +
              "' stroke-width='6' stroke-linejoin='round'/><path d='M84 180 V140 a16 16 0 0 1 32 0 V180 Z' fill='" +
              kInk + "'/><path d='M100 70 V20' stroke='" + kInk +
              "' stroke-width='5' stroke-linecap='round'/><path d='M100 22 L130 32 L100 44 Z' fill='url(#f)' "
              "stroke='" +
              kInk + "' stroke-width='4' stroke-linejoin='round'/>"),
      "menu castle");
}

// Clear at the top and solid paper from 70 percent of the height, about y 90, down to the bottom.
// Halfway to that point, near y 45, the paper is half opaque.
engine::SpritePtr PaperFade() {
  return art::FromSvg(Svg(16, 128,
                          "<defs><linearGradient id='f' x1='0' y1='0' x2='0' y2='1'><stop offset='0' stop-color='" +
                              kPaper + "' stop-opacity='0'/><stop offset='0.7' stop-color='" + kPaper +
                              "' stop-opacity='1'/></linearGradient></defs><rect width='16' height='128' "
                              "fill='url(#f)'/>"),
                      "menu paper fade");
}

engine::SpritePtr MoreBelowArrow() {
  return art::FromSvg(Svg(96, 96,
                          "<circle cx='48' cy='48' r='44' fill='" + art::Hex(theme::Secondary) +
                              "'/><path d='M28 40 L48 60 L68 40' fill='none' stroke='#ffffff' stroke-width='10' "
                              "stroke-linecap='round' stroke-linejoin='round'/>"),
                      "menu more below");
}

engine::SpritePtr MissingItem() {
  // A question mark drawn as a path: SVG text would go through the system's font machinery.
  const std::string muted = art::Hex(theme::InkMuted);
  // The question mark's stroke ends at x 80, y 102, and the dot sits straight below it at x 80, y
  // 122. The dashes of the frame are 14 units long with gaps of 10.
  return art::FromSvg(
      Svg(160, 160,
          "<rect x='8' y='8' width='144' height='144' rx='28' fill='" + art::Hex(theme::SurfaceSunken) + "' stroke='" +
              muted +
              "' stroke-width='6' stroke-dasharray='14 10'/>"
              "<path d='M56 62 a24 24 0 1 1 34 22 c-8 5 -10 9 -10 18' fill='none' stroke='" +
              muted + "' stroke-width='14' stroke-linecap='round'/><circle cx='80' cy='122' r='9' fill='" + muted +
              "'/>"),
      "menu missing item");
}

engine::SpritePtr Burst() {
  std::string rays;
  // Twelve wedges, turned by 0, 30 and so on up to 330 degrees about the centre, fill the full
  // circle. Another count needs another step than 30. The disc is added after them and softens the
  // point where their tips meet.
  for (int i = 0; i < 12; ++i)
    rays += "<path d='M200 200 L186 10 L214 10 Z' fill='#fff4c2' opacity='0.7' transform='rotate(" +
            std::to_string(i * 30) + " 200 200)'/>";
  return art::FromSvg(Svg(400, 400, rays + "<circle cx='200' cy='200' r='70' fill='#fff8dc' opacity='0.8'/>"),
                      "menu burst");
}

// The streak is strongest at half its height and fades to nothing at both ends. It is 20 units
// wide in a drawing of 40, which leaves 10 clear on each side.
engine::SpritePtr LightStreak() {
  return art::FromSvg(Svg(40, 240,
                          "<defs><linearGradient id='g' x1='0' y1='0' x2='0' y2='1'><stop offset='0' "
                          "stop-color='#fff' stop-opacity='0'/><stop offset='0.5' stop-color='#fff6c8'/><stop "
                          "offset='1' stop-color='#fff' stop-opacity='0'/></linearGradient></defs><rect x='10' "
                          "width='20' height='240' rx='10' fill='url(#g)'/>"),
                      "menu light streak");
}

// The gradient has no radius of its own, so by the SVG default it spans the circle's box and
// reaches full transparency right at the edge, leaving no visible rim.
engine::SpritePtr Flash() {
  return art::FromSvg(Svg(120, 120,
                          "<defs><radialGradient id='f'><stop offset='0' stop-color='#ffffff'/><stop offset='1' "
                          "stop-color='#ffffff' stop-opacity='0'/></radialGradient></defs><circle cx='60' cy='60' "
                          "r='60' fill='url(#f)'/>"),
                      "menu flash");
}

// An unknown or empty rarity is no error: it gets the grey-brown of the last line, and
// PackageStages draws its chest in that colour.
engine::Color RarityColor(std::string_view rarity) {
  if (rarity == "good") return theme::Secondary;
  if (rarity == "rare") return theme::PlayerSide;
  if (rarity == "epic") return {0.56f, 0.32f, 0.78f, 1};
  if (rarity == "base") return {0.62f, 0.45f, 0.28f, 1};
  return {0.55f, 0.52f, 0.48f, 1};
}

// Returns three pictures of the same size in a fixed order: closed, opening, bursting. They differ
// in the lid, the glow and the number of cracks, so the body stays in place when one follows
// another.
std::vector<engine::SpritePtr> PackageStages(std::string_view rarity) {
  const engine::Color colour = RarityColor(rarity);
  const std::string name = "menu package " + std::string(rarity);
  // The three stages repeat these ids without a clash because each stage is a drawing of its own.
  // The lid uses a lighter shade of the body's colour, so the two stay distinct for any rarity.
  const std::string defs = "<defs>" + art::style::Body("b", colour) +
                           art::style::Body("l", art::style::Lighter(colour, 0.12f)) +
                           art::style::Body("g", theme::Gold) + art::style::Rim("r") + art::style::Shadow("s") +
                           "<radialGradient id='w'><stop offset='0' stop-color='#fff3b0'/><stop offset='1' "
                           "stop-color='#fff3b0' stop-opacity='0'/></radialGradient></defs>";
  // One body in the house style: lit fill, a rim of light inside its lit edge, the ink outline.
  auto shape = [](const std::string& tag, const std::string& attributes, const char* fill, int outline) {
    // The rim is two and a half times as wide as the outline, in whole numbers: an outline of 10
    // gives 25 and one of 6 gives 15. Painting the ink last hides the middle of the rim and leaves
    // a light band beside it. An odd outline would be rounded down.
    return "<" + tag + " " + attributes + " fill='url(#" + fill + ")'/><" + tag + " " + attributes +
           " fill='none' stroke='url(#r)' stroke-width='" + std::to_string(outline * 5 / 2) + "'/><" + tag + " " +
           attributes + " fill='none' stroke='" + kInk + "' stroke-width='" + std::to_string(outline) +
           "' stroke-linejoin='round'/>";
  };
  // lidLift is in drawing units and lidTurn in degrees; both are negated below, since y grows
  // downwards in SVG and positive angles turn clockwise.
  auto chest = [&](int lidLift, int lidTurn, bool glow, int cracks) {
    std::string s = defs + "<ellipse cx='212' cy='340' rx='160' ry='16' fill='url(#s)'/>";
    // Painted before the box, so the light appears behind the chest and above it, not over its
    // front.
    if (glow) s += "<ellipse cx='200' cy='160' rx='170' ry='110' fill='url(#w)'/>";
    // The body covers x 70 to 330. Its bands start at x 100 and 270 with a width of 30, the same
    // as the bands of the lid, so they line up while the chest is closed.
    s += shape("rect", "x='70' y='170' width='260' height='166' rx='22'", "b", 10);
    s += shape("rect", "x='100' y='172' width='30' height='162'", "g", 6);
    s += shape("rect", "x='270' y='172' width='30' height='162'", "g", 6);
    s += shape("rect", "x='176' y='196' width='48' height='64' rx='10'", "g", 6);
    s += "<circle cx='200' cy='222' r='8' fill='" + kInk + "'/><path d='M200 226 V244' stroke='" + kInk +
         "' stroke-width='8' stroke-linecap='round'/>";
    // The cracks start at x 110, 190 and 270. The opening stage has just the first, the bursting
    // stage all three; a fourth would start at 350, outside the body.
    for (int i = 0; i < cracks; ++i)
      s += "<path d='M" + std::to_string(110 + i * 80) +
           " 270 l18 30 l-14 22 l20 30' fill='none' stroke='#fff6c8' "
           "stroke-width='7' stroke-linecap='round'/>";
    // SVG applies the rotation first and the lift second. The lid turns about {70, 170}, the
    // body's top left corner, so its right end swings up: with 12 degrees and a lift of 26, the
    // lower right corner rises by about 56 and 26, 82 units in all. At rest the lid overlaps the
    // body by 6 units, which hides the seam.
    s += "<g transform='translate(0 " + std::to_string(-lidLift) + ") rotate(" + std::to_string(-lidTurn) +
         " 70 170)'>" + shape("path", "d='M62 176 V130 a40 40 0 0 1 40 -40 H298 a40 40 0 0 1 40 40 V176 Z'", "l", 10) +
         shape("rect", "x='100' y='92' width='30' height='84'", "g", 6) +
         shape("rect", "x='270' y='92' width='30' height='84'", "g", 6) +
         "<path d='M330 40 Q334 62 352 66 Q334 70 330 92 Q326 70 308 66 Q326 62 330 40 Z' fill='#ffffff' "
         "opacity='0.9'/></g>";
    return Svg(400, 360, s);
  };
  return {art::FromSvg(chest(0, 0, false, 0), name + " closed"), art::FromSvg(chest(10, 4, true, 1), name + " opening"),
          art::FromSvg(chest(26, 12, true, 3), name + " bursting")};
}

}  // namespace Tarkamon::menu::menu_art
