/*
 * Collects bytes up to the first line break and settles once as complete or too long, after which
 * further chunks change nothing.
 */
#include "InstanceLineReader.h"

#include "InstanceProtocol.h"

namespace movlet {

InstanceLineReader::State InstanceLineReader::append(std::string_view chunk)
{
    if (state != State::incomplete) {
        return state;
    }
    const std::size_t lineBreak = chunk.find('\n');
    const bool ended = lineBreak != std::string_view::npos;
    // Bytes after the line break are dropped. With the limit of 512, a 512-byte line passes and a
    // 513-byte one is refused, ended or not.
    received.append(chunk.substr(0, ended ? lineBreak : chunk.size()));
    if (received.size() > std::size_t(InstanceProtocol::maximumLineLength)) {
        state = State::tooLong;
    } else if (ended) {
        state = State::complete;
    }
    return state;
}

std::string_view InstanceLineReader::line() const
{
    return state == State::complete ? std::string_view(received) : std::string_view();
}

} // namespace movlet
