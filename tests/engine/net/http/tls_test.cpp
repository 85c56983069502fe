#include <gtest/gtest.h>

#include <optional>

#include "engine/net/http/http_client.hpp"
#include "support/engine_harness.hpp"
#include "support/temp_dir.hpp"
#include "tls_test_server.hpp"

namespace {

using engine::http::Client;
using engine::http::ClientOptions;
using engine::http::Request;
using engine::http::Response;

class HttpsTest : public ::testing::Test {
 protected:
  testing_support::EngineHarness harness;
  testing_support::TempDir dir;

  Response Get(Client& client, int port) {
    Request r;
    r.Url = "https://127.0.0.1:" + std::to_string(port) + "/version";
    r.TimeoutSeconds = 10;
    std::optional<Response> result;
    client.Send(r, [&](Response resp) { result = std::move(resp); });
    EXPECT_TRUE(harness.RunUntil([&] { return result.has_value(); }, 5000, -1, 2));
    return result.value_or(Response{});
  }
};

TEST_F(HttpsTest, UntrustedCertificateIsRefused) {
  http_testing::TlsTestServer server("IP:127.0.0.1", dir.Path().string());
  Response r = Get(Client::Default(), server.Port());
  EXPECT_EQ(r.StatusCode, 0);
  EXPECT_TRUE(r.TransportFailed);
  EXPECT_NE(r.Error.find("certificate"), std::string::npos) << r.Error;
  EXPECT_EQ(server.Handshakes(), 0);
}

TEST_F(HttpsTest, TrustedCertificateForThisHostIsAccepted) {
  http_testing::TlsTestServer server("IP:127.0.0.1", dir.Path().string());
  Client client(ClientOptions{"", server.CertificateFile()});
  Response r = Get(client, server.Port());
  EXPECT_EQ(r.StatusCode, 200) << r.Error;
  EXPECT_EQ(r.Body, "tls-ok");
}

TEST_F(HttpsTest, TrustedCertificateForAnotherHostIsRefused) {
  http_testing::TlsTestServer server("DNS:other.test", dir.Path().string());
  Client client(ClientOptions{"", server.CertificateFile()});
  Response r = Get(client, server.Port());
  EXPECT_EQ(r.StatusCode, 0);
  EXPECT_TRUE(r.TransportFailed);
  EXPECT_NE(r.Error.find("127.0.0.1"), std::string::npos) << r.Error;
}

}  // namespace
