// The "Auth" scene: phone-number and guest sign-in, and the conversion of a guest account. Its views, in the view
// stack: View_Register (the first view; View_PhoneNumber instead while a guest is converting), View_PhoneNumber,
// View_Verify, View_NewVerify, and View_Wait as a pop-up over them.
#pragma once

namespace engine {
class Engine;
}

namespace Tarkamon::auth {

void RegisterAuthScene(engine::Engine& engine);

}  // namespace Tarkamon::auth
