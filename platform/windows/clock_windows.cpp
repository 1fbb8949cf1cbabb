#include "platform/clock.h"
#include "platform/windows/native_windows.h"

namespace quernel::platform {

std::int64_t NowSeconds() {
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;
  FileTimeToSeconds(now, seconds, nanoseconds);
  return seconds;
}

LocalDateTime ToLocal(std::int64_t secondsSinceEpoch) {
  LocalDateTime r;
  const FILETIME utcTime = SecondsToFileTime(secondsSinceEpoch, 0);
  SYSTEMTIME utc;
  SYSTEMTIME local;
  if (!FileTimeToSystemTime(&utcTime, &utc)) return r;
  // The system's own zone, its summer-time rule applied to the date's year; the C runtime's
  // localtime would read TZ in a syntax of its own instead.
  if (!SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) return r;
  r.year = local.wYear;
  r.month = local.wMonth;
  r.day = local.wDay;
  r.hour = local.wHour;
  r.minute = local.wMinute;
  r.second = local.wSecond;
  return r;
}

}  // namespace quernel::platform
