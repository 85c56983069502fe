// The HTTP client as an awaitable: co_await engine::http::SendAsync(request) resumes on the main loop with the
// response. A request that cannot be sent fails the task with InvalidRequest. Destroying the task forgets the
// request (it still runs to its end on the worker; the result is dropped).
#pragma once

#include "engine/async/task.hpp"
#include "engine/net/http/http_client.hpp"

namespace engine::http {

// client: nullptr for Client::Default().
Task<Response> SendAsync(Request request, Client* client = nullptr);

}  // namespace engine::http
