#include "net/rest/api/report_api.hpp"

#include "net/rest/api/token_headers.hpp"
#include "net/rest/core/web_request_base.hpp"

namespace Tarkamon {

engine::Task<bool> ReportAPI::Report(ReportType type, std::string data) {
  co_return co_await WebRequestBase::PostAsync<bool>("/report", "ok", Tarkamon::Report::Make(type, std::move(data)),
                                                     TokenHeaders());
}

}  // namespace Tarkamon
