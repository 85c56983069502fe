// The one error of JSON reading and writing. Its message names where the fault is, so a dropped message can be
// logged usefully: "JSON member 'tiles[3].gold': expected a number, got string". Malformed text, invalid UTF-8 and
// values of the wrong kind all end up here; nothing in engine/json lets a library exception escape.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine::json {

class JsonError : public std::runtime_error {
 public:
  // A fault of the whole text or value (malformed text, wrong kind at the top).
  explicit JsonError(std::string reason);
  // A fault at a member path such as "tiles[3].gold".
  JsonError(std::string path, std::string reason);

  const std::string& Path() const { return path; }
  const std::string& Reason() const { return reason; }

  // The same fault seen from one level further out; used while the error travels up the record tree.
  JsonError InMember(std::string_view name) const;
  JsonError InIndex(std::size_t index) const;
  JsonError InKey(std::string_view key) const;

 private:
  std::string path;
  std::string reason;
};

// Text quoted inside an error message: bytes outside printable ASCII become \xNN and long texts are cut, so a
// message stays valid UTF-8 and short whatever the input was.
std::string PrintableForError(std::string_view text, std::size_t maxBytes = 64);
// PrintableForError in double quotes.
std::string QuoteForError(std::string_view text);

}  // namespace engine::json
