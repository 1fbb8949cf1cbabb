/*
 * Test helpers that watch and end processes by id. Ended decides whether a process is gone or only
 * a zombie. EndedWithin and WaitForProgramIds poll it or a file every 20 ms until a deadline, and
 * EndForGood kills outright. On POSIX, KilledChild forks a child that runs a given work, tells the
 * parent over a pipe when it reaches a chosen point, and waits there until Kill ends and reaps it.
 */
#include "tests/support/processus.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#endif

#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <thread>

#include "tests/support/temp_dir.h"

namespace quernel::test {

namespace {

using Clock = std::chrono::steady_clock;

bool Ended(long id) {
#ifdef _WIN32
  const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
  // A process that cannot be opened is counted as ended.
  if (process == nullptr) return true;
  const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  CloseHandle(process);
  return ended;
#else
  // Signal 0 only tests existence; ESRCH means gone, while other errors such as EPERM count as
  // still running.
  if (kill(static_cast<pid_t>(id), 0) != 0) return errno == ESRCH;
  char path[64];
  // A zombie still answers kill, so its state letter is read; it follows the last ')' because the
  // command name in parentheses may itself hold spaces or ')'.
  std::snprintf(path, sizeof path, "/proc/%ld/stat", id);
  FILE* f = std::fopen(path, "r");
  if (f == nullptr) return true;
  char line[512];
  const bool read = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  const char* after = read ? std::strrchr(line, ')') : nullptr;
  char state = 0;
  return after != nullptr && std::sscanf(after + 1, " %c", &state) == 1 &&
         (state == 'Z' || state == 'X');
#endif
}

}  // namespace

std::vector<long> WaitForProgramIds(const std::string& file, int seconds) {
  const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
  // do-while reads the file at least once even when seconds is zero; returns the two ids once both
  // parse, else an empty vector at the deadline.
  do {
    std::istringstream in(ReadFileBytes(file));
    long program = 0;
    long grandchild = 0;
    if (in >> program >> grandchild) return {program, grandchild};
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (Clock::now() < end);
  return {};
}

bool EndedWithin(long id, int seconds) {
  const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
  while (!Ended(id)) {
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

void EndForGood(long id) {
  // Nothing to do if the process is already gone.
  if (Ended(id)) return;
#ifdef _WIN32
  const HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(id));
  if (process == nullptr) return;
  TerminateProcess(process, 1);
  CloseHandle(process);
#else
  kill(static_cast<pid_t>(id), SIGKILL);
#endif
}

#ifndef _WIN32
KilledChild::KilledChild(const std::function<void(const std::function<void()>& ready)>& work) {
  int tube[2];
  if (pipe(tube) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    close(tube[0]);
    // ready writes one byte and then pauses forever, so the child stays at that point until it is
    // killed.
    work([&] {
      const char c = 'x';
      if (write(tube[1], &c, 1) != 1) _exit(3);
      for (;;) pause();
    });
    _exit(0);  // never reached the point: the parent sees the pipe close
  }
  close(tube[1]);
  char c = 0;
  // True only if the fork worked and the byte arrived; a child that exits without calling ready
  // closes its write end, so read returns 0.
  reached_ = pid_ > 0 && read(tube[0], &c, 1) == 1;
  close(tube[0]);
}

void KilledChild::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  int status = 0;
  // Reaping leaves no zombie; resetting pid_ makes a second Kill do nothing.
  waitpid(pid_, &status, 0);
  pid_ = -1;
}
#endif

}  // namespace quernel::test
