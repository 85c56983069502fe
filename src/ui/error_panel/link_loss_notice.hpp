// The interface's side of a lost link: when the socket connection gives up (all retries failed, or the app stayed
// too long in the background) the error box shows the matching message, and its button hands the dismissal back
// to the connection. Lives on the error panel's object; follows whichever connection instance exists.
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "net/socket/socket_connection.hpp"

namespace Tarkamon {

class LinkLossNotice : public engine::Component {
 public:
  static constexpr const char* kConnectionLostText = "ارتباط با سرور قطع شد. دوباره تلاش کنید";
  static constexpr const char* kBackgroundText = "بازی به پسزمینه رفت و ارتباط با سرور قطع شد.";

 protected:
  void Update() override;

 private:
  void Follow(SocketConnection* socket);
  void Show(SocketConnection::LinkLoss loss);

  engine::Weak<SocketConnection> followed;
  engine::ScopedConnection subscription;
};

}  // namespace Tarkamon
