// The processes a test's programs leave: the numbers `programme_test famille` and `lache` write,
// and whether a process has ended.
#ifndef QUERNEL_TESTS_SUPPORT_PROCESSUS_H_
#define QUERNEL_TESTS_SUPPORT_PROCESSUS_H_

#include <string>
#include <vector>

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

}  // namespace quernel::test

#endif  // QUERNEL_TESTS_SUPPORT_PROCESSUS_H_
