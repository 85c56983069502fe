#include "support/ws_fault_proxy.hpp"

#include <boost/asio.hpp>

#include <array>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace testing_support {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// Follows a stream of server frames (header, extended length, mask, payload) across reads.
struct FrameCounter {
  struct Frame {
    size_t start;  // offset in this read where the frame began (0 when it began in an earlier read)
    size_t end;    // offset just past its last byte
  };
  std::vector<unsigned char> header;
  std::uint64_t payloadLeft = 0;
  bool inPayload = false;

  std::vector<Frame> Feed(const unsigned char* data, size_t n) {
    std::vector<Frame> frames;
    size_t i = 0, start = 0;
    while (i < n) {
      if (inPayload) {
        const size_t take = static_cast<size_t>(std::min<std::uint64_t>(payloadLeft, n - i));
        payloadLeft -= take;
        i += take;
        if (payloadLeft == 0) {
          inPayload = false;
          frames.push_back({start, i});
        }
        continue;
      }
      if (header.empty()) start = i;
      header.push_back(data[i++]);
      if (header.size() < 2) continue;
      const unsigned len7 = header[1] & 0x7F;
      const size_t need = 2 + (len7 == 126 ? 2 : len7 == 127 ? 8 : 0) + ((header[1] & 0x80) ? 4 : 0);
      if (header.size() < need) continue;
      std::uint64_t length = len7;
      if (len7 == 126) length = (std::uint64_t{header[2]} << 8) | header[3];
      if (len7 == 127) {
        length = 0;
        for (size_t k = 0; k < 8; ++k) length = (length << 8) | header[2 + k];
      }
      header.clear();
      payloadLeft = length;
      inPayload = length > 0;
      if (!inPayload) frames.push_back({start, i});
    }
    return frames;
  }
};

}  // namespace

struct Link;

struct WsFaultProxy::Impl {
  asio::io_context io;
  tcp::acceptor acceptor{io};
  std::string host;
  int upstreamPort = 0;
  int dropEvery = 0;
  std::atomic<bool> down{false};
  std::atomic<int> frames{0}, drops{0};
  std::mutex mutex;
  std::set<std::shared_ptr<Link>> links;
  std::thread thread;

  void Accept();
  void DropAll();
};

struct Link : std::enable_shared_from_this<Link> {
  Link(tcp::socket c, WsFaultProxy::Impl* o) : client(std::move(c)), server(client.get_executor()), owner(o) {}

  tcp::socket client;
  tcp::socket server;
  WsFaultProxy::Impl* owner;
  std::array<unsigned char, 16384> up{}, downBuf{};
  std::string responseHead;
  bool upgraded = false;
  bool plainHttp = false;
  FrameCounter counter;

  void Start() {
    auto self = shared_from_this();
    tcp::endpoint target(asio::ip::make_address(owner->host), static_cast<unsigned short>(owner->upstreamPort));
    server.async_connect(target, [self](boost::system::error_code ec) {
      if (ec) return self->Close();
      self->PumpUp();
      self->PumpDown();
    });
  }

  void Close() {
    boost::system::error_code ignored;
    client.close(ignored);
    server.close(ignored);
    std::lock_guard lock(owner->mutex);
    owner->links.erase(shared_from_this());
  }

  void PumpUp() {
    auto self = shared_from_this();
    client.async_read_some(asio::buffer(up), [self](boost::system::error_code ec, size_t n) {
      if (ec) return self->Close();
      asio::async_write(self->server, asio::buffer(self->up.data(), n), [self](boost::system::error_code wec, size_t) {
        if (wec) return self->Close();
        self->PumpUp();
      });
    });
  }

  void PumpDown() {
    auto self = shared_from_this();
    server.async_read_some(asio::buffer(downBuf), [self](boost::system::error_code ec, size_t n) {
      if (ec) return self->Close();
      size_t forward = n;
      bool drop = false;
      size_t framesFrom = 0;
      if (self->upgraded || (!self->plainHttp && self->SeesUpgrade(n, framesFrom))) {
        self->upgraded = true;
        for (const auto& frame : self->counter.Feed(self->downBuf.data() + framesFrom, n - framesFrom)) {
          const int count = ++self->owner->frames;
          if (self->owner->dropEvery > 0 && count % self->owner->dropEvery == 0) {
            // What came before the doomed frame still reaches the client; the frame and the link do not.
            forward = framesFrom + frame.start;
            drop = true;
            break;
          }
        }
      }
      asio::async_write(self->client, asio::buffer(self->downBuf.data(), forward),
                        [self, drop](boost::system::error_code wec, size_t) {
                          if (drop) ++self->owner->drops;
                          if (wec || drop) return self->Close();
                          self->PumpDown();
                        });
    });
  }

  // Whether the answer so far is the backend's "101 Switching Protocols" head; framesFrom is where frames begin in
  // this read.
  bool SeesUpgrade(size_t n, size_t& framesFrom) {
    const size_t before = responseHead.size();
    responseHead.append(reinterpret_cast<const char*>(downBuf.data()), n);
    const size_t end = responseHead.find("\r\n\r\n");
    if (end == std::string::npos) return false;
    if (responseHead.rfind("HTTP/1.1 101", 0) != 0) {
      // A plain HTTP connection (an upgrade is always the first request of its own connection): pass it untouched.
      plainHttp = true;
      responseHead.clear();
      return false;
    }
    framesFrom = end + 4 - before;
    return true;
  }
};

void WsFaultProxy::Impl::Accept() {
  acceptor.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
    if (ec) return;
    if (down) {
      boost::system::error_code ignored;
      socket.close(ignored);
    } else {
      auto link = std::make_shared<Link>(std::move(socket), this);
      {
        std::lock_guard lock(mutex);
        links.insert(link);
      }
      link->Start();
    }
    Accept();
  });
}

void WsFaultProxy::Impl::DropAll() {
  std::set<std::shared_ptr<Link>> all;
  {
    std::lock_guard lock(mutex);
    all = links;
  }
  for (auto& l : all) l->Close();
}

WsFaultProxy::WsFaultProxy(std::string upstreamHost, int port, int dropEvery) : impl(std::make_shared<Impl>()) {
  impl->host = std::move(upstreamHost);
  impl->upstreamPort = port;
  impl->dropEvery = dropEvery;
  tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
  impl->acceptor.open(endpoint.protocol());
  impl->acceptor.set_option(asio::socket_base::reuse_address(true));
  impl->acceptor.bind(endpoint);
  impl->acceptor.listen();
  impl->Accept();
  impl->thread = std::thread([i = impl.get()] { i->io.run(); });
}

WsFaultProxy::~WsFaultProxy() {
  asio::post(impl->io, [i = impl.get()] {
    boost::system::error_code ignored;
    i->acceptor.close(ignored);
    i->DropAll();
  });
  // Let the closes finish, then stop.
  asio::post(impl->io, [i = impl.get()] { i->io.stop(); });
  impl->thread.join();
}

int WsFaultProxy::Port() const { return impl->acceptor.local_endpoint().port(); }
std::string WsFaultProxy::HttpUrl() const { return "http://127.0.0.1:" + std::to_string(Port()); }
std::string WsFaultProxy::WsUrl() const { return "ws://127.0.0.1:" + std::to_string(Port()) + "/ws"; }

void WsFaultProxy::SetDown(bool value) {
  impl->down = value;
  if (value) asio::post(impl->io, [i = impl.get()] { i->DropAll(); });
}

int WsFaultProxy::FramesSeen() const { return impl->frames; }
int WsFaultProxy::Drops() const { return impl->drops; }

}  // namespace testing_support
