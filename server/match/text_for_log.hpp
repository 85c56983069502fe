// Outside text as a log line may show it: at most 64 characters, control characters and quotes escaped, so that a
// client cannot forge or flood log lines.
#pragma once

#include <string>
#include <string_view>

namespace tarkamon::server::match {

std::string ForLog(std::string_view text, std::size_t maxBytes = 64);

}  // namespace tarkamon::server::match
