// Every backend record of the account and meta-game in one include.
#pragma once

#include "protocol/records/auth_records.hpp"
#include "protocol/records/leaderboard_records.hpp"
#include "protocol/records/player_records.hpp"
#include "protocol/records/report_records.hpp"
#include "protocol/records/reward_records.hpp"
#include "protocol/records/shop_records.hpp"
