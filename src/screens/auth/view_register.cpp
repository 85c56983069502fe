/*
 * Wires the buttons of the first sign-in view and runs the guest registration. The guest button
 * spawns RegisterGuest, which hands its token to TarkamonClient and then asks for the next scene.
 */
#include "screens/auth/view_register.hpp"

#include <exception>

#include "engine/core/engine.hpp"
#include "engine/device/device_id.hpp"
#include "engine/device/url_opener.hpp"
#include "engine/log/log.hpp"
#include "engine/store/config.hpp"
#include "engine/ui/button.hpp"
#include "net/rest/api/auth_event_api.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "screens/auth/view_phone_number.hpp"
#include "services/flow/scene_change.hpp"
#include "services/flow/scene_flow.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon {

void View_Register::Initialize() {
  UiView::Initialize();
  if (registerButton)
    registerButton->onClick.AddListener([] {
      if (auto* controller = UiController::Instance()) controller->OpenView<View_PhoneNumber>();
    });
  if (guestButton)
    guestButton->onClick.AddListener([this] {
      // RegisterGuest raises the flag before its first wait, so a second tap during the request
      // starts nothing.
      if (!registering) engine::Spawn(RegisterGuest(), "View_Register::RegisterGuest");
    });
  if (callSupportButton)
    callSupportButton->onClick.AddListener([] { engine::device::OpenURL(engine::config::GetOr("faq_url", "")); });
}

engine::Task<void> View_Register::RegisterGuest() {
  const auto life = alive;
  registering = true;
  const std::string deviceId = engine::device::UniqueIdentifier();
  engine::log::Info("[Auth] Registering this device as a guest: {}", deviceId);
  try {
    engine::Task<std::string> asking = AuthEventAPI::RegisterAsGuest(deviceId);
    std::string token = co_await asking;
    TarkamonClient::SetToken(std::move(token));
  } catch (const std::exception& e) {
    engine::log::Error("[Auth] Guest registration failed: {}", e.what());
  }
  // The view may be gone after the wait, so the member is written only while the copied flag is
  // true. The scene change uses no member and runs either way.
  if (*life) registering = false;
  flow::GoAsync(flow::AfterSignIn(), true);
}

}  // namespace Tarkamon
