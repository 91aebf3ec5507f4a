#pragma once

// Sizes of the program's windows are given in twips: 1440 to the inch, 15 to a
// pixel at 96 dpi.
namespace Twips {

inline constexpr int perPixel = 15;

constexpr int toPixels(int twips)
{
    return (twips + (twips >= 0 ? perPixel / 2 : -perPixel / 2)) / perPixel;
}

} // namespace Twips
