// The single instances that live for the whole run, made once before the first scene and kept across every scene
// change: the socket connection, the match session, the reachability monitor, sound, floating texts, the error
// panel, the number counter and the rarity frames. Also installs the game's feedback made of these managers (sound,
// vibration, floating texts) for the rest of the run, and gives every "Menu" scene its matchmaking listener (it
// lives with that scene and loads the match scene). A run without network (a replay of a recording) gets neither the
// socket connection nor the reachability monitor: nothing pings, connects or reconnects.
#pragma once

namespace engine {
class Engine;
}

namespace Tarkamon::app {

void CreatePersistentServices(engine::Engine& engine, bool network = true);

}  // namespace Tarkamon::app
