#include "platform/clock.h"

#include <time.h>

namespace quernel::platform {

std::int64_t NowSeconds() {
  struct timespec ts;
  ::clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<std::int64_t>(ts.tv_sec);
}

LocalDateTime ToLocal(std::int64_t secondsSinceEpoch) {
  const time_t t = static_cast<time_t>(secondsSinceEpoch);
  struct tm tm {};
  LocalDateTime r;
  // localtime_r need not read TZ itself; tzset makes a changed TZ count.
  ::tzset();
  if (::localtime_r(&t, &tm) == nullptr) return r;
  r.year = tm.tm_year + 1900;
  r.month = tm.tm_mon + 1;
  r.day = tm.tm_mday;
  r.hour = tm.tm_hour;
  r.minute = tm.tm_min;
  r.second = tm.tm_sec;
  return r;
}

}  // namespace quernel::platform
