// Reads a video file frame by frame into RGBA pixels with FFmpeg (libavformat demuxes, libavcodec decodes,
// libswscale converts). Audio streams are ignored. Not thread-safe: one decoder belongs to one thread at a time
// (the video player's worker, a test, a benchmark). Failures are values with a message, never exceptions.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/pixels.hpp"

namespace engine::video {

struct VideoFrame {
  Pixels pixels;
  double time = 0;  // seconds from the clip's start at which the frame is due
};

class VideoDecoder {
 public:
  enum class Status { Frame, End, Error };

  VideoDecoder();
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // False with *error set when the file is missing, is not a video, or has no decodable video stream.
  bool Open(const std::filesystem::path& file, std::string* error);
  int Width() const;
  int Height() const;
  double FrameRate() const;  // frames per second as the file declares them; 0 when unknown

  // The next frame in display order; End after the last; Error (with *error set) when the data is corrupt.
  Status Next(VideoFrame& out, std::string* error);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace engine::video
