/*
 * Starts a program with two pipes as its output streams, gathers what it writes until both reach
 * their end or time runs out, then reaps it and reports its status. Both pipes are polled
 * together, because reading one to its end first could block a child that has filled the other.
 */
#include "RunProgram.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment, int timeoutSeconds)
{
    int out[2];
    int err[2];
    // Close-on-exec keeps the original pipe ends out of the child. The copies dup2 makes on 1 and
    // 2 lack the flag and survive.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);

    std::vector<std::string> argvStorage{program};
    argvStorage.insert(argvStorage.end(), arguments.begin(), arguments.end());
    // These pointers refer into the string vectors, which therefore must be complete before this
    // point and outlive the spawn.
    std::vector<char*> argv;
    for (auto& a : argvStorage) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> envStorage;
    for (const auto& [k, v] : environment) {
        envStorage.push_back(k + "=" + v);
    }
    std::vector<char*> envp;
    for (auto& e : envStorage) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write ends must go, or the reads below would never see the end of the output.
    close(out[1]);
    close(err[1]);
    ProgramResult result;
    if (spawned != 0) {
        close(out[0]);
        close(err[0]);
        return result;
    }

    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    while (open > 0) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const long elapsedMs = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
        // The limit covers the whole run, not each wait: with 30 seconds allowed and 12 gone, poll
        // gets 18000 ms.
        const long remaining = timeoutSeconds * 1000L - elapsedMs;
        if (remaining <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        if (poll(fds, 2, static_cast<int>(remaining)) < 0 && errno != EINTR) {
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // A hang-up is read as well, so leftover output is drained before read returns 0.
            if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP)) == 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(fds[i].fd);
                // poll skips negative descriptors, so the finished stream no longer wakes it.
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? result.standardOutput : result.standardError).append(buffer, static_cast<std::size_t>(n));
            }
        }
    }
    for (const auto& fd : fds) {
        if (fd.fd >= 0) {
            close(fd.fd);
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by signal follows the shell's convention: SIGKILL, 9, gives 137. A failed spawn has
    // already returned with -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}
