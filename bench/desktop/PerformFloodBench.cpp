// Many `movlet --perform center` at once against the running tray in a private
// X session: how many were answered, how many heard "busy" or "not running", and how long the flood took.
//   movlet_perform_flood_bench [callers ...]   (default 20 40 100)
#include "RunProgram.h"
#include "TrayProcess.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;

int main(int argc, char** argv)
{
    std::vector<int> floods;
    for (int i = 1; i < argc; ++i) {
        floods.push_back(std::atoi(argv[i]));
    }
    if (floods.empty()) {
        floods = {20, 40, 100};
    }
    std::string error;
    const auto tray = movlet::test::TrayProcess::start(&error);
    if (!tray) {
        std::fprintf(stderr, "cannot start the tray: %s\n", error.c_str());
        return 1;
    }
    bool allAnswered = true;
    for (const int callers : floods) {
        // Sized in full before the first thread starts and not resized afterwards, so the
        // reference each thread holds stays valid. Each thread writes only its own element, which
        // is why no lock is needed.
        std::vector<ProgramResult> results(static_cast<std::size_t>(callers));
        std::vector<std::thread> threads;
        const auto start = Clock::now();
        for (auto& result : results) {
            threads.emplace_back([&result, &tray] {
                result = runProgram(MOVLET_EXECUTABLE, {"--perform", "center"}, tray->clientEnvironment(), 120);
            });
        }
        // The results may be read only after every thread has been joined. The measured time thus
        // runs from before the first thread is created until the slowest caller is done.
        for (auto& thread : threads) {
            thread.join();
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        int answered = 0;
        int busy = 0;
        int notRunning = 0;
        for (const ProgramResult& result : results) {
            // The three counts are independent: the first goes by exit status, the others by text
            // on standard error. A caller that fails with neither message appears in none of them,
            // so the columns need not add up to the number of callers.
            answered += result.status == 0 ? 1 : 0;
            busy += result.standardError.find("busy") != std::string::npos ? 1 : 0;
            notRunning += result.standardError.find("not running") != std::string::npos ? 1 : 0;
        }
        // One unanswered caller makes the exit status 1, but the remaining floods still run and
        // print.
        allAnswered = allAnswered && answered == callers;
        std::printf("%4d callers: %4d answered, %4d busy, %4d not running, %.2f s\n", callers, answered, busy,
                    notRunning, seconds);
    }
    return allAnswered ? 0 : 1;
}
