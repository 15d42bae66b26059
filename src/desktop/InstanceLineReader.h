#pragma once

#include <string>
#include <string_view>

namespace movlet {

// Gathers one request line from the chunks a client sends, and refuses a line
// longer than the protocol allows before it has all come in.
class InstanceLineReader {
public:
    enum class State { incomplete, complete, tooLong };

    // What the bytes so far make; nothing more is taken once the line is complete or too long.
    State append(std::string_view chunk);
    // The request without its line break, once complete.
    std::string_view line() const;

private:
    std::string received; // without the line break
    State state = State::incomplete;
};

} // namespace movlet
