// tarkamon-server as a program: its options, its start-up line, its graceful end on SIGTERM and SIGINT.
#include <signal.h>

#include <regex>

#include "program.hpp"
#include "protocol/records/records.hpp"
#include "server_fixture.hpp"

namespace tarkamon::server::testing {
namespace {

const std::regex kListening(R"(listening on (http://127\.0\.0\.1:[0-9]+))");

class CliTest : public ServerTest {};

TEST_F(CliTest, ServesUntilSigtermAndKeepsItsDataForTheNextRun) {
  std::string db = dir.File("cli.db");
  std::string token;
  {
    Program program({"--port", "0", "--db", db, "--data-dir", dir.File("codes")});
    auto url = program.ReadUntil(kListening);
    ASSERT_TRUE(url) << program.Output();
    TestClient client(*url);
    EXPECT_EQ(DataOf<std::string>(client.Get("/version")), "v0.2-beta");
    auto guest = client.Post("/auth/guest", R"({"device_id":"cli-device"})");
    ASSERT_EQ(guest.Status, 200);
    token = DataOf<std::string>(guest, "token");
    ASSERT_TRUE(client.Post("/auth/initiate", R"({"identifier":"09121239876","device_id":"x"})").Status == 200);
    EXPECT_EQ(program.Stop(SIGTERM), 0) << program.Output();
    EXPECT_NE(program.Output().find("SIGTERM received, stopping"), std::string::npos);
    EXPECT_NE(program.Output().find("[server] stopped"), std::string::npos);
    EXPECT_NE(program.Output().find("[http] method=POST path=/auth/guest status=200"), std::string::npos);
    EXPECT_EQ(program.Output().find(token), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "codes" / "auth-codes.txt"));
  }
  Program again({"--port", "0", "--db", db, "--server-version", "v9-test", "--quiet"});
  auto url = again.ReadUntil(kListening);
  ASSERT_TRUE(url) << again.Output();
  TestClient client(*url);
  EXPECT_EQ(DataOf<std::string>(client.Get("/version")), "v9-test");
  EXPECT_EQ(client.Get("/account", token).Status, 200) << "the session survived the restart";
  EXPECT_EQ(again.Stop(SIGINT), 0) << again.Output();
  EXPECT_EQ(again.Output().find("[http] method=GET"), std::string::npos) << "--quiet keeps requests at debug level";
}

TEST_F(CliTest, RefusesBadArgumentsAndATakenPort) {
  {
    Program missingDb({"--port", "0"});
    EXPECT_NE(missingDb.Wait(), 0);
  }
  {
    Program certWithoutKey({"--port", "0", "--db", dir.File("x.db"), "--tls-cert", dir.File("c.pem")});
    EXPECT_NE(certWithoutKey.Wait(), 0);
  }
  StartServer();
  Program taken({"--port", std::to_string(Service().Port()), "--db", dir.File("y.db")});
  EXPECT_EQ(taken.Stop(0), 1);
  EXPECT_NE(taken.Output().find("cannot listen"), std::string::npos) << taken.Output();
}

}  // namespace
}  // namespace tarkamon::server::testing
