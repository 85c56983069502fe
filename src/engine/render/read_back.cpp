// Reading back what was drawn: the whole output as pixels, PNG screenshots, and the screenshot of the quit frame.
#include <SDL2/SDL.h>

#include "engine/log/log.hpp"
#include "engine/render/render_context.hpp"
#include "engine/render/render_internal.hpp"

namespace engine {

Pixels RenderContext::ReadPixels() {
  Pixels out;
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(impl->renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
    log::Error("Reading the frame failed: {}", SDL_GetError());
    return out;
  }
  // After an unchanged frame, an output that does not keep its picture is drawn again from the frame's record.
  if (!impl->recording && !impl->OutputRetained() && !impl->stats.presented && impl->presentedOnce) impl->PlayAll();
  out.width = w;
  out.height = h;
  out.rgba.resize(static_cast<size_t>(w) * h * 4);
  // Without the logical size the read covers the whole output, letterbox bars included.
  SDL_RenderSetLogicalSize(impl->renderer, 0, 0);
  int rc = SDL_RenderReadPixels(impl->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4);
  impl->ApplyLogicalSize();
  if (rc != 0) {
    log::Error("Reading the frame failed: {}", SDL_GetError());
    return Pixels{};
  }
  return out;
}

bool RenderContext::SavePng(const std::filesystem::path& path) {
  Pixels pixels = ReadPixels();
  return !pixels.Empty() && engine::SavePng(pixels, path);
}

void RenderContext::SaveScreenshotOnQuit(std::filesystem::path path) {
  impl->quitScreenshot = std::move(path);
  impl->quitScreenshotWritten.reset();
}

std::optional<bool> RenderContext::QuitScreenshotWritten() const { return impl->quitScreenshotWritten; }

}  // namespace engine
