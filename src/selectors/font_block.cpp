// Glyph blocks between fonts through the block clipboard record.
#include "selectors/font_block.h"

#include "library/format.h"
#include "library/store.h"
#include "selectors/char_marks.h"
#include "selectors/objects.h"

namespace selectors {

using namespace lib;

namespace {

// Clipboard payload: 16 unused bytes, height, count, glyphs.
constexpr uint16_t CLIP_HEADER = NAME_SIZE + 4;

FarPtr glyph(FarPtr font, uint8_t height, uint8_t code) { return font + 2 + uint32_t(code) * height; }

void zero_far(FarPtr p, uint16_t n) {
    uint16_t seg = p.seg(), off = p.off();
    while (n--) platform::poke8(seg, off++, 0);
}

uint16_t mark_count() {
    uint16_t n = 0;
    for (uint16_t k = 0; k < 256; ++k) n += char_marked(uint8_t(k));
    return n;
}

}  // namespace

bool block_take(uint8_t index, bool cut) {
    uint8_t h = uint8_t(font_object(index).read16());
    uint16_t n = mark_count();
    // The old clipboard goes: only the difference has to fit.
    uint32_t need = RECORD_HEADER + CLIP_HEADER + uint32_t(n) * h, old = 0;
    Found clip = library_find(KIND_CLIPBOARD, 0);
    if (clip.found) old = RECORD_HEADER + record_of(clip.data).read16();
    if (need > old && !library_has_room(need - old)) return false;
    while ((clip = library_find(KIND_CLIPBOARD, 0)).found) library_delete(clip.data);

    // Deleting may have moved the font down: find it again.
    FarPtr font = font_object(index);
    FarPtr rec = library_append(KIND_CLIPBOARD, uint16_t(CLIP_HEADER + n * h));
    FarPtr data = rec + DATA_OFFSET;
    data.write16(h);
    (data + 2).write16(n);
    FarPtr out = data + 4;
    uint8_t kept = 0;
    for (uint16_t k = 0; k < 256; ++k) {
        FarPtr g = glyph(font, h, uint8_t(k));
        if (char_marked(uint8_t(k))) {
            far_move(out, g, h);
            out = out + h;
        } else if (cut) {
            far_move(glyph(font, h, kept++), g, h);
        }
    }
    write_terminator(out);
    if (cut) zero_far(glyph(font, h, kept), uint16_t(n * h));
    clear_char_marks();
    return true;
}

void block_put(uint8_t index, uint8_t k, bool insert) {
    Found clip = library_find(KIND_CLIPBOARD, 0);
    FarPtr font = font_object(index);
    uint8_t hf = uint8_t(font.read16());
    uint16_t n = clip.found ? (clip.data + 2).read16() : 0;
    if (n) {
        uint8_t hc = uint8_t(clip.data.read16());
        if (insert) {
            // Glyphs k .. e-1 move up so that e-1 lands on 255; those beyond are lost.
            uint16_t e = 256 - n > k + 1 ? 256 - n : k + 1;
            far_move(glyph(font, hf, uint8_t(k + 256 - e)), glyph(font, hf, k), uint16_t((e - k) * hf));
        }
        uint8_t rows = hc < hf ? hc : hf;
        for (uint16_t i = 0; i < n && k + i < 256; ++i) {
            FarPtr g = glyph(font, hf, uint8_t(k + i));
            far_move(g, clip.data + 4 + uint32_t(i) * hc, rows);
            zero_far(g + rows, uint16_t(hf - rows));
        }
    }
    clear_char_marks();
}

void clear_block(uint8_t index) {
    FarPtr font = font_object(index);
    uint8_t h = uint8_t(font.read16());
    for (uint16_t k = 0; k < 256; ++k)
        if (char_marked(uint8_t(k))) zero_far(glyph(font, h, uint8_t(k)), h);
    clear_char_marks();
}

}  // namespace selectors
