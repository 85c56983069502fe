// The server's bot: it plays a bot turn that no client drives, as the client's bot would.
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/log/log.hpp"
#include "server/match/match.hpp"

namespace tarkamon::server::match {

namespace {

// The bot's times are those of the game's own turn length, shrunk with a shorter turn so that its two attacks
// always fit in the turn.
double BotPace(const MatchSettings& settings) {
  return std::min(1.0, static_cast<double>(settings.TurnSeconds) / MatchSettings{}.TurnSeconds);
}

}  // namespace

void Match::DriveBot() {
  int bot = BotSide();
  if (bot < 0 || current != bot || phase != Phase::Running) return;
  double now = Now();
  const double pace = BotPace(context.Settings);
  if (!botDriven) {
    // The client may drive its bot, but only progress counts: a tile newly opened (an attack spent) or answered.
    // Opening a tile and never answering it, or sending the same tile again, holds nothing up.
    std::pair<std::int32_t, std::int32_t> progress{openTile, actionsLeft};
    if (progress != botSeen) {
      botSeen = progress;
      botProgressAt = now;
    }
    if (now - botProgressAt < context.Settings.BotTakeoverSeconds * pace) return;
    botDriven = true;
    botStep = openTile >= 0 ? BotStep::Remove : BotStep::Open;
    botDue = now;
    engine::log::Info("[match] {}: no progress in the bot's turn from the client; the server plays the bot's turn", id);
  }
  const int human = 1 - bot;
  while (phase == Phase::Running && current == bot && botStep != BotStep::Done && now >= botDue) {
    switch (botStep) {
      case BotStep::Open: {
        std::vector<std::int32_t> reach;
        for (std::size_t t = 0; t < tiles.size(); ++t) {
          auto tile = static_cast<std::int32_t>(t);
          if (!Owns(bot, tile) && map.Reaches([&](std::int32_t i) { return Owns(bot, i); }, tile))
            reach.push_back(tile);
        }
        if (actionsLeft <= 0 || reach.empty()) {
          botStep = BotStep::Done;
          break;
        }
        auto tile = reach[context.Random.Uniform(static_cast<std::uint32_t>(reach.size()))];
        OpenTile(human, bot, tile);
        botStep = openTile == tile ? BotStep::Remove : BotStep::Done;
        botDue = now + 1 * pace;
        break;
      }
      case BotStep::Remove: {
        if (openTile < 0) {
          botStep = BotStep::Done;
          break;
        }
        TileSlot& slot = tiles[openTile];
        botOptions = slot.Wire.Options;
        Side& side = sides[bot];
        if (!slot.OptionsRemoved && side.Coins >= context.Settings.RemoveOptionsCost) {
          const auto& question = context.Bank[slot.Question];
          std::vector<std::int32_t> wrong;
          for (std::int32_t k = 0; k < 4; ++k)
            if (slot.Order[k] != question.Answer) wrong.push_back(k);
          wrong.erase(wrong.begin() + context.Random.Uniform(static_cast<std::uint32_t>(wrong.size())));
          side.Coins -= context.Settings.RemoveOptionsCost;
          slot.OptionsRemoved = true;
          std::vector<std::string> left;
          for (std::int32_t k = 0; k < 4; ++k)
            if (std::find(wrong.begin(), wrong.end(), k) == wrong.end()) left.push_back(slot.Wire.Options[k]);
          botOptions = std::move(left);
        }
        botStep = BotStep::Answer;
        botDue = now + (2 + context.Random.Uniform(1001) / 1000.0) * pace;
        break;
      }
      case BotStep::Answer: {
        if (openTile < 0 || botOptions.empty()) {
          botStep = BotStep::Done;
          break;
        }
        auto tile = openTile;
        auto option = botOptions[context.Random.Uniform(static_cast<std::uint32_t>(botOptions.size()))];
        botStep = BotStep::Open;
        botDue = now + 4 * pace;
        AnswerTile(human, bot, tile, option);  // may end the turn, which resets the plan
        break;
      }
      case BotStep::Done:
        break;
    }
  }
}
}  // namespace tarkamon::server::match
