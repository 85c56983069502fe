// Checkpoints: the match as text at a turn boundary, and the match rebuilt from that text after a restart.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/json/record_io.hpp"
#include "server/match/match.hpp"

namespace tarkamon::server::match {

// Turns a match into JSON text and builds a match from such text. While a turn runs, Checkpoint
// starts from the text kept in boundaryCheckpoint and refreshes only the time left, so moves made
// since that boundary stay out of it; in other phases, or without that text, it builds one from
// the live state. Resume reads the keys that BuildCheckpoint writes, so a change to one needs a
// matching change in the other. What it cannot use ends in an exception instead of a match.
std::string Match::Checkpoint() const {
  if (phase != Phase::Running || boundaryCheckpoint.empty()) return BuildCheckpoint();
  auto j = nlohmann::ordered_json::parse(boundaryCheckpoint);
  // The match clock runs on between boundaries: a boundary text that said 100 comes out 12 seconds
  // later as 88, and as 0 once the deadline has passed.
  j["game_left"] = std::max(0.0, gameDeadline - Now());
  return j.dump();
}

std::string Match::BuildCheckpoint() const {
  nlohmann::ordered_json j;
  j["version"] = 1;
  j["map"] = map.Id();
  // Tiles refer to questions by their position in the bank, so Resume compares this size before it
  // relies on those positions.
  j["bank_size"] = context.Bank.Size();
  j["first_turn"] = firstTurn;
  j["running"] = phase == Phase::Running;
  j["current"] = current;
  j["round"] = round;
  j["last_opened"] = lastOpened;
  // Outside the running phase the full match length is written; Resume reads this value only when
  // "running" is true.
  j["game_left"] = phase == Phase::Running ? std::max(0.0, gameDeadline - Now()) : context.Settings.MatchSeconds;
  auto& out = j["sides"] = nlohmann::ordered_json::array();
  for (const auto& side : sides) {
    nlohmann::ordered_json s;
    s["user_id"] = side.UserId;
    s["is_bot"] = side.IsBot;
    s["card"] = engine::json::ToJson(side.Card);
    s["stickers"] = side.Stickers;
    s["score"] = side.Score;
    s["coins"] = side.Coins;
    out.push_back(std::move(s));
  }
  // A cell's place in this array is its tile number; Resume pairs cells and tiles by position
  // alone.
  auto& cells = j["tiles"] = nlohmann::ordered_json::array();
  for (const auto& t : tiles)
    cells.push_back({{"question", t.Question}, {"order", t.Order}, {"owner", t.Owner}, {"gold", t.Gold}});
  // Bank ids, so that the questions the players opened before a restart still count as met.
  j["met"] = opened;
  return j.dump();
}

// Constructs an ordinary new match first, then overwrites its tiles, scores, coins and turn with
// the stored ones. The match is handed out only after the last check has passed.
std::unique_ptr<Match> Match::Resume(const MatchContext& context, std::uint64_t id, const maps::MapSet& maps,
                                     std::string_view checkpoint) {
  try {
    auto j = nlohmann::ordered_json::parse(checkpoint);
    if (j.at("version").get<int>() != 1) throw std::runtime_error("unknown checkpoint version");
    const auto* map = maps.Find(j.at("map").get<std::string>());
    if (!map) throw std::runtime_error("the match's map is not served any more");
    if (j.at("bank_size").get<std::size_t>() != context.Bank.Size())
      throw std::runtime_error("the question bank changed since the checkpoint");
    std::array<Side, 2> sides;
    for (int s = 0; s < 2; ++s) {
      const auto& in = j.at("sides").at(s);
      sides[s].UserId = in.at("user_id").get<std::string>();
      sides[s].IsBot = in.at("is_bot").get<bool>();
      sides[s].Card = engine::json::FromJson<Tarkamon::MatchedPlayer>(in.at("card"));
      for (const auto& sticker : in.at("stickers")) sides[s].Stickers.insert(sticker.get<std::string>());
    }
    // The mask forces a stored number into 0 or 1, so that it can serve as a side index; 3 becomes
    // 1.
    int first = j.at("first_turn").get<int>() & 1;
    auto m = std::make_unique<Match>(context, id, *map, sides[0], sides[1], first);
    const auto& cells = j.at("tiles");
    // The loop below indexes the match's tiles by cell number, so the counts must agree first.
    if (cells.size() != m->tiles.size()) throw std::runtime_error("the map changed since the checkpoint");
    for (std::size_t t = 0; t < cells.size(); ++t) {
      auto question = cells[t].at("question").get<std::size_t>();
      auto order = cells[t].at("order").get<std::array<std::int32_t, 4>>();
      // Sorting a copy tests that the order names each of the four options once: {2,0,3,1} passes,
      // {0,0,2,3} does not. The unsorted order is the one the tile gets.
      auto sorted = order;
      std::sort(sorted.begin(), sorted.end());
      if (question >= context.Bank.Size() || sorted != std::array<std::int32_t, 4>{0, 1, 2, 3})
        throw std::runtime_error("a tile of the checkpoint is not valid");
      m->SetQuestion(static_cast<std::int32_t>(t), question, order);
      auto owner = cells[t].at("owner").get<std::string>();
      // An empty owner means the tile is nobody's; a name must belong to one of the two sides.
      if (!owner.empty() && m->SideOf(owner) < 0) throw std::runtime_error("a tile has an owner not in the match");
      m->tiles[t].Owner = owner;
      m->tiles[t].Gold = cells[t].at("gold").get<std::int32_t>();
    }
    // Checkpoints written before the players' questions were kept have no "met".
    if (auto met = j.find("met"); met != j.end())
      for (int s = 0; s < 2; ++s)
        for (const auto& question : met->at(s))
          if (auto at = context.Bank.IndexOf(question.get<std::int64_t>()); at && !m->sides[s].IsBot)
            m->MarkMet(s, *at);
    m->deck.clear();
    // A missing key, or a tile that this map does not have, falls back to -1, meaning no tile.
    m->lastOpened = j.value("last_opened", -1);
    if (!m->ValidTile(m->lastOpened)) m->lastOpened = -1;
    for (int s = 0; s < 2; ++s) {
      const auto& in = j.at("sides").at(s);
      m->sides[s].Score = in.at("score").get<std::int32_t>();
      m->sides[s].Coins = in.at("coins").get<std::int32_t>();
    }
    bool running = j.at("running").get<bool>();
    // A match that was not running yet starts from its beginning: the first player's turn, round 1
    // and the full time.
    ResumePoint point{first, 1, static_cast<double>(context.Settings.MatchSeconds)};
    // The lower bounds give a resumed match at least round 1 and one second on the clock, so a
    // stored 0.4 becomes 1.
    if (running)
      point = ResumePoint{j.at("current").get<int>() & 1, std::max(1, j.at("round").get<std::int32_t>()),
                          std::max(1.0, j.at("game_left").get<double>())};
    m->resumed = point;
    m->current = point.Current;
    m->round = point.Round;
    m->wasResumed = true;
    return m;
  } catch (const nlohmann::json::exception& e) {
    // Broken JSON, missing keys and wrong value types leave as the same exception type that the
    // checks above throw.
    throw std::runtime_error(std::string("not a checkpoint: ") + e.what());
  }
}
}  // namespace tarkamon::server::match
