#include "server/api/routes.hpp"

namespace tarkamon::server::api {

const std::string& FaqPage() {
  static const std::string page = R"html(<!DOCTYPE html>
<html lang="fa" dir="rtl">
<head>
  <meta charset="utf-8">
  <meta name="viewport" content="width=device-width, initial-scale=1">
  <title>پرسش‌های پرتکرار</title>
  <style>
    body { font-family: "Noto Naskh Arabic", "Noto Sans Arabic", Tahoma, sans-serif; margin: 0 auto; max-width: 40em;
           padding: 1em; line-height: 1.8; background: #f7f3ea; color: #222; }
    h1 { font-size: 1.5em; }
    h2 { font-size: 1.1em; margin-bottom: 0.2em; }
    section { border-bottom: 1px solid #ddd; padding-bottom: 0.6em; }
  </style>
</head>
<body>
  <h1>پرسش‌های پرتکرار</h1>
  <section>
    <h2>بازی چطور انجام می‌شود؟</h2>
    <p>دو بازیکن روی نقشه‌ای از خانه‌های شش‌ضلعی بازی می‌کنند. در نوبت خود یکی از خانه‌های در دسترس را باز کنید و به پرسش آن پاسخ دهید. پاسخ درست، خانه و طلای روی آن را برای شما می‌گیرد.</p>
  </section>
  <section>
    <h2>طلا و فیروزه به چه کاری می‌آیند؟</h2>
    <p>با طلا و فیروزه می‌توانید از فروشگاه پرچم، پایه پرچم، قلعه و اموجک بخرید. در مسابقه هم می‌توانید با طلای مسابقه راهنما بگیرید یا گزینه‌های نادرست را حذف کنید.</p>
  </section>
  <section>
    <h2>حساب مهمان چیست؟</h2>
    <p>اگر بدون شماره تلفن وارد شوید، برای همین دستگاه یک حساب مهمان ساخته می‌شود. هر زمان شماره تلفن خود را ثبت کنید، همین حساب با همه داشته‌ها و پیشرفتش به حساب دائمی تبدیل می‌شود.</p>
  </section>
  <section>
    <h2>کد تایید به دستم نرسید. چه کنم؟</h2>
    <p>هر کد تایید تا دو دقیقه معتبر است. پس از پایان این زمان می‌توانید دوباره کد بخواهید.</p>
  </section>
  <section>
    <h2>چطور پرسش نادرست را گزارش کنم؟</h2>
    <p>در صفحه پرسش، دکمه گزارش را بزنید تا پرسش برای بررسی فرستاده شود.</p>
  </section>
  <section>
    <h2>جایزه‌های پایان مسابقه کجا می‌روند؟</h2>
    <p>طلا، فیروزه و آیتم‌های هر جعبه جایزه همان لحظه به حساب شما افزوده می‌شوند و جعبه‌ها بار بعد که به منوی اصلی بیایید باز می‌شوند.</p>
  </section>
</body>
</html>
)html";
  return page;
}

}  // namespace tarkamon::server::api
