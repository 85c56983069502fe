// The device's unique identifier: a random version-4 UUID made on first use and kept in the stored settings under
// "device_unique_id", so it stays the same across runs until the settings are wiped.
#pragma once

#include <string>

namespace engine::device {

inline constexpr const char* kDeviceIdKey = "device_unique_id";

std::string UniqueIdentifier();
// A fresh random UUID ("xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx", lower-case hex).
std::string NewUuid();

}  // namespace engine::device
