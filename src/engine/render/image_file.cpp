#include "engine/render/image_file.hpp"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>

#include "engine/log/log.hpp"

namespace engine {
namespace {

constexpr int kMaxSide = 8192;

struct GObjectDeleter {
  void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
using HandlePtr = std::unique_ptr<RsvgHandle, GObjectDeleter>;

std::string ErrorText(GError* error) {
  std::string text = error && error->message ? error->message : "unknown error";
  if (error) g_error_free(error);
  return text;
}

std::optional<Pixels> Rasterise(RsvgHandle* handle, const ImageLoadOptions& options, std::string_view name) {
  double w = 0, h = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) || w <= 0 || h <= 0) {
    RsvgRectangle ink{}, logical{};
    if (rsvg_handle_get_geometry_for_element(handle, nullptr, &ink, &logical, nullptr)) {
      w = logical.width;
      h = logical.height;
    }
  }
  if (!(w > 0) || !(h > 0)) {
    log::Error("SVG '{}' has no size", name);
    return std::nullopt;
  }
  double outW = w * options.svgScale, outH = h * options.svgScale;
  if (options.svgWidth > 0 && options.svgHeight > 0) {
    outW = options.svgWidth;
    outH = options.svgHeight;
  } else if (options.svgWidth > 0) {
    outW = options.svgWidth;
    outH = h * options.svgWidth / w;
  } else if (options.svgHeight > 0) {
    outH = options.svgHeight;
    outW = w * options.svgHeight / h;
  }
  const int pw = static_cast<int>(std::lround(outW)), ph = static_cast<int>(std::lround(outH));
  if (!(pw > 0 && ph > 0 && pw <= kMaxSide && ph <= kMaxSide)) {
    log::Error("SVG '{}' would be {}x{} pixels; nothing drawn", name, pw, ph);
    return std::nullopt;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
  cairo_t* cr = cairo_create(surface);
  RsvgRectangle viewport{0, 0, static_cast<double>(pw), static_cast<double>(ph)};
  GError* error = nullptr;
  const bool ok = rsvg_handle_render_document(handle, cr, &viewport, &error);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  std::optional<Pixels> out;
  if (!ok) {
    log::Error("SVG '{}' not drawn: {}", name, ErrorText(error));
  } else {
    Pixels p;
    p.width = pw;
    p.height = ph;
    p.rgba.resize(static_cast<size_t>(pw) * ph * 4);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < ph; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
      for (int x = 0; x < pw; ++x) {
        // Cairo keeps premultiplied ARGB in native words; the textures are straight RGBA bytes.
        const uint32_t v = row[x];
        const uint32_t a = v >> 24;
        auto un = [a](uint32_t c) { return a == 0 ? 0u : std::min(255u, (c * 255 + a / 2) / a); };
        uint8_t* o = &p.rgba[(static_cast<size_t>(y) * pw + x) * 4];
        o[0] = static_cast<uint8_t>(un((v >> 16) & 0xff));
        o[1] = static_cast<uint8_t>(un((v >> 8) & 0xff));
        o[2] = static_cast<uint8_t>(un(v & 0xff));
        o[3] = static_cast<uint8_t>(a);
      }
    }
    out = std::move(p);
  }
  cairo_surface_destroy(surface);
  return out;
}

bool IsSvg(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".svg";
}

}  // namespace

std::optional<Pixels> RasteriseSvg(const std::filesystem::path& path, const ImageLoadOptions& options) {
  GError* error = nullptr;
  HandlePtr handle(rsvg_handle_new_from_file(path.string().c_str(), &error));
  if (!handle) {
    log::Error("SVG '{}' not read: {}", path.string(), ErrorText(error));
    return std::nullopt;
  }
  return Rasterise(handle.get(), options, path.string());
}

std::optional<Pixels> RasteriseSvgData(std::string_view svg, const ImageLoadOptions& options,
                                       std::string_view nameForLog) {
  GError* error = nullptr;
  HandlePtr handle(
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), static_cast<gsize>(svg.size()), &error));
  if (!handle) {
    log::Error("SVG '{}' not read: {}", nameForLog, ErrorText(error));
    return std::nullopt;
  }
  return Rasterise(handle.get(), options, nameForLog);
}

std::optional<Pixels> LoadImageFile(const std::filesystem::path& path, const ImageLoadOptions& options) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    log::Error("Image '{}' not found", path.string());
    return std::nullopt;
  }
  return IsSvg(path) ? RasteriseSvg(path, options) : LoadPng(path);
}

}  // namespace engine
