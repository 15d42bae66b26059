/*
 * Starts one tray and has sixty threads each run the program as a separate client process. After
 * all are joined, each client must have exited with 0 and printed something.
 */
#include "RunProgram.h"
#include "TrayProcess.h"

#include <gtest/gtest.h>

#include <thread>

namespace movlet {
namespace {

// Far more callers at once than the old queue of eight held, each of them answered.
TEST(TrayUnderLoad, EveryOneOfManyConcurrentCallersIsAnswered)
{
    std::string error;
    const auto tray = test::TrayProcess::start(&error);
    if (!tray) {
        GTEST_SKIP() << error;
    }
    constexpr int callers = 60;
    // Sized before any thread starts, so each thread writes its own element without a lock and
    // nothing is moved. The results are read only after the joins.
    std::vector<ProgramResult> results(callers);
    std::vector<std::thread> threads;
    for (int i = 0; i < callers; ++i) {
        threads.emplace_back([&, i] {
            results[std::size_t(i)] =
                runProgram(MOVLET_EXECUTABLE, {"--perform", "center"}, tray->clientEnvironment(), 60);
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    int answered = 0;
    for (const ProgramResult& result : results) {
        answered += result.status == 0 ? 1 : 0;
        EXPECT_EQ(result.status, 0) << result.standardError;
        EXPECT_FALSE(result.standardOutput.empty()) << result.standardError;
    }
    EXPECT_EQ(answered, callers);
}

} // namespace
} // namespace movlet
