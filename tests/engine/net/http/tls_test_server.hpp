// A one-purpose HTTPS server on 127.0.0.1 for the TLS checks of the HTTP client: it presents a freshly made
// self-signed certificate for the given subject alternative name ("IP:127.0.0.1", "DNS:other.test") and answers
// every request that completes a handshake with 200 "tls-ok". CertificateFile() is that certificate as PEM, to be
// trusted explicitly through ClientOptions::CaBundle.
#pragma once

#include <memory>
#include <string>

namespace http_testing {

class TlsTestServer {
 public:
  TlsTestServer(const std::string& subjectAltName, const std::string& directory);
  ~TlsTestServer();
  TlsTestServer(const TlsTestServer&) = delete;
  TlsTestServer& operator=(const TlsTestServer&) = delete;

  int Port() const;
  const std::string& CertificateFile() const;
  int Handshakes() const;  // completed handshakes

 private:
  struct State;
  std::unique_ptr<State> state;
};

}  // namespace http_testing
