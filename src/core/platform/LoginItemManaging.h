#pragma once

#include <stdexcept>
#include <string>

namespace movlet {

// The error a login-item change fails with.
class LoginItemError : public std::runtime_error {
public:
    LoginItemError(std::string domain, int code, const std::string& message = {})
        : std::runtime_error(message.empty() ? domain + " error " + std::to_string(code) : message),
          domain(std::move(domain)), code(code)
    {
    }

    const std::string domain;
    const int code;
};

class LoginItemManaging {
public:
    virtual ~LoginItemManaging() = default;
    virtual bool isEnabled() const = 0;
    // Throws LoginItemError when the change cannot be made.
    virtual void setEnabled(bool enabled) = 0;
    virtual bool requiresApproval() const = 0;
};

} // namespace movlet
