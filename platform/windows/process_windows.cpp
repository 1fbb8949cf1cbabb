#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/windows/native_windows.h"
#include "platform/windows/program_jobs_windows.h"

namespace quernel::platform {

namespace {

// The error code of a program that cannot be started: the system's own, except "invalid
// parameter", which the task reports give as "invalid data".
std::uint16_t ErrorCode(DWORD error) {
  if (error == ERROR_INVALID_PARAMETER) return 13;
  return error > 0 && error <= 65535 ? static_cast<std::uint16_t>(error) : 1;
}

// A job whose processes end when its last handle closes: should this process die, however it
// dies, the programs it started go with it.
UniqueHandle NewJob() {
  UniqueHandle job = NativeAccess::Adopt(CreateJobObjectW(nullptr, nullptr));
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (job.valid() &&
      !SetInformationJobObject(NativeAccess::Get(job), JobObjectExtendedLimitInformation, &limits,
                               sizeof limits)) {
    (void)job.Reset();  // nothing was written through it
  }
  return job;
}

// Lets the job's processes outlive its handle: a program that ended by itself leaves what it
// started running, as a shell would.
void KeepProcesses(HANDLE job) {
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION none{};
  SetInformationJobObject(job, JobObjectExtendedLimitInformation, &none, sizeof none);
}

bool JobEmpty(HANDLE job) {
  JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
  return QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &accounting,
                                   sizeof accounting, nullptr) &&
         accounting.ActiveProcesses == 0;
}

// The processes of `job`.
std::vector<DWORD> JobProcesses(HANDLE job) {
  constexpr std::size_t kMost = 1024;
  std::vector<unsigned char> buffer(sizeof(JOBOBJECT_BASIC_PROCESS_ID_LIST) +
                                    kMost * sizeof(ULONG_PTR));
  auto* list = reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST*>(buffer.data());
  if (!QueryInformationJobObject(job, JobObjectBasicProcessIdList, list,
                                 static_cast<DWORD>(buffer.size()), nullptr) &&
      GetLastError() != ERROR_MORE_DATA) {
    return {};
  }
  std::vector<DWORD> ids;
  for (DWORD i = 0; i < list->NumberOfProcessIdsInList; ++i) {
    ids.push_back(static_cast<DWORD>(list->ProcessIdList[i]));
  }
  return ids;
}

BOOL CALLBACK CloseWindowOf(HWND window, LPARAM processes) {
  const auto& ids = *reinterpret_cast<const std::vector<DWORD>*>(processes);
  DWORD id = 0;
  GetWindowThreadProcessId(window, &id);
  if (std::find(ids.begin(), ids.end(), id) != ids.end()) PostMessageW(window, WM_CLOSE, 0, 0);
  return TRUE;
}

// Asks the program and what it started to end, each the way it is asked: a console program by a
// Ctrl+Break to its console group (the program's own number; Ctrl+C is off in a new group), a
// window by WM_CLOSE.
void AskToEnd(DWORD group, HANDLE job) {
  GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, group);
  if (job == nullptr) return;
  std::vector<DWORD> ids = JobProcesses(job);
  if (!ids.empty()) EnumWindows(CloseWindowOf, reinterpret_cast<LPARAM>(&ids));
}

// Waits for `process`, the first of `group` and of `job`. Once `stop` is set, all of them are
// asked to end and waited for, and ended for good after a grace period. Without a stop, the end
// of the program is the end of the wait.
bool WaitUnlessStopped(HANDLE process, DWORD group, HANDLE job, const std::atomic<bool>& stop,
                       bool& stopped) {
  constexpr DWORD kPollMs = 50;
  constexpr DWORD kGraceMs = 5000;
  DWORD sinceAsked = 0;
  bool ended = false;
  for (;;) {
    if (!ended) {
      const DWORD r = WaitForSingleObject(process, kPollMs);
      if (r != WAIT_OBJECT_0 && r != WAIT_TIMEOUT) return false;
      ended = r == WAIT_OBJECT_0;
      if (ended && !stopped) return true;
    }
    if (ended) {
      if (job == nullptr || JobEmpty(job)) return true;
      Sleep(kPollMs);
    }
    if (!stopped && stop.load()) {
      stopped = true;
      AskToEnd(group, job);
    } else if (stopped && (sinceAsked += kPollMs) >= kGraceMs) {
      if (job != nullptr) {
        TerminateJobObject(job, kStoppedExitCode);
      } else {
        TerminateProcess(process, kStoppedExitCode);
      }
      return ended || WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0;
    }
  }
}

}  // namespace

ProgramResult RunProgram(const std::string& program, const std::string& parameters,
                         const std::atomic<bool>* stop) {
  ProgramResult result;
  // A NUL byte would end the command line before its end.
  if (program.find('\0') != std::string::npos || parameters.find('\0') != std::string::npos) {
    result.dosError = 13;
    return result;
  }
  std::optional<std::wstring> commandLine = Widen(ComposeCommandLine(program, parameters));
  if (!commandLine) {
    result.dosError = 13;  // not UTF-8: no program can be named by it
    return result;
  }
  // The command line is given whole, with no separate program name: the system takes the program
  // from its start, and the program splits the rest as its runtime does. No shell is involved.
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // A console group of its own, so that a Ctrl+Break reaches the program and its own programs
  // only; suspended until it is in its job, so that nothing it starts escapes the job.
  if (!CreateProcessW(nullptr, commandLine->data(), nullptr, nullptr, FALSE,
                      CREATE_NEW_PROCESS_GROUP | CREATE_SUSPENDED, nullptr, nullptr, &startup,
                      &info)) {
    result.dosError = ErrorCode(GetLastError());
    return result;
  }
  const UniqueHandle process = NativeAccess::Adopt(info.hProcess);
  UniqueHandle thread = NativeAccess::Adopt(info.hThread);
  UniqueHandle job = NewJob();
  // Without a job (the system refused one) the program still runs; a stop then ends it alone.
  if (job.valid() && !AssignProcessToJobObject(NativeAccess::Get(job), info.hProcess)) {
    (void)job.Reset();  // nothing was written through it
  }
  const HANDLE jobHandle = job.valid() ? NativeAccess::Get(job) : nullptr;
  if (ResumeThread(info.hThread) == static_cast<DWORD>(-1)) {
    result.dosError = ErrorCode(GetLastError());
    TerminateProcess(info.hProcess, kStoppedExitCode);
    return result;
  }
  (void)thread.Reset();  // the program runs: its first thread is no longer needed
  if (jobHandle != nullptr) AddProgramJob(jobHandle);
  const bool waited =
      stop != nullptr
          ? WaitUnlessStopped(info.hProcess, info.dwProcessId, jobHandle, *stop, result.stopped)
          : WaitForSingleObject(info.hProcess, INFINITE) == WAIT_OBJECT_0;
  if (jobHandle != nullptr) {
    RemoveProgramJob(jobHandle);
    if (!result.stopped) KeepProcesses(jobHandle);
  }
  DWORD code = 0;
  result.ran = true;
  result.exitCode =
      waited && GetExitCodeProcess(info.hProcess, &code) ? static_cast<std::int32_t>(code) : -1;
  return result;
}

}  // namespace quernel::platform
