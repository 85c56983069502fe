// Plays a recording back into the match scene in place of the socket: it signs in the recorded player in memory,
// makes the recorded opponent the matched player, then hands each recorded inbound text to the match dispatcher
// when its time has come on the frame clock (the engine's unscaled time, virtual in tests), Speed times faster
// than recorded. It never sends and nothing here touches the socket: each outbound line is raised to OnOutbound at
// its time instead, so the scene can show what the player's taps showed (the question they opened, the option
// they chose). The same recording fed twice at the same frame times gives the same dispatcher calls, frame for
// frame.
//
// Add it beside the match scene's Game. Play may be called before or after it starts; feeding begins once the
// players are in place. Finished() holds once every message was handed over; a recording read with a fault plays
// up to its fault, then Finished() holds with Fault() set.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "game/record/recording_format.hpp"

namespace Tarkamon {

  class ReplayLink : public engine::Component {
   public:
    void Play(record::Recording recording, double speed = 1);

    bool Ready() const { return ready; }  // the players are in place and feeding has begun
    bool Finished() const { return ready && next >= recording.Messages.size(); }
    const std::optional<record::RecordingFault>& Fault() const { return recording.Fault; }
    std::size_t MessagesFed() const { return fed; }
    // The recording's time of the last message (seconds), for how long a whole playback lasts.
    double Duration() const { return recording.Messages.empty() ? 0 : recording.Messages.back().Time; }
    double Speed() const { return speed; }

    // An outbound text of the recording, at its time (never sent anywhere).
    engine::Event<ReplayLink, const std::string&> OnOutbound;

   protected:
    void Start() override;
    void Update() override;

   private:
    record::Recording recording;
    double speed = 1;
    bool given = false, ready = false;
    double startTime = 0;
    std::size_t next = 0, fed = 0;
  };

}  // namespace Tarkamon
