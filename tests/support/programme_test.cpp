// The program the tests start where they would otherwise need a shell, built for the same system:
//   programme_test exit CODE           ends with CODE
//   programme_test args FILE ARG...    writes each ARG on a line of its own to FILE
//   programme_test pwd FILE            writes its working folder to FILE
//   programme_test env NAME FILE       writes the value of the environment variable NAME to FILE
//   programme_test copy FROM TO        writes what FROM holds now to TO
//   programme_test crash               ends as a crashed program does (killed by a signal on
//                                      POSIX, an access violation's code on Windows)
//   programme_test wait FILE           waits until FILE exists, then ends with 0
//   programme_test temp DIR READY      writes a temporary file in the folder DIR, creates READY,
//                                      and waits with the file open until it is killed
//   programme_test famille FILE [tenace|petit-enfant-tenace]
//                                      starts `programme_test dort FILE.pret` (with `tenace`
//                                      if given), waits until it is ready,
//                                      writes its own number and the grandchild's to FILE, and
//                                      waits until it is ended; `tenace` ignores the polite
//                                      request to end (SIGTERM, Ctrl+Break) in both,
//                                      `petit-enfant-tenace` in the grandchild only
//   programme_test lache FILE          the same, but ends with 0 at once, its grandchild running
//   programme_test dort READY [tenace] creates READY, then waits until it is ended
//   programme_test dit CODE ARG...     writes each ARG on a line of its own to its standard output
//                                      (on Windows in the OEM code page, as the system's console
//                                      tools write to a pipe), then "fin" to its standard error,
//                                      and ends with CODE
//   programme_test attend READY GO     creates READY, waits until GO exists, then ends with 0
//   programme_test verrou DIR KEY READY GO [tue]
//                                      tries the run lock KEY in DIR, writes to READY "pris N"
//                                      (N its own number) or "refuse N" (N the holder's), waits
//                                      until GO exists, then ends at once without giving the lock
//                                      back: with 0, or with `tue` as a killed program does
//   programme_test console PAGE FILE COMMAND
//                                      (Windows, started with a console of its own) sets the
//                                      console's output code page to PAGE, runs the command
//                                      line COMMAND in that console, and once it ended writes
//                                      the console's output code page to FILE; ends with
//                                      COMMAND's status
// Arguments and file contents are UTF-8.
#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <signal.h>
#include <spawn.h>
#include <unistd.h>
extern char** environ;
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/folder.h"
#include "platform/paths.h"
#include "platform/run_lock.h"
#include "platform/temp_file.h"
#include "platform/terminal.h"

namespace {

std::filesystem::path U8Path(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

int Write(const std::string& file, const std::string& content) {
  std::ofstream out(U8Path(file), std::ios::binary | std::ios::trunc);
  out << content;
  return out ? 0 : 100;
}

#ifdef _WIN32
BOOL WINAPI IgnoreEvent(DWORD) { return TRUE; }
#endif

// Ignores the polite request to end from now on, in this program and the programs it starts.
void Tenace() {
#ifdef _WIN32
  SetConsoleCtrlHandler(nullptr, TRUE);      // Ctrl+C, inherited
  SetConsoleCtrlHandler(IgnoreEvent, TRUE);  // Ctrl+Break
#else
  signal(SIGTERM, SIG_IGN);
#endif
}

void WaitFor(const std::string& file) {
  std::error_code ec;
  while (!std::filesystem::exists(U8Path(file), ec)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// `utf8` as the system's console tools write to a pipe: in the OEM code page on Windows.
std::string OemText(const std::string& utf8) {
#ifdef _WIN32
  const std::wstring wide = U8Path(utf8).wstring();
  const int n = WideCharToMultiByte(CP_OEMCP, 0, wide.data(), static_cast<int>(wide.size()),
                                    nullptr, 0, nullptr, nullptr);
  std::string oem(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  WideCharToMultiByte(CP_OEMCP, 0, wide.data(), static_cast<int>(wide.size()), oem.data(), n,
                      nullptr, nullptr);
  return oem;
#else
  return utf8;
#endif
}

// Ends as a killed program does: no destructor runs, nothing is given back but by the system.
[[noreturn]] void Killed() {
#ifdef _WIN32
  TerminateProcess(GetCurrentProcess(), 0xC0000005);
#else
  raise(SIGKILL);
#endif
  std::_Exit(102);
}

[[noreturn]] void Dort() {
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

// Starts this program again as `dort READY` (`tenace` too when asked) and waits until it is
// ready: the process number, 0 when it could not be started.
long StartGrandchild(const char* self, const std::string& ready, bool tenace) {
  long id = 0;
#ifdef _WIN32
  (void)self;
  wchar_t path[MAX_PATH];
  if (GetModuleFileNameW(nullptr, path, MAX_PATH) == 0) return 0;
  std::wstring line = L"\"" + std::wstring(path) + L"\" dort \"" + U8Path(ready).wstring() + L"\"" +
                      (tenace ? L" tenace" : L"");
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(path, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &info)) {
    return 0;
  }
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  id = static_cast<long>(info.dwProcessId);
#else
  std::string dort = "dort";
  std::string pret = ready;
  std::string tenaceArg = "tenace";
  char* argv[] = {const_cast<char*>(self), dort.data(), pret.data(),
                  tenace ? tenaceArg.data() : nullptr, nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, self, nullptr, nullptr, argv, environ) != 0) return 0;
  id = static_cast<long>(pid);
#endif
  // A stop that came before it ignores the request would find it unprepared.
  std::error_code ec;
  while (!std::filesystem::exists(U8Path(ready), ec)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return id;
}

long OwnNumber() {
#ifdef _WIN32
  return static_cast<long>(GetCurrentProcessId());
#else
  return static_cast<long>(getpid());
#endif
}

// Writes both numbers to `file` in one step: a reader never sees half of them.
int WriteNumbers(const std::string& file, long grandchild) {
  const std::string partial = file + ".part";
  if (Write(partial, std::to_string(OwnNumber()) + " " + std::to_string(grandchild) + "\n") != 0) {
    return 100;
  }
  std::error_code ec;
  std::filesystem::rename(U8Path(partial), U8Path(file), ec);
  return ec ? 100 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = quernel::platform::ProgramArguments(argc, argv);
  if (args.empty()) return 101;
  const std::string& command = args[0];
  if (command == "exit" && args.size() == 2) return std::stoi(args[1]);
  if (command == "args" && args.size() >= 2) {
    std::string lines;
    for (std::size_t i = 2; i < args.size(); ++i) lines += args[i] + "\n";
    return Write(args[1], lines);
  }
  if (command == "pwd" && args.size() == 2) {
    const std::u8string here = std::filesystem::current_path().u8string();
    return Write(args[1], std::string(here.begin(), here.end()) + "\n");
  }
  if (command == "env" && args.size() == 3) {
    return Write(args[2], quernel::platform::GetEnv(args[1]));
  }
  if (command == "copy" && args.size() == 3) {
    std::ifstream in(U8Path(args[1]), std::ios::binary);
    if (!in) return 104;
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Write(args[2], content);
  }
  if (command == "dit" && args.size() >= 2) {
    for (std::size_t i = 2; i < args.size(); ++i) std::printf("%s\n", OemText(args[i]).c_str());
    std::fflush(stdout);
    std::fprintf(stderr, "fin\n");
    return std::stoi(args[1]);
  }
  if (command == "crash") Killed();
  if (command == "wait" && args.size() == 2) {
    WaitFor(args[1]);
    return 0;
  }
  if (command == "attend" && args.size() == 3) {
    if (Write(args[1], "") != 0) return 100;
    WaitFor(args[2]);
    return 0;
  }
  if (command == "verrou" && (args.size() == 5 || (args.size() == 6 && args[5] == "tue"))) {
    quernel::platform::LockResult r = quernel::platform::TryLock(args[1], args[2]);
    const std::string state = r.status == quernel::platform::LockStatus::kHeld
                                  ? "pris " + std::to_string(OwnNumber())
                              : r.status == quernel::platform::LockStatus::kAlreadyRunning
                                  ? "refuse " + std::to_string(r.holder.processId)
                                  : "echec " + std::to_string(r.error);
    if (Write(args[3] + ".part", state) != 0) return 100;
    std::error_code ec;
    std::filesystem::rename(U8Path(args[3] + ".part"), U8Path(args[3]), ec);
    if (ec) return 100;
    WaitFor(args[4]);
    if (args.size() == 6) Killed();
    std::fflush(nullptr);
    std::_Exit(0);  // the lock held goes with the process, not with a destructor
  }
  if (command == "temp" && args.size() == 3) {
    const quernel::platform::Folder dir = quernel::platform::Folder::Open(args[1]);
    quernel::platform::TemporaryFile file = quernel::platform::TemporaryFile::Create(dir);
    if (!file.ok() || !file.Write("en cours") || Write(args[2], "") != 0) return 103;
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  if ((command == "famille" || command == "lache") && args.size() >= 2) {
    const std::string option = args.size() == 3 ? args[2] : "";
    if (option == "tenace") Tenace();
    const long grandchild = StartGrandchild(argv[0], args[1] + ".pret",
                                            option == "tenace" || option == "petit-enfant-tenace");
    if (grandchild == 0) return 105;
    const int written = WriteNumbers(args[1], grandchild);
    if (command == "lache" || written != 0) return written;
    Dort();
  }
#ifdef _WIN32
  if (command == "console" && args.size() == 4) {
    if (!SetConsoleOutputCP(static_cast<UINT>(std::stoul(args[1])))) return 106;
    std::wstring line = U8Path(args[3]).wstring();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
      return 107;
    }
    DWORD status = 108;
    WaitForSingleObject(info.hProcess, INFINITE);
    GetExitCodeProcess(info.hProcess, &status);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    if (Write(args[2], std::to_string(GetConsoleOutputCP())) != 0) return 100;
    return static_cast<int>(status);
  }
#endif
  if (command == "dort" && args.size() >= 2) {
    if (args.size() == 3 && args[2] == "tenace") Tenace();
    if (Write(args[1], "") != 0) return 100;
    Dort();
  }
  return 101;
}
