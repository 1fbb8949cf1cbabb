// Waits until the file named by its one argument exists, then ends with status 0; after a minute
// without it, ends with status 1. The window tests give it to an "Exec" task to hold a run open
// until they release it by creating that file: no fixed wait, no race with the run's end.
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  std::error_code erreur;
  while (!std::filesystem::exists(argv[1], erreur)) {
    if (std::chrono::steady_clock::now() > limite) return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return 0;
}
