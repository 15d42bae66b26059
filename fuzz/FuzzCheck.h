#pragma once

#include <cstdio>
#include <cstdlib>

namespace movlet::fuzz {

// A broken property is a finding: libFuzzer keeps the input that showed it.
inline void require(bool holds, const char* property)
{
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", property);
        std::abort();
    }
}

} // namespace movlet::fuzz
