// Where the match side's messages go: one text frame for a user's current connection. A user without a connection
// (gone, or a server bot) receives nothing. Texts are shared, so one state goes to both players without a copy.
#pragma once

#include <memory>
#include <string>

namespace tarkamon::server::match {

using Frame = std::shared_ptr<const std::string>;

class Outbox {
 public:
  virtual ~Outbox() = default;
  virtual void Send(const std::string& userId, Frame text) = 0;
};

}  // namespace tarkamon::server::match
