// One HTTP request and its answer as the service's handlers see them: plain values, no network library.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarkamon::server::http {

struct Request {
  std::string Method;                                        // "GET", "POST", ...
  std::string Path;                                          // the target without its query
  std::string Query;                                         // after "?", without it; empty when none
  std::vector<std::pair<std::string, std::string>> Headers;  // names in lower case, in the order received
  std::string Body;
  std::string RemoteAddress;  // the peer's IP address

  // The first header of that name (lower case); empty when absent.
  std::string_view Header(std::string_view lowerName) const {
    for (const auto& [name, value] : Headers)
      if (name == lowerName) return value;
    return {};
  }
  bool HasHeader(std::string_view lowerName) const {
    for (const auto& [name, value] : Headers)
      if (name == lowerName) return true;
    return false;
  }
};

struct Response {
  int Status = 200;
  std::string ContentType = "application/json; charset=utf-8";
  std::string Body;
  std::vector<std::pair<std::string, std::string>> Headers;  // extra header fields ("Allow")
};

}  // namespace tarkamon::server::http
