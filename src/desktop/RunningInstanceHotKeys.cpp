/*
 * Asks the running instance to release or restore its hotkeys, with a limit of 2000 ms for the
 * reply. Both requests go through ask, which is true only for a reply with the ok prefix; no
 * folder, no reply and a refusal all give false. restore ignores that result.
 */
#include "RunningInstanceHotKeys.h"

#include "InstanceClient.h"
#include "InstanceProtocol.h"
#include "RuntimeFolder.h"

namespace movlet::RunningInstanceHotKeys {

namespace {

constexpr int replyTimeoutMilliseconds = 2000;

bool ask(const EnvironmentVariables& environment, std::string_view request)
{
    const auto folder = privateRuntimeFolder(environment);
    if (!folder) {
        return false;
    }
    const auto reply = InstanceClient::ask(*folder, request, replyTimeoutMilliseconds);
    return reply.line && reply.line->starts_with(InstanceProtocol::okReply);
}

} // namespace

bool release(const EnvironmentVariables& environment) { return ask(environment, InstanceProtocol::releaseHotKeysRequest); }

void restore(const EnvironmentVariables& environment) { ask(environment, InstanceProtocol::restoreHotKeysRequest); }

} // namespace movlet::RunningInstanceHotKeys
