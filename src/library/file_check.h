// The check of a program file's object library, made before the library is used or written
// back: the program runs it at start on the library store, the host tools on the file.
#pragma once
#include <stdint.h>

namespace lib {

// What is wrong, in the order the check looks: the records one by one (inside the file and
// the header's page counts, of a known kind, of a size that fits it, counted), then what
// follows the terminator, then the header's page counts against the file.
enum class Damage : uint8_t {
    none,
    no_library,        // the file ends where its library should start
    cut_short,         // no terminator before the end of the file
    runs_past_end,     // a record runs past the end of the file
    header_short,      // the header's page counts end before the library does
    header_long,       // the header's page counts give more bytes than the file has
    unknown_kind,      // a kind byte no saved object has (the block clipboard included)
    marked_kind,       // the mark bit on a help font or help text
    bad_height,        // a font height outside 1 to 32, or a help font not 8 lines high
    wrong_size,        // a length that does not fit the record's kind (and height)
    too_many_layouts,  // more than 18
    too_many_fonts,    // more than 18
    too_big,           // the library part of the file does not fit the library store
    trailing_bytes,    // behind the terminator: more than a little padding
};

// Padding that file transfers add behind a file (0x00 or 0x1A bytes, up to a 1 KB block)
// is tolerated behind the terminator; the next save drops it.
constexpr uint16_t MAX_PADDING = 1023;
constexpr uint8_t PAD_ZERO = 0x00, PAD_EOF = 0x1A;

struct LibraryFile {
    uint32_t library_offset;  // file offset of the first record
    uint32_t file_size;       // bytes in the file
    uint32_t header_size;     // bytes the header's page counts give
    uint32_t capacity;        // bytes the library store holds
    bool measured;            // false: the file could not be read; file_size and header_size
                              // are then library_offset + capacity, and only the records
                              // are checked
};

struct CheckResult {
    Damage damage;
    uint16_t record;  // the record concerned, counted from 0
    uint32_t at;      // its offset from the library's start; trailing_bytes: the first byte
                      // that is not padding (or the terminator's end when there is too much)
    uint8_t kind;
    uint16_t length;  // payload length
    uint16_t height;  // fonts: the height word
    uint32_t size;    // once the terminator is found: the library's bytes, records and
                      // terminator (0 before)
};

// Byte `pos` of the library part of the file (pos from its first record). The check reads
// no further than the file, the header's page counts and the capacity all reach, and behind
// that only when the file holds at most MAX_PADDING more bytes.
using LibraryByte = uint8_t (*)(const void* source, uint32_t pos);

CheckResult check_library(LibraryByte byte, const void* source, const LibraryFile& file);

}  // namespace lib
