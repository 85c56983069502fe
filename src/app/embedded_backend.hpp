// With no backend address configured, the client plays against the stand-in backend started in this process on
// 127.0.0.1; the addresses the game reads from configuration are then pointed at it.
#pragma once

#include <memory>
#include <string>

namespace Tarkamon::app {

class EmbeddedBackend {
 public:
  // Starts the backend when "rest_base_url" is not configured; otherwise only fills in the backend's addresses that
  // are not configured from that base. Throws when it cannot start.
  static std::unique_ptr<EmbeddedBackend> StartIfUnconfigured();
  ~EmbeddedBackend();
  // The file the backend writes sign-in codes to ("<phone> <code>" per line), as there is no SMS.
  std::string CodeFile() const;

  struct Impl;

 private:
  explicit EmbeddedBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl;
};

}  // namespace Tarkamon::app
