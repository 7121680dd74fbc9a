// The library check: records, padding, page counts.
#include "library/file_check.h"

#include "library/format.h"

namespace lib {

namespace {

// What a record's kind byte, length and (fonts) height word say is wrong with it: one kind
// bit, the mark only on fonts and layouts, a length that fits the kind and height.
Damage record_damage(uint8_t kind, uint16_t n, uint16_t height) {
    uint8_t type = kind & uint8_t(~KIND_MARKED);
    bool markable = type == KIND_LAYOUT || type == KIND_FONT;
    if (!markable && type != KIND_HELP_FONT && type != KIND_HELP_TEXT) return Damage::unknown_kind;
    if (!markable && (kind & KIND_MARKED)) return Damage::marked_kind;
    if (type == KIND_LAYOUT) return n == LAYOUT_PAYLOAD ? Damage::none : Damage::wrong_size;
    if (type == KIND_HELP_TEXT) return n >= NAME_SIZE ? Damage::none : Damage::wrong_size;
    if (n < FONT_HEADER) return Damage::wrong_size;
    if (height < MIN_FONT_HEIGHT || height > MAX_FONT_HEIGHT || (type == KIND_HELP_FONT && height != 8))
        return Damage::bad_height;
    return n == font_payload(height) ? Damage::none : Damage::wrong_size;
}

}  // namespace

CheckResult check_library(LibraryByte byte, const void* source, const LibraryFile& f) {
    CheckResult r{};
    if (f.file_size <= f.library_offset) {
        r.damage = Damage::no_library;
        return r;
    }
    auto word = [&](uint32_t pos) { return uint16_t(byte(source, pos) | byte(source, pos + 1) << 8); };
    uint32_t in_file = f.file_size - f.library_offset;
    uint32_t in_header = f.header_size > f.library_offset ? f.header_size - f.library_offset : 0;
    uint32_t bound = in_file;
    if (in_header < bound) bound = in_header;
    if (f.capacity < bound) bound = f.capacity;

    uint32_t pos = 0;
    uint16_t layouts = 0, fonts = 0;
    for (;; ++r.record) {
        r.at = pos;
        // The record's header, then its payload, must lie within the file, the header's
        // page counts and the store.
        uint32_t needed = pos + 2;
        Damage past = Damage::cut_short;
        if (needed <= bound) {
            r.length = word(pos);
            if (r.length == 0) break;
            needed = pos + RECORD_HEADER + r.length;
            past = Damage::runs_past_end;
        }
        if (needed > bound) {
            r.damage = needed > in_file ? past : needed > in_header ? Damage::header_short : Damage::too_big;
            return r;
        }
        r.kind = byte(source, pos + 2);
        r.height = r.length >= FONT_HEADER ? word(pos + RECORD_HEADER + NAME_SIZE) : 0;
        uint8_t type = r.kind & uint8_t(~KIND_MARKED);
        if ((r.damage = record_damage(r.kind, r.length, r.height)) != Damage::none) return r;
        if (type == KIND_LAYOUT && ++layouts > MAX_OBJECTS_PER_KIND) r.damage = Damage::too_many_layouts;
        if (type == KIND_FONT && ++fonts > MAX_OBJECTS_PER_KIND) r.damage = Damage::too_many_fonts;
        if (r.damage != Damage::none) return r;
        pos = needed;
    }

    r.kind = 0;
    r.height = 0;
    r.at = r.size = pos + 2;
    if (!f.measured) return r;
    if (in_file > f.capacity || in_file - r.size > MAX_PADDING) {
        r.damage = in_file > f.capacity ? Damage::too_big : Damage::trailing_bytes;
        return r;
    }
    for (; r.at < in_file; ++r.at) {
        uint8_t b = byte(source, r.at);
        if (b != PAD_ZERO && b != PAD_EOF) {
            r.damage = Damage::trailing_bytes;
            return r;
        }
    }
    r.at = r.size;
    if (f.header_size > f.file_size) r.damage = Damage::header_long;
    return r;
}

}  // namespace lib
