// A one-line text field. A press on it focuses it (the event system's selection) and asks for text input; while
// focused, typed text is appended (filtered by contentType, cut at characterLimit code points), Backspace removes
// the last character, Return ends editing; focus ends when the pointer presses elsewhere. Digits typed in Persian or
// Arabic-Indic form count as digits for the number types. The text component shows the text (dots for passwords)
// with a blinking caret while focused; the placeholder shows while the text is empty.
#pragma once

#include <string>
#include <string_view>

#include "engine/input/event_handlers.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/ui_event.hpp"

namespace engine {

class Text;
class Graphic;

class InputField : public Selectable, public IPointerClickHandler, public ISelectHandler, public IDeselectHandler {
 public:
  enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Password, Pin };

  Text* textComponent = nullptr;
  Graphic* placeholder = nullptr;
  ContentType contentType = ContentType::Standard;
  int characterLimit = 0;  // 0: none
  bool readOnly = false;
  float caretBlinkRate = 0.85f;  // blinks per second
  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;

  const std::string& GetText() const { return text; }
  void SetText(std::string_view value);
  void SetTextWithoutNotify(std::string_view value);
  bool IsFocused() const { return focused; }
  void ActivateInputField();
  void DeactivateInputField();

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerClick(PointerEventData&) override {}
  void OnSelect() override;
  void OnDeselect() override;

  // Whether a code point may be typed into a field of this type (number types take Persian digits too).
  static bool Accepts(ContentType type, char32_t cp, std::u32string_view textSoFar);

 protected:
  void Start() override { Refresh(); }
  void Update() override;
  void OnDisable() override;

 private:
  void Assign(std::string value, bool notify);
  void Refresh();

  std::string text;
  bool focused = false;
  double focusTime = 0;
  bool caretShown = false;
};

}  // namespace engine
