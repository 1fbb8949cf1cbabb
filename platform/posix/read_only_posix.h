// The read-only attribute on POSIX, shared by the POSIX sources.
#ifndef QUERNEL_PLATFORM_POSIX_READ_ONLY_POSIX_H_
#define QUERNEL_PLATFORM_POSIX_READ_ONLY_POSIX_H_

#include <sys/stat.h>

namespace quernel::platform {

// Read-only is the owner-write bit clear. It is checked by hand because root may write and
// delete whatever the bits say. A link's own bits mean nothing: a link is never read-only.
inline bool IsReadOnly(const struct stat& st) {
  return !S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
}

}  // namespace quernel::platform

#endif  // QUERNEL_PLATFORM_POSIX_READ_ONLY_POSIX_H_
