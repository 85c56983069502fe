// Outside text as a log line may show it: at most 64 characters, control characters and quotes escaped, so that a
// client cannot forge or flood log lines.
#pragma once

#include <string>
#include <string_view>

namespace tarkamon::server::match {

std::string ForLog(std::string_view text, std::size_t maxBytes = 64);

// Outside text that may carry a secret (a token sent where a message type belongs, an excerpt of a frame that did
// not parse): only its length and its first two characters, masked, as `12 bytes "ab***"`.
std::string MaskedForLog(std::string_view text);

}  // namespace tarkamon::server::match
