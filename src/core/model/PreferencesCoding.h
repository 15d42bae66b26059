#pragma once

#include "model/Preferences.h"

#include <string>
#include <string_view>
#include <variant>

namespace movlet {

// Why a stored document was not read; `path` names the offending value.
struct CodingError {
    std::string path;
    std::string reason;

    std::string description() const { return path.empty() ? reason : path + ": " + reason; }
};

template <typename T>
class CodingResult {
public:
    CodingResult(T value) : state(std::move(value)) {}
    CodingResult(CodingError error) : state(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(state); }
    explicit operator bool() const { return ok(); }
    const T& value() const { return std::get<T>(state); }
    T& value() { return std::get<T>(state); }
    const CodingError& error() const { return std::get<CodingError>(state); }

private:
    std::variant<T, CodingError> state;
};

namespace PreferencesCoding {

// Documents past this size are refused unread; a real one is a few KiB.
inline constexpr std::size_t maximumDocumentSize = 1 << 20;

// The JSON document, compact. Fails on a non-finite number anywhere.
CodingResult<std::string> encode(const Preferences& preferences);

// Missing or null keys take defaults; any malformed value rejects the whole document.
CodingResult<Preferences> decode(std::string_view document);

} // namespace PreferencesCoding

} // namespace movlet
