// Throughput of GET "/account" for a starter account over loopback: 32 keep-alive connections from one client
// thread against the service on its own thread. GET "/ping" over the same connections is the baseline (HTTP alone,
// no session check, no database, no JSON records); "vs_ping" is the account figure divided by it.
#include <benchmark/benchmark.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log/log.hpp"
#include "server/app/server.hpp"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = beast::http;
using tcp = asio::ip::tcp;

constexpr int kConnections = 32;
constexpr int kRequestsPerRound = 20000;

struct Service {
  std::filesystem::path dir;
  std::unique_ptr<tarkamon::server::Server> server;
  std::string token;

  Service() {
    engine::log::SetConsoleLevel(engine::log::Level::Warning);
    std::string pattern = (std::filesystem::temp_directory_path() / "tarkamon-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary directory");
    dir = pattern;
    tarkamon::server::ServerOptions options;
    options.DatabaseFile = dir / "bench.db";
    server = std::make_unique<tarkamon::server::Server>(options);
    server->Start();
    token = Guest();
  }
  ~Service() {
    server.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  std::string Guest() {
    asio::io_context ioc;
    beast::tcp_stream stream(ioc);
    stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), server->Port()));
    bhttp::request<bhttp::string_body> request{bhttp::verb::post, "/auth/guest", 11};
    request.set(bhttp::field::host, "127.0.0.1");
    request.set(bhttp::field::content_type, "application/json");
    request.body() = R"({"device_id":"bench-device"})";
    request.prepare_payload();
    bhttp::write(stream, request);
    beast::flat_buffer buffer;
    bhttp::response<bhttp::string_body> response;
    bhttp::read(stream, buffer, response);
    return nlohmann::json::parse(response.body())["data"]["token"].get<std::string>();
  }
};

Service& TheService() {
  static Service service;
  return service;
}

// One client connection: sends the request, reads the answer, again, until the round's requests are all taken.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(asio::io_context& ioc, const bhttp::request<bhttp::string_body>& request, int& remaining, int& failures)
      : stream(ioc), request(request), remaining(remaining), failures(failures) {}

  void Start(const tcp::endpoint& endpoint) {
    stream.async_connect(endpoint, [self = shared_from_this()](beast::error_code ec) {
      if (ec) return self->Fail();
      self->Next();
    });
  }

 private:
  void Next() {
    if (remaining <= 0) return;
    --remaining;
    bhttp::async_write(stream, request, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->Fail();
      self->response = {};
      bhttp::async_read(self->stream, self->buffer, self->response, [self](beast::error_code ec2, std::size_t) {
        if (ec2 || self->response.result_int() != 200) return self->Fail();
        self->Next();
      });
    });
  }
  void Fail() { ++failures; }

  beast::tcp_stream stream;
  const bhttp::request<bhttp::string_body>& request;
  int& remaining;
  int& failures;
  beast::flat_buffer buffer;
  bhttp::response<bhttp::string_body> response;
};

// Requests per second for one round of `path` over fresh keep-alive connections.
double Round(const std::string& path, bool withToken) {
  auto& service = TheService();
  bhttp::request<bhttp::string_body> request{bhttp::verb::get, path, 11};
  request.set(bhttp::field::host, "127.0.0.1");
  if (withToken) request.set("token", service.token);
  request.keep_alive(true);
  request.prepare_payload();

  asio::io_context ioc;
  int remaining = kRequestsPerRound, failures = 0;
  tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), service.server->Port());
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kConnections; ++i)
    std::make_shared<Connection>(ioc, request, remaining, failures)->Start(endpoint);
  ioc.run();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (failures > 0) throw std::runtime_error("requests failed during the benchmark");
  return kRequestsPerRound / seconds;
}

double PingBaseline() {
  static double baseline = [] {
    Round("/ping", false);  // warm-up
    return Round("/ping", false);
  }();
  return baseline;
}

void BM_PingOverLoopback(benchmark::State& state) {
  double perSecond = 0;
  for (auto _ : state) {
    perSecond = Round("/ping", false);
    state.SetIterationTime(kRequestsPerRound / perSecond);
  }
  state.SetItemsProcessed(state.iterations() * kRequestsPerRound);
  state.counters["requests_per_s"] = perSecond;
}
BENCHMARK(BM_PingOverLoopback)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AccountOverLoopback(benchmark::State& state) {
  double baseline = PingBaseline();
  double perSecond = 0;
  for (auto _ : state) {
    perSecond = Round("/account", true);
    state.SetIterationTime(kRequestsPerRound / perSecond);
  }
  state.SetItemsProcessed(state.iterations() * kRequestsPerRound);
  state.counters["requests_per_s"] = perSecond;
  state.counters["vs_ping"] = perSecond / baseline;
}
BENCHMARK(BM_AccountOverLoopback)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
