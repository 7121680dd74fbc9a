// PNG writing: chunks with their CRC-32, a zlib stream of stored blocks with its Adler-32.
#include "vesktool/png.h"

#include <algorithm>
#include <array>
#include <string>

namespace vesktool {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t COLOUR_TYPE_PALETTE = 3;
constexpr size_t STORED_BLOCK_MAX = 65535;

// CRC-32 of the PNG and zlib family (reflected polynomial 0xEDB88320).
uint32_t crc32(const uint8_t* p, size_t n) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

uint32_t adler32(const Bytes& data) {
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

void put_be32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void chunk(Bytes& out, const char* type, const Bytes& data) {
    put_be32(out, uint32_t(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put_be32(out, crc32(out.data() + start, out.size() - start));
}

unsigned bits_for(size_t colours) {
    unsigned bits = 1;
    while ((size_t(1) << bits) < colours) bits *= 2;
    return bits;
}

// zlib stream: header 0x78 0x01 (deflate, 32 KB window, no dictionary), stored blocks of at
// most 65535 bytes (BFINAL on the last, LEN and its complement), Adler-32 big-endian.
Bytes zlib_stored(const Bytes& raw) {
    Bytes z = {0x78, 0x01};
    size_t pos = 0;
    do {
        size_t n = std::min(STORED_BLOCK_MAX, raw.size() - pos);
        bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(uint8_t(n));
        z.push_back(uint8_t(n >> 8));
        z.push_back(uint8_t(~n));
        z.push_back(uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + long(pos), raw.begin() + long(pos + n));
        pos += n;
    } while (pos < raw.size());
    put_be32(z, adler32(raw));
    return z;
}

}  // namespace

std::vector<uint8_t> encode_png(const Picture& pic) {
    unsigned bits = bits_for(pic.palette.size());
    Bytes out(SIGNATURE, SIGNATURE + 8);

    Bytes ihdr;
    put_be32(ihdr, pic.width);
    put_be32(ihdr, pic.height);
    ihdr.insert(ihdr.end(), {uint8_t(bits), COLOUR_TYPE_PALETTE, 0, 0, 0});  // no interlace
    chunk(out, "IHDR", ihdr);

    Bytes plte;
    for (const Rgb& c : pic.palette) plte.insert(plte.end(), {c.r, c.g, c.b});
    chunk(out, "PLTE", plte);

    // Rows of packed indices, the leftmost pixel in the highest bits of a byte.
    size_t row_bytes = (size_t(pic.width) * bits + 7) / 8;
    Bytes raw;
    raw.reserve(pic.height * (row_bytes + 1));
    for (uint32_t y = 0; y < pic.height; ++y) {
        raw.push_back(0);
        size_t start = raw.size();
        raw.resize(start + row_bytes, 0);
        for (uint32_t x = 0; x < pic.width; ++x) {
            size_t bit = size_t(x) * bits;
            unsigned shift = 8 - bits - bit % 8;
            raw[start + bit / 8] |= uint8_t(pic.pixels[size_t(y) * pic.width + x] << shift);
        }
    }
    chunk(out, "IDAT", zlib_stored(raw));
    chunk(out, "IEND", {});
    return out;
}

}  // namespace vesktool
