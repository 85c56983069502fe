// Opening a web page or an app-store page in the system's handler.
//
// Only "http", "https" and the app-store schemes "bazaar" and "myket" are opened; any other scheme (file:,
// javascript:, intent:, ...), a URL without a scheme, or one with spaces or control characters is refused and logged
// as a warning. An accepted URL is handed as one argument to the opener program ("xdg-open", found on PATH) started
// directly, never through a shell; the call returns at once and the program runs detached, so the frame loop never
// waits for it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::device {

// The scheme rule above, without opening anything.
bool IsOpenableUrl(std::string_view url);

// True when the opener was started (not whether the page opened).
bool OpenURL(std::string_view url);

// The program OpenURL starts: a name looked up on PATH, or a path. Empty restores "xdg-open".
void SetUrlOpenerProgram(std::string program);

// Starts program with the arguments, detached, with no shell and with standard input and output on /dev/null.
// False (logged) when the program cannot be found or the process cannot be made.
bool LaunchDetached(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace engine::device
