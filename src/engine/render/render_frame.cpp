// One frame of the renderer: the pre-draw steps, the tree walk that records every drawable's commands, and the
// decision to play and present them or to keep the picture the window already shows.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/drawable.hpp"
#include "engine/render/render_context.hpp"
#include "engine/render/render_internal.hpp"

namespace engine {
namespace {

using render_detail::DrawItem;

// Collects the frame's drawables in tree order with the opacity and clip in force at each.
struct TreeWalk {
  std::vector<DrawItem>& world;
  std::vector<DrawItem>& screen;
  std::vector<ScreenRect>& clips;

  void Visit(Node& node, float alpha, int clip) {
    if (!node.ActiveInHierarchy() || node.DestroyRequested()) return;
    const auto& components = node.Components();
    // Groups and clips first: they apply to the node's own drawables too.
    for (const auto& c : components) {
      Component* comp = c.get();
      if (!comp->IsActiveAndEnabled() || comp->DestroyRequested()) continue;
      if (auto* group = dynamic_cast<DrawGroup*>(comp)) {
        float a = group->GroupAlpha();
        if (!std::isfinite(a)) a = 1;
        alpha = (group->IgnoreParentGroups() ? 1.f : alpha) * std::clamp(a, 0.f, 1.f);
      } else if (auto* clipper = dynamic_cast<DrawClip*>(comp)) {
        ScreenRect r;
        if (clipper->ClipRect(r) && r.Finite()) {
          if (clip >= 0) r = r.Intersect(clips[static_cast<size_t>(clip)]);
          clips.push_back(r);
          clip = static_cast<int>(clips.size()) - 1;
        }
      }
    }
    if (alpha <= 0) return;  // nothing below a transparent group can be seen
    for (const auto& c : components) {
      auto* drawable = dynamic_cast<Drawable*>(c.get());
      if (!drawable || !drawable->IsActiveAndEnabled() || drawable->DestroyRequested()) continue;
      if (drawable->InWorld())
        world.push_back({drawable, alpha, -1, drawable->SortingOrder()});
      else
        screen.push_back({drawable, alpha, clip, 0});
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) Visit(*node.GetChild(i), alpha, clip);
  }

  void Scene(const engine::Scene* scene) {
    if (!scene) return;
    for (size_t i = 0; i < scene->Roots().size(); ++i) Visit(*scene->Roots()[i], 1.f, -1);
  }
};

}  // namespace

void RenderContext::RenderFrame(Engine& engine) {
  Impl& m = *impl;
  m.stats = {};
  m.framesRendered++;
  m.textureCreates = 0;
  m.bakedPixelsThisWalk = 0;
  m.resampledPixelsThisWalk = 0;
  {
    const size_t n = m.preDraw.size();
    for (size_t i = 0; i < n && i < m.preDraw.size(); ++i)
      if (m.preDraw[i].fn) {
        auto fn = m.preDraw[i].fn;
        try {
          fn();
        } catch (const std::exception& e) {
          log::Error("A pre-draw step failed: {}", e.what());
        }
      }
    std::erase_if(m.preDraw, [](const Impl::Callback& l) { return !l.fn; });
  }
  if (m.framesRendered % 120 == 0) m.SweepTextures();
  m.LendCurrentPixels();  // what the last frame uploaded, now that its reads are done

  m.BeginList();
  m.recording = true;
  Clear(m.options.clearColor);
  m.worldItems.clear();
  m.screenItems.clear();
  m.frameClips.clear();
  TreeWalk walk{m.worldItems, m.screenItems, m.frameClips};
  walk.Scene(engine.ActiveScene());
  walk.Scene(&engine.PersistentScene());

  auto draw = [&](const DrawItem& item) {
    m.BeginSegment();
    m.opacity.assign(1, item.alpha);
    m.clips.clear();
    if (item.clip >= 0) m.clips.push_back(m.frameClips[static_cast<size_t>(item.clip)]);
    m.ApplyClip();
    try {
      item.drawable->Draw(*this);
    } catch (const std::exception& e) {
      log::Error("Drawing a component on '{}' failed: {}", item.drawable->GetNode()->Name(), e.what());
    }
    m.hashPaused = false;
    m.stats.drawables++;
  };

  if (!m.worldItems.empty()) {
    if (Camera* camera = Camera::Main()) SetWorldView(camera->View());
    std::stable_sort(m.worldItems.begin(), m.worldItems.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.order < b.order; });
    for (const DrawItem& item : m.worldItems) draw(item);
    m.stats.worldDrawables = static_cast<int>(m.worldItems.size());
    m.opacity.assign(1, 1.f);
    m.clips.clear();
    m.ApplyClip();
    m.worldEnd = m.commands.size();
    m.worldHash = m.hash.value;
    m.BeginSegment();  // the world's last clip closes with it
    m.worldSegments = m.segments.size();
  } else {
    m.worldEnd = 0;
    m.worldSegments = 0;
  }
  for (const DrawItem& item : m.screenItems) draw(item);
  m.opacity.assign(1, 1.f);
  m.clips.clear();
  m.ApplyClip();
  m.BeginSegment();
  m.recording = false;
  m.stats.texturesResident = static_cast<int>(m.textures.size());
  m.stats.commands = static_cast<int>(m.commands.size());

  const int width = OutputWidth(), height = OutputHeight();
  const bool screenshot = engine.QuitRequested() && !m.quitScreenshot.empty() && !m.quitScreenshotWritten;
  const bool asked = engine.ConsumeRedraw();
  bool changed = !m.presentedOnce || m.hash.value != m.presentedHash || width != m.presentedWidth ||
                 height != m.presentedHeight || m.redrawNeeded || asked;
  // Where only a few drawables changed and the output still holds the last picture, only their rectangle is drawn.
  const bool whole = !m.presentedOnce || width != m.presentedWidth || height != m.presentedHeight || m.redrawNeeded ||
                     asked || !m.options.drawChangesOnly;
  const Impl::Redraw redraw = changed && !whole ? m.Damage(width, height, m.damageRects) : Impl::Redraw::Whole;
  if (redraw == Impl::Redraw::Nothing) {
    // What changed cannot be seen: the window shows this frame's picture already, and it is taken as presented.
    changed = false;
    m.presentedHash = m.hash.value;
    std::swap(m.presentedSegments, m.segments);
    m.NoteWalk();
  }
  // A screenshot of an unchanged frame reads the picture the window keeps; where the output does not keep it, the
  // frame is drawn again.
  const bool mustDraw = changed || (screenshot && !m.OutputRetained());
  const bool partial = mustDraw && redraw == Impl::Redraw::Rects;
  if (partial)
    m.PlayDamage(m.damageRects);
  else if (mustDraw)
    m.PlayFrame();
  m.DestroyRetired();
  if (screenshot) {
    m.quitScreenshotWritten = SavePng(m.quitScreenshot);
    if (*m.quitScreenshotWritten) log::Info("Screenshot written to '{}'", m.quitScreenshot.string());
  }
  if (mustDraw) {
    Present();
    m.presentedOnce = true;
    m.presentedHash = m.hash.value;
    std::swap(m.presentedSegments, m.segments);
    m.presentedWidth = width;
    m.presentedHeight = height;
    m.redrawNeeded = false;
    m.presentedFrames++;
    m.stats.presented = true;
    engine.NotePresented();
  } else {
    m.skippedFrames++;
  }
  m.stats.textureCreates = static_cast<int>(m.textureCreates);
}

void RenderContext::Present() { SDL_RenderPresent(impl->renderer); }

}  // namespace engine
