#include "tls_test_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace http_testing {
namespace {

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("TlsTestServer: ") + what);
}

}  // namespace

struct TlsTestServer::State {
  int listenFd = -1;
  int wake[2] = {-1, -1};
  int port = 0;
  std::string certFile;
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  SSL_CTX* ctx = nullptr;
  std::atomic<int> handshakes{0};
  std::thread thread;

  void MakeCertificate(const std::string& san) {
    key = EVP_RSA_gen(2048);
    Check(key, "key");
    cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("tarkamon test"), -1,
                               -1, 0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX v3;
    X509V3_set_ctx_nodb(&v3);
    X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
    for (auto [nid, value] :
         {std::pair{NID_subject_alt_name, san.c_str()}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
      X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
      Check(ext, "extension");
      X509_add_ext(cert, ext, -1);
      X509_EXTENSION_free(ext);
    }
    Check(X509_sign(cert, key, EVP_sha256()) > 0, "sign");
    FILE* f = std::fopen(certFile.c_str(), "w");
    Check(f, "certificate file");
    PEM_write_X509(f, cert);
    std::fclose(f);
  }

  void Serve(int fd) {
    timeval timeout{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    SSL* ssl = SSL_new(ctx);
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) == 1) {
      ++handshakes;
      std::string request;
      char buffer[4096];
      while (request.find("\r\n\r\n") == std::string::npos) {
        int n = SSL_read(ssl, buffer, sizeof buffer);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
      }
      const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\ntls-ok";
      SSL_write(ssl, reply.data(), static_cast<int>(reply.size()));
      SSL_shutdown(ssl);
    }
    SSL_free(ssl);
    ::close(fd);
  }

  void Run() {
    for (;;) {
      pollfd fds[2] = {{listenFd, POLLIN, 0}, {wake[0], POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) continue;
      if (fds[1].revents) return;
      int fd = ::accept(listenFd, nullptr, nullptr);
      if (fd >= 0) Serve(fd);
    }
  }
};

TlsTestServer::TlsTestServer(const std::string& subjectAltName, const std::string& directory)
    : state(std::make_unique<State>()) {
  State& s = *state;
  // A client that drops the connection mid-handshake must not kill the test program with SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
  s.certFile = directory + "/server-cert.pem";
  s.MakeCertificate(subjectAltName);
  s.ctx = SSL_CTX_new(TLS_server_method());
  Check(s.ctx && SSL_CTX_use_certificate(s.ctx, s.cert) == 1 && SSL_CTX_use_PrivateKey(s.ctx, s.key) == 1, "context");
  Check(::pipe(s.wake) == 0, "pipe");
  s.listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  Check(::bind(s.listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(s.listenFd, 8) == 0,
        "listen");
  socklen_t len = sizeof addr;
  ::getsockname(s.listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
  s.port = ntohs(addr.sin_port);
  s.thread = std::thread([&s] { s.Run(); });
}

TlsTestServer::~TlsTestServer() {
  State& s = *state;
  char byte = 1;
  [[maybe_unused]] ssize_t w = ::write(s.wake[1], &byte, 1);
  s.thread.join();
  ::close(s.listenFd);
  ::close(s.wake[0]);
  ::close(s.wake[1]);
  SSL_CTX_free(s.ctx);
  X509_free(s.cert);
  EVP_PKEY_free(s.key);
}

int TlsTestServer::Port() const { return state->port; }
const std::string& TlsTestServer::CertificateFile() const { return state->certFile; }
int TlsTestServer::Handshakes() const { return state->handshakes.load(); }

}  // namespace http_testing
