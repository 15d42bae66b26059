// A request line as a client sends it, cut into chunks however the socket
// delivers them (each chunk is a length byte and that many bytes): the reader
// ends up where reading the whole stream at once would.
#include "FuzzCheck.h"
#include "InstanceLineReader.h"
#include "InstanceProtocol.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace movlet;
    using State = InstanceLineReader::State;
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    InstanceLineReader reader;
    std::string stream;
    State state = State::incomplete;
    for (std::size_t at = 0; at < input.size();) {
        const std::string_view chunk = input.substr(at + 1, std::uint8_t(input[at]));
        state = reader.append(chunk);
        stream += chunk;
        at += 1 + chunk.size();
    }

    const auto limit = std::size_t(InstanceProtocol::maximumLineLength);
    const std::size_t lineBreak = stream.find('\n');
    const std::size_t length = lineBreak == std::string::npos ? stream.size() : lineBreak;
    const State expected = length > limit                  ? State::tooLong
                           : lineBreak != std::string::npos ? State::complete
                                                            : State::incomplete;
    fuzz::require(state == expected, "the chunks end where the whole stream does");
    fuzz::require(state != State::complete || reader.line() == std::string_view(stream).substr(0, lineBreak),
                  "the line is the stream up to its first line break");
    return 0;
}
