// A WebSocket server on 127.0.0.1 for tests, run on its own thread and scripted by the test: refuse the upgrade,
// delay the handshake, answer pings, stay silent, send chosen frames, close with a code or drop the TCP link.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

struct WsScript {
  int refuseStatus = 0;           // non-zero: answer the upgrade with this HTTP status
  int handshakeDelayMs = 0;       // real delay before the upgrade is answered
  bool answerPings = true;        // reply {"type":"pong"} to a frame containing "type":"ping"
  bool dropOnAccept = false;      // close the TCP link right after the upgrade
  std::string requiredPath = "";  // non-empty: other paths get 404
};

class WsScriptServer {
 public:
  using Script = WsScript;

  explicit WsScriptServer(Script script = {});
  ~WsScriptServer();
  WsScriptServer(const WsScriptServer&) = delete;
  WsScriptServer& operator=(const WsScriptServer&) = delete;

  int Port() const;
  std::string Url(const std::string& path = "/ws") const;  // ws://127.0.0.1:<port><path>
  void SetScript(Script script);

  // To every open connection.
  void SendToAll(const std::string& text);
  // A binary frame, which a client does not check for UTF-8 as it checks text frames.
  void SendBinaryToAll(const std::string& bytes);
  void CloseAll(int code);
  void DropAll();  // TCP close without a closing handshake

  int Accepted() const;  // upgrades completed
  int OpenConnections() const;
  std::vector<std::string> Received() const;  // text frames from clients, in arrival order (pings included)
  std::map<std::string, std::string> LastRequestHeaders() const;
  // Blocks (real time, bounded) until pred holds; false on timeout. For waiting on the server's own thread.
  bool WaitFor(const std::function<bool()>& pred, int timeoutMs = 3000) const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl;
};

// A port on 127.0.0.1 where nothing listens (connections are refused).
int UnusedLocalPort();

}  // namespace testing_support
