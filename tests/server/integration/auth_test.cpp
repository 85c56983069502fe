// Sign-in over real HTTP: codes, names, guests, the guest conversion, limits, and what the log may show.
#include <fstream>
#include <iterator>

#include "protocol/records/records.hpp"
#include "server/common/secrets.hpp"
#include "server/player/player_store.hpp"
#include "server/storage/database.hpp"
#include "server_fixture.hpp"

namespace tarkamon::server::testing {
namespace {

using nlohmann::ordered_json;
using namespace std::chrono_literals;

// "مهمان" and a space, then four Persian digits.
bool IsGuestName(const std::string& name) {
  const std::string prefix = "مهمان ";
  if (name.rfind(prefix, 0) != 0 || name.size() != prefix.size() + 8) return false;
  for (std::size_t i = prefix.size(); i < name.size(); i += 2) {
    // U+06F0..U+06F9 are DB B0..DB B9 in UTF-8.
    if (static_cast<unsigned char>(name[i]) != 0xDB) return false;
    auto low = static_cast<unsigned char>(name[i + 1]);
    if (low < 0xB0 || low > 0xB9) return false;
  }
  return true;
}

class AuthTest : public ServerTest {
 protected:
  void SetUp() override { StartServer(); }

  HttpResult Initiate(const std::string& phone, const std::string& device = "dev-1") {
    return PostNoToken("/auth/initiate", {{"identifier", phone}, {"device_id", device}});
  }
  HttpResult Validate(const std::string& phone, const ordered_json& name, const std::string& code) {
    return PostNoToken("/auth/validate", {{"identifier", phone}, {"display_name", name}, {"verification_code", code}});
  }
  // As a guest that converts: its own session token comes with the code.
  HttpResult ValidateAsGuest(const std::string& phone, const ordered_json& name, const std::string& code,
                             const std::string& guestToken) {
    return Post("/auth/validate", {{"identifier", phone}, {"display_name", name}, {"verification_code", code}},
                guestToken);
  }
  Tarkamon::User Account(const std::string& token) { return DataOf<Tarkamon::User>(Get("/account", token)); }
};

TEST_F(AuthTest, NewNumberInPersianDigitsGetsACodeAndAnAccount) {
  auto first = Initiate("۰۹۱۲۱۲۳۴۵۶۷");
  ASSERT_EQ(first.Status, 200) << first.Body;
  EXPECT_TRUE(DataOf<bool>(first, "is_new_user"));
  std::string code = LastCode("09121234567");
  ASSERT_EQ(code.size(), 5u);

  auto validate = Validate("09121234567", "Sara_1", code);
  ASSERT_EQ(validate.Status, 200) << validate.Body;
  auto user = Account(DataOf<std::string>(validate, "token"));
  EXPECT_FALSE(user.Account.IsGuest);
  EXPECT_EQ(user.Profile.DisplayName, "Sara_1");
  EXPECT_EQ(user.Wallet.Gold, 500);

  ClockNow().Advance(121s);
  auto again = Initiate("٠٩١٢١٢٣٤٥٦٧");  // Arabic-Indic digits: the same number
  ASSERT_EQ(again.Status, 200) << again.Body;
  EXPECT_FALSE(DataOf<bool>(again, "is_new_user"));
}

TEST_F(AuthTest, MalformedNumbersAreInvalidInput) {
  for (const char* phone : {"0912123456", "091212345678", "08121234567", "", "09121234a67", "+989121234567",
                            "0912 123 4567", "۰۸۱۲۱۲۳۴۵۶۷"}) {
    EXPECT_TRUE(IsError(Initiate(phone), 400, 2001)) << phone;
    EXPECT_TRUE(IsError(Validate(phone, nullptr, "12345"), 400, 2001)) << phone;
  }
}

TEST_F(AuthTest, SecondRequestWithinTheValidityIsRefusedSayingWhetherTheNumberIsNew) {
  PhoneToken("09120000001", "Known_One");
  struct Case {
    const char* phone;
    const char* message;
  };
  for (const Case& c : {Case{"09120000002", "true"}, Case{"09120000001", "false"}}) {
    ASSERT_EQ(Initiate(c.phone).Status, 200) << c.phone;
    std::string code = LastCode(c.phone);
    auto second = Initiate(c.phone);
    EXPECT_TRUE(IsError(second, 409, 3003)) << c.phone;
    EXPECT_EQ(ErrorOf(second).Message, c.message);
    EXPECT_EQ(LastCode(c.phone), code) << "no new code while the first is valid";
  }
  ClockNow().Advance(120s);
  EXPECT_EQ(Initiate("09120000002").Status, 200) << "a code is valid for 120 s only";
  EXPECT_NE(LastCode("09120000002"), "");
}

TEST_F(AuthTest, ExpiredCodeIsRefused) {
  ASSERT_EQ(Initiate("09121111111").Status, 200);
  std::string code = LastCode("09121111111");
  ClockNow().Advance(119s);
  EXPECT_TRUE(IsError(Validate("09121111111", "Early", "00000"), 400, 3001));
  ClockNow().Advance(1s);
  EXPECT_TRUE(IsError(Validate("09121111111", "Late_One", code), 410, 3002));
  EXPECT_TRUE(IsError(Validate("09121111111", "Late_One", code), 410, 3002));
  EXPECT_TRUE(IsError(Validate("09129999999", "Never", "12345"), 410, 3002)) << "no code was ever sent";
}

TEST_F(AuthTest, WrongCodesNeverSpendTheCodeAndAUsedCodeIsGone) {
  ASSERT_EQ(Initiate("09122222222").Status, 200);
  std::string code = LastCode("09122222222");
  std::string wrong = code == "11111" ? "22222" : "11111";
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(IsError(Validate("09122222222", "Guess", wrong), 400, 3001)) << i;
  EXPECT_EQ(Validate("09122222222", "Guess", code).Status, 200);
  EXPECT_TRUE(IsError(Validate("09122222222", "Guess", code), 410, 3002));
}

TEST_F(AuthTest, DisplayNameOfANewNumberIsCheckedAndARefusalKeepsTheCode) {
  PhoneToken("09123333333", "Sara_1");
  ASSERT_EQ(Initiate("09124444444").Status, 200);
  std::string code = LastCode("09124444444");
  struct Case {
    ordered_json name;
    long status;
    int error;
  };
  const Case cases[] = {
      {nullptr, 400, 2001},
      {"", 400, 2001},
      {"   ", 400, 2001},
      {"ab", 400, 2001},
      {"abcdefghijklmnopq", 400, 2001},  // 17 letters
      {"no-dashes", 400, 2001},
      {"emoji😀", 400, 2001},
      {"Admin_Sara", 422, 2002},
      {"مدیر بازی", 422, 2002},
      {"Sara_1", 409, 1001},
      {"  SARA_1 ", 409, 1001},  // the same name in another case, with spaces around
  };
  for (const auto& c : cases) EXPECT_TRUE(IsError(Validate("09124444444", c.name, code), c.status, c.error)) << c.name;

  auto ok = Validate("09124444444", " علی رضا ۱۲ ", code);
  ASSERT_EQ(ok.Status, 200) << ok.Body;
  EXPECT_EQ(Account(DataOf<std::string>(ok, "token")).Profile.DisplayName, "علی رضا ۱۲");
}

TEST_F(AuthTest, PersianNameWithAZeroWidthNonJoinerIsKeptAsWritten) {
  const std::string name = "مهدی\u200cیار";
  std::string token = PhoneToken("09123334444", name);
  EXPECT_EQ(Account(token).Profile.DisplayName, name);
  auto board = DataOf<Tarkamon::Leaderboard>(Get("/leaderboard", token));
  EXPECT_EQ(board.Player.DisplayName, name);

  ASSERT_EQ(Initiate("09123334445").Status, 200);
  std::string code = LastCode("09123334445");
  EXPECT_TRUE(IsError(Validate("09123334445", "مهدییار", code), 409, 1001)) << "the same name without the joiner";
  EXPECT_TRUE(IsError(Validate("09123334445", "\u200cمهدی", code), 400, 2001)) << "a joiner outside a word";
  EXPECT_TRUE(IsError(Validate("09123334445", "اد\u200cمین", code), 422, 2002));
}

TEST_F(AuthTest, KnownNumberSignsInToItsAccountAndKeepsItsName) {
  std::string first = PhoneToken("09125555555", "Reza_5");
  auto before = Account(first);
  ClockNow().Advance(121s);
  ASSERT_EQ(Initiate("09125555555").Status, 200);
  auto again = Validate("09125555555", nullptr, LastCode("09125555555"));
  ASSERT_EQ(again.Status, 200) << again.Body;
  std::string second = DataOf<std::string>(again, "token");
  EXPECT_NE(first, second);
  EXPECT_EQ(Account(second), before);
  EXPECT_EQ(Account(first), before) << "the earlier session stays valid";
}

TEST_F(AuthTest, SameDeviceGetsItsGuestAccountBack) {
  std::string a1 = GuestToken("device-A");
  std::string a2 = GuestToken("device-A");
  std::string b = GuestToken("device-B");
  EXPECT_NE(a1, a2);
  auto userA = Account(a1);
  EXPECT_EQ(Account(a2).Account.UserId, userA.Account.UserId);
  EXPECT_NE(Account(b).Account.UserId, userA.Account.UserId);
  EXPECT_TRUE(userA.Account.IsGuest);
  EXPECT_TRUE(IsGuestName(userA.Profile.DisplayName)) << userA.Profile.DisplayName;
  for (const ordered_json& bad : {ordered_json(""), ordered_json(nullptr)})
    EXPECT_TRUE(IsError(PostNoToken("/auth/guest", {{"device_id", bad}}), 400, 2001)) << bad;
  EXPECT_TRUE(IsError(PostNoToken("/auth/guest", ordered_json::object()), 400, 2001));
  EXPECT_TRUE(IsError(PostNoToken("/auth/guest", {{"device_id", std::string(201, 'd')}}), 400, 2001));
}

TEST_F(AuthTest, PhoneSignUpFromAGuestDeviceConvertsTheGuest) {
  std::string guestToken = GuestToken("device-C");
  // Progress of the guest: a purchase, a chest, and match statistics.
  ASSERT_EQ(Post("/shop/validate", {{"product_id", "flag_2"}, {"token", ""}, {"myket", true}, {"analytics", true}},
                 guestToken)
                .Status,
            200);
  ASSERT_EQ(Post("/inventory/select", {{"selected_product_id", "flag_2"}, {"category", "flag"}}, guestToken).Status,
            200);
  auto guest = Account(guestToken);
  Service().Players().GrantChest(guest.Account.UserId, "rare", "castle_3", 40, 3);
  {
    auto& db = Service().Database();
    auto lock = db.Lock();
    db.Prepare("UPDATE stats SET xp = 120, score = 35, win_count = 2, game_count = 3 WHERE user_id = ?1")
        .Bind(1, guest.Account.UserId)
        .Run();
  }
  guest = Account(guestToken);

  ASSERT_EQ(Initiate("09126666666", "device-C").Status, 200);
  auto validate = ValidateAsGuest("09126666666", "Converted_1", LastCode("09126666666"), guestToken);
  ASSERT_EQ(validate.Status, 200) << validate.Body;
  auto converted = Account(DataOf<std::string>(validate, "token"));

  EXPECT_EQ(converted.Account.UserId, guest.Account.UserId);
  EXPECT_FALSE(converted.Account.IsGuest);
  EXPECT_TRUE(converted.Account.UpdatedAt.has_value());
  EXPECT_EQ(converted.Profile.DisplayName, "Converted_1");
  EXPECT_EQ(converted.Inventory, guest.Inventory);
  EXPECT_EQ(converted.Wallet.Gold, guest.Wallet.Gold);
  EXPECT_EQ(converted.Wallet.Ruby, guest.Wallet.Ruby);
  EXPECT_EQ(converted.Stats, guest.Stats);
  EXPECT_EQ(Account(guestToken).Account.UserId, guest.Account.UserId) << "the guest's session is the same player";

  // The device no longer opens the phone account without a code: it gets a fresh guest.
  auto fresh = Account(GuestToken("device-C"));
  EXPECT_NE(fresh.Account.UserId, guest.Account.UserId);
  EXPECT_TRUE(fresh.Account.IsGuest);
}

TEST_F(AuthTest, ConvertingGuestMayKeepItsOwnName) {
  std::string guestToken = GuestToken("device-D");
  auto guest = Account(guestToken);
  ASSERT_EQ(Initiate("09127777777", "device-D").Status, 200);
  auto validate = ValidateAsGuest("09127777777", guest.Profile.DisplayName, LastCode("09127777777"), guestToken);
  ASSERT_EQ(validate.Status, 200) << validate.Body;
  auto converted = Account(DataOf<std::string>(validate, "token"));
  EXPECT_EQ(converted.Account.UserId, guest.Account.UserId);
  EXPECT_EQ(converted.Profile.DisplayName, guest.Profile.DisplayName);

  // Another new number may not take that name.
  ASSERT_EQ(Initiate("09127777778", "device-E").Status, 200);
  EXPECT_TRUE(IsError(Validate("09127777778", guest.Profile.DisplayName, LastCode("09127777778")), 409, 1001));
}

TEST_F(AuthTest, EmptyDeviceIdMakesANewAccountWithoutConversion) {
  GuestToken("device-F");
  ASSERT_EQ(Initiate("09128888888", "").Status, 200);
  auto validate = Validate("09128888888", "No_Device", LastCode("09128888888"));
  ASSERT_EQ(validate.Status, 200);
  EXPECT_FALSE(Account(DataOf<std::string>(validate, "token")).Account.IsGuest);
}

class AuthLimitTest : public AuthTest {
 protected:
  void SetUp() override {
    Options().Auth.PerNumber.Attempts = 3;
    Options().Auth.PerAddress.Attempts = 7;
    StartServer();
  }
};

TEST_F(AuthLimitTest, AttemptsAreLimitedPerNumberAndPerAddress) {
  // Counted per address (a); wrong codes also per number and address (n).
  ASSERT_EQ(Initiate("09121212121").Status, 200);                          // a1
  EXPECT_TRUE(IsError(Validate("09121212121", "x", "00000"), 400, 3001));  // a2 n1
  EXPECT_TRUE(IsError(Validate("09121212121", "x", "00000"), 400, 3001));  // a3 n2
  EXPECT_TRUE(IsError(Validate("09121212121", "x", "00000"), 400, 3001));  // a4 n3
  std::string code = LastCode("09121212121");
  EXPECT_TRUE(IsError(Validate("09121212121", "Limited", code), 429, 429));           // a5: the number is used up
  EXPECT_EQ(Initiate("09123434343").Status, 200) << "another number is not limited";  // a6
  GuestToken("device-L1");                                                            // a7
  EXPECT_TRUE(IsError(PostNoToken("/auth/guest", {{"device_id", "device-L3"}}), 429, 429));
  EXPECT_TRUE(IsError(Initiate("09125656565"), 429, 429));

  ClockNow().Advance(10min);
  auto validate = Validate("09121212121", "Limited", code);
  EXPECT_TRUE(IsError(validate, 410, 3002)) << "a new window; the code itself expired meanwhile";
  EXPECT_EQ(PostNoToken("/auth/guest", {{"device_id", "device-L3"}}).Status, 200);
}

TEST_F(AuthTest, SecretsNeverReachTheLog) {
  Log().Clear();
  std::string guest = GuestToken("device-log");
  ASSERT_EQ(Initiate("09127654321").Status, 200);
  std::string code = LastCode("09127654321");
  ASSERT_EQ(code.size(), 5u);
  auto signedIn = Validate("09127654321", "Log_Test", code);
  ASSERT_EQ(signedIn.Status, 200);
  std::string phoneToken = DataOf<std::string>(signedIn, "token");
  Get("/account", guest);
  Get("/wallet", phoneToken);
  Get("/account", "wrong-" + guest);
  Post("/report", {{"type", "Feedback"}, {"data", "token " + phoneToken}}, phoneToken);

  auto entries = Log().Entries();
  ASSERT_FALSE(entries.empty());
  for (const auto& e : entries) {
    EXPECT_EQ(e.message.find(guest), std::string::npos) << e.message;
    EXPECT_EQ(e.message.find(phoneToken), std::string::npos) << e.message;
    EXPECT_EQ(e.message.find(code), std::string::npos) << e.message;
    EXPECT_EQ(e.message.find("09127654321"), std::string::npos) << e.message;
  }
  EXPECT_TRUE(Log().Contains(engine::log::Level::Info, "[auth] code for 0912…21 written to "));
  EXPECT_TRUE(Log().Contains(engine::log::Level::Info, Service().CodeFile().string()));
  EXPECT_TRUE(Log().Contains(engine::log::Level::Info, "[http] method=GET path=/account status=200 ms="));
  EXPECT_TRUE(Log().Contains(engine::log::Level::Info, "[http] method=GET path=/account status=401 ms="));
  EXPECT_TRUE(Log().Contains(engine::log::Level::Info, "[http] method=POST path=/auth/validate status=200 ms="));
}

TEST_F(AuthTest, SessionTokensAndCodesAreStoredOnlyAsHashes) {
  std::string token = PhoneToken("09121231234", "Hash_Check");
  ASSERT_EQ(Initiate("09121231235").Status, 200);
  std::string code = LastCode("09121231235");
  StopServer();
  // The database and its write-ahead log as bytes: the token is in neither.
  for (const auto& suffix : {"", "-wal"}) {
    std::ifstream in(DatabaseFile() + suffix, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find(token.substr(0, 24)), std::string::npos) << suffix;
  }
  storage::Database db(DatabaseFile());
  auto codeRow = db.Prepare("SELECT code_hash FROM auth_codes WHERE phone = '09121231235'");
  ASSERT_TRUE(codeRow.Step());
  EXPECT_FALSE(SameHash(HashSecret(code), codeRow.Blob(0))) << "not the plain hash of the code";
  // Every five-digit code tried against the stored hash without the key: none matches.
  for (int guess = 10000; guess <= 99999; ++guess) {
    std::string text = std::to_string(guess);
    ASSERT_FALSE(SameHash(HashSecret(text), codeRow.Blob(0)));
    ASSERT_FALSE(SameHash(HashSecret("09121231235:" + text), codeRow.Blob(0)));
  }
  // The key lives in its own file beside the code file, never in the database.
  auto keyFile = dir.Path() / "data" / "code-key.txt";
  auto key = LoadOrCreateCodeKey(keyFile, random);
  EXPECT_TRUE(SameHash(HashCode("09121231235", code, key), codeRow.Blob(0)));
  EXPECT_EQ(std::filesystem::status(keyFile).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  auto sessions = db.Prepare("SELECT COUNT(*) FROM sessions WHERE token_hash = ?1");
  auto hash = HashSecret(token);
  sessions.Bind(1, std::span<const std::uint8_t>(hash));
  ASSERT_TRUE(sessions.Step());
  EXPECT_EQ(sessions.Int(0), 1);
}

TEST_F(AuthTest, TheGuestOfWhoeverAskedForTheCodeNeverBecomesTheNewAccount) {
  // The attacker's guest asks for the victim's new number from its own device; the victim asks too (3003: a code
  // was sent, her app goes on to the code screen) and signs up with the code she received.
  const std::string phone = "09124440001";
  std::string attacker = GuestToken("device-Da");
  auto attackerBefore = Account(attacker);
  ASSERT_EQ(Initiate(phone, "device-Da").Status, 200);
  EXPECT_TRUE(IsError(Initiate(phone, "device-Dv"), 409, 3003));
  auto signUp = Validate(phone, "Victim_Name", LastCode(phone));
  ASSERT_EQ(signUp.Status, 200) << signUp.Body;
  auto victim = Account(DataOf<std::string>(signUp, "token"));
  EXPECT_NE(victim.Account.UserId, attackerBefore.Account.UserId);
  EXPECT_FALSE(victim.Account.IsGuest);
  auto attackerAfter = Account(attacker);
  EXPECT_EQ(attackerAfter, attackerBefore) << "the attacker's token still reads only its own guest";

  // A guest that converts keeps only the session it converted with: another copy of its device id loses its way in.
  const std::string phone2 = "09124440002";
  std::string own = GuestToken("device-Dw");
  std::string copy = GuestToken("device-Dw");
  auto guest = Account(own);
  ASSERT_EQ(Account(copy).Account.UserId, guest.Account.UserId);
  ASSERT_EQ(Initiate(phone2, "device-Dw").Status, 200);
  auto converted = ValidateAsGuest(phone2, "Owner_Dw", LastCode(phone2), own);
  ASSERT_EQ(converted.Status, 200) << converted.Body;
  EXPECT_EQ(Account(DataOf<std::string>(converted, "token")).Account.UserId, guest.Account.UserId);
  EXPECT_EQ(Account(own).Account.UserId, guest.Account.UserId);
  EXPECT_TRUE(IsError(Get("/account", copy), 401, 401));
  EXPECT_TRUE(IsError(Post("/shop/validate", {{"product_id", "flag_4"}}, copy), 401, 401));

  // A token of a phone account, or no live token, converts nothing.
  const std::string phone3 = "09124440003";
  ASSERT_EQ(Initiate(phone3).Status, 200);
  auto fresh = ValidateAsGuest(phone3, "Third_One", LastCode(phone3), DataOf<std::string>(signUp, "token"));
  ASSERT_EQ(fresh.Status, 200) << fresh.Body;
  EXPECT_NE(Account(DataOf<std::string>(fresh, "token")).Account.UserId, victim.Account.UserId);
  EXPECT_EQ(Account(DataOf<std::string>(signUp, "token")).Profile.DisplayName, "Victim_Name");
}

// The shipped limits of wrong codes (per number and address, per number), many addresses on loopback.
class AuthGuessTest : public AuthTest {
 protected:
  void SetUp() override {
    Options().Auth.PerNumber = AuthSettings{}.PerNumber;
    Options().Auth.PerNumberAll = AuthSettings{}.PerNumberAll;
    StartServer();
  }
  std::unique_ptr<TestClient> From(const std::string& address) {
    auto c = std::make_unique<TestClient>(Service().BaseUrl());
    c->SetLocalAddress(address);
    return c;
  }
  static HttpResult Guess(TestClient& from, const std::string& phone, const std::string& code) {
    ordered_json body = {{"identifier", phone}, {"display_name", "Evil"}, {"verification_code", code}};
    return from.Post("/auth/validate", body.dump());
  }
};

TEST_F(AuthGuessTest, WrongCodesFromOtherAddressesNeverStopTheRightCodeOfTheOwner) {
  const std::string phone = "09124444444";
  auto requester = From("127.0.0.2");
  ordered_json ask = {{"identifier", phone}, {"device_id", "evil"}};
  ASSERT_EQ(requester->Post("/auth/initiate", ask.dump()).Status, 200);
  EXPECT_TRUE(IsError(Initiate(phone), 409, 3003));
  std::string code = LastCode(phone);
  std::string wrong = code == "11111" ? "22222" : "11111";
  const int perAddress = AuthSettings{}.PerNumber.Attempts, all = AuthSettings{}.PerNumberAll.Attempts;
  ASSERT_EQ(all % perAddress, 0);

  // Addresses guess until each is refused; together they use up the number's allowance, after which a new address
  // is heard once. The one that asked for the code guesses too.
  struct Tally {
    int wrong = 0, refused = 0;
  };
  std::vector<std::string> addresses;
  for (int i = 0; i < all / perAddress + 2; ++i) addresses.push_back("127.0.0." + std::to_string(3 + i));
  addresses.push_back("127.0.0.2");
  std::vector<Tally> tallies;
  for (const auto& address : addresses) {
    auto from = address == "127.0.0.2" ? std::move(requester) : From(address);
    Tally t;
    for (int i = 0; i < perAddress + 3; ++i) {
      auto r = Guess(*from, phone, wrong);
      if (IsError(r, 400, 3001)) ++t.wrong;
      if (IsError(r, 429, 429)) ++t.refused;
    }
    EXPECT_EQ(t.wrong + t.refused, perAddress + 3) << address;
    // Once refused, an address is refused its right code too.
    EXPECT_TRUE(IsError(Guess(*from, phone, code), 429, 429)) << address;
    tallies.push_back(t);
  }
  for (std::size_t i = 0; i < tallies.size(); ++i) {
    const int expected = i < static_cast<std::size_t>(all / perAddress) ? perAddress : 1;
    EXPECT_EQ(tallies[i].wrong, expected) << addresses[i];
  }

  // The owner never guessed wrong: her code is heard and signs her up.
  auto owner = Validate(phone, "Owner_Name", code);
  ASSERT_EQ(owner.Status, 200) << owner.Body;
  EXPECT_EQ(Account(DataOf<std::string>(owner, "token")).Profile.DisplayName, "Owner_Name");
}

TEST_F(AuthTest, TheCodeFileKeepsOnlyCodesThatAreStillValid) {
  ASSERT_EQ(Initiate("09125550001").Status, 200);
  ASSERT_EQ(Initiate("09125550002").Status, 200);
  ASSERT_EQ(Initiate("09125550003").Status, 200);
  auto used = LastCode("09125550001");
  ASSERT_EQ(Validate("09125550001", "Used_Code", used).Status, 200);
  EXPECT_EQ(LastCode("09125550001"), "") << "a used code leaves the file";
  EXPECT_EQ(LastCode("09125550002").size(), 5u);
  ClockNow().Advance(121s);
  ASSERT_EQ(Initiate("09125550004").Status, 200);
  EXPECT_EQ(LastCode("09125550002"), "") << "an expired code leaves the file";
  EXPECT_EQ(LastCode("09125550003"), "");
  EXPECT_EQ(LastCode("09125550004").size(), 5u);
  std::ifstream in(Service().CodeFile());
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all, "09125550004 " + LastCode("09125550004") + "\n");
  // Without any further sign-in, the next call of any kind clears what expired meanwhile.
  std::string token = GuestToken("device-prune");
  ClockNow().Advance(121s);
  EXPECT_EQ(Get("/wallet", token).Status, 200);
  EXPECT_EQ(LastCode("09125550004"), "");
}

TEST_F(AuthTest, AnAccountKeepsItsTenNewestSessionsAndUnusedTokensExpire) {
  std::vector<std::string> tokens;
  for (int i = 0; i < 12; ++i) {
    tokens.push_back(GuestToken("device-sessions"));
    ClockNow().Advance(1s);
  }
  EXPECT_TRUE(IsError(Get("/account", tokens[0]), 401, 401)) << "the oldest are dropped";
  EXPECT_TRUE(IsError(Get("/account", tokens[1]), 401, 401));
  for (int i = 2; i < 12; ++i) EXPECT_EQ(Get("/account", tokens[i]).Status, 200) << i;

  // Use keeps a token alive; 90 days without use ends it.
  ClockNow().Advance(std::chrono::hours(24 * 89));
  EXPECT_EQ(Get("/account", tokens[11]).Status, 200);
  ClockNow().Advance(std::chrono::hours(24 * 2));
  EXPECT_TRUE(IsError(Get("/account", tokens[10]), 401, 401)) << "91 days unused";
  EXPECT_EQ(Get("/account", tokens[11]).Status, 200) << "2 days since its last use";
  ClockNow().Advance(std::chrono::hours(24 * 91));
  EXPECT_TRUE(IsError(Get("/account", tokens[11]), 401, 401));
}

}  // namespace
}  // namespace tarkamon::server::testing
