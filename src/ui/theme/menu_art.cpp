#include "ui/theme/menu_art.hpp"

#include <map>
#include <memory>
#include <string>

#include "engine/core/unused_releasers.hpp"
#include "ui/art/art.hpp"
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

}  // namespace

engine::SpritePtr RankBadge(Medal medal) {
  const MedalColours c = ColoursOf(medal);
  std::string svg = std::string(kSvg) + R"(width="120" height="140">)";
  svg += std::string(R"(<path d="M34 0 L54 0 L66 46 L46 52 Z" fill=")") + c.ribbon + R"("/>)";
  svg += std::string(R"(<path d="M86 0 L66 0 L54 46 L74 52 Z" fill=")") + c.ribbon + R"(" opacity="0.85"/>)";
  svg += R"(<circle cx="60" cy="88" r="48" fill="#000" opacity="0.18"/>)";
  svg += std::string(R"(<circle cx="60" cy="84" r="46" fill=")") + c.face + R"(" stroke=")" + c.rim +
         R"(" stroke-width="7"/>)";
  svg += std::string(R"(<circle cx="60" cy="84" r="30" fill="none" stroke=")") + c.shine + R"(" stroke-width="5"/>)";
  svg += std::string(R"(<path d="M60 64 L66 78 L81 79 L69 89 L73 104 L60 95 L47 104 L51 89 L39 79 L54 78 Z" fill=")") +
         c.shine + R"("/>)";
  svg += "</svg>";
  const char* names[] = {"rank gold", "rank silver", "rank bronze"};
  return FromSvg(svg, names[static_cast<int>(medal)]);
}

engine::SpritePtr PlayerMark() {
  std::string svg = std::string(kSvg) + R"(width="120" height="120">)";
  svg += R"(<circle cx="60" cy="60" r="56" fill=")" + Hex(PlayerSide) + R"(" stroke="#ffffff" stroke-width="6"/>)";
  svg += R"(<circle cx="60" cy="46" r="20" fill="#ffffff"/>)";
  svg += R"(<path d="M24 98 C30 72 90 72 96 98 Z" fill="#ffffff"/></svg>)";
  return FromSvg(svg, "player mark");
}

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
  std::string svg = std::string(kSvg) + R"(width="200" height="230">)";
  svg += R"(<path d="M100 14 L184 44 L176 132 C168 180 132 206 100 222 C68 206 32 180 24 132 L16 44 Z")"
         R"svg( fill="#000" opacity="0.2" transform="translate(0 6)"/>)svg";
  svg += std::string(
             R"(<path d="M100 8 L184 38 L176 126 C168 174 132 200 100 216 C68 200 32 174 24 126 L16 38 Z" fill=")") +
         c.face + R"(" stroke=")" + c.rim + R"(" stroke-width="8"/>)";
  svg += std::string(
             R"(<path d="M100 34 L160 56 L154 122 C148 156 124 176 100 188 C76 176 52 156 46 122 L40 56 Z" fill=")") +
         c.shine + R"(" opacity="0.55"/>)";
  svg +=
      std::string(R"(<path d="M60 96 L76 124 L100 84 L124 124 L140 96 L134 148 L66 148 Z" fill=")") + c.rim + R"("/>)";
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

engine::SpritePtr GoldIcon() {
  return FromSvg(std::string(kSvg) +
                     R"(width="96" height="96">)"
                     R"(<circle cx="48" cy="48" r="42" fill="#f2b533" stroke="#b9801a" stroke-width="6"/>)"
                     R"(<circle cx="48" cy="48" r="26" fill="none" stroke="#fbe08a" stroke-width="6"/></svg>)",
                 "price gold");
}

engine::SpritePtr RubyIcon() {
  return FromSvg(
      std::string(kSvg) +
          R"(width="96" height="96">)"
          R"(<path d="M20 34 L36 14 L60 14 L76 34 L48 84 Z" fill="#c31e5b" stroke="#7d0f38" stroke-width="5"/>)"
          R"(<path d="M20 34 L76 34 M36 14 L48 34 L60 14 M48 34 L48 84" stroke="#f27aa6" stroke-width="4" fill="none"/></svg>)",
      "price ruby");
}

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
