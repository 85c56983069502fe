#include "server/storage/migrations.hpp"

namespace tarkamon::server::storage {

// Times are milliseconds since the Unix epoch. Accounts are numbered in creation order (id), which orders ties of
// the leaderboard. Sessions and codes keep only hashes of their secrets. Sessions are not tied to the account row
// by a foreign key: a token of a deleted account stays recognisable and is answered "unknown account".
constexpr std::string_view kInitial = R"sql(
CREATE TABLE accounts (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id TEXT NOT NULL UNIQUE,
  phone TEXT UNIQUE,
  is_guest INTEGER NOT NULL,
  created_at INTEGER NOT NULL,
  updated_at INTEGER
);
CREATE TABLE guest_devices (
  device_id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES accounts(user_id) ON DELETE CASCADE
);
CREATE TABLE profiles (
  user_id TEXT PRIMARY KEY REFERENCES accounts(user_id) ON DELETE CASCADE,
  display_name TEXT NOT NULL,
  name_key TEXT NOT NULL UNIQUE,
  picture_url TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL,
  updated_at INTEGER
);
CREATE TABLE stats (
  user_id TEXT PRIMARY KEY REFERENCES accounts(user_id) ON DELETE CASCADE,
  xp INTEGER NOT NULL DEFAULT 0,
  score INTEGER NOT NULL DEFAULT 0,
  win_count INTEGER NOT NULL DEFAULT 0,
  loss_count INTEGER NOT NULL DEFAULT 0,
  game_count INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL,
  updated_at INTEGER
);
CREATE INDEX stats_by_score ON stats(score DESC);
CREATE TABLE wallets (
  user_id TEXT PRIMARY KEY REFERENCES accounts(user_id) ON DELETE CASCADE,
  gold INTEGER NOT NULL CHECK (gold BETWEEN 0 AND 2147483647),
  ruby INTEGER NOT NULL CHECK (ruby BETWEEN 0 AND 2147483647),
  created_at INTEGER NOT NULL,
  updated_at INTEGER
);
CREATE TABLE inventory (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id TEXT NOT NULL REFERENCES accounts(user_id) ON DELETE CASCADE,
  product_id TEXT NOT NULL,
  category TEXT NOT NULL,
  selected INTEGER NOT NULL DEFAULT 0,
  UNIQUE (user_id, product_id)
);
CREATE TABLE sessions (
  token_hash BLOB PRIMARY KEY,
  user_id TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE TABLE auth_codes (
  phone TEXT PRIMARY KEY,
  code_hash BLOB NOT NULL,
  device_id TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  wrong_attempts INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE rewards (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id TEXT NOT NULL REFERENCES accounts(user_id) ON DELETE CASCADE,
  rarity TEXT NOT NULL,
  product_id TEXT NOT NULL,
  category TEXT NOT NULL,
  product_exist INTEGER NOT NULL,
  gold INTEGER NOT NULL,
  ruby INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE TABLE reports (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id TEXT NOT NULL,
  type TEXT NOT NULL,
  data TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE TABLE purchases (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id TEXT NOT NULL,
  entry_id TEXT NOT NULL,
  price_type TEXT NOT NULL,
  price INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);
)sql";

// Purchase keys (a repeated key is answered with the first answer), session use times (tokens unused for long
// expire, an account keeps a bounded number of live sessions), the matches that run (their entry fee and their
// state at the last turn boundary, so a restart resumes or refunds them) and report counting. Codes stored before
// this step used an unkeyed hash and cannot be checked any more: they are dropped (they lived two minutes).
// Sessions that exist already count as used at this step (their real last use is not known).
constexpr std::string_view kDurability = R"sql(
CREATE TABLE purchase_keys (
  user_id TEXT NOT NULL,
  purchase_key TEXT NOT NULL,
  answer TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  PRIMARY KEY (user_id, purchase_key)
);
ALTER TABLE purchases ADD COLUMN purchase_key TEXT;
ALTER TABLE sessions ADD COLUMN last_used_at INTEGER;
UPDATE sessions SET last_used_at = CAST(strftime('%s', 'now') AS INTEGER) * 1000;
CREATE INDEX sessions_by_user ON sessions(user_id, last_used_at);
CREATE TABLE live_matches (
  id INTEGER PRIMARY KEY,
  fee INTEGER NOT NULL,
  state TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE TABLE live_match_players (
  match_id INTEGER NOT NULL REFERENCES live_matches(id) ON DELETE CASCADE,
  user_id TEXT NOT NULL,
  PRIMARY KEY (match_id, user_id)
);
CREATE INDEX reports_by_user ON reports(user_id, created_at);
DELETE FROM auth_codes;
ALTER TABLE auth_codes ADD COLUMN requester TEXT NOT NULL DEFAULT '';
ALTER TABLE auth_codes ADD COLUMN others_wrong INTEGER NOT NULL DEFAULT 0;
)sql";

// A running match's id names it in memory, in the logs and in its record until the result is written, so an id is
// never handed out again: without AUTOINCREMENT SQLite gives the next match the id of the highest record just
// deleted. SQLite cannot add AUTOINCREMENT to a table, so both tables are rebuilt with their rows. Foreign keys are
// on and cannot be switched off inside the step's transaction; dropping the matches while their players still
// point at them would delete the players by cascade, so both sets of rows wait in temporary copies while the
// players' table goes first. Copying the ids into the new table starts its counter above the highest present.
constexpr std::string_view kMonotonicMatchIds = R"sql(
CREATE TEMP TABLE kept_matches AS SELECT id, fee, state, created_at, updated_at FROM live_matches;
CREATE TEMP TABLE kept_match_players AS SELECT match_id, user_id FROM live_match_players;
DROP TABLE live_match_players;
DROP TABLE live_matches;
CREATE TABLE live_matches (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  fee INTEGER NOT NULL,
  state TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE TABLE live_match_players (
  match_id INTEGER NOT NULL REFERENCES live_matches(id) ON DELETE CASCADE,
  user_id TEXT NOT NULL,
  PRIMARY KEY (match_id, user_id)
);
INSERT INTO live_matches (id, fee, state, created_at, updated_at)
  SELECT id, fee, state, created_at, updated_at FROM kept_matches ORDER BY id;
INSERT INTO live_match_players (match_id, user_id)
  SELECT match_id, user_id FROM kept_match_players WHERE match_id IN (SELECT id FROM kept_matches);
DROP TABLE temp.kept_matches;
DROP TABLE temp.kept_match_players;
)sql";

// The questions each player opened in their recent matches, so that new matches deal them others. A match's id
// orders the rows by recency (ids only grow); the match store keeps a player's last 20 matches' worth. The rows go
// with the account.
constexpr std::string_view kQuestionHistory = R"sql(
CREATE TABLE question_history (
  user_id TEXT NOT NULL REFERENCES accounts(user_id) ON DELETE CASCADE,
  match_id INTEGER NOT NULL,
  question_id INTEGER NOT NULL,
  PRIMARY KEY (user_id, match_id, question_id)
) WITHOUT ROWID;
)sql";

// A purchase key names the entry it was first used for: the same key sent for another entry is refused, never
// answered with the first entry's answer. Keys stored before this step name no entry (NULL) and are matched by the
// entry of the purchase they made, when they made one.
constexpr std::string_view kKeyedEntries = R"sql(
ALTER TABLE purchase_keys ADD COLUMN entry_id TEXT;
UPDATE purchase_keys SET entry_id = (SELECT p.entry_id FROM purchases p
  WHERE p.user_id = purchase_keys.user_id AND p.purchase_key = purchase_keys.purchase_key);
CREATE INDEX purchases_by_user_entry ON purchases(user_id, entry_id);
)sql";

const std::vector<Migration>& Migrations() {
  static const std::vector<Migration> all{
      {1, "accounts, sessions, codes, wallets, inventory, stats, rewards, reports, purchases", kInitial},
      {2, "purchase keys, session use, running matches, report counting", kDurability},
      {3, "running matches never reuse an id", kMonotonicMatchIds},
      {4, "the questions each player met in their recent matches", kQuestionHistory},
      {5, "purchase keys name their entry", kKeyedEntries},
  };
  return all;
}

}  // namespace tarkamon::server::storage
