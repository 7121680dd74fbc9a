// The library check: records, padding, page counts.
#include "library/file_check.h"

#include "library/format.h"

namespace lib {

namespace {

struct Reader {
    LibraryByte byte;
    const void* source;
    uint8_t at(uint32_t pos) const { return byte(source, pos); }
    uint16_t word(uint32_t pos) const { return uint16_t(at(pos) | at(pos + 1) << 8); }
};

// A kind byte that a saved record may carry: one kind bit, the mark only on fonts and layouts.
Damage kind_damage(uint8_t kind) {
    uint8_t type = kind & uint8_t(~KIND_MARKED);
    if (type != KIND_LAYOUT && type != KIND_FONT && type != KIND_HELP_FONT && type != KIND_HELP_TEXT)
        return Damage::unknown_kind;
    if ((kind & KIND_MARKED) && type != KIND_LAYOUT && type != KIND_FONT) return Damage::marked_kind;
    return Damage::none;
}

// Whether the payload length fits the kind; fonts also need a height that fits.
Damage size_damage(uint8_t type, uint16_t n, uint16_t height) {
    switch (type) {
        case KIND_LAYOUT: return n == LAYOUT_PAYLOAD ? Damage::none : Damage::wrong_size;
        case KIND_FONT:
        case KIND_HELP_FONT:
            if (n < FONT_HEADER) return Damage::wrong_size;
            if (height < MIN_FONT_HEIGHT || height > MAX_FONT_HEIGHT) return Damage::bad_height;
            if (type == KIND_HELP_FONT && height != 8) return Damage::bad_height;
            return n == font_payload(height) ? Damage::none : Damage::wrong_size;
        default:  // help text: a name and any text
            return n >= NAME_SIZE ? Damage::none : Damage::wrong_size;
    }
}

}  // namespace

CheckResult check_library(LibraryByte byte, const void* source, const LibraryFile& f) {
    CheckResult r{};
    if (f.file_size <= f.library_offset) {
        r.damage = Damage::no_library;
        return r;
    }
    Reader in{byte, source};
    uint32_t in_file = f.file_size - f.library_offset;
    uint32_t in_header = f.header_size > f.library_offset ? f.header_size - f.library_offset : 0;
    uint32_t bound = in_file;
    if (in_header < bound) bound = in_header;
    if (f.capacity < bound) bound = f.capacity;
    // What keeps `needed` bytes from being read: the file's end, the header's, the store's.
    auto short_of = [&](uint32_t needed, Damage at_file_end) {
        if (needed > in_file) return at_file_end;
        if (needed > in_header) return Damage::header_short;
        return Damage::too_big;
    };

    uint32_t pos = 0;
    uint16_t layouts = 0, fonts = 0;
    for (;; ++r.record) {
        r.at = pos;
        if (pos + 2 > bound) {
            r.damage = short_of(pos + 2, Damage::cut_short);
            return r;
        }
        r.length = in.word(pos);
        if (r.length == 0) break;
        if (pos + RECORD_HEADER + r.length > bound) {
            r.damage = short_of(pos + RECORD_HEADER + r.length, Damage::runs_past_end);
            return r;
        }
        r.kind = in.at(pos + 2);
        uint8_t type = r.kind & uint8_t(~KIND_MARKED);
        if ((r.damage = kind_damage(r.kind)) != Damage::none) return r;
        if ((type == KIND_FONT || type == KIND_HELP_FONT) && r.length >= FONT_HEADER)
            r.height = in.word(pos + RECORD_HEADER + NAME_SIZE);
        if ((r.damage = size_damage(type, r.length, r.height)) != Damage::none) return r;
        if (type == KIND_LAYOUT && ++layouts > MAX_OBJECTS_PER_KIND) r.damage = Damage::too_many_layouts;
        if (type == KIND_FONT && ++fonts > MAX_OBJECTS_PER_KIND) r.damage = Damage::too_many_fonts;
        if (r.damage != Damage::none) return r;
        pos += RECORD_HEADER + r.length;
        r.kind = 0;
        r.height = 0;
    }

    uint32_t end = pos + 2;
    r.at = r.size = end;
    r.length = 0;
    if (!f.measured) return r;
    if (in_file > f.capacity) {
        r.damage = Damage::too_big;
        return r;
    }
    if (in_file - end > MAX_PADDING) {
        r.damage = Damage::trailing_bytes;
        return r;
    }
    for (uint32_t p = end; p < in_file; ++p) {
        uint8_t b = in.at(p);
        if (b != PAD_ZERO && b != PAD_EOF) {
            r.at = p;
            r.damage = Damage::trailing_bytes;
            return r;
        }
    }
    if (f.header_size > f.file_size) r.damage = Damage::header_long;
    return r;
}

}  // namespace lib
