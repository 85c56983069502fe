#include "engine/core/session_parts.hpp"

#include <utility>
#include <vector>

#include "engine/log/log.hpp"

namespace engine {
namespace {

// The parts of the live scopes, oldest first.
std::vector<SessionParts*>& Live() {
  static std::vector<SessionParts*> live;
  return live;
}

}  // namespace

SessionParts::~SessionParts() {
  // A part's destructor may reach its own session: take the list first, so a Get made meanwhile starts a new one.
  while (!parts.empty()) {
    std::vector<Entry> owned = std::move(parts);
    parts.clear();
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) it->destroy(it->part);
  }
}

void* SessionParts::Find(const void* key) const {
  for (const Entry& entry : parts)
    if (entry.key == key) return entry.part;
  return nullptr;
}

SessionParts& SessionParts::Current() {
  if (!Live().empty()) return *Live().back();
  static SessionParts outside;  // for code that runs outside any session
  return outside;
}

SessionScope::SessionScope() : parts(std::make_unique<SessionParts>()) { Live().push_back(parts.get()); }

SessionScope::~SessionScope() {
  auto& live = Live();
  // Ended out of order, the later scope stays current: its parts are still alive, these are not.
  if (live.back() != parts.get())
    log::Error("A session ended while a later one was still open: sessions end last made first");
  std::erase(live, parts.get());
  parts.reset();
}

}  // namespace engine
