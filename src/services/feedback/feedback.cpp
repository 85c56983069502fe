/*
 * Each free function forwards its request to the Feedback pointer held in one static slot, copying
 * string_view arguments into std::string because the interface takes const std::string&. The slot
 * does not own the object, so it must outlive its installation. Nested Installations have to end
 * in reverse order, since each puts back the pointer it found when it began.
 */
#include "services/feedback/feedback.hpp"

namespace Tarkamon::feedback {
namespace {

Feedback*& Slot() {
  static Feedback* installed = nullptr;
  return installed;
}

}  // namespace

Feedback* Current() { return Slot(); }

void Install(Feedback* feedback) { Slot() = feedback; }

Installation::Installation(Feedback& feedback) : previous(Slot()) { Slot() = &feedback; }

Installation::~Installation() { Slot() = previous; }

void PlaySound(std::string_view clip, float volume, bool randomPitch, float minPitch, float maxPitch) {
  if (Feedback* f = Current()) f->PlayEffect(std::string(clip), false, volume, randomPitch, minPitch, maxPitch);
}

void StopSound(std::string_view clip) {
  if (Feedback* f = Current()) f->StopEffect(std::string(clip));
}

void SetVolume(SoundType soundType, float value) {
  if (Feedback* f = Current()) f->ChangeVolume(soundType, value);
}

void Vibrate(int milliseconds) {
  if (Feedback* f = Current()) f->Vibrate(milliseconds);
}

void CancelVibration() {
  if (Feedback* f = Current()) f->CancelVibration();
}

void ShowHoverText(std::string_view id) {
  if (Feedback* f = Current()) f->SendHoverText(std::string(id));
}

}  // namespace Tarkamon::feedback
