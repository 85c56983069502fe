#include "engine/async/when.hpp"

#include <stdexcept>

namespace engine::detail {

bool AnyAwaiter::await_ready() {
  for (std::size_t i = 0; i < links.size(); ++i)
    if (!links[i].child || links[i].child.done()) {
      winner = i;
      return true;
    }
  return links.empty();
}

std::size_t AnyAwaiter::await_resume() {
  if (links.empty()) throw std::invalid_argument("WhenAny was given no tasks");
  if (winner >= links.size())
    for (std::size_t i = 0; i < links.size(); ++i)
      if (links[i].child && links[i].child.done()) {
        winner = i;
        break;
      }
  // The losers forget us now, so a borrowed one can be awaited again at once.
  for (auto& l : links) l.Unlink();
  const AwaitLink& w = links[winner];
  if (!w.child) throw std::logic_error("WhenAny was given an empty Task");
  if (w.childPromise->exception) std::rethrow_exception(w.childPromise->exception);
  return winner;
}

}  // namespace engine::detail
