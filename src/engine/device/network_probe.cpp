#include "engine/device/network_probe.hpp"

#include <ifaddrs.h>
#include <net/if.h>

#include "engine/time/clock.hpp"

namespace engine::device {

bool QueryNetworkInterfaces() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
    const unsigned flags = a->ifa_flags;
    found = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return found;
}

bool AnyNetworkAvailable() {
  static bool known = false;
  static bool answer = false;
  static double askedAt = 0;
  const double now = engine::Clock().Now();
  if (!known || now - askedAt >= kNetworkProbeRefreshSeconds || now < askedAt) {
    answer = QueryNetworkInterfaces();
    askedAt = now;
    known = true;
  }
  return answer;
}

}  // namespace engine::device
