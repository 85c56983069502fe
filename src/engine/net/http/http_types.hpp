// The HTTP platform client's request and result. A result always arrives: a transfer that got no response
// (no connection, time-out, dropped connection, body over the size limit) reports StatusCode 0, an empty body and
// the transport's error text.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace engine::http {

enum class Method { Get, Post };

struct Request {
  Method Verb = Method::Get;
  std::string Url;  // "http://" or "https://" only
  // Sent in this order. Names and values must not hold CR, LF or NUL (that would forge extra header lines).
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string Body;           // POST only; sent as given
  double TimeoutSeconds = 0;  // limit of the whole transfer, connect included; 0 = none
};

struct Response {
  long StatusCode = 0;  // 0 when no response arrived
  std::string Body;
  // The transport's error text (curl's), or the status line ("HTTP/1.1 503 Service Unavailable") for a response
  // with a status of 400 or more; empty for a success.
  std::string Error;
  bool TransportFailed = false;  // no complete response arrived

  // Completed without a transport error and with a status below 400.
  bool Succeeded() const { return !TransportFailed && StatusCode < 400; }
};

// A request that cannot even be sent: an invalid or non-HTTP URL, or a header that would break the request.
class InvalidRequest : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine::http
