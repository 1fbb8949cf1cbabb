// The current time and its local calendar form.
#ifndef QUERNEL_PLATFORM_CLOCK_H_
#define QUERNEL_PLATFORM_CLOCK_H_

#include <cstdint>

namespace quernel::platform {

struct LocalDateTime {
  int year = 0;    // e.g. 2010
  int month = 0;   // 1..12
  int day = 0;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
  int second = 0;  // 0..59 (60 on a leap second)
};

// Seconds since 1970-01-01 00:00:00 UTC.
std::int64_t NowSeconds();

// The local calendar date and time of an instant, with the system's time-zone rules.
LocalDateTime ToLocal(std::int64_t secondsSinceEpoch);

}  // namespace quernel::platform

#endif  // QUERNEL_PLATFORM_CLOCK_H_
