#pragma once

#include <cstdint>
#include <algorithm>

namespace quill
{
    /** Premultiplies one 8-bit channel by alpha: unchanged at 255, 0 at 0, else (c * a + 127) >> 8. */
    constexpr uint8_t premultiplyChannel (uint32_t c, uint32_t a) noexcept
    {
        return a == 255 ? (uint8_t) c : (a == 0 ? 0 : (uint8_t) ((c * a + 127) >> 8));
    }

    /** Reverses premultiplication: unchanged at 255, 0 at 0, else min (255, c * 255 / a). */
    constexpr uint8_t unpremultiplyChannel (uint32_t c, uint32_t a) noexcept
    {
        return a == 255 ? (uint8_t) c : (a == 0 ? 0 : (uint8_t) std::min<uint32_t> (255u, (c * 255u) / a));
    }

    /** 0xAARRGGBB straight colour to the premultiplied word. */
    constexpr uint32_t premultiplyARGB (uint32_t argb) noexcept
    {
        const uint32_t a = argb >> 24;
        return (a << 24)
             | ((uint32_t) premultiplyChannel ((argb >> 16) & 0xff, a) << 16)
             | ((uint32_t) premultiplyChannel ((argb >> 8) & 0xff, a) << 8)
             |  (uint32_t) premultiplyChannel (argb & 0xff, a);
    }

    /** Premultiplied 0xAARRGGBB word to the straight colour word. */
    constexpr uint32_t unpremultiplyARGB (uint32_t argb) noexcept
    {
        const uint32_t a = argb >> 24;
        return (a << 24)
             | ((uint32_t) unpremultiplyChannel ((argb >> 16) & 0xff, a) << 16)
             | ((uint32_t) unpremultiplyChannel ((argb >> 8) & 0xff, a) << 8)
             |  (uint32_t) unpremultiplyChannel (argb & 0xff, a);
    }
}
