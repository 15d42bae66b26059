#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace movlet::InstanceClient {

// Sends one request to the instance listening in `folder` and waits, bounded,
// for its reply line; nothing when no instance answers.
std::optional<std::string> ask(const std::string& folder, std::string_view request, int timeoutMilliseconds);

} // namespace movlet::InstanceClient
