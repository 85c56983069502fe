// A returning player: the client dies (SIGKILL) in the middle of a match against a bot and is started again on the
// same data directory; Loading finds the running match, the match scene takes it up without the intro, and the
// match ends normally, with the end panel agreeing with what the backend stored.
#include <signal.h>

#include "result_checks.hpp"
#include "standalone_journey.hpp"

namespace standalone_test {
namespace {

// The scenes whose first frame the client drew, in order.
std::vector<std::string> ScenesDrawn(const std::string& output) {
  std::vector<std::string> scenes;
  for (const std::string& rest : ValuesAfter(output, "First frame of scene '"))
    scenes.push_back(rest.substr(0, rest.find('\'')));
  return scenes;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : ", ") + p;
  return out;
}

TEST_F(StandaloneJourney, AReturningPlayerKilledInAMatchIsTakenBackIntoItWithoutTheIntroAndSeesItEnd) {
  ASSERT_TRUE(StartServer({.botWaitSeconds = 1, .matchSeconds = 40, .turnSeconds = 10}));
  BackendRecords backend(server->DatabaseFile());
  const auto data = outputDir / "player-data";

  // --- First run: a new player (tutorial skipped, guest) searches and meets a bot.
  Client& first = StartClient("client-first-run", data);
  ASSERT_TRUE(Step("the first run reaches the match scene", WaitFor(first, "First frame of scene 'Game' drawn")));
  ASSERT_TRUE(Step("the backend pairs the lone player", server->WaitForOutput("[matchmaking] match ")));
  const auto pairing = FindPairing(server->Output());
  const auto accounts = backend.Accounts();
  ASSERT_TRUE(Step("the backend holds the one guest account the client made", accounts.size() == 1,
                   std::to_string(accounts.size()) + " accounts " + backend.Error()));
  const std::string me = accounts[0];
  ASSERT_TRUE(Step("the backend pairs the lone player with a bot",
                   pairing && pairing->withBot && (pairing->first == me || pairing->second == me)));
  const std::string match = std::to_string(pairing->match);
  ASSERT_TRUE(Step("the backend starts the match", server->WaitForOutput("[match] " + match + " started")));
  ASSERT_TRUE(Step("the first run shows the intro, then the players bar",
                   WaitFor(first, "Game_ProfilesPanel view opened") &&
                       OutputOf(first).find("Game_IntroPanel view opened") != std::string::npos));
  const auto opponentNames = ValuesAfter(OutputOf(first), "[Socket] Player Matched: ");
  ASSERT_TRUE(Step("the first run names its opponent", opponentNames.size() == 1));
  ASSERT_TRUE(Step("the backend stores the running match with its player",
                   backend.LiveMatchPlayers(pairing->match) == std::set<std::string>{me}, backend.Error()));
  const auto before = backend.Stats(me);
  ASSERT_TRUE(Step("the backend has the player's stats before the result", before && before->games == 0));

  // --- Killed in the middle of the match, once a question has had its verdict.
  ASSERT_TRUE(Step("the match is under way in the first run", WaitFor(first, "[server] Answer response is: ")));
  first.process->Signal(SIGKILL);
  ASSERT_TRUE(Step("the first run dies of SIGKILL", first.process->Wait() == -1));
  ASSERT_TRUE(Step("the backend sees the player gone and plays on",
                   server->WaitForOutput("[match] user " + me + " lost the connection; match " + match + " runs on")));
  ASSERT_TRUE(Step("the match is still running after the kill", FindEnd(server->Output()) == std::nullopt,
                   "the match ended before the client came back: make it longer"));

  // --- Second run on the same data directory.
  Client& again = StartClient("client-second-run", data);
  ASSERT_TRUE(Step("Loading finds the running match", WaitFor(again, "[Loading] Next scene: Game") &&
                                                          WaitFor(again, "First frame of scene 'Game' drawn")));
  const auto scenes = ScenesDrawn(OutputOf(again));
  ASSERT_TRUE(Step("the second run goes from Loading straight to the match",
                   scenes == std::vector<std::string>{"Loading", "Game"}, "scenes drawn: " + Joined(scenes)));
  ASSERT_TRUE(Step("the match scene takes the match up without the intro, against the same opponent",
                   WaitFor(again, "[GameManager] Back in a running match against " + opponentNames[0] + ": no intro")));
  ASSERT_TRUE(Step("the second run shows the players bar", WaitFor(again, "Game_ProfilesPanel view opened")));
  ASSERT_TRUE(Step("the backend takes the player back into the same match",
                   server->WaitForOutput("[match] user " + me + " is connected again; match " + match + " runs on")));

  // --- The match ends normally.
  ASSERT_TRUE(Step("the match ends and the end panel shows", WaitFor(again, "[Autoplay] end panel of ")));
  // At once: the autoplayer would go on to the next match.
  ASSERT_TRUE(Step("the second run quits cleanly on SIGTERM", StopClient(again) == 0));
  const std::string output = OutputOf(again);
  ASSERT_TRUE(Step("the intro never showed in the second run",
                   output.find("Game_IntroPanel view opened") == std::string::npos));
  const auto panel = FindEndPanel(output);
  ASSERT_TRUE(Step("the end panel's line can be read", panel.has_value()));
  const auto end = FindEnd(server->Output());
  const auto sides = FindSides(server->Output(), pairing->match);
  ASSERT_TRUE(Step("the backend ends the match", end && end->match == pairing->match && sides));
  ASSERT_TRUE(Step("the end panel names the bot as the opponent", panel->opponent.rfind("bot_", 0) == 0,
                   "opponent " + panel->opponent));

  // --- What the backend stored agrees with the panel.
  const auto after = backend.Stats(me);
  ASSERT_TRUE(Step("the backend has the player's stats after the result", after.has_value(), backend.Error()));
  BackendView view{*end, *sides, *before, *after, ChestsSinceTheEnd(again, me, backend)};
  const std::string disagreements = Disagreements(*panel, view);
  EXPECT_TRUE(Step("the end panel agrees with the backend's stored result", disagreements.empty(), disagreements));
  EXPECT_TRUE(Step("the backend forgets the finished match", backend.LiveMatchPlayers(pairing->match).empty()));
  for (const Client* client : {&first, &again})
    EXPECT_TRUE(Step("the client never counted itself offline",
                     OutputOf(*client).find("Connection lost!") == std::string::npos, client->name));
  EXPECT_TRUE(Step("the backend stops cleanly on SIGTERM", server->Stop() == 0));
}

}  // namespace
}  // namespace standalone_test
