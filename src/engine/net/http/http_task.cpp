#include "engine/net/http/http_task.hpp"

#include "engine/async/task_completion_source.hpp"

namespace engine::http {

Task<Response> SendAsync(Request request, Client* client) {
  TaskCompletionSource<Response> done;
  (client ? *client : Client::Default()).Send(std::move(request), [done](Response r) mutable {
    done.TrySetResult(std::move(r));
  });
  co_return co_await done.Task();
}

}  // namespace engine::http
