// tarkamon-server as a program: its options, its start-up line, its graceful end on SIGTERM and SIGINT.
#include <signal.h>

#include <fstream>
#include <regex>

#include "program.hpp"
#include "protocol/records/records.hpp"
#include "server/storage/database.hpp"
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

TEST_F(CliTest, ReportsListsTheReportedQuestionsMostReportedFirstAndExits) {
  auto db = dir.File("reports.db");
  {
    storage::Database database(db);
    auto report = [&](const std::string& user, const std::string& type, const std::string& data) {
      database.Prepare("INSERT INTO reports (user_id, type, data, created_at) VALUES (?1, ?2, ?3, 0)")
          .Bind(1, user)
          .Bind(2, type)
          .Bind(3, data)
          .Run();
    };
    for (const char* user : {"u1", "u2", "u3"}) report(user, "Question", "5");
    report("u1", "Question", "2");
    report("u2", "Question", "12");  // not in the bank; after 2 and 9 as a number
    report("u3", "Question", "9");
    report("u1", "Question", "\x1b[2Jwipe");
    report("u2", "Question", "\x1b[2Jwipe");
    report("u9", "Bug", "5");  // not a question report
  }
  // Ten questions: id i asks "پرسش i", in History when odd and Science when even.
  std::string questions;
  for (int i = 1; i <= 10; ++i)
    questions += (i > 1 ? "," : "") + std::string(R"({"id":)") + std::to_string(i) + R"(,"topic":")" +
                 (i % 2 ? "تاریخ" : "علمی") + R"(","difficulty":1,"text":"پرسش )" + std::to_string(i) +
                 R"(","options":["a","b","c","d"],"answer":0,"hint":"h"})";
  auto bank = dir.Path() / "questions.json";
  std::ofstream(bank) << R"({"version":1,"questions":[)" << questions << "]}";
  Program program({"--reports", "--db", db, "--questions", bank.string()});
  ASSERT_EQ(program.Stop(0), 0) << program.Output();
  const std::string expected =
      "reports\tquestion\ttopic\ttext\n"
      "3\t5\tتاریخ\tپرسش 5\n"
      "2\t\"?[2Jwipe\"\t-\t(not in the question bank)\n"
      "1\t2\tعلمی\tپرسش 2\n"
      "1\t9\tتاریخ\tپرسش 9\n"
      "1\t\"12\"\t-\t(not in the question bank)\n";
  EXPECT_NE(program.Output().find(expected), std::string::npos) << program.Output();
  EXPECT_EQ(program.Output().find('\x1b'), std::string::npos) << "no escape reaches the terminal";
  EXPECT_EQ(program.Output().find("listening on"), std::string::npos) << "it lists and exits, serving nothing";
}

}  // namespace
}  // namespace tarkamon::server::testing
