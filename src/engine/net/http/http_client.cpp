#include "engine/net/http/http_client.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/core/main_thread.hpp"

namespace engine::http {
namespace {

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsTokenChar(char c) {
  // RFC 9110 token characters: a header name with anything else would not be one header.
  static constexpr std::string_view kSpecial = "!#$%&'*+-.^_`|~";
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         kSpecial.find(c) != std::string_view::npos;
}

void CheckRequest(const Request& request) {
  if (request.Url.find('\0') != std::string::npos) throw InvalidRequest("Invalid URL: it holds a NUL byte");
  CURLU* u = curl_url();
  if (!u) throw InvalidRequest("Invalid URL: out of memory");
  CURLUcode rc = curl_url_set(u, CURLUPART_URL, request.Url.c_str(), 0);
  if (rc != CURLUE_OK) {
    curl_url_cleanup(u);
    throw InvalidRequest(std::string("Invalid URL '") + request.Url + "': " + curl_url_strerror(rc));
  }
  char* scheme = nullptr;
  std::string s;
  if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && scheme) s = scheme;
  curl_free(scheme);
  curl_url_cleanup(u);
  if (s != "http" && s != "https") throw InvalidRequest("Invalid URL '" + request.Url + "': only http and https");
  for (const auto& [name, value] : request.Headers) {
    if (name.empty() || !std::all_of(name.begin(), name.end(), IsTokenChar))
      throw InvalidRequest("Invalid header name '" + name + "'");
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
      throw InvalidRequest("Invalid value of header '" + name + "': it holds a line break or NUL");
  }
  if (!(request.TimeoutSeconds >= 0)) throw InvalidRequest("Invalid time-out");
}

struct Transfer {
  Request request;
  Client::Completion completion;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;
  std::string statusLine;
  std::size_t maxBytes = 0;
  bool tooLarge = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
  }
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  if (t->body.size() + n > t->maxBytes) {
    t->tooLarge = true;
    return 0;  // ends the transfer with CURLE_WRITE_ERROR
  }
  t->body.append(data, n);
  return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  std::string_view line(data, n);
  // Every response (also an interim "100 Continue") starts with its status line; the last one is the answer's.
  if (line.starts_with("HTTP/")) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.remove_suffix(1);
    t->statusLine.assign(line);
  }
  return n;
}

}  // namespace

struct Client::Impl {
  ClientOptions options;
  CURLM* multi = nullptr;
  std::mutex mutex;
  std::deque<std::unique_ptr<Transfer>> pending;
  bool stopping = false;
  std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;
  std::thread worker;

  void Run();
  void Start(std::unique_ptr<Transfer> t);
  bool Configure(Transfer& t);
  void Finish(CURL* easy, CURLcode result);
  static void Deliver(Transfer& t, Response response);
};

bool Client::Impl::Configure(Transfer& t) {
  CURL* e = t.easy;
  const Request& r = t.request;
  bool ok = true;
  auto set = [&](CURLcode c) { ok = ok && c == CURLE_OK; };
  set(curl_easy_setopt(e, CURLOPT_URL, r.Url.c_str()));
  set(curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https"));
  set(curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L));
  set(curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
  set(curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer));
  // An empty proxy string turns off the http_proxy/https_proxy/all_proxy environment variables.
  set(curl_easy_setopt(e, CURLOPT_PROXY, options.Proxy.c_str()));
  set(curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L));
  set(curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L));
  if (!options.CaBundle.empty()) set(curl_easy_setopt(e, CURLOPT_CAINFO, options.CaBundle.c_str()));
  if (r.TimeoutSeconds > 0) {
    long ms = static_cast<long>(r.TimeoutSeconds * 1000.0 + 0.5);
    set(curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, std::max(ms, 1L)));
  }
  set(curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.MaxResponseBytes)));
  set(curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody));
  set(curl_easy_setopt(e, CURLOPT_WRITEDATA, &t));
  set(curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader));
  set(curl_easy_setopt(e, CURLOPT_HEADERDATA, &t));
  set(curl_easy_setopt(e, CURLOPT_PRIVATE, &t));
  set(curl_easy_setopt(e, CURLOPT_USERAGENT, "tarkamon/0.2"));
  if (r.Verb == Method::Post) {
    set(curl_easy_setopt(e, CURLOPT_POST, 1L));
    set(curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.Body.size())));
    set(curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.Body.data()));
    // No "Expect: 100-continue" round trip for larger bodies.
    t.headers = curl_slist_append(t.headers, "Expect:");
  } else {
    set(curl_easy_setopt(e, CURLOPT_HTTPGET, 1L));
  }
  for (const auto& [name, value] : r.Headers) {
    // "Name;" is curl's spelling of a header with an empty value ("Name:" would remove the header).
    std::string line = value.empty() ? name + ";" : name + ": " + value;
    curl_slist* next = curl_slist_append(t.headers, line.c_str());
    if (!next) return false;
    t.headers = next;
  }
  if (t.headers) set(curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers));
  return ok;
}

void Client::Impl::Deliver(Transfer& t, Response response) {
  main_thread::Post([completion = std::move(t.completion), response = std::move(response)]() mutable {
    if (completion) completion(std::move(response));
  });
}

void Client::Impl::Start(std::unique_ptr<Transfer> t) {
  t->easy = curl_easy_init();
  if (!t->easy || !Configure(*t) || curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
    Response failed;
    failed.TransportFailed = true;
    failed.Error = "The request could not be set up";
    Deliver(*t, std::move(failed));
    return;
  }
  CURL* key = t->easy;
  active.emplace(key, std::move(t));
}

void Client::Impl::Finish(CURL* easy, CURLcode result) {
  auto it = active.find(easy);
  if (it == active.end()) return;
  std::unique_ptr<Transfer> t = std::move(it->second);
  active.erase(it);
  curl_multi_remove_handle(multi, easy);

  Response response;
  if (result == CURLE_OK) {
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    response.StatusCode = status;
    response.Body = std::move(t->body);
    if (status >= 400) response.Error = t->statusLine.empty() ? "HTTP " + std::to_string(status) : t->statusLine;
  } else {
    response.TransportFailed = true;
    if (t->tooLarge || result == CURLE_FILESIZE_EXCEEDED)
      response.Error = "Response body exceeds " + std::to_string(options.MaxResponseBytes) + " bytes";
    else if (t->errorBuffer[0] != '\0')
      response.Error = t->errorBuffer;
    else
      response.Error = curl_easy_strerror(result);
  }
  Deliver(*t, std::move(response));
}

void Client::Impl::Run() {
  for (;;) {
    std::deque<std::unique_ptr<Transfer>> batch;
    {
      std::lock_guard lock(mutex);
      if (stopping) break;
      batch.swap(pending);
    }
    for (auto& t : batch) Start(std::move(t));

    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* m = curl_multi_info_read(multi, &queued))
      if (m->msg == CURLMSG_DONE) Finish(m->easy_handle, m->data.result);

    // Woken early by curl_multi_wakeup when a request arrives or the client stops.
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  for (auto& [easy, t] : active) curl_multi_remove_handle(multi, easy);
  active.clear();
}

Client::Client(ClientOptions options) : impl(std::make_unique<Impl>()) {
  GlobalInit();
  impl->options = std::move(options);
  impl->multi = curl_multi_init();
  if (!impl->multi) throw std::runtime_error("HTTP client: curl_multi_init failed");
  impl->worker = std::thread([this] { impl->Run(); });
}

Client::~Client() {
  {
    std::lock_guard lock(impl->mutex);
    impl->stopping = true;
  }
  curl_multi_wakeup(impl->multi);
  impl->worker.join();
  impl->pending.clear();
  curl_multi_cleanup(impl->multi);
}

void Client::Send(Request request, Completion completion) {
  CheckRequest(request);
  auto t = std::make_unique<Transfer>();
  t->request = std::move(request);
  t->completion = std::move(completion);
  t->maxBytes = impl->options.MaxResponseBytes;
  {
    std::lock_guard lock(impl->mutex);
    if (impl->stopping) return;
    impl->pending.push_back(std::move(t));
  }
  curl_multi_wakeup(impl->multi);
}

Client& Client::Default() {
  static Client client;
  return client;
}

}  // namespace engine::http
