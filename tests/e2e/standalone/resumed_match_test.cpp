// A resumed match: the backend dies (SIGKILL) in the middle of a match against a bot and is started again on the
// same database and port; the client finds it again and the match carries on from where it stood: the round and
// the match clock the client shows after the resume are those it showed before the kill, within a turn.
#include <algorithm>
#include <chrono>
#include <regex>
#include <thread>

#include "result_checks.hpp"
#include "standalone_journey.hpp"

namespace standalone_test {
namespace {

// The client's "[Game] MOMENT: round R, S s left in the match, T s in the turn" lines, in order.
struct ClockLine {
  std::string moment;
  int round = 0;
  int matchLeft = 0;
};

std::vector<ClockLine> ClockLines(const std::string& output) {
  static const std::regex pattern(R"(\[Game\] (\S+): round ([0-9]+), ([0-9]+) s left in the match)");
  std::vector<ClockLine> out;
  for (std::sregex_iterator it(output.begin(), output.end(), pattern), end; it != end; ++it)
    out.push_back({(*it)[1].str(), std::stoi((*it)[2].str()), std::stoi((*it)[3].str())});
  return out;
}

std::string Describe(const ClockLine& line) {
  return line.moment + ": round " + std::to_string(line.round) + ", " + std::to_string(line.matchLeft) + " s left";
}

constexpr int kMatchSeconds = 80;
constexpr int kTurnSeconds = 8;

TEST_F(StandaloneJourney, ABackendKilledMidMatchAndStartedAgainResumesTheMatchWithItsRoundAndClock) {
  ASSERT_TRUE(StartServer({.botWaitSeconds = 1, .matchSeconds = kMatchSeconds, .turnSeconds = kTurnSeconds}));
  BackendRecords backend(server->DatabaseFile());
  Client& client = StartClient("client", outputDir / "player-data");
  ASSERT_TRUE(Step("the client reaches the match scene", WaitFor(client, "First frame of scene 'Game' drawn")));
  ASSERT_TRUE(Step("the backend pairs the lone player", server->WaitForOutput("[matchmaking] match ")));
  const auto pairing = FindPairing(server->Output());
  ASSERT_TRUE(Step("the backend pairs the player with a bot", pairing && pairing->withBot));
  const std::string match = std::to_string(pairing->match);
  ASSERT_TRUE(Step("the backend starts the match", server->WaitForOutput("[match] " + match + " started")));

  // --- Killed once the match is in its third round, at once after the client shows it (turns that used up their
  // attacks end early, so the third round may come before two whole turns' time has passed).
  ASSERT_TRUE(Step("the match reaches its third round on the client", WaitFor(client, "[Game] round: round 3,")));
  ASSERT_TRUE(Step("the backend dies of SIGKILL", server->Kill()));
  const auto before = ClockLines(OutputOf(client));
  ASSERT_TRUE(Step("the client's clock lines can be read", !before.empty()));
  const ClockLine last = before.back();
  ASSERT_TRUE(Step("the match stood well into its time",
                   last.round >= 3 && last.matchLeft < kMatchSeconds - kTurnSeconds, Describe(last)));

  // --- Started again: the client finds the backend and the match goes on.
  ASSERT_TRUE(Step("the backend starts again on the same database", server->Start(), server->Error()));
  ASSERT_TRUE(Step("the backend resumes the match", server->WaitForOutput("[match] " + match + " resumed")));
  // The client's next start line after the kill; the deadline only guards against a hang.
  auto startsAfterTheKill = [&] {
    const auto lines = ClockLines(OutputOf(client));
    return std::count_if(lines.begin() + static_cast<std::ptrdiff_t>(before.size()), lines.end(),
                         [](const ClockLine& line) { return line.moment == "start"; });
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (startsAfterTheKill() == 0 && client.process->Running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(Step("the client gets the match's start again", startsAfterTheKill() > 0));
  const auto all = ClockLines(OutputOf(client));
  const ClockLine* resumed = nullptr;
  for (size_t i = before.size(); i < all.size() && !resumed; ++i)
    if (all[i].moment == "start") resumed = &all[i];
  ASSERT_TRUE(Step("the client's start line after the resume can be read", resumed != nullptr));
  const std::string detail = "before the kill " + Describe(last) + "; after the resume " + Describe(*resumed);
  // The turn that was cut may restart (or pass): the round stays or moves on by one, never back.
  EXPECT_TRUE(Step("the round after the resume is the one before the kill",
                   resumed->round == last.round || resumed->round == last.round + 1, detail));
  // The clock goes on from where it stood; what a cut turn had used may come back, no more.
  EXPECT_TRUE(
      Step("the match clock after the resume is the one before the kill, within a turn",
           resumed->matchLeft <= last.matchLeft + kTurnSeconds && resumed->matchLeft >= last.matchLeft - kTurnSeconds,
           detail));
  EXPECT_TRUE(Step(
      "no clock line after the resume goes back further than a turn",
      [&] {
        for (size_t i = before.size(); i < all.size(); ++i)
          if (all[i].matchLeft > last.matchLeft + kTurnSeconds || all[i].round < last.round) return false;
        return true;
      }(),
      detail));

  // --- The match ends on the backend and the client's end panel agrees with it.
  ASSERT_TRUE(Step("the match ends and the end panel shows",
                   WaitFor(client, "[Autoplay] end panel of ", std::chrono::seconds(150))));
  ASSERT_TRUE(Step("the client quits cleanly on SIGTERM", StopClient(client) == 0));
  const auto end = FindEnd(server->Output());
  ASSERT_TRUE(Step("the backend ends the resumed match", end && end->match == pairing->match));
  EXPECT_TRUE(Step("the backend forgets the finished match", backend.LiveMatchPlayers(pairing->match).empty()));
  EXPECT_TRUE(Step("the backend stops cleanly on SIGTERM", server->Stop() == 0));
}

}  // namespace
}  // namespace standalone_test
