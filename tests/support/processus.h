// The processes a test's programs leave: the numbers `programme_test famille` and `lache` write,
// and whether a process has ended.
#ifndef QUERNEL_TESTS_SUPPORT_PROCESSUS_H_
#define QUERNEL_TESTS_SUPPORT_PROCESSUS_H_

#include <functional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/types.h>
#endif

namespace quernel::test {

// The two numbers (the program's, its grandchild's) that `programme_test famille FILE` writes,
// once FILE holds them; empty when it does not after `seconds`.
std::vector<long> WaitForProgramIds(const std::string& file, int seconds);

// True once the process `id` has ended, waiting for it at most `seconds`. A process that ended
// but whose status its parent has not taken yet has ended: orphans go to the system's first
// process, which in some containers never takes it.
bool EndedWithin(long id, int seconds);

// Ends the process `id` for good, if it still runs: what a failed test leaves is cleared.
void EndForGood(long id);

#ifndef _WIN32
// Runs `work` in a child process, which tells the parent when it reached the point to be killed
// at (`ready`), then waits there for ever; the parent kills it with SIGKILL, as a power cut or
// the system's out-of-memory killer would end it. The child runs nothing of the test after
// `work`.
class KilledChild {
 public:
  explicit KilledChild(const std::function<void(const std::function<void()>& ready)>& work);
  ~KilledChild() { Kill(); }
  KilledChild(const KilledChild&) = delete;
  KilledChild& operator=(const KilledChild&) = delete;
  // True once the child reached its point; false when it ended without reaching it.
  bool reached() const { return reached_; }
  void Kill();

 private:
  pid_t pid_ = -1;
  bool reached_ = false;
};
#endif

}  // namespace quernel::test

#endif  // QUERNEL_TESTS_SUPPORT_PROCESSUS_H_
