// The sign-in flows end to end against the real stand-in backend.
#include <string>

#include "auth_fixture.hpp"
#include "engine/ui/text.hpp"
#include "net/rest/core/error_code_manager.hpp"
#include "protocol/records/auth_records.hpp"
#include "protocol/records/shop_records.hpp"
#include "screens/auth/code_view.hpp"
#include "screens/auth/view_new_verify.hpp"
#include "screens/auth/view_phone_number.hpp"
#include "screens/auth/view_verify.hpp"
#include "screens/auth/view_wait.hpp"
#include "server/player/player_store.hpp"
#include "server/shop/shop_service.hpp"
#include "ui/numbers/persian_text_utility.hpp"
#include "ui/theme/fit_text.hpp"

namespace auth_testing {
namespace {

using namespace std::chrono_literals;
using Tarkamon::ErrorCodeManager;
using Tarkamon::TarkamonClient;

// Eleven digits starting with 09, the form that enables the phone view's continue button. The
// constant below is the same number in Persian digits.
constexpr const char* kPhone = "09121234567";
constexpr const char* kPhonePersian = "۰۹۱۲۱۲۳۴۵۶۷";

class AuthFlowTest : public AuthTest {
 protected:
  // Signs the number up directly at the backend under another device, without touching the screen.
  // Initiate has to come first, because LastCode reads the code it left in the backend's file.
  void KnownAccount() {
    backend->Auth().Initiate({kPhone, "another-device"}, "127.0.0.1");
    backend->Auth().Validate({kPhone, std::string("Known_One"), LastCode(kPhone)}, "127.0.0.1");
    // 121 s is enough to make a code expire (the wrong-code test relies on the same step), so the
    // sign-in that follows starts clear of this one.
    backendClock.Advance(121s);
  }
  // The countdown label's text. A blank label and a node without a Text component both give "", so
  // a test should see a non-empty text before it takes "" as the end of the countdown. The node
  // itself must exist.
  std::string CodeText(const char* view) {
    auto* text = In(view, "timerVerificationText")->GetComponent<engine::Text>();
    return text ? text->GetText() : "";
  }
};

TEST_F(AuthFlowTest, ANewNumberTypedInPersianDigitsGetsACodeAndANameAndOpensTheVideoTutorial) {
  OpenAuth();
  ASSERT_TRUE(ViewOpen("View_Register"));
  Tap("View_Register", "registerButton");
  ASSERT_TRUE(ViewOpen("View_PhoneNumber"));
  EXPECT_FALSE(ButtonIn("View_PhoneNumber", "continueButton")->interactable);
  EnterPhone(kPhonePersian);
  ASSERT_TRUE(ViewOpen("View_NewVerify")) << "a number without an account";
  EXPECT_FALSE(ViewOpen("View_Wait"));
  // Looked up in Latin digits although Persian ones were typed, so it is found only if the number
  // was converted on its way to the backend's file. With no entry LastCode gives "", which the
  // size check stops.
  const std::string code = LastCode(kPhone);
  ASSERT_EQ(code.size(), 5u);
  EXPECT_EQ(DesignCount("SignUpFlow:EnterPhoneNumber:Success"), 1);

  Tap("View_NewVerify", "verificationCodeInput");
  Type(code);
  Key(engine::Key::Tab);  // on to the name
  // Typed text carries no target, so the name below would miss its field if Tab had not moved the
  // focus.
  EXPECT_TRUE(Field("View_NewVerify", "displayNameInput")->IsFocused());
  Type("Sara_K");
  Key(engine::Key::Return);
  ASSERT_TRUE(RunUntil([&] { return Scene() != "Auth"; }));
  EXPECT_EQ(Scene(), "tut") << "the tutorial flag is not set yet";
  EXPECT_FALSE(TarkamonClient::Token().empty());
  EXPECT_EQ(engine::settings::Current().GetString(TarkamonClient::kTokenKey), TarkamonClient::Token());
  EXPECT_EQ(DesignCount("SignUpFlow:RenameAndApproveCode:Success"), 1);
  // The token lets its holder act as the player, so it must not reach the log. The check above
  // that it is not empty gives this search something real to look for.
  EXPECT_FALSE(log.Contains(TarkamonClient::Token()));
}

TEST_F(AuthFlowTest, AKnownNumberSignsInWithItsCodeAndReturnsToTheStartUp) {
  KnownAccount();
  // With this flag set a sign-in by phone goes on to "Loading"; the test above leaves it unset and
  // lands in "tut".
  engine::settings::Current().SetInt("Tuturial", 1);
  OpenAuth();
  Tap("View_Register", "registerButton");
  EnterPhone(kPhone);
  ASSERT_TRUE(ViewOpen("View_Verify"));
  // With the embedded backend the code itself is shown, in Persian digits, and no file is named.
  auto* hint = In("View_Verify", "codeFileHint");
  ASSERT_TRUE(hint && hint->ActiveInHierarchy());
  const std::string shown = hint->GetComponent<Tarkamon::theme::FitText>()->FullText();
  EXPECT_NE(shown.find(Tarkamon::PersianTextUtility::ToPersianNumbers(LastCode(kPhone))), std::string::npos) << shown;
  EXPECT_EQ(shown.find(backend->CodeFile().filename().string()), std::string::npos) << shown;

  Tap("View_Verify", "verificationCodeInput");
  Type(LastCode(kPhone));
  Tap("View_Verify", "continueButton");
  ASSERT_TRUE(RunUntil([&] { return Scene() != "Auth"; }));
  EXPECT_EQ(Scene(), "Loading");
  EXPECT_FALSE(TarkamonClient::Token().empty());
  // The prefix ends at the colon, so an event with any outcome after it would be counted, not just
  // Success.
  EXPECT_EQ(DesignCount("SignUpFlow:RenameAndApproveCode:"), 0) << "none for a known account";
}

TEST_F(AuthFlowTest, AWrongCodeAndThenAnExpiredCodeAreShownAndTheViewStaysOpen) {
  KnownAccount();
  OpenAuth();
  Tap("View_Register", "registerButton");
  EnterPhone(kPhone);
  ASSERT_TRUE(ViewOpen("View_Verify"));
  const std::string code = LastCode(kPhone);
  // Five digits that are sure to differ from the real code: 48213 gives 00000, and a real 00000
  // gives 11111.
  const std::string wrong = code == "00000" ? "11111" : "00000";

  Tap("View_Verify", "verificationCodeInput");
  Type(wrong);
  Tap("View_Verify", "continueButton");
  ASSERT_TRUE(RunUntil([&] { return panel->IsShown(); }));
  EXPECT_EQ(panel->Message(), ErrorCodeManager::GetMessage(3001));
  // The panel has to be gone before the second attempt, or the next wait for IsShown would end at
  // once on the first error.
  panel->PressButton();
  Frames(30);
  EXPECT_TRUE(ViewOpen("View_Verify"));
  EXPECT_FALSE(ViewOpen("View_Wait"));

  // Moves the backend's time alone; the frames on screen do not follow it. The code that was right
  // a moment ago is now refused with 3002, where the wrong one got 3001.
  backendClock.Advance(121s);
  Field("View_Verify", "verificationCodeInput")->SetText(code);
  Tap("View_Verify", "continueButton");
  ASSERT_TRUE(RunUntil([&] { return panel->IsShown(); }));
  EXPECT_EQ(panel->Message(), ErrorCodeManager::GetMessage(3002));
  EXPECT_EQ(Scene(), "Auth");
  EXPECT_TRUE(TarkamonClient::Token().empty());
}

TEST_F(AuthFlowTest, AnEmptyCodeIsNamedAsSuch) {
  KnownAccount();
  OpenAuth();
  Tap("View_Register", "registerButton");
  EnterPhone(kPhone);
  ASSERT_TRUE(ViewOpen("View_Verify"));
  // Nothing was typed before this tap. The message expected is the view's own constant, not one
  // looked up by an error number.
  Tap("View_Verify", "continueButton");
  ASSERT_TRUE(RunUntil([&] { return panel->IsShown(); }));
  EXPECT_EQ(panel->Message(), Tarkamon::CodeView::kEmptyCodeText);
}

TEST_F(AuthFlowTest, ResendAppearsAfterTheCountdownAndAsksForAFreshCode) {
  KnownAccount();
  OpenAuth();
  Tap("View_Register", "registerButton");
  EnterPhone(kPhone);
  ASSERT_TRUE(ViewOpen("View_Verify"));
  EXPECT_FALSE(In("View_Verify", "resendVerificationBtn")->ActiveInHierarchy());
  EXPECT_TRUE(In("View_Verify", "timerVerificationBtn")->ActiveInHierarchy());
  EXPECT_FALSE(CodeText("View_Verify").empty());

  // Game time drives the countdown on screen. Quarter-second steps cover the 121 s in 484 frames
  // instead of 7260 at 1/60 s.
  harness.RunSeconds(121, 0.25);
  EXPECT_TRUE(In("View_Verify", "resendVerificationBtn")->ActiveInHierarchy());
  EXPECT_FALSE(In("View_Verify", "timerVerificationBtn")->ActiveInHierarchy());
  EXPECT_EQ(CodeText("View_Verify"), "");

  // The backend keeps its own clock, so it has to be moved by the same 121 s before a fresh code
  // is requested.
  backendClock.Advance(121s);
  // The log also holds the codes sent for KnownAccount and EnterPhone, so the test looks for one
  // more than now. Lines in the code file would not do: it keeps valid codes only, so a new one
  // may leave their number unchanged.
  const int before = CodesSent();
  Tap("View_Verify", "resendVerificationBtn");
  // The backend logs the code before the client has handled the reply, so the wait also lasts
  // until the busy view has closed.
  ASSERT_TRUE(RunUntil([&] { return CodesSent() == before + 1 && !ViewOpen("View_Wait"); }));
  EXPECT_TRUE(ViewOpen("View_Verify"));

  Field("View_Verify", "verificationCodeInput")->SetText(LastCode(kPhone));
  Tap("View_Verify", "continueButton");
  ASSERT_TRUE(RunUntil([&] { return Scene() != "Auth"; }));
}

TEST_F(AuthFlowTest, AGuestIsRegisteredOnThisDeviceAndGoesToTheStartUp) {
  OpenAuth();
  Tap("View_Register", "guestButton");
  ASSERT_TRUE(RunUntil([&] { return Scene() != "Auth"; }));
  EXPECT_EQ(Scene(), "Loading");
  const std::string token = TarkamonClient::Token();
  ASSERT_FALSE(token.empty());
  // Asks the backend itself, since a stored token alone would not show that it belongs to an
  // account.
  EXPECT_TRUE(backend->Auth().Authenticate(token).has_value());
}

TEST_F(AuthFlowTest, AConvertedGuestKeepsItsAccountAndItemsUnderTheNewName) {
  OpenAuth();
  Tap("View_Register", "guestButton");
  ASSERT_TRUE(RunUntil([&] { return Scene() != "Auth"; }));
  const auto guestId = backend->Auth().Authenticate(TarkamonClient::Token());
  ASSERT_TRUE(guestId.has_value());
  Tarkamon::ValidatePurchase buy;
  buy.ProductID = "flag_2";
  // Bought straight from the shop service while the account is still a guest, to have something
  // that must survive the conversion.
  ASSERT_TRUE(backend->Shop().Purchase(*guestId, buy).Granted);
  auto guest = std::make_shared<Tarkamon::User>(backend->Players().GetUser(*guestId));
  TarkamonClient::SetUser(guest);
  // Both the user and this flag have to be set before the scene opens again, because the flag
  // decides which view it starts with.
  TarkamonClient::SetIsConvertingGuest(true);

  OpenAuth();
  ASSERT_TRUE(ViewOpen("View_PhoneNumber")) << "a converting guest starts at the phone entry";
  EnterPhone(kPhone);
  ASSERT_TRUE(ViewOpen("View_NewVerify"));
  Field("View_NewVerify", "verificationCodeInput")->SetText(LastCode(kPhone));
  Field("View_NewVerify", "displayNameInput")->SetText("Renamed_B");
  Tap("View_NewVerify", "continueButton");
  ASSERT_TRUE(RunUntil([&] { return Scene() != "Auth"; }));

  const auto phoneId = backend->Auth().Authenticate(TarkamonClient::Token());
  ASSERT_TRUE(phoneId.has_value());
  EXPECT_EQ(*phoneId, *guestId) << "the same account";
  const Tarkamon::User after = backend->Players().GetUser(*phoneId);
  EXPECT_EQ(after.Profile.DisplayName, "Renamed_B");
  EXPECT_FALSE(after.Account.IsGuest);
  bool hasFlag = false;
  // Or-ing keeps an earlier match, so flag_2 may stand anywhere among the account's flags.
  for (const auto& item : after.Inventory.at("flag")) hasFlag |= item.ProductID == "flag_2";
  EXPECT_TRUE(hasFlag) << "the bought item stayed";
  EXPECT_FALSE(TarkamonClient::IsConvertingGuest());
  EXPECT_EQ(DesignCount("Profile:NameChanged"), 1);
}

// --- Bad input -------------------------------------------------------------------------------------------------

struct PhoneCase {
  const char* typed;
  // Settles three expectations: the button is enabled, the hint is hidden, and a tap on continue
  // leads somewhere.
  bool valid;
};

class PhoneEntryTest : public AuthTest, public ::testing::WithParamInterface<PhoneCase> {};

TEST_P(PhoneEntryTest, OnlyElevenDigitsStartingZeroNineEnableContinue) {
  OpenAuth();
  Tap("View_Register", "registerButton");
  Tap("View_PhoneNumber", "identifierInput");
  Type(GetParam().typed);
  Frames(20);
  EXPECT_EQ(ButtonIn("View_PhoneNumber", "continueButton")->interactable, GetParam().valid) << GetParam().typed;
  EXPECT_EQ(In("View_PhoneNumber", "invalidHint")->ActiveInHierarchy(), !GetParam().valid);
  Tap("View_PhoneNumber", "continueButton");
  Frames(20);
  // Twenty frames may end before or after the reply, so any trace of a request counts: a code in
  // the file, the busy view or the code view. For a bad number all three must be absent.
  EXPECT_EQ(CodesWritten() > 0 || ViewOpen("View_Wait") || ViewOpen("View_NewVerify"), GetParam().valid);
}

// In order: Persian digits, Arabic-Indic digits, ten digits, eleven digits starting with 08, and
// twelve digits.
INSTANTIATE_TEST_SUITE_P(Numbers, PhoneEntryTest,
                         ::testing::Values(PhoneCase{"۰۹۱۲۱۲۳۴۵۶۷", true}, PhoneCase{"٠٩١٢١٢٣٤٥٦٧", true},
                                           PhoneCase{"0912123456", false}, PhoneCase{"08121234567", false},
                                           PhoneCase{"091212345678", false}));

TEST_F(AuthTest, APasted2000CharacterNumberIsCutAndRefusedWithAHint) {
  OpenAuth();
  Tap("View_Register", "registerButton");
  Tap("View_PhoneNumber", "identifierInput");
  // 2 + 1998 = 2000 characters, all digits and starting with 09, so length is the one thing wrong
  // with it.
  Type("09" + std::string(1998, '1'));
  Frames(5);
  auto* field = Field("View_PhoneNumber", "identifierInput");
  EXPECT_EQ(field->GetText().size(), static_cast<size_t>(Tarkamon::View_PhoneNumber::kMaxTypedCharacters));
  EXPECT_FALSE(ButtonIn("View_PhoneNumber", "continueButton")->interactable);
  EXPECT_TRUE(In("View_PhoneNumber", "invalidHint")->ActiveInHierarchy());
  // Return is tried as well as the disabled button, since a key press does not go through the
  // button's tap.
  Key(engine::Key::Return);
  Frames(30);
  EXPECT_EQ(CodesWritten(), 0);
}

class BadNameTest : public AuthTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(BadNameTest, IsRefusedWithAClearMessageAndNothingIsSent) {
  OpenAuth();
  Tap("View_Register", "registerButton");
  EnterPhone(kPhone);
  ASSERT_TRUE(ViewOpen("View_NewVerify"));
  // The code is the right one, which leaves the name as the reason for a refusal.
  Field("View_NewVerify", "verificationCodeInput")->SetText(LastCode(kPhone));
  Field("View_NewVerify", "displayNameInput")->SetText(GetParam());
  Tap("View_NewVerify", "continueButton");
  Frames(30);
  ASSERT_TRUE(panel->IsShown());
  // 200 letters exceed 100 and expect the long-name text. Five spaces expect the empty-name text,
  // although the string itself is not empty.
  EXPECT_EQ(panel->Message(), GetParam().size() > 100 ? Tarkamon::View_NewVerify::kLongNameText
                                                      : Tarkamon::View_NewVerify::kEmptyNameText);
  EXPECT_EQ(DesignCount("SignUpFlow:RenameAndApproveCode:"), 0) << "no sign-in was attempted";
  EXPECT_TRUE(TarkamonClient::Token().empty());
  panel->PressButton();
  Frames(30);
  EXPECT_TRUE(ViewOpen("View_NewVerify"));
}

// Test names may hold only letters, digits and underscores, so the cases are named by index
// instead of by their text.
INSTANTIATE_TEST_SUITE_P(Names, BadNameTest, ::testing::Values(std::string("     "), std::string(200, 'a')),
                         [](const auto& info) { return info.index == 0 ? "OnlySpaces" : "TwoHundredLetters"; });

TEST_F(AuthTest, WithoutAnEmbeddedBackendNoCodeFileHintIsShown) {
  // SetUp has already named a code file, so it is cleared here before the scene loads.
  Tarkamon::auth::SetEmbeddedCodeFile("");
  OpenAuth();
  Tap("View_Register", "registerButton");
  EnterPhone(kPhone);
  ASSERT_TRUE(ViewOpen("View_NewVerify"));
  EXPECT_FALSE(In("View_NewVerify", "codeFileHint")->ActiveInHierarchy());
}

}  // namespace
}  // namespace auth_testing

namespace auth_testing {
namespace {

// Opened twice, as a sign-in does: the busy indicator must each time be drawn above every other view.
TEST_F(AuthTest, TheBusyIndicatorIsDrawnOnTopEachTimeItOpens) {
  OpenAuth();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Controller()->OpenView<Tarkamon::View_Wait>();
    Frames(20);
    engine::Node* wait = View("View_Wait");
    ASSERT_TRUE(wait->ActiveInHierarchy());
    engine::Node* canvas = wait->Parent();
    // Being the canvas's last child is what is taken as drawn on top. A view that was last in the
    // first round must be so again after closing and reopening.
    EXPECT_EQ(canvas->Children().back().get(), wait) << "under " << canvas->Name();
    Controller()->CloseView<Tarkamon::View_Wait>();
    Frames(2);
    EXPECT_FALSE(ViewOpen("View_Wait"));
  }
}

}  // namespace
}  // namespace auth_testing
