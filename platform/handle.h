// Ownership of the system's handles.
#ifndef QUERNEL_PLATFORM_HANDLE_H_
#define QUERNEL_PLATFORM_HANDLE_H_

#include <cstdint>
#include <utility>

namespace quernel::platform {

// Owns one handle of the system (a descriptor on POSIX, a HANDLE on Windows) and closes it once.
// The value itself is reachable from the platform sources only, through their NativeAccess.
class UniqueHandle {
 public:
  UniqueHandle() = default;
  ~UniqueHandle() { (void)Reset(); }  // a close error cannot be reported from a destructor
  UniqueHandle(UniqueHandle&& other) noexcept : value_(std::exchange(other.value_, kNone)) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) {
      (void)Reset();  // the handle given up was only read from, or its error is reported elsewhere
      value_ = std::exchange(other.value_, kNone);
    }
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  bool valid() const { return value_ != kNone; }
  // Closes the handle now. False when the close itself failed: for a file written through it, a
  // late write error shows there.
  [[nodiscard]] bool Reset();

 private:
  friend struct NativeAccess;
  static constexpr std::intptr_t kNone = -1;
  std::intptr_t value_ = kNone;
};

}  // namespace quernel::platform

#endif  // QUERNEL_PLATFORM_HANDLE_H_
