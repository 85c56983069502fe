// The server-process helper itself: a restart comes back on the same port with the same database.
#include "support/server_process.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace {

TEST(ServerProcessTest, ARestartServesOnTheSamePortFromTheSameDatabase) {
  testing_support::TempDir dir;
  testing_support::ServerProcess server(TARKAMON_SERVER_BINARY, dir.Path(), {});
  ASSERT_TRUE(server.Start()) << server.Error() << "\n" << server.Output();
  const auto port = server.Port();
  ASSERT_NE(port, 0);
  const auto version = testing_support::HttpGet(port, "/version");
  EXPECT_EQ(version.status, 200);
  EXPECT_NE(version.body.find(R"("data":)"), std::string::npos) << version.body;
  EXPECT_NE(testing_support::ReadFile(server.OutputFile()).find("applied migration"), std::string::npos);

  ASSERT_EQ(server.Stop(), 0) << server.Output();
  EXPECT_EQ(testing_support::HttpGet(port, "/version").status, 0) << "nothing answers while it is stopped";
  ASSERT_TRUE(server.Start()) << server.Error() << "\n" << server.Output();
  EXPECT_EQ(server.Port(), port);
  EXPECT_EQ(testing_support::HttpGet(port, "/version").status, 200);
  const std::string second = testing_support::ReadFile(server.OutputFile());
  EXPECT_EQ(second.find("applied migration"), std::string::npos) << "the second run opened the same database";
  EXPECT_NE(second.find(server.DatabaseFile().string()), std::string::npos);
  EXPECT_NE(server.Output().find("SIGTERM received, stopping"), std::string::npos) << "both runs' output is kept";
  EXPECT_TRUE(server.Restart()) << server.Error();
  EXPECT_EQ(server.Port(), port);
}

}  // namespace
