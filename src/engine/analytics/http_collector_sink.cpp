#include "engine/analytics/http_collector_sink.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <utility>

#include "engine/analytics/event_json.hpp"
#include "engine/log/log.hpp"

namespace engine::analytics {

namespace {

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::size_t Discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Scheme and host only: an address may carry credentials or a key in its user part, path or query.
std::string LoggableAddress(const std::string& url) {
  auto scheme = url.find("://");
  if (scheme == std::string::npos) return "(collector)";
  auto hostStart = scheme + 3;
  auto hostEnd = url.find_first_of("/?#", hostStart);
  std::string host = url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
  if (auto at = host.rfind('@'); at != std::string::npos) host = host.substr(at + 1);
  return url.substr(0, hostStart) + host;
}

}  // namespace

bool HttpCollectorSink::IsSupportedAddress(const std::string& url) {
  std::size_t scheme = StartsWith(url, "http://") ? 7 : StartsWith(url, "https://") ? 8 : 0;
  return scheme != 0 && url.size() > scheme && url[scheme] != '/';
}

HttpCollectorSink::HttpCollectorSink(std::string u) : HttpCollectorSink(std::move(u), HttpOptions{}) {}

HttpCollectorSink::HttpCollectorSink(std::string u, HttpOptions o)
    : QueuedSink(Options{"collector", o.capacity, o.batchSize, o.interval}), url(std::move(u)), httpOptions(o) {
  GlobalInit();
  Start();
}

HttpCollectorSink::~HttpCollectorSink() { Stop(); }

bool HttpCollectorSink::Post(const std::string& body, std::string& error) {
  CURL* curl = curl_easy_init();
  if (!curl) {
    error = "cannot create a request";
    return false;
  }
  char errorText[CURL_ERROR_SIZE] = {};
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(httpOptions.timeout.count()));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(httpOptions.connectTimeout.count()));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

  CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);

  if (code != CURLE_OK) {
    error = errorText[0] ? errorText : curl_easy_strerror(code);
    return false;
  }
  if (status < 200 || status >= 300) {
    error = fmt::format("status {}", status);
    return false;
  }
  return true;
}

std::size_t HttpCollectorSink::Deliver(const std::vector<Event>& batch) {
  std::size_t delivered = 0;
  while (delivered < batch.size()) {
    std::size_t n = std::min(httpOptions.batchSize, batch.size() - delivered);
    std::vector<Event> chunk(batch.begin() + static_cast<std::ptrdiff_t>(delivered),
                             batch.begin() + static_cast<std::ptrdiff_t>(delivered + n));
    std::string error;
    if (!Post(ToJsonArray(chunk), error)) {
      if (!failing) {
        failing = true;
        log::Warning("[Analytics] collector {} did not take events ({}); they are kept and sent again later",
                     LoggableAddress(url), error);
      }
      return delivered;
    }
    if (failing) {
      failing = false;
      log::Info("[Analytics] collector {} takes events again", LoggableAddress(url));
    }
    delivered += n;
  }
  return delivered;
}

}  // namespace engine::analytics
