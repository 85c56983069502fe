// With the embedded backend there is no SMS: the backend, running inside the game on the player's own device, writes
// each sign-in code to a file. The application names that file here when it starts the embedded backend, and the
// code views show the code itself to the player (it is their own backend), never the file. With a real backend
// address configured nothing is set and no hint appears.
#pragma once

#include <string>
#include <string_view>

namespace Tarkamon::auth {

void SetEmbeddedCodeFile(std::string path);  // empty: no embedded backend
const std::string& EmbeddedCodeFile();
// The code the embedded backend sent to this phone, or empty (none yet, no embedded backend).
std::string SentCode(std::string_view phone);
// The line for the code view, in player words: the code when it was sent, else that it will show here; empty
// without an embedded backend.
std::string CodeFileHint(std::string_view phone);

}  // namespace Tarkamon::auth
