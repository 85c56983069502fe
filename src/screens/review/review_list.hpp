// "مرور سؤال‌ها": every question of one match in the order it was asked, read from the match's recording: the
// tile, who opened it, the question, its options with the answer chosen and the backend's right one marked, the hint if
// one was used, the points. Questions the opponent answered show their answer as far as this client knows it
// (a bot's choice it sent, a human's right answer) and the right one. Numbers in Persian digits.
//
// It lies over the whole parent (a stretched scrim, so it fits any window), scrolls by drag, wheel and the keys
// Up, Down, PageUp, PageDown, Home and End, and closes with its button or Escape. A recording that cannot be read
// shows what it holds up to its fault and says so.
#pragma once

#include <filesystem>
#include <vector>

#include "engine/core/component.hpp"
#include "game/record/match_review.hpp"

namespace engine {
class Node;
class ScrollRect;
class Button;
}  // namespace engine

namespace Tarkamon::review {

class ReviewList : public engine::Component {
 public:
  engine::ScrollRect* scroll = nullptr;
  engine::Button* closeButton = nullptr;
  std::size_t QuestionCount() const { return count; }
  void Close();

 protected:
  void Start() override;
  void Update() override;

 private:
  friend ReviewList* OpenReview(engine::Node*, const std::filesystem::path&);
  std::size_t count = 0;
};

// Builds and shows the list of the recording's questions over parent (a canvas or a full view).
ReviewList* OpenReview(engine::Node* parent, const std::filesystem::path& recording);

// The recording of the match on screen: the one being recorded, else the one being replayed.
std::filesystem::path CurrentMatchRecording();
void SetReplayedRecording(const std::filesystem::path& file);

}  // namespace Tarkamon::review
