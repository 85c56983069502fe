// The device's answer to "is any network available?": on Linux, some interface other than loopback is up and
// running. It says nothing about whether a server answers; the reachability monitor pings for that.
//
// Listing the interfaces costs tens of microseconds and the monitor asks every frame, so the answer is kept for
// kNetworkProbeRefreshSeconds of the engine clock, as a phone's reachability flag is a cached value too.
// Main thread only.
#pragma once

namespace engine::device {

inline constexpr double kNetworkProbeRefreshSeconds = 0.5;

bool AnyNetworkAvailable();
// Asks the system now, bypassing the kept answer.
bool QueryNetworkInterfaces();

}  // namespace engine::device
