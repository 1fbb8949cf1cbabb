/*
 * Closes the handle a UniqueHandle holds; returns true when it held none or the close succeeded.
 */
#include "platform/handle.h"
#include "platform/windows/native_windows.h"

namespace quernel::platform {

bool UniqueHandle::Reset() {
  if (value_ == kNone) return true;
  const BOOL closed = CloseHandle(reinterpret_cast<HANDLE>(value_));
  // Emptied even when closing fails, so the same value is never closed twice.
  value_ = kNone;
  return closed != 0;
}

}  // namespace quernel::platform
