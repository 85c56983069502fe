#include "engine/ui/input_field.hpp"

#include <cmath>

#include "engine/core/node.hpp"
#include "engine/input/event_system.hpp"
#include "engine/input/input.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/text.hpp"
#include "engine/unicode/utf8.hpp"

namespace engine {
namespace {

bool IsDigit(char32_t cp) {
  return (cp >= U'0' && cp <= U'9') || (cp >= 0x06F0 && cp <= 0x06F9) || (cp >= 0x0660 && cp <= 0x0669);
}
bool IsLatinLetter(char32_t cp) { return (cp >= U'a' && cp <= U'z') || (cp >= U'A' && cp <= U'Z'); }
// Letters of the Arabic script block (Persian letters included), not its digits or punctuation.
bool IsArabicLetter(char32_t cp) {
  return (cp >= 0x0620 && cp <= 0x064A) || (cp >= 0x066E && cp <= 0x06D3) || cp == 0x06D5 ||
         (cp >= 0x06FA && cp <= 0x06FC) || cp == 0x200C;
}

}  // namespace

bool InputField::Accepts(ContentType type, char32_t cp, std::u32string_view soFar) {
  if (cp < 0x20 || cp == 0x7F) return false;
  switch (type) {
    case ContentType::Standard:
    case ContentType::Password:
      return true;
    case ContentType::IntegerNumber:
      return IsDigit(cp) || (cp == U'-' && soFar.empty());
    case ContentType::Pin:
      return IsDigit(cp);
    case ContentType::DecimalNumber:
      if (IsDigit(cp)) return true;
      if (cp == U'-') return soFar.empty();
      if (cp == U'.' || cp == 0x066B)
        return soFar.find(U'.') == std::u32string_view::npos &&
               soFar.find(char32_t{0x066B}) == std::u32string_view::npos;
      return false;
    case ContentType::Alphanumeric:
      return IsDigit(cp) || IsLatinLetter(cp) || IsArabicLetter(cp);
    case ContentType::Name:
      return IsLatinLetter(cp) || IsArabicLetter(cp) || cp == U' ' || cp == U'\'' || cp == U'-';
    case ContentType::EmailAddress:
      return IsDigit(cp) || IsLatinLetter(cp) ||
             std::u32string_view(U"@.-_+!#$%&'*/=?^`{|}~").find(cp) != std::u32string_view::npos;
  }
  return true;
}

void InputField::SetText(std::string_view value) { Assign(std::string(value), true); }
void InputField::SetTextWithoutNotify(std::string_view value) { Assign(std::string(value), false); }

void InputField::Assign(std::string value, bool notify) {
  if (characterLimit > 0) {
    std::u32string cps = utf8::Decode(value);
    if (cps.size() > static_cast<size_t>(characterLimit)) {
      cps.resize(static_cast<size_t>(characterLimit));
      value = utf8::Encode(cps);
    }
  }
  if (value == text) return;
  text = std::move(value);
  Refresh();
  if (notify) onValueChanged.Invoke(text);
}

void InputField::Refresh() {
  if (textComponent) {
    std::string shown;
    if (contentType == ContentType::Password || contentType == ContentType::Pin) {
      const size_t n = utf8::Length(text);
      for (size_t i = 0; i < n; ++i) shown += "\u2022";
    } else {
      shown = text;
    }
    if (focused && caretShown) shown += "|";
    textComponent->SetText(shown);
  }
  if (placeholder && placeholder->GetNode()) placeholder->GetNode()->SetActive(text.empty());
}

void InputField::ActivateInputField() {
  if (readOnly || !IsInteractable() || focused) return;
  focused = true;
  focusTime = Time::UnscaledTime();
  caretShown = true;
  Input::StartTextInput();
  Refresh();
}

void InputField::DeactivateInputField() {
  if (!focused) return;
  focused = false;
  caretShown = false;
  Input::StopTextInput();
  Refresh();
  onEndEdit.Invoke(text);
}

void InputField::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  if (!IsInteractable()) return;
  if (auto* es = EventSystem::Current())
    es->SetSelectedGameObject(GetNode());
  else
    ActivateInputField();
}

void InputField::OnSelect() { ActivateInputField(); }
void InputField::OnDeselect() { DeactivateInputField(); }

void InputField::Update() {
  Selectable::Update();
  if (!focused) return;
  if (!IsInteractable()) {
    DeactivateInputField();
    return;
  }
  std::string next = text;
  std::u32string soFar = utf8::Decode(next);
  for (char32_t cp : utf8::Decode(Input::InputString())) {
    if (characterLimit > 0 && soFar.size() >= static_cast<size_t>(characterLimit)) break;
    if (!Accepts(contentType, cp, soFar)) continue;
    soFar.push_back(cp);
    utf8::Append(next, cp);
  }
  if (Input::GetKeyDown(Key::Backspace)) utf8::PopBack(next);
  if (next != text) {
    Assign(std::move(next), true);
    focusTime = Time::UnscaledTime();  // the caret stays visible while typing
  }
  const bool blinkOn = caretBlinkRate <= 0 || std::fmod((Time::UnscaledTime() - focusTime) * caretBlinkRate, 1.0) < 0.5;
  if (blinkOn != caretShown) {
    caretShown = blinkOn;
    Refresh();
  }
  if (Input::GetKeyDown(Key::Return)) {
    if (auto* es = EventSystem::Current(); es && es->CurrentSelectedGameObject() == GetNode())
      es->SetSelectedGameObject(nullptr);
    else
      DeactivateInputField();
  }
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  if (auto* es = EventSystem::Current(); es && es->CurrentSelectedGameObject() == GetNode())
    es->SetSelectedGameObject(nullptr);
  DeactivateInputField();
}

}  // namespace engine
