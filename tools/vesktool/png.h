// PNG files of palette pictures, written without compression (stored deflate blocks).
#pragma once
#include <cstdint>
#include <vector>

namespace vesktool {

struct Rgb {
    uint8_t r, g, b;
};

// A picture as palette indices, row by row from the top, left to right.
struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<Rgb> palette;     // 1 to 256 colours
    std::vector<uint8_t> pixels;  // width * height indices into the palette
};

// Signature, IHDR (colour type 3, the fewest bits per pixel that hold the palette), PLTE,
// one IDAT holding a zlib stream of stored blocks (each row: filter 0, then the packed
// indices), IEND.
std::vector<uint8_t> encode_png(const Picture& picture);

}  // namespace vesktool
