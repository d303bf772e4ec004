// Holds every processor for a number of seconds, under whatever name it was copied to: the
// process the diagnosis names as the one using the processor.
//   busy_program SECONDS
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::atomic<bool> busy{true};
    std::vector<std::thread> spinners;
    for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i) {
        spinners.emplace_back([&] {
            while (busy && std::chrono::steady_clock::now() < end) {
            }
        });
    }
    for (std::thread& spinner : spinners) spinner.join();
    return 0;
}
