// The "Auth" scene: phone-number and guest sign-in, and the conversion of a guest account.
#pragma once

namespace engine {
class Engine;
}

namespace Tarkamon::auth {

void RegisterAuthScene(engine::Engine& engine);

}  // namespace Tarkamon::auth
