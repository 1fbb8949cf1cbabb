// The jobs of the programs being waited for, shared by the wait and the console's close handler,
// which ends them for good before the system ends this process.
#ifndef QUERNEL_PLATFORM_WINDOWS_PROGRAM_JOBS_WINDOWS_H_
#define QUERNEL_PLATFORM_WINDOWS_PROGRAM_JOBS_WINDOWS_H_

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/windows/native_windows.h"

namespace quernel::platform {

// The exit code of a program ended because the run was stopped: its low 8 bits are not zero, so
// that the program counts as failed.
inline constexpr UINT kStoppedExitCode =
    0xC000013A;  // the code of a console program ended by Ctrl+C

inline std::mutex programJobsMutex;
inline std::vector<HANDLE> programJobs;

// Notes `job` as running, until RemoveProgramJob, which comes before the job's handle closes.
inline void AddProgramJob(HANDLE job) {
  const std::lock_guard<std::mutex> lock(programJobsMutex);
  programJobs.push_back(job);
}

inline void RemoveProgramJob(HANDLE job) {
  const std::lock_guard<std::mutex> lock(programJobsMutex);
  programJobs.erase(std::remove(programJobs.begin(), programJobs.end(), job), programJobs.end());
}

inline bool ProgramJobsRunning() {
  const std::lock_guard<std::mutex> lock(programJobsMutex);
  return !programJobs.empty();
}

// Ends every process of every job noted.
inline void EndProgramJobs() {
  const std::lock_guard<std::mutex> lock(programJobsMutex);
  for (const HANDLE job : programJobs) TerminateJobObject(job, kStoppedExitCode);
}

}  // namespace quernel::platform

#endif  // QUERNEL_PLATFORM_WINDOWS_PROGRAM_JOBS_WINDOWS_H_
