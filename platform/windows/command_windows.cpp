/*
 * Runs one command without a shell or a window and collects what it writes. Its standard output
 * and standard error share one pipe, and its input is NUL; a handle list passes only those handles
 * to it. The pipe is read to its end before the process is waited for, so a command with more
 * output than the pipe holds does not block. The bytes are converted from the OEM code page at the
 * end. Each failure before the start leaves `started` false and sets `error` to a system code.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/command.h"
#include "platform/windows/native_windows.h"

namespace quernel::platform {

namespace {

// The console tools write in the OEM code page when their output is no console.
std::string FromOemCodePage(const std::string& bytes) {
  if (bytes.empty()) return bytes;
  const int n =
      MultiByteToWideChar(CP_OEMCP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  // A failed conversion keeps the bytes as they came rather than losing the output.
  if (n <= 0) return bytes;
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_OEMCP, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
  return Narrow(wide);
}

}  // namespace

CommandResult RunCommand(const std::vector<std::string>& arguments) {
  CommandResult r;
  // Without a program name nothing is started.
  if (arguments.empty() || arguments.front().empty()) {
    r.error = ERROR_FILE_NOT_FOUND;
    return r;
  }
  for (const std::string& a : arguments) {
    // A NUL would cut the wide command line short.
    if (a.find('\0') != std::string::npos) {
      r.error = ERROR_INVALID_PARAMETER;
      return r;
    }
  }
  std::optional<std::wstring> line = Widen(WindowsCommandLine(arguments));
  if (!line) {
    r.error = ERROR_NO_UNICODE_TRANSLATION;
    return r;
  }

  SECURITY_ATTRIBUTES inheritable{};
  inheritable.nLength = sizeof inheritable;
  inheritable.bInheritHandle = TRUE;
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) {
    r.error = LastErrorCode();
    return r;
  }
  UniqueHandle lecture = NativeAccess::Adopt(readEnd);
  UniqueHandle ecriture = NativeAccess::Adopt(writeEnd);
  // Only the write end stays inheritable; the read end stays with this process.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  // Opened inheritable to serve as standard input. If the open fails, only the pipe is handed over
  // and the input is left null.
  UniqueHandle nul =
      NativeAccess::Adopt(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      &inheritable, OPEN_EXISTING, 0, nullptr));

  // Only the pipe and NUL are handed to the command, whatever else this process holds open and
  // inheritable.
  HANDLE handed[2] = {writeEnd, NativeAccess::Get(nul)};
  const DWORD count = nul.valid() ? 2 : 1;
  SIZE_T size = 0;
  // This first call only reports the size the list needs.
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<unsigned char> attributes(size);
  auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
  if (!InitializeProcThreadAttributeList(list, 1, 0, &size) ||
      !UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handed,
                                 count * sizeof(HANDLE), nullptr, nullptr)) {
    r.error = LastErrorCode();
    return r;
  }
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = nul.valid() ? NativeAccess::Get(nul) : nullptr;
  startup.StartupInfo.hStdOutput = writeEnd;
  startup.StartupInfo.hStdError = writeEnd;
  startup.lpAttributeList = list;
  PROCESS_INFORMATION info{};
  // Inheritance must be on for the handle list to apply.
  const BOOL created = CreateProcessW(nullptr, line->data(), nullptr, nullptr, TRUE,
                                      CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT, nullptr,
                                      nullptr, &startup.StartupInfo, &info);
  // Read at once, because the calls below may change the last error.
  const DWORD createError = GetLastError();
  DeleteProcThreadAttributeList(list);
  // Our end of writing goes now: the read below ends when the command's own ends go.
  (void)ecriture.Reset();
  if (!created) {
    // A failure is never reported with the code 0.
    r.error = createError == 0 ? 1 : static_cast<std::int32_t>(createError);
    return r;
  }
  UniqueHandle process = NativeAccess::Adopt(info.hProcess);
  // The handle of the main thread is not needed.
  CloseHandle(info.hThread);
  r.started = true;
  std::string bytes;
  char buffer[4096];
  DWORD n = 0;
  // The read fails or returns 0 once every write end is closed, that is, when the command and
  // anything holding its ends have finished.
  while (ReadFile(NativeAccess::Get(lecture), buffer, sizeof buffer, &n, nullptr) && n > 0) {
    bytes.append(buffer, n);
  }
  WaitForSingleObject(NativeAccess::Get(process), INFINITE);
  DWORD code = 0;
  // If the code cannot be read, exitCode keeps its default.
  if (GetExitCodeProcess(NativeAccess::Get(process), &code)) r.exitCode = static_cast<int>(code);
  r.output = FromOemCodePage(bytes);
  return r;
}

}  // namespace quernel::platform
