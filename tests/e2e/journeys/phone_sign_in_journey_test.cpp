#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/ui/text.hpp"
#include "journey_fixture.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "services/flow/scene_names.hpp"

namespace {

using journey_test::Journey;
using Tarkamon::TarkamonClient;
namespace flow = Tarkamon::flow;

// The code the embedded backend wrote for a number ("<phone> <code>" lines), or "" while there is none.
std::string CodeFor(const std::filesystem::path& file, const std::string& phone) {
  std::ifstream in(file);
  std::string line, code;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string number, value;
    fields >> number >> value;
    if (number == phone) code = value;
  }
  return code;
}

std::string TextOf(engine::Node* node) {
  auto* text = node ? node->GetComponent<engine::Text>() : nullptr;
  return text ? text->GetText() : std::string();
}

class PhoneJourney : public Journey {
 protected:
  // Asks for a code for `phone` and types it in on the code view that opens; returns that view's name.
  std::string EnterPhoneAndCode(const std::string& phone) {
    EXPECT_TRUE(player->WaitForNode("identifierInput", 10));
    player->Tap("identifierInput");
    player->Type(phone);
    player->Tap("continueButton");
    std::string view;
    player->WaitUntil(
        [&] {
          for (const char* name : {"View_NewVerify", "View_Verify"})
            if (Visible(name)) view = name;
          return !view.empty() && !CodeFor(CodeFile(), phone).empty();
        },
        15, "a code view opens and the backend writes the code");
    player->Tap("verificationCodeInput");  // only the open code view's field is active
    player->Type(CodeFor(CodeFile(), phone));
    return view;
  }
  std::filesystem::path CodeFile() const { return data.Path() / "server" / "auth-codes.txt"; }
};

TEST_F(PhoneJourney, ANewNumberGetsItsCodeFromTheBackendsFileAndANameAndReachesTheMenu) {
  // The sign-in screens as the menu's "register" or the tutorial's end open them.
  PresetSetting("Tuturial", 1);
  StartClient({}, flow::kAuthScene);
  ASSERT_TRUE(player->WaitForScene(flow::kAuthScene, 20));
  ASSERT_TRUE(player->WaitForNode("registerButton", 10));
  ASSERT_TRUE(player->Tap("registerButton"));

  const std::string view = EnterPhoneAndCode("09121112233");
  ASSERT_EQ(view, "View_NewVerify") << "a number without an account asks for a name";
  ASSERT_TRUE(player->Tap("displayNameInput"));
  player->Type("\u0633\u0627\u0631\u0627");  // "سارا"
  ASSERT_TRUE(player->Tap("continueButton"));
  ASSERT_TRUE(player->WaitForScene(flow::kMenuScene, 30));
  ASSERT_FALSE(TarkamonClient::Token().empty());
  ASSERT_TRUE(TarkamonClient::User());
  EXPECT_FALSE(TarkamonClient::User()->Account.IsGuest);
  EXPECT_TRUE(player->WaitUntil([&] { return TextOf(player->Find("nameText")) == "\u0633\u0627\u0631\u0627"; }, 5,
                                "the top bar shows the new name"));
}

TEST_F(PhoneJourney, AGuestWhoRegistersANumberKeepsTheirAccountAndItems) {
  StartClient();
  ASSERT_TRUE(player->WaitForScene(flow::kTutorialScene, 20));
  ASSERT_TRUE(player->WaitForNode("skipButton", 10));
  player->Tap("skipButton");
  ASSERT_TRUE(player->WaitForNode("skipConfirmButton", 5));
  player->Tap("skipConfirmButton");
  ASSERT_TRUE(player->WaitForScene(flow::kMenuScene, 30));
  ASSERT_TRUE(TarkamonClient::User());
  ASSERT_TRUE(TarkamonClient::User()->Account.IsGuest);
  const std::string guestId = TarkamonClient::User()->Account.UserId;
  const auto items = TarkamonClient::User()->Inventory;

  // The sign-up chip, then the panel's way to a phone number.
  ASSERT_TRUE(player->WaitForNode("guestChipButton", 10));
  player->Tap("guestChipButton");
  ASSERT_TRUE(player->WaitForNode("guestConvertButton", 5));
  player->Tap("guestConvertButton");
  ASSERT_TRUE(player->WaitForScene(flow::kAuthScene, 20));
  const std::string view = EnterPhoneAndCode("09125556677");
  if (view == "View_NewVerify") {
    player->Tap("displayNameInput");
    player->Type("Kian");
  }
  ASSERT_TRUE(player->Tap("continueButton"));
  ASSERT_TRUE(player->WaitForScene(flow::kMenuScene, 30));
  ASSERT_TRUE(TarkamonClient::User());
  EXPECT_EQ(TarkamonClient::User()->Account.UserId, guestId) << "the same account";
  EXPECT_FALSE(TarkamonClient::User()->Account.IsGuest);
  EXPECT_EQ(TarkamonClient::User()->Inventory, items) << "the guest's items are kept";
}

}  // namespace
