#pragma once

// Names each case of a parameterised table after itself: its name field, or
// the case when it is a name already (a window manager's). The default names
// are indexes, and the printed values behind them hold raw bytes and
// pointers, so neither reads as words nor stays the same from build to build.

#include <gtest/gtest.h>

#include <string>

namespace movlet::test {

struct CaseName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        if constexpr (requires { info.param.name; }) {
            return std::string(info.param.name);
        } else {
            return std::string(info.param);
        }
    }
};

} // namespace movlet::test
