#include "ui/theme/menu_art.hpp"

#include <map>
#include <memory>
#include <string>

#include "engine/core/unused_releasers.hpp"
#include "ui/art/art.hpp"
#include "ui/art/art_style.hpp"
#include "ui/art/currency_art.hpp"
#include "ui/theme/theme.hpp"

namespace Tarkamon::theme::art {
namespace {

using Tarkamon::art::FromSvg;
using Tarkamon::art::Hex;

constexpr const char* kSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" )";

struct MedalColours {
  const char* face;
  const char* rim;
  const char* shine;
  const char* ribbon;
};

MedalColours ColoursOf(Medal medal) {
  switch (medal) {
    case Medal::Gold:
      return {"#f2b533", "#b9801a", "#fbe08a", "#d95940"};
    case Medal::Silver:
      return {"#c9d1d6", "#7d8a93", "#eef2f4", "#218c8c"};
    case Medal::Bronze:
      return {"#cd7f45", "#8a4f25", "#eab487", "#3d8bfd"};
  }
  return {"#cccccc", "#888888", "#ffffff", "#444444"};
}

// The medal metal lit from the top left: its shine falling through its face to its rim.
std::string MetalDefs(const MedalColours& c) {
  return std::string(R"(<defs><radialGradient id="m" cx="0.36" cy="0.3" r="0.8"><stop offset="0" stop-color=")") +
         c.shine + R"("/><stop offset="0.5" stop-color=")" + c.face + R"("/><stop offset="1" stop-color=")" + c.rim +
         R"("/></radialGradient>)" + Tarkamon::art::style::Rim("r") + Tarkamon::art::style::Shadow("s") + "</defs>";
}

}  // namespace

engine::SpritePtr RankBadge(Medal medal) {
  const MedalColours c = ColoursOf(medal);
  std::string svg = std::string(kSvg) + R"(width="120" height="140">)" + MetalDefs(c);
  svg += std::string(R"(<path d="M34 0 L54 0 L66 46 L46 52 Z" fill=")") + c.ribbon +
         R"(" stroke="#29241f" stroke-width="3" stroke-linejoin="round"/>)";
  svg += std::string(R"(<path d="M86 0 L66 0 L54 46 L74 52 Z" fill=")") + c.ribbon +
         R"(" stroke="#29241f" stroke-width="3" stroke-linejoin="round"/>)";
  svg += R"(<path d="M86 0 L66 0 L54 46 L74 52 Z" fill="#000" opacity="0.18"/>)";
  svg += R"svg(<ellipse cx="64" cy="132" rx="40" ry="7" fill="url(#s)"/>)svg";
  svg += R"svg(<circle cx="60" cy="84" r="46" fill="url(#m)"/>)svg";
  svg += R"svg(<circle cx="60" cy="84" r="46" fill="none" stroke="url(#r)" stroke-width="10"/>)svg";
  svg += R"(<circle cx="60" cy="84" r="46" fill="none" stroke="#29241f" stroke-width="3.5"/>)";
  svg += std::string(R"(<circle cx="60" cy="84" r="32" fill="none" stroke=")") + c.rim +
         R"(" stroke-width="4" opacity="0.8"/>)";
  svg += std::string(R"(<path d="M60 64 L66 78 L81 79 L69 89 L73 104 L60 95 L47 104 L51 89 L39 79 L54 78 Z" fill=")") +
         c.shine + R"(" stroke=")" + c.rim + R"(" stroke-width="2.5" stroke-linejoin="round"/>)";
  svg += R"(<path d="M38 48 Q40 58 48 60 Q40 62 38 72 Q36 62 28 60 Q36 58 38 48 Z" fill="#fff" opacity="0.9"/>)";
  svg += "</svg>";
  const char* names[] = {"rank gold", "rank silver", "rank bronze"};
  return FromSvg(svg, names[static_cast<int>(medal)]);
}

engine::SpritePtr Avatar(engine::Color colour) {
  std::string svg = std::string(kSvg) + R"(width="120" height="120"><defs>)" +
                    Tarkamon::art::style::Round("p", colour, 0.4f, 0.3f) + Tarkamon::art::style::Rim("r") +
                    Tarkamon::art::style::Body("w", {1, 1, 1, 1}, 0, 0.12f) + "</defs>";
  svg += R"svg(<circle cx="60" cy="60" r="54" fill="url(#p)"/>)svg";
  svg += R"svg(<circle cx="60" cy="60" r="54" fill="none" stroke="url(#r)" stroke-width="10"/>)svg";
  svg += R"(<circle cx="60" cy="60" r="54" fill="none" stroke="#ffffff" stroke-width="5"/>)";
  svg += R"svg(<circle cx="60" cy="46" r="20" fill="url(#w)"/>)svg";
  svg += R"svg(<path d="M24 98 C30 72 90 72 96 98 Z" fill="url(#w)"/></svg>)svg";
  return FromSvg(svg, "avatar " + Tarkamon::art::Hex(colour));
}

engine::SpritePtr PlayerMark() { return Avatar(PlayerSide); }

engine::SpritePtr LeagueTier(std::string_view tier) {
  MedalColours c;
  const char* name;
  if (tier == "gold") {
    c = ColoursOf(Medal::Gold);
    name = "league gold";
  } else if (tier == "selver") {
    c = ColoursOf(Medal::Silver);
    name = "league silver";
  } else if (tier == "bronze") {
    c = ColoursOf(Medal::Bronze);
    name = "league bronze";
  } else {
    return nullptr;
  }
  const std::string shield = R"(d="M100 8 L184 38 L176 126 C168 174 132 200 100 216 C68 200 32 174 24 126 L16 38 Z")";
  std::string svg = std::string(kSvg) + R"(width="200" height="230">)" + MetalDefs(c);
  svg += R"svg(<ellipse cx="106" cy="220" rx="70" ry="9" fill="url(#s)"/>)svg";
  svg += "<path " + shield + R"svg( fill="url(#m)"/>)svg";
  svg += "<path " + shield + R"( fill="none" stroke=")" + c.rim + R"(" stroke-width="12" stroke-linejoin="round"/>)";
  svg += "<path " + shield + R"svg( fill="none" stroke="url(#r)" stroke-width="16" stroke-linejoin="round"/>)svg";
  svg += "<path " + shield + R"( fill="none" stroke="#29241f" stroke-width="5" stroke-linejoin="round"/>)";
  svg += std::string(
             R"(<path d="M100 34 L160 56 L154 122 C148 156 124 176 100 188 C76 176 52 156 46 122 L40 56 Z" fill=")") +
         c.shine + R"(" opacity="0.4"/>)";
  svg += std::string(R"(<path d="M60 96 L76 124 L100 84 L124 124 L140 96 L134 148 L66 148 Z" fill=")") + c.rim +
         R"(" stroke="#29241f" stroke-width="4" stroke-linejoin="round"/>)";
  svg += R"(<path d="M56 40 Q59 54 70 56 Q59 58 56 72 Q53 58 42 56 Q53 54 56 40 Z" fill="#fff" opacity="0.85"/>)";
  svg += "</svg>";
  return FromSvg(svg, name);
}

engine::SpritePtr ProductCard() { return Tarkamon::art::RoundedRect(160, 160, CardRadius, Surface, SurfaceSunken, 6); }

engine::SpritePtr PackFrame(std::string_view background) {
  const char* fill = "#218c8c";
  const char* edge = "#16625f";
  const char* name = "pack frame teal";
  if (background.find("gold") != std::string_view::npos) {
    fill = "#f2b533", edge = "#b9801a", name = "pack frame gold";
  } else if (background.find("purple") != std::string_view::npos) {
    fill = "#7c4dbb", edge = "#523080", name = "pack frame purple";
  } else if (background.find("green") != std::string_view::npos) {
    fill = "#2ea058", edge = "#1d6c3b", name = "pack frame green";
  } else if (background.find("blue") != std::string_view::npos) {
    fill = "#3d8bfd", edge = "#2559a8", name = "pack frame blue";
  }
  std::string svg = std::string(kSvg) + R"(width="200" height="200">)";
  svg += std::string(R"(<rect x="4" y="4" width="192" height="192" rx="36" fill=")") + fill + R"(" stroke=")" + edge +
         R"(" stroke-width="8"/>)";
  svg += R"(<rect x="20" y="20" width="160" height="160" rx="24" fill="#ffffff" opacity="0.14"/>)";
  svg += R"(<path d="M4 40 A36 36 0 0 1 40 4 L80 4 L4 80 Z" fill="#ffffff" opacity="0.18"/></svg>)";
  engine::SpritePtr base = FromSvg(svg, name);
  if (!base || base->Missing()) return base;
  // The sliced copies go with the scenes that showed them (then the raster they share can go too).
  static std::map<std::string, engine::SpritePtr> sliced;
  static const bool registered =
      (engine::AddUnusedReleaser(
           [] { return std::erase_if(sliced, [](const auto& e) { return e.second.use_count() == 1; }); }),
       true);
  (void)registered;
  auto& slot = sliced[name];
  if (!slot || slot->texture != base->texture) {
    auto copy = std::make_shared<engine::Sprite>(*base);
    copy->border = {44, 44, 44, 44};
    slot = copy;
  }
  return slot;
}

engine::SpritePtr GoldIcon() { return Tarkamon::art::GoldCoin(); }

engine::SpritePtr RubyIcon() { return Tarkamon::art::Turquoise(); }

engine::SpritePtr TomanIcon() {
  return FromSvg(
      std::string(kSvg) +
          R"(width="96" height="96">)"
          R"(<rect x="8" y="22" width="80" height="52" rx="10" fill="#2ea058" stroke="#1d6c3b" stroke-width="5"/>)"
          R"(<circle cx="48" cy="48" r="14" fill="none" stroke="#d8f3e1" stroke-width="5"/></svg>)",
      "price toman");
}

engine::SpritePtr FreeBadge() {
  return FromSvg(
      std::string(kSvg) +
          R"(width="160" height="72">)"
          R"(<rect x="4" y="4" width="152" height="64" rx="32" fill="#2ea058" stroke="#1d6c3b" stroke-width="5"/></svg>)",
      "free badge");
}

engine::SpritePtr OwnedMark() {
  return FromSvg(
      std::string(kSvg) +
          R"(width="96" height="96">)"
          R"(<circle cx="48" cy="48" r="42" fill=")" +
          Hex(Right) +
          R"(" stroke="#ffffff" stroke-width="6"/>)"
          R"(<path d="M28 50 L42 64 L70 34" stroke="#ffffff" stroke-width="10" fill="none" stroke-linecap="round" stroke-linejoin="round"/></svg>)",
      "owned mark");
}

engine::SpritePtr MissingPicture() {
  return FromSvg(
      std::string(kSvg) +
          R"(width="160" height="160">)"
          R"(<rect x="8" y="8" width="144" height="144" rx="24" fill="#ece5d8" stroke="#9e978c" stroke-width="6" stroke-dasharray="16 10"/>)"
          R"(<path d="M60 60 C60 40 100 40 100 60 C100 76 80 76 80 94" stroke="#9e978c" stroke-width="10" fill="none" stroke-linecap="round"/>)"
          R"(<circle cx="80" cy="116" r="7" fill="#9e978c"/></svg>)",
      "missing picture");
}

engine::SpritePtr EmptySlot() {
  return FromSvg(
      std::string(kSvg) +
          R"(width="160" height="160">)"
          R"(<rect x="8" y="8" width="144" height="144" rx="28" fill="#0a2029" opacity="0.55" stroke="#3e6b78" stroke-width="5" stroke-dasharray="14 10"/>)"
          R"(<path d="M80 56 L80 104 M56 80 L104 80" stroke="#3e6b78" stroke-width="8" stroke-linecap="round"/></svg>)",
      "empty slot");
}

}  // namespace Tarkamon::theme::art
