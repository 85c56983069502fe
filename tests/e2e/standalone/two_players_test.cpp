// Two players on one backend: two autoplaying clients with data directories of their own search while the bot
// wait is long, are paired with each other, play a whole match taking turns, each screen paints its own player's
// verdicts as the backend gave them (never the other's), and both end panels agree with each other and with what the
// backend stored.
#include <algorithm>
#include <map>

#include "result_checks.hpp"
#include "standalone_journey.hpp"

namespace standalone_test {
namespace {

bool Has(const std::vector<std::string>& values, const std::string& value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

TEST_F(StandaloneJourney, TwoPlayersOnOneBackendArePairedPlayAWholeMatchInTurnsAndSeeTheSameResult) {
  // No bot comes within the journey: the two can only meet each other.
  ASSERT_TRUE(StartServer({.botWaitSeconds = 60, .matchSeconds = 30, .turnSeconds = 6}));
  BackendRecords backend(server->DatabaseFile());

  // One player passes both addresses; the other only the REST base, from which the client finds the socket.
  Client& a = StartClient("client-a", outputDir / "a-data");
  Client& b = StartClient("client-b", outputDir / "b-data", {"--set", "rest_base_url=" + server->BaseUrl()});
  for (Client* c : {&a, &b})
    ASSERT_TRUE(Step("both reach the match scene", WaitFor(*c, "First frame of scene 'Game' drawn"), c->name));

  // --- Paired with each other, not with bots.
  ASSERT_TRUE(Step("the backend pairs the searchers", server->WaitForOutput("[matchmaking] match ")));
  const auto pairing = FindPairing(server->Output());
  const auto accounts = backend.Accounts();
  ASSERT_TRUE(Step("the backend holds the two guest accounts the clients made", accounts.size() == 2,
                   std::to_string(accounts.size()) + " accounts " + backend.Error()));
  ASSERT_TRUE(Step("the backend pairs the two players with each other, no bot",
                   pairing && !pairing->withBot &&
                       std::set<std::string>{pairing->first, pairing->second} ==
                           std::set<std::string>(accounts.begin(), accounts.end())));
  ASSERT_TRUE(Step("the backend starts the match",
                   server->WaitForOutput("[match] " + std::to_string(pairing->match) + " started")));
  ASSERT_TRUE(Step("the backend stores the running match with both players",
                   backend.LiveMatchPlayers(pairing->match) == std::set<std::string>(accounts.begin(), accounts.end()),
                   backend.Error()));
  std::map<std::string, PlayerStats> before;
  for (const auto& id : accounts) {
    auto stats = backend.Stats(id);
    ASSERT_TRUE(Step("the backend has both players' stats before the result", stats && stats->games == 0, id));
    before[id] = *stats;
  }
  std::set<std::string> namesSeen;
  std::set<std::string> names{backend.DisplayName(accounts[0]), backend.DisplayName(accounts[1])};
  for (Client* c : {&a, &b}) {
    const auto seen = ValuesAfter(OutputOf(*c), "[Socket] Player Matched: ");
    ASSERT_TRUE(Step("each client names one opponent, a player of the backend",
                     seen.size() == 1 && names.count(seen[0]) == 1, c->name));
    namesSeen.insert(seen[0]);
  }
  ASSERT_TRUE(Step("each client names the other as its opponent", namesSeen == names));
  for (Client* c : {&a, &b})
    ASSERT_TRUE(Step("each client shows the intro, then the players bar",
                     WaitFor(*c, "Game_ProfilesPanel view opened") &&
                         OutputOf(*c).find("Game_IntroPanel view opened") != std::string::npos,
                     c->name));

  // --- The whole match: both end panels, each client stopped at once (the autoplayer would search again).
  for (Client* c : {&a, &b}) {
    ASSERT_TRUE(Step("the match ends and the end panel shows", WaitFor(*c, "[Autoplay] end panel of "), c->name));
    ASSERT_TRUE(Step("the client quits cleanly on SIGTERM", StopClient(*c) == 0, c->name));
  }
  const auto end = FindEnd(server->Output());
  const auto sides = FindSides(server->Output(), pairing->match);
  ASSERT_TRUE(Step("the backend ends the match", end && end->match == pairing->match && sides));

  const auto panelA = FindEndPanel(OutputOf(a));
  const auto panelB = FindEndPanel(OutputOf(b));
  ASSERT_TRUE(Step("both end panels' lines can be read", panelA && panelB));
  EXPECT_TRUE(Step("the end panels name each other", panelA->me == panelB->opponent && panelB->me == panelA->opponent,
                   panelA->me + " against " + panelA->opponent + "; " + panelB->me + " against " + panelB->opponent));
  const bool drawA = panelA->result == kDrawText, drawB = panelB->result == kDrawText;
  EXPECT_TRUE(Step("the end panels agree on the result",
                   drawA ? drawB : (panelA->result == kWinText) == (panelB->result == kLoseText) && !drawB,
                   "'" + panelA->result + "' and '" + panelB->result + "'"));
  EXPECT_TRUE(Step("the end panels agree on the scores",
                   panelA->myScore == panelB->opponentScore && panelA->opponentScore == panelB->myScore));

  // --- They took turns: each tapped tiles and answered, and each saw the turn pass to both.
  for (Client* c : {&a, &b}) {
    const std::string output = OutputOf(*c);
    const auto turns = ValuesAfter(output, "[server] Updated turn to: ");
    EXPECT_TRUE(Step("each player tapped a tile and answered its question",
                     CountLines(output, " clicked.") > 0 && CountLines(output, "[Autoplay] answer (") > 0, c->name));
    EXPECT_TRUE(
        Step("the turn passed to both players", Has(turns, pairing->first) && Has(turns, pairing->second), c->name));
    EXPECT_TRUE(
        Step("the client never counted itself offline", output.find("Connection lost!") == std::string::npos, c->name));
  }

  // --- Each screen painted its own verdicts, as the backend gave them: one per answer of its player, in order, a
  // green for each right one; never the other player's.
  const auto verdicts = BackendVerdicts(server->Output(), pairing->match);
  for (const auto& [client, panel] : {std::pair{&a, &*panelA}, std::pair{&b, &*panelB}}) {
    std::vector<Verdict> own;
    for (const Verdict& v : verdicts)
      if (v.user == panel->me) own.push_back({"", v.tile, v.right});
    const auto painted = PaintedVerdicts(OutputOf(*client));
    std::string detail = panel->me + ": backend";
    for (const Verdict& v : own) detail += " " + std::to_string(v.tile) + (v.right ? "+" : "-");
    detail += "; painted";
    for (const Verdict& v : painted) detail += " " + std::to_string(v.tile) + (v.right ? "+" : "-");
    EXPECT_TRUE(Step("the backend settled answers of the player", !own.empty(), detail));
    EXPECT_TRUE(
        Step("the screen painted exactly its own player's verdicts, as the backend gave them", painted == own, detail));
  }

  // --- What the backend stored agrees with each panel.
  for (const auto& [client, panel] : {std::pair{&a, &*panelA}, std::pair{&b, &*panelB}}) {
    const auto after = backend.Stats(panel->me);
    ASSERT_TRUE(
        Step("the backend has the player's stats after the result", after && before.count(panel->me), panel->me));
    BackendView view{*end, *sides, before[panel->me], *after, ChestsSinceTheEnd(*client, panel->me, backend)};
    const std::string disagreements = Disagreements(*panel, view);
    EXPECT_TRUE(Step("the end panel agrees with the backend's stored result", disagreements.empty(),
                     panel->me + ":\n" + disagreements));
  }
  EXPECT_TRUE(Step("the backend forgets the finished match", backend.LiveMatchPlayers(pairing->match).empty()));
  EXPECT_TRUE(Step("the backend stops cleanly on SIGTERM", server->Stop() == 0));
}

}  // namespace
}  // namespace standalone_test
