#include <unistd.h>

#include "platform/handle.h"
#include "platform/posix/native_posix.h"

namespace quernel::platform {

bool UniqueHandle::Reset() {
  if (value_ == kNone) return true;
  // Not retried on EINTR: Linux has released the descriptor already, and a second close could
  // close one another thread just opened.
  const int r = ::close(static_cast<int>(value_));
  value_ = kNone;
  return r == 0 || errno == EINTR;
}

}  // namespace quernel::platform
