#include "net/rest/core/error_code_manager.hpp"

#include <exception>

#include "engine/log/log.hpp"
#include "net/rest/core/api_exception.hpp"

namespace Tarkamon {

const std::vector<std::pair<std::int32_t, std::string>>& ErrorCodeManager::Messages() {
  // The U+200C in the message of -1 keeps "غیرمنتظره" and "ای" apart without a space, as Persian spells it.
  static const std::vector<std::pair<std::int32_t, std::string>> _errorMessages = {
      {-1, "خطای غیرمنتظره\u200Cای رخ داد. لطفا دوباره تلاش کنید"},
      {-2, "امکان اتصال به سرور وجود ندارد. لطفا اتصال اینترنت خود را بررسی کنید"},
      {401, "احراز هویت ناموفق بود. لطفا دوباره وارد شوید"},
      {404, "منبع درخواستی یافت نشد"},
      {429, "تعداد درخواست بیش از حد مجاز"},
      {500, "مشکلی در سرور به وجود آمده است. لطفا بعدا دوباره تلاش کنید"},
      {1001, "این نام نمایشی قبلا ثبت شده است"},
      {2001, "اطلاعات وارد شده معتبر نیست"},
      {2002, "نام نمایشی انتخاب شده مجاز نیست"},
      {3001, "کد تایید وارد شده نامعتبر است"},
      {3002, "کد تایید منقضی شده است"},
      {3003, "کد قبلا ارسال شده است"},
      {-3, "لطفا بازی رو بروز رسانی کنید"},
  };
  return _errorMessages;
}

std::string ErrorCodeManager::GetMessage(std::int32_t code) {
  const auto& messages = Messages();
  for (const auto& [c, message] : messages)
    if (c == code) return message;
  engine::log::Warning("No message found for error code: {0}. Returning generic message.", code);
  return messages.front().second;
}

std::int32_t ErrorCodeManager::CodeOf(const std::exception& e) {
  if (const auto* api = dynamic_cast<const ApiException*>(&e)) return api->Error ? api->Error->Code : kNoConnection;
  return kUnexpected;
}

std::int32_t ErrorCodeManager::CodeOf(std::exception_ptr e) {
  if (!e) return kUnexpected;
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return CodeOf(ex);
  } catch (...) {
    return kUnexpected;
  }
}

std::string ErrorCodeManager::MessageFor(const std::exception& e) { return GetMessage(CodeOf(e)); }

}  // namespace Tarkamon
