// The socket connection's analytics: it says what happened to the link and this decides what the reconnection
// measurement hears. A link lost while the player was using it starts a measurement (a second start is ignored),
// the next open ends it as a success, giving up as a failure, and a close the client asked for, or quitting,
// cancels it without an event. Quitting also makes the analytics service forget its custom user id.
#pragma once

namespace Tarkamon {

class ReconnectionObserver {
 public:
  // A connection attempt begins; hasConnected: the link was open at least once before.
  void AttemptStarting(bool hasConnected);
  void Opened();
  // The client reported a close; wasConnected: it had been open, intentional: this client asked for it.
  void Closed(bool wasConnected, bool intentional);
  // Nothing was received for too long while open.
  void PongTimedOut();
  void GaveUp();
  void DisconnectRequested();
  void DroppedInBackground(bool hasConnected);
  void Quitting();
};

}  // namespace Tarkamon
