/*
 * Feeds InstanceLineReader a stream cut into chunks and checks the state and the line it ends
 * with. The state compared is the one returned by the last append(), so where the stream is cut
 * must not matter.
 */
#include "InstanceLineReader.h"
#include "InstanceProtocol.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace movlet {
namespace {

using State = InstanceLineReader::State;

struct LineCase {
    const char* name;
    std::vector<std::string> chunks;
    State state;
    std::string line;
};

class InstanceLine : public testing::TestWithParam<LineCase> {};

TEST_P(InstanceLine, EndsAsTheWholeStreamWould)
{
    InstanceLineReader reader;
    State state = State::incomplete;
    for (const std::string& chunk : GetParam().chunks) {
        state = reader.append(chunk);
    }
    EXPECT_EQ(state, GetParam().state);
    EXPECT_EQ(reader.line(), GetParam().line);
}

// Exactly at the limit: the line break does not count, and one more byte tips it over. It stands
// above the suite because both are initialised in the order they are written.
const std::string longest(std::size_t(InstanceProtocol::maximumLineLength), 'x');

// In splitAnywhere the text after the first break is left out of the line. A line that is too long
// leaves an empty one, with or without its break.
INSTANTIATE_TEST_SUITE_P(
    Chunks, InstanceLine,
    testing::Values(LineCase{"oneChunk", {"perform left\n"}, State::complete, "perform left"},
                    LineCase{"splitAnywhere", {"perf", "", "orm cen", "ter\nreopen\n"}, State::complete,
                             "perform center"},
                    LineCase{"noLineBreakYet", {"reopen"}, State::incomplete, ""},
                    LineCase{"emptyLine", {"\n"}, State::complete, ""},
                    LineCase{"longestAllowed", {longest, "\n"}, State::complete, longest},
                    LineCase{"oneByteTooLongBeforeItsBreak", {longest + "y"}, State::tooLong, ""},
                    LineCase{"tooLongThenBroken", {longest + "y\n"}, State::tooLong, ""},
                    LineCase{"nothingTakenOnceComplete", {"reopen\n", "perform left\n"}, State::complete, "reopen"}),
    [](const testing::TestParamInfo<LineCase>& info) { return info.param.name; });

} // namespace
} // namespace movlet
