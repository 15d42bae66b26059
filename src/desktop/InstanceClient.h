#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace movlet::InstanceClient {

struct Reply {
    // The reply line; nothing when no instance answered in time.
    std::optional<std::string> line;
    // Without a line: an instance listens but did not take or answer the request in time.
    bool busy = false;
};

// Sends one request to the instance listening in `folder` and waits, bounded,
// for its reply line. A connection refused or turned away by a full queue is
// tried again until the time is up.
Reply ask(const std::string& folder, std::string_view request, int timeoutMilliseconds);

} // namespace movlet::InstanceClient
