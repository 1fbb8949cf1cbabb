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
// Arguments and file contents are UTF-8.
#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <signal.h>
#endif

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/folder.h"
#include "platform/paths.h"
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
  if (command == "crash") {
#ifdef _WIN32
    TerminateProcess(GetCurrentProcess(), 0xC0000005);
#else
    raise(SIGKILL);
#endif
    return 102;
  }
  if (command == "wait" && args.size() == 2) {
    std::error_code ec;
    while (!std::filesystem::exists(U8Path(args[1]), ec)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
  }
  if (command == "temp" && args.size() == 3) {
    const quernel::platform::Folder dir = quernel::platform::Folder::Open(args[1]);
    quernel::platform::TemporaryFile file = quernel::platform::TemporaryFile::Create(dir);
    if (!file.ok() || !file.Write("en cours") || Write(args[2], "") != 0) return 103;
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  return 101;
}
