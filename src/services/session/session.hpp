// Tarkamon::Session: the state of one signed-in session that no single instance owns, in one object the
// application owns.
//
// What the session holds is whatever the modules below keep as parts of it (engine::SessionParts): the session
// store TarkamonClient, the response cache, the chosen cosmetics, the match code's hooks, the last gold-costing
// action, the analytics slots and counters, the socket's retry jitter, and any part a module adds later. Each
// module reads and writes its part through its own interface; none of them links this library. A session begins
// when one is made and ends when it is destroyed, with all its parts: a new session is a new Session, so nothing
// can be carried over by a forgotten reset.
//
// The application makes one at start, before anything is wired or set, and keeps it for the run. A test that means
// "a fresh session" holds one for the test. Sessions nest: the last one made is current until it ends.
//
// Not held here: engine state (clock, input, configuration, stored settings, analytics services, caches of loaded
// content and art), the interface's test seams, and the single instances (socket, match session, sound, ...),
// whose state lives and dies with their component. Main thread only; end a session while no match or request runs.
#pragma once

#include "engine/core/session_parts.hpp"

namespace Tarkamon {

class Session {
 public:
  Session() = default;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  engine::SessionParts& Parts() { return scope.Parts(); }

 private:
  engine::SessionScope scope;
};

}  // namespace Tarkamon
