// The empty marker of interface elements that stop the map camera's input for presses that begin over them (or over
// one of their descendants).
#pragma once

#include "engine/core/component.hpp"

namespace Tarkamon {

class BlockingUI : public engine::Component {};

}  // namespace Tarkamon
