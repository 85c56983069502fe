// With the embedded backend there is no SMS: the backend writes each sign-in code to a file on this computer. The
// application names that file here when it starts the embedded backend, and the code views show a one-line hint
// naming it. With a real backend address configured nothing is set and no hint appears.
#pragma once

#include <string>

namespace Tarkamon::auth {

void SetEmbeddedCodeFile(std::string path);  // empty: no embedded backend
const std::string& EmbeddedCodeFile();
// The hint line, or empty without an embedded backend.
std::string CodeFileHint();

}  // namespace Tarkamon::auth
