// A video player for interface screens: Play decodes the clip on a worker thread and shows its frames on a
// RawImage at the clip's own rate, whatever the game's frame rate (time runs unscaled from the Play call). Audio
// is not played; looping is off. loopPointReached is raised once when the last frame has been shown, and also,
// after one logged error, when the clip cannot be played (missing or corrupt file), so a screen that waits for
// the end of a clip never hangs.
//
// Threads: the worker only decodes into a small queue of frames; it never touches a node, component or texture.
// The main loop takes the frame that is due in Update, hands its pixels to the texture (Texture::SetPixels moves
// the version on, so every render context uploads it again) and calls SetVerticesDirty on the RawImage, so a
// renderer that draws only when something changed sees the new frame.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/render/texture.hpp"

namespace engine {
class RawImage;
}

namespace engine::video {

class VideoPlayer : public Component {
 public:
  VideoPlayer();
  ~VideoPlayer() override;

  // The clip: a file path; a relative one is looked up under the assets folder.
  std::filesystem::path clip;
  RawImage* targetImage = nullptr;
  Event<VideoPlayer, VideoPlayer*> loopPointReached;

  // Starts the clip from its beginning (a clip already playing is stopped first).
  void Play();
  // Stops decoding; the last frame stays on the image. No end event.
  void Stop();
  bool IsPlaying() const { return playing; }
  // Seconds since Play, on the unscaled clock.
  double Time() const { return clock; }
  // Frames handed to the texture since Play.
  long FramesShown() const { return framesShown; }
  int Width() const;
  int Height() const;
  const TexturePtr& Texture() const { return texture; }

 protected:
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Worker;
  void Finish();
  std::filesystem::path Resolve() const;

  std::shared_ptr<Worker> worker;
  TexturePtr texture;
  double clock = 0;
  long framesShown = 0;
  bool playing = false;
};

}  // namespace engine::video
