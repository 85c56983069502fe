#include "engine/video/video_decoder.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace engine::video {
namespace {

constexpr size_t kScalePadding = 256;

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Threads for the codec: VP9 decodes a frame's tiles in parallel, so a 1080 × 1920 frame stays well inside a
// frame's time on any recent machine. Capped so several clips never take every core.
int DecoderThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(cores == 0 ? 2u : cores, 1u, 4u));
}

// FFmpeg's own console lines would repeat what our error says; the decoder's messages carry the reason instead.
void QuietLibraryLog() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_FATAL); });
}

}  // namespace

struct VideoDecoder::Impl {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* scaler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  double timeBase = 0;
  double frameRate = 0;
  long framesOut = 0;
  bool draining = false, ended = false;

  ~Impl() {
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }

  bool Convert(VideoFrame& out, std::string* error) {
    const int w = frame->width, h = frame->height;
    scaler = sws_getCachedContext(scaler, w, h, static_cast<AVPixelFormat>(frame->format), w, h, AV_PIX_FMT_RGBA,
                                  SWS_POINT, nullptr, nullptr, nullptr);
    if (!scaler) {
      if (error) *error = "no colour conversion from the clip's pixel format";
      return false;
    }
    out.pixels.width = w;
    out.pixels.height = h;
    // swscale's vector code may write a little past the last row, so it gets room to spare, cut off after.
    const size_t bytes = static_cast<size_t>(w) * h * 4;
    out.pixels.rgba.resize(bytes + kScalePadding);
    uint8_t* planes[4] = {out.pixels.rgba.data(), nullptr, nullptr, nullptr};
    int strides[4] = {w * 4, 0, 0, 0};
    sws_scale(scaler, frame->data, frame->linesize, 0, h, planes, strides);
    out.pixels.rgba.resize(bytes);
    const int64_t pts = frame->best_effort_timestamp;
    if (pts != AV_NOPTS_VALUE && timeBase > 0) {
      out.time = std::max(0.0, pts * timeBase - StartTime());
    } else {
      out.time = frameRate > 0 ? framesOut / frameRate : 0;
    }
    ++framesOut;
    return true;
  }

  double StartTime() const {
    const AVStream* s = format->streams[stream];
    return s->start_time != AV_NOPTS_VALUE ? s->start_time * timeBase : 0;
  }
};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::Open(const std::filesystem::path& file, std::string* error) {
  QuietLibraryLog();
  impl = std::make_unique<Impl>();
  auto fail = [&](std::string message) {
    if (error) *error = std::move(message);
    impl.reset();
    return false;
  };
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return fail("the file does not exist");
  if (int rc = avformat_open_input(&impl->format, file.string().c_str(), nullptr, nullptr); rc < 0)
    return fail("not a readable video: " + AvError(rc));
  if (int rc = avformat_find_stream_info(impl->format, nullptr); rc < 0)
    return fail("no stream information: " + AvError(rc));
  const AVCodec* decoder = nullptr;
  impl->stream = av_find_best_stream(impl->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (impl->stream < 0 || !decoder) return fail("no decodable video stream");
  AVStream* s = impl->format->streams[impl->stream];
  impl->codec = avcodec_alloc_context3(decoder);
  if (!impl->codec || avcodec_parameters_to_context(impl->codec, s->codecpar) < 0)
    return fail("the decoder cannot take the stream's parameters");
  impl->codec->thread_count = DecoderThreads();
  // Threads share one frame (its tiles), not one frame each: frame threads keep a set of full-size pictures per
  // thread (at 1080 x 1920 about 12 MB more resident), for a decode well inside a frame's time either way.
  impl->codec->thread_type = FF_THREAD_SLICE;
  if (int rc = avcodec_open2(impl->codec, decoder, nullptr); rc < 0)
    return fail("the decoder does not open: " + AvError(rc));
  if (impl->codec->width <= 0 || impl->codec->height <= 0) return fail("the stream has no picture size");
  impl->timeBase = av_q2d(s->time_base);
  const AVRational rate = s->avg_frame_rate.num > 0 ? s->avg_frame_rate : s->r_frame_rate;
  impl->frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
  impl->packet = av_packet_alloc();
  impl->frame = av_frame_alloc();
  if (!impl->packet || !impl->frame) return fail("out of memory");
  return true;
}

int VideoDecoder::Width() const { return impl ? impl->codec->width : 0; }
int VideoDecoder::Height() const { return impl ? impl->codec->height : 0; }
double VideoDecoder::FrameRate() const { return impl ? impl->frameRate : 0; }

VideoDecoder::Status VideoDecoder::Next(VideoFrame& out, std::string* error) {
  if (!impl) {
    if (error) *error = "no clip is open";
    return Status::Error;
  }
  Impl& d = *impl;
  if (d.ended) return Status::End;
  for (;;) {
    const int got = avcodec_receive_frame(d.codec, d.frame);
    if (got == 0) {
      const bool ok = d.Convert(out, error);
      av_frame_unref(d.frame);
      return ok ? Status::Frame : Status::Error;
    }
    if (got == AVERROR_EOF) {
      d.ended = true;
      return Status::End;
    }
    if (got != AVERROR(EAGAIN)) {
      if (error) *error = "corrupt picture data: " + AvError(got);
      return Status::Error;
    }
    if (d.draining) {
      d.ended = true;
      return Status::End;
    }
    // The decoder wants more data: the next packet of our stream, or the flush at the end of the file.
    const int read = av_read_frame(d.format, d.packet);
    if (read == AVERROR_EOF) {
      d.draining = true;
      avcodec_send_packet(d.codec, nullptr);
      continue;
    }
    if (read < 0) {
      if (error) *error = "the file cannot be read on: " + AvError(read);
      return Status::Error;
    }
    if (d.packet->stream_index != d.stream) {
      av_packet_unref(d.packet);
      continue;
    }
    const int sent = avcodec_send_packet(d.codec, d.packet);
    av_packet_unref(d.packet);
    if (sent < 0 && sent != AVERROR(EAGAIN)) {
      if (error) *error = "corrupt video data: " + AvError(sent);
      return Status::Error;
    }
  }
}

}  // namespace engine::video
