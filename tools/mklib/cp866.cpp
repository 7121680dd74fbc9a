// Code page 866: Cyrillic letters at 0x80-0xAF and 0xE0-0xF7, box drawing at 0xB0-0xDF.
#include "mklib/cp866.h"

#include <cstdio>

namespace mklib {
namespace {

constexpr char32_t UPPER_HALF[128] = {
    // 0x80: А..П, Р..Я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    // 0xA0: а..п
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    // 0xB0: shades and box drawing
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 0xE0: р..я
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    // 0xF0: Ё ё Є є Ї ї Ў ў ° ∙ · √ № ¤ ■ no-break space
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

std::string describe(char32_t ch) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", unsigned(ch));
    return buf;
}

}  // namespace

char32_t cp866_to_unicode(uint8_t code) {
    return code >= 0x80 ? UPPER_HALF[code - 0x80] : char32_t(code);
}

std::optional<uint8_t> cp866_from_unicode(char32_t ch) {
    if (ch >= 0x20 && ch <= 0x7E) return uint8_t(ch);
    for (unsigned i = 0; i < 128; ++i) {
        if (UPPER_HALF[i] == ch) return uint8_t(0x80 + i);
    }
    return std::nullopt;
}

Cp866Result utf8_to_cp866(std::string_view s) {
    Cp866Result r;
    size_t i = 0;
    while (i < s.size()) {
        uint8_t lead = uint8_t(s[i]);
        size_t len = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
                   : (lead & 0xF8) == 0xF0 ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            r.error = "malformed UTF-8 at byte " + std::to_string(i);
            return r;
        }
        char32_t ch = len == 1 ? lead : lead & (0x7F >> len);
        for (size_t k = 1; k < len; ++k) {
            uint8_t cont = uint8_t(s[i + k]);
            if ((cont & 0xC0) != 0x80) {
                r.error = "malformed UTF-8 at byte " + std::to_string(i);
                return r;
            }
            ch = ch << 6 | (cont & 0x3F);
        }
        auto code = cp866_from_unicode(ch);
        if (!code) {
            r.error = "character " + describe(ch) + " at byte " + std::to_string(i) +
                      " has no code in code page 866";
            return r;
        }
        r.bytes.push_back(char(*code));
        i += len;
    }
    r.ok = true;
    return r;
}

}  // namespace mklib
