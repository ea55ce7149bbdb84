#ifndef LITTLE_ENDIAN_H
#define LITTLE_ENDIAN_H

#include <cstdint>

// A field of a Windows picture or icon file: `bytes` bytes, least significant first.
inline std::uint32_t Le(const unsigned char* p, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

#endif
