#include "net/rest/core/error_code_manager.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/log/log.hpp"
#include "net/rest/core/api_exception.hpp"

namespace {

using Tarkamon::ApiError;
using Tarkamon::ApiException;
using Tarkamon::ErrorCodeManager;

TEST(ErrorCodeManager, TableHoldsEveryCodeInOrderWithItsExactText) {
  const std::vector<std::pair<std::int32_t, std::string>> expected = {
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
  EXPECT_EQ(ErrorCodeManager::Messages(), expected);
  engine::log::CaptureSink capture;
  for (const auto& [code, text] : expected) EXPECT_EQ(ErrorCodeManager::GetMessage(code), text) << code;
  EXPECT_TRUE(capture.Messages(engine::log::Level::Warning).empty());
}

TEST(ErrorCodeManager, UnexpectedMessageHoldsOneZeroWidthNonJoinerBetweenItsSecondAndThirdWords) {
  std::string m = ErrorCodeManager::GetMessage(-1);
  const std::string zwnj = "\xE2\x80\x8C";
  size_t at = m.find(zwnj);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(m.find(zwnj, at + 1), std::string::npos);
  EXPECT_EQ(m.substr(0, at), "خطای غیرمنتظره");
  EXPECT_EQ(m.substr(at + zwnj.size(), 5), "ای ");  // two letters of two bytes each, then the space
}

TEST(ErrorCodeManager, UnknownCodeWarnsAndGivesTheUnexpectedMessage) {
  engine::log::CaptureSink capture;
  EXPECT_EQ(ErrorCodeManager::GetMessage(9999), ErrorCodeManager::GetMessage(-1));
  EXPECT_EQ(capture.Messages(engine::log::Level::Warning),
            std::vector<std::string>{"No message found for error code: 9999. Returning generic message."});
}

TEST(ErrorCodeManager, CodeOfFollowsTheOneDerivationRule) {
  struct Case {
    const char* name;
    std::exception_ptr error;
    std::int32_t code;
  };
  std::vector<Case> cases = {
      {"structured error", std::make_exception_ptr(ApiException(ApiError{3003, "true"}, "Error [400]: x", 400)), 3003},
      {"structured error with code 0", std::make_exception_ptr(ApiException(ApiError{0, ""}, "Error [500]: x", 500)),
       0},
      {"no structured error", std::make_exception_ptr(ApiException(std::nullopt, "Error [0]: timeout", 0)), -2},
      {"no structured error, HTTP 401", std::make_exception_ptr(ApiException(std::nullopt, "Error [401]: x", 401)), -2},
      {"plain exception", std::make_exception_ptr(std::runtime_error("Failed to parse success response: x")), -1},
      {"non-standard exception", std::make_exception_ptr(42), -1},
      {"no exception", nullptr, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorCodeManager::CodeOf(c.error), c.code) << c.name;

  EXPECT_EQ(ErrorCodeManager::MessageFor(ApiException(std::nullopt, "Error [0]: x", 0)),
            ErrorCodeManager::GetMessage(-2));
  EXPECT_EQ(ErrorCodeManager::MessageFor(std::logic_error("x")), ErrorCodeManager::GetMessage(-1));
}

TEST(ApiException, MessageIsTheFallbackMessage) {
  ApiException e(ApiError{500, "boom"}, "Error [503]: HTTP/1.1 503 Service Unavailable", 503);
  EXPECT_STREQ(e.what(), "Error [503]: HTTP/1.1 503 Service Unavailable");
  EXPECT_EQ(e.HttpStatusCode, 503);
  ASSERT_TRUE(e.Error);
  EXPECT_EQ(e.Error->Message, "boom");
}

}  // namespace
