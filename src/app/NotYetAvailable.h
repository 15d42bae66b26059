#pragma once

#include <cstdio>

// Placeholder for a mode whose layer is not built in.
inline int modeNotAvailable(const char* mode)
{
    std::fprintf(stderr, "movlet: %s is not available yet\n", mode);
    return 1;
}
