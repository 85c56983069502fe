#include "devtools/gallery/gallery_art.hpp"

#include "engine/render/image_file.hpp"
#include "ui/art/art.hpp"
#include "ui/art/currency_art.hpp"

namespace Tarkamon::scenes::gallery_art {

engine::TexturePtr BackgroundTile() {
  static engine::TexturePtr tile = [] {
    auto pixels = engine::RasteriseSvgData(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="160" height="160">)"
        R"(<rect width="160" height="160" fill="#163c4a"/>)"
        R"(<path d="M80 18 L134 49 L134 111 L80 142 L26 111 L26 49 Z" fill="none" stroke="#1f5163" stroke-width="6"/>)"
        R"(<circle cx="0" cy="0" r="10" fill="#1f5163"/><circle cx="160" cy="160" r="10" fill="#1f5163"/>)"
        R"(<circle cx="160" cy="0" r="10" fill="#1f5163"/><circle cx="0" cy="160" r="10" fill="#1f5163"/></svg>)",
        {}, "gallery background");
    return pixels ? engine::MakeTexture(std::move(*pixels), "gallery background")
                  : engine::SolidTexture(4, 4, {22, 60, 74, 255}, "gallery background");
  }();
  return tile;
}

engine::SpritePtr Flag() {
  return art::FromSvg(
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="360" height="240">)"
      R"(<rect width="360" height="80" fill="#2e9e5b"/><rect y="80" width="360" height="80" fill="#f7f3e8"/>)"
      R"(<rect y="160" width="360" height="80" fill="#d8453a"/>)"
      R"(<path d="M180 86 L189 108 L213 109 L194 124 L201 147 L180 134 L159 147 L166 124 L147 109 L171 108 Z")"
      R"( fill="#f2b632"/></svg>)",
      "gallery flag");
}

engine::SpritePtr Coin() { return art::GoldCoin(); }

engine::SpritePtr Star() {
  return art::FromSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="80" height="80">)"
                      R"(<path d="M40 4 L50 29 L77 30 L56 47 L63 74 L40 59 L17 74 L24 47 L3 30 L30 29 Z")"
                      R"( fill="#ffd84a" stroke="#c48a12" stroke-width="4"/></svg>)",
                      "gallery star");
}

engine::SpritePtr Ball() {
  return art::FromSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="140" height="140">)"
                      R"(<circle cx="70" cy="70" r="64" fill="#ffffff" stroke="#24313a" stroke-width="6"/>)"
                      R"(<path d="M70 38 L98 58 L88 92 L52 92 L42 58 Z" fill="#24313a"/>)"
                      R"(<path d="M70 6 L70 38 M98 58 L130 48 M88 92 L108 122 M52 92 L32 122 M42 58 L10 48")"
                      R"( stroke="#24313a" stroke-width="6" fill="none"/></svg>)",
                      "gallery ball");
}

}  // namespace Tarkamon::scenes::gallery_art
