#include "ui/error_panel/link_loss_notice.hpp"

#include "ui/error_panel/error_panel.hpp"

namespace Tarkamon {

void LinkLossNotice::Update() {
  // The connection may be created after the error panel (or replaced); subscribe to whichever one exists.
  SocketConnection* socket = SocketConnection::Instance();
  if (socket != followed.Get()) Follow(socket);
}

void LinkLossNotice::Follow(SocketConnection* socket) {
  followed = engine::Weak<SocketConnection>(socket);
  subscription = socket ? socket->OnLinkLost.Connect([this](SocketConnection::LinkLoss loss) { Show(loss); })
                        : engine::ScopedConnection{};
}

void LinkLossNotice::Show(SocketConnection::LinkLoss loss) {
  auto* panel = ErrorPanel::Instance();
  if (!panel) return;
  const char* text = loss == SocketConnection::LinkLoss::Background ? kBackgroundText : kConnectionLostText;
  engine::Weak<SocketConnection> socket = followed;
  panel->ShowError(text, [socket, loss] {
    if (auto* s = socket.Get()) s->AcknowledgeLinkLoss(loss);
  });
}

}  // namespace Tarkamon
