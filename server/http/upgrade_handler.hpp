// The hand-over of a connection whose request asks to become a WebSocket ("/ws"). Heavy (Boost.Beast): include it
// only from the translation unit that implements a handler.
//
// The listener calls Accepts(path) for each upgrade request and, when it returns true, gives up the connection with
// the request read from it; the handler then answers the handshake and owns the connection. Upgrade runs on the
// connection's own strand (stream.get_executor()). Shutdown() is called once when the server stops; the handler
// closes its connections then.
#pragma once

#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <string>
#include <string_view>

namespace tarkamon::server::http {

using BeastRequest = boost::beast::http::request<boost::beast::http::string_body>;
using TlsStream = boost::asio::ssl::stream<boost::beast::tcp_stream>;

class UpgradeHandler {
 public:
  virtual ~UpgradeHandler() = default;
  virtual bool Accepts(std::string_view path) const = 0;
  virtual void Upgrade(boost::beast::tcp_stream stream, BeastRequest request, std::string remoteAddress) = 0;
  virtual void Upgrade(TlsStream stream, BeastRequest request, std::string remoteAddress) = 0;
  virtual void Shutdown() = 0;
};

}  // namespace tarkamon::server::http
