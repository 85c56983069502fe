// Every backend record of the account and meta-game in one include.
#pragma once

#include "net/rest/records/auth_records.hpp"
#include "net/rest/records/leaderboard_records.hpp"
#include "net/rest/records/player_records.hpp"
#include "net/rest/records/report_records.hpp"
#include "net/rest/records/reward_records.hpp"
#include "net/rest/records/shop_records.hpp"
