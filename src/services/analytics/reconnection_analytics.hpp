// How long the live connection took to come back: "Reconnection:Start" when the link is lost, then
// "Reconnection:Success" or "Reconnection:Failed" with the milliseconds since. Cancel ends the measurement without
// an event (the client closed the connection itself, or the application quits). Main thread only.
#pragma once

#include <string_view>

namespace Tarkamon {

class ReconnectionAnalytics {
 public:
  static void Begin();
  static void Success();
  static void Failed();
  static void Cancel();

  // Forgets a measurement in progress in the current session (tests).
  static void Reset();
  // A loss was seen and neither Success, Failed nor Cancel has ended it.
  static bool Measuring();

 private:
  static void Finish(std::string_view outcome);

  struct State;  // a part of the current session
  static State& S();
};

}  // namespace Tarkamon
