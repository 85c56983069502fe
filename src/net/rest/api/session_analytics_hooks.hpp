// Lets the analytics vocabulary read the signed-in player from the session store: the user id
// (User.Account.UserId) and the match count (User.Stats.GameCount), "no user" while User is unset. Startup calls
// Install once; later changes of User are seen, since the hooks read the store at each event.
#pragma once

namespace Tarkamon {

class SessionAnalyticsHooks {
 public:
  static void Install();
};

}  // namespace Tarkamon
