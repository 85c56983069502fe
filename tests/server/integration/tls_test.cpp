// The service over HTTPS with a certificate made for the test, verified by the client like any other.
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>

#include "server_fixture.hpp"

namespace tarkamon::server::testing {
namespace {

// A self-signed certificate for 127.0.0.1 and its key, as PEM files.
void WriteSelfSigned(const std::string& certFile, const std::string& keyFile) {
  EVP_PKEY* key = EVP_RSA_gen(2048);
  ASSERT_NE(key, nullptr);
  X509* cert = X509_new();
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(cert, name);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  for (auto [nid, value] :
       {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    ASSERT_NE(ext, nullptr);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
  }
  ASSERT_GT(X509_sign(cert, key, EVP_sha256()), 0);
  FILE* c = std::fopen(certFile.c_str(), "w");
  FILE* k = std::fopen(keyFile.c_str(), "w");
  ASSERT_TRUE(c && k);
  PEM_write_X509(c, cert);
  PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(c);
  std::fclose(k);
  X509_free(cert);
  EVP_PKEY_free(key);
}

class TlsTest : public ServerTest {};

TEST_F(TlsTest, ServesTheSameApiOverVerifiedHttps) {
  std::string cert = dir.File("cert.pem"), key = dir.File("key.pem");
  WriteSelfSigned(cert, key);
  Options().Tls = http::TlsFiles{cert, key};
  StartServer();
  ASSERT_EQ(Service().BaseUrl().rfind("https://127.0.0.1:", 0), 0u);
  Client().SetCaFile(cert);
  auto version = Client().Get("/version");
  ASSERT_EQ(version.Status, 200) << version.Error;
  EXPECT_EQ(DataOf<std::string>(version), "v0.2-beta");
  std::string token = GuestToken("device-tls");
  EXPECT_EQ(Get("/account", token).Status, 200);

  TestClient plain("http://127.0.0.1:" + std::to_string(Service().Port()));
  EXPECT_NE(plain.Get("/version").Status, 200) << "plain HTTP is not spoken on a TLS port";
  TestClient untrusting(Service().BaseUrl());
  auto refused = untrusting.Get("/version");
  EXPECT_EQ(refused.Status, 0) << "a client that does not trust the certificate gets no answer";
  EXPECT_EQ(Client().Get("/ping").Status, 200) << "the server goes on after failed handshakes";
}

TEST_F(TlsTest, UnusableCertificateFilesFailTheStart) {
  Options().Tls = http::TlsFiles{dir.File("missing.pem"), dir.File("missing.key")};
  Server server(Options());
  EXPECT_THROW(server.Start(), std::runtime_error);
}

}  // namespace
}  // namespace tarkamon::server::testing
