/*
 * Sends one action name to the running instance and turns the answer into terminal output and an
 * exit status. The name is checked locally first, then the private runtime folder is found, and
 * only then is the request sent and its reply sorted by prefix. Success goes to standard output
 * with 0, failures to standard error with 1.
 */
#include "PerformCommand.h"

#include "InstanceClient.h"
#include "InstanceProtocol.h"
#include "RuntimeFolder.h"

#include <cstdio>

namespace movlet {

namespace {

// Room for the slowest window manager to settle the frame.
constexpr int replyTimeoutMilliseconds = 10000;

std::string actionList()
{
    std::string list;
    for (const WindowAction action : allWindowActions) {
        // The separator goes in front of each name but the first, so none trails at the end.
        list += (list.empty() ? "" : ", ") + std::string(rawValue(action));
    }
    return list;
}

} // namespace

int performInRunningInstance(const std::string& actionName, const EnvironmentVariables& environment)
{
    if (!windowActionFromRawValue(actionName)) {
        std::fprintf(stderr, "movlet: \"%s\" is not an action; the actions are: %s\n", actionName.c_str(),
                     actionList().c_str());
        return 1;
    }
    std::string problem;
    const auto folder = privateRuntimeFolder(environment, &problem);
    if (!folder) {
        std::fprintf(stderr, "movlet: %s\n", problem.c_str());
        return 1;
    }
    const auto reply = InstanceClient::ask(*folder, std::string(InstanceProtocol::performRequest) + actionName,
                                           replyTimeoutMilliseconds);
    if (!reply.line) {
        std::fputs(reply.busy ? "movlet: Movlet is busy and did not answer in time; try again\n"
                              : "movlet: Movlet is not running; start it first\n",
                   stderr);
        return 1;
    }
    const std::string& line = *reply.line;
    if (line.starts_with(InstanceProtocol::okReply)) {
        std::printf("%s\n", line.substr(InstanceProtocol::okReply.size()).c_str());
        return 0;
    }
    // A reply with neither known prefix is printed whole and still counts as a failure.
    const std::string why =
        line.starts_with(InstanceProtocol::errorReply) ? line.substr(InstanceProtocol::errorReply.size()) : line;
    std::fprintf(stderr, "movlet: %s\n", why.c_str());
    return 1;
}

} // namespace movlet
