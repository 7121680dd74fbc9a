// Byte layout of object library records: kinds, names, payload sizes.
#pragma once
#include <stdint.h>

namespace lib {

// Kind byte: exactly one of the low five bits, plus the mark bit.
enum Kind : uint8_t {
    KIND_LAYOUT = 0x01,
    KIND_FONT = 0x02,
    KIND_HELP_FONT = 0x04,
    KIND_CLIPBOARD = 0x08,
    KIND_HELP_TEXT = 0x10,
    KIND_MARKED = 0x80,
    KIND_TYPE_MASK = 0x1F,
};

constexpr uint16_t RECORD_HEADER = 3;   // length word + kind byte
constexpr uint16_t NAME_SIZE = 16;      // blank padded, not terminated
constexpr uint16_t DATA_OFFSET = RECORD_HEADER + NAME_SIZE;  // record start -> data position

constexpr uint16_t LAYOUT_HALF = 53;               // scan codes 0x01..0x35
constexpr uint16_t LAYOUT_BODY = 2 * LAYOUT_HALF;  // 106: what a .kbd file holds per layout
constexpr uint16_t LAYOUT_PAYLOAD = NAME_SIZE + LAYOUT_BODY;  // 0x7A

constexpr uint16_t FONT_HEADER = NAME_SIZE + 2;  // name + height word
constexpr uint16_t MIN_FONT_HEIGHT = 1;
constexpr uint16_t MAX_FONT_HEIGHT = 32;
constexpr uint16_t font_payload(uint16_t height) { return FONT_HEADER + 256 * height; }

constexpr uint16_t MAX_OBJECTS_PER_KIND = 18;

}  // namespace lib
