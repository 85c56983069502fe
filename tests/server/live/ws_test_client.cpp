#include "ws_test_client.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace tarkamon::server::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bws = beast::websocket;
namespace bhttp = beast::http;
using tcp = asio::ip::tcp;

struct WsTestClient::Impl : std::enable_shared_from_this<WsTestClient::Impl> {
  asio::io_context io;
  bws::stream<beast::tcp_stream> ws{io};
  beast::flat_buffer buffer;
  std::thread thread;

  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::string> frames;
  bool closed = false;
  int closeCode = -1;

  std::deque<std::pair<std::string, bool>> outbox;  // io thread only
  bool writing = false;

  void Read() {
    ws.async_read(buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      std::lock_guard lock(self->mutex);
      if (ec) {
        self->closed = true;
        self->closeCode = ec == bws::error::closed ? self->ws.reason().code : 1006;
        self->changed.notify_all();
        return;
      }
      self->frames.push_back(beast::buffers_to_string(self->buffer.data()));
      self->buffer.consume(self->buffer.size());
      self->changed.notify_all();
      asio::post(self->io, [self] { self->Read(); });
    });
  }

  void Write() {
    if (writing || outbox.empty()) return;
    writing = true;
    ws.text(!outbox.front().second);
    ws.async_write(asio::buffer(outbox.front().first), [self = shared_from_this()](beast::error_code, std::size_t) {
      self->outbox.pop_front();
      self->writing = false;
      self->Write();
    });
  }
};

WsTestClient::WsTestClient(std::uint16_t port, const std::string& token) : impl(std::make_shared<Impl>()) {
  tcp::resolver resolver(impl->io);
  beast::get_lowest_layer(impl->ws).connect(*resolver.resolve("127.0.0.1", std::to_string(port)).begin());
  impl->ws.set_option(bws::stream_base::decorator([token](bws::request_type& req) { req.set("Token", token); }));
  impl->ws.read_message_max(64 * 1024 * 1024);
  bws::response_type response;
  beast::error_code ec;
  impl->ws.handshake(response, "127.0.0.1", "/ws", ec);
  if (ec) throw std::runtime_error("handshake failed with status " + std::to_string(response.result_int()));
  impl->Read();
  impl->thread = std::thread([io = &impl->io] { io->run(); });
}

WsTestClient::~WsTestClient() {
  asio::post(impl->io, [i = impl] {
    beast::error_code ignored;
    beast::get_lowest_layer(i->ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(i->ws).close();
  });
  impl->thread.join();
  // The loop may have ended with the connection, leaving posted work that holds the state: run it out.
  impl->io.restart();
  impl->io.run();
}

void WsTestClient::Send(std::string text) {
  asio::post(impl->io, [i = impl, text = std::move(text)]() mutable {
    i->outbox.emplace_back(std::move(text), false);
    i->Write();
  });
}

void WsTestClient::SendBinary(std::string bytes) {
  asio::post(impl->io, [i = impl, bytes = std::move(bytes)]() mutable {
    i->outbox.emplace_back(std::move(bytes), true);
    i->Write();
  });
}

std::optional<std::string> WsTestClient::Next(std::chrono::milliseconds wait) {
  std::unique_lock lock(impl->mutex);
  impl->changed.wait_for(lock, wait, [&] { return !impl->frames.empty() || impl->closed; });
  if (impl->frames.empty()) return std::nullopt;
  std::string frame = std::move(impl->frames.front());
  impl->frames.pop_front();
  return frame;
}

int WsTestClient::WaitClosed(std::chrono::milliseconds wait) {
  std::unique_lock lock(impl->mutex);
  impl->changed.wait_for(lock, wait, [&] { return impl->closed; });
  return impl->closed ? impl->closeCode : -1;
}

void WsTestClient::Close() {
  asio::post(impl->io, [i = impl] { i->ws.async_close(bws::close_code::normal, [i](beast::error_code) {}); });
  WaitClosed();
}

int WsTestClient::RefusedStatus(std::uint16_t port, const std::string& token, bool sendHeader) {
  asio::io_context io;
  bws::stream<beast::tcp_stream> ws(io);
  tcp::resolver resolver(io);
  beast::get_lowest_layer(ws).connect(*resolver.resolve("127.0.0.1", std::to_string(port)).begin());
  if (sendHeader)
    ws.set_option(bws::stream_base::decorator([token](bws::request_type& req) { req.set("Token", token); }));
  bws::response_type response;
  beast::error_code ec;
  ws.handshake(response, "127.0.0.1", "/ws", ec);
  return ec ? static_cast<int>(response.result_int()) : 0;
}

HttpAnswer HttpGet(std::uint16_t port, const std::string& path, const std::string& token) {
  asio::io_context io;
  beast::tcp_stream stream(io);
  tcp::resolver resolver(io);
  stream.connect(*resolver.resolve("127.0.0.1", std::to_string(port)).begin());
  bhttp::request<bhttp::empty_body> req(bhttp::verb::get, path, 11);
  req.set(bhttp::field::host, "127.0.0.1");
  if (!token.empty()) req.set("token", token);
  bhttp::write(stream, req);
  beast::flat_buffer buffer;
  bhttp::response<bhttp::string_body> res;
  bhttp::read(stream, buffer, res);
  beast::error_code ignored;
  stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
  return {static_cast<int>(res.result_int()), res.body()};
}

}  // namespace tarkamon::server::testing
