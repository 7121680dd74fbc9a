// Builds the resident block: the module behind its signature, then the appended data in
// the order the module reads it.
#include "install/image_builder.h"

#include "data/settings_block.h"
#include "install/module_image.h"
#include "library/store.h"
#include "resident/block.h"
#include "resident/layout_settings.h"
#include "resident/translation_table.h"

namespace install {

namespace {

// Far pointers to G-relative position `pos`. Layout records and tables lie in the block's
// first 64 KB and get segment G itself, so the module uses their offsets as near pointers;
// glyph blocks get normalised pointers (offset below 16), so a block never wraps within
// its segment. Either way the scratch run and the real run differ only in segments.
uint32_t near_far(uint16_t g, uint32_t pos) { return uint32_t(g) << 16 | uint16_t(pos); }
uint32_t normalised(uint16_t g, uint32_t pos) { return uint32_t(uint16_t(g + (pos >> 4))) << 16 | (pos & 15); }

FarPtr from_far(uint32_t p) { return FarPtr::at(uint16_t(p >> 16), uint16_t(p)); }

void write32(FarPtr at, uint32_t v) {
    at.write16(uint16_t(v));
    (at + 2).write16(uint16_t(v >> 16));
}
uint32_t read32(FarPtr at) { return at.read16() | uint32_t((at + 2).read16()) << 16; }

void write_bytes(FarPtr at, const uint8_t* p, uint16_t n) {
    for (uint16_t i = 0; i < n; ++i) (at + i).write8(p[i]);
}

bool marked(FarPtr data) { return (lib::record_of(data) + 2).read8() & lib::KIND_MARKED; }

uint16_t count_marked(uint8_t kind) {
    uint16_t n = 0, all = lib::library_count(kind);
    for (uint16_t i = 0; i < all; ++i)
        if (marked(lib::library_find(kind, i).data)) ++n;
    return n;
}

}  // namespace

uint32_t build_resident_image(uint16_t e) {
    using res::ResidentState;
    const data::SettingsBlock& settings = data::settings_block;
    const uint16_t g = uint16_t(e + 1);
    const FarPtr block = FarPtr::at(g);

    // 1. The module, signature first; the stack is filled, the tail only for the full size.
    bool full = settings.hotkey(data::GlobalHotKey::NoFontRussian).keys[0] != 0;
    write_bytes(FarPtr::at(e, res::MCB_NAME_OFFSET), res::SIGNATURE, res::SIGNATURE_SIZE);
    const ModuleImage& m = module_image;
    write_bytes(block, m.front, m.front_size);
    uint32_t pos = m.front_size;
    for (uint16_t i = 0; i < m.stack_size; ++i) (block + pos + i).write8(STACK_FILL);
    pos += m.stack_size;
    if (full) {
        write_bytes(block + pos, m.tail, m.tail_size);
        pos += m.tail_size;
    }

    ResidentState st;
    platform::copy_from_far(&st, g, res::STATE_OFFSET, sizeof st);

    // 2. Guard byte, sequence buffer, hold buffer.
    for (uint16_t i = 0; i < res::BUFFERS_SIZE; ++i) (block + pos + i).write8(0);
    st.sequence_buffer = st.sequence_base = st.sequence_end = uint16_t(pos + 1);
    st.hold_buffer = uint16_t(pos + 1 + res::KEY_SEQUENCE);
    pos += res::BUFFERS_SIZE;

    // 4. Global hot keys; 5. AutoInsert.
    st.global_hot_keys = uint16_t(pos);
    write_bytes(block + pos, settings.global_hotkeys[0].keys, res::GLOBAL_HOT_KEYS_SIZE);
    pos += res::GLOBAL_HOT_KEYS_SIZE;
    if (settings.auto_insert == data::option::ON) st.auto_insert = 1;

    // 6. Layout list.
    uint16_t layouts = count_marked(lib::KIND_LAYOUT);
    st.layout_list = uint16_t(pos);
    (block + pos).write16(layouts);
    const uint16_t first_slot = uint16_t(pos + 2);
    pos += 2 + 4u * layouts;
    if (!layouts) st.keyboard_part_present = 0;
    st.current_slot = first_slot;

    // 7. Records and translation tables.
    uint16_t slot = first_slot;
    uint16_t all_layouts = lib::library_count(lib::KIND_LAYOUT);
    for (uint16_t i = 0; i < all_layouts; ++i) {
        FarPtr data = lib::library_find(lib::KIND_LAYOUT, i).data;
        if (!marked(data)) continue;
        if (i == settings.current_layout) st.current_slot = slot;
        write32(block + slot, near_far(g, pos));

        uint8_t body[lib::LAYOUT_BODY], settings_copy[lib::LAYOUT_BODY];
        for (uint16_t k = 0; k < lib::LAYOUT_BODY; ++k) body[k] = settings_copy[k] = (data + k).read8();
        res::LayoutRecord rec;
        res::build_layout_record(settings_copy, reinterpret_cast<uint8_t*>(&rec));
        rec.back_link = slot;

        // Built on our own stack: a duplicate or blank candidate never touches the block,
        // whose end may lie right behind this record.
        uint8_t table[res::MAX_TABLE], non_blank;
        uint16_t table_size = res::build_translation_table(body, table, non_blank);
        rec.table = 0;
        if (non_blank) {
            for (uint16_t s = slot; s != first_slot && !rec.table;) {
                s = uint16_t(s - 4);
                uint32_t earlier = read32(from_far(read32(block + s)) + offsetof(res::LayoutRecord, table));
                if (!earlier) continue;
                FarPtr t = from_far(earlier);
                uint16_t k = 0;
                while (k < res::TABLE_CHARS && (t + k).read8() == table[k]) ++k;
                if (k == res::TABLE_CHARS) rec.table = earlier;
            }
            if (!rec.table) rec.table = near_far(g, pos + sizeof rec);
        } else {
            table_size = 0;
        }
        write_bytes(block + pos, reinterpret_cast<const uint8_t*>(&rec), sizeof rec);
        pos += sizeof rec;
        if (rec.table == near_far(g, pos)) {
            write_bytes(block + pos, table, table_size);
            pos += table_size;
        }
        slot = uint16_t(slot + 4);
    }

    // 8. Font list and glyph blocks.
    uint16_t fonts = count_marked(lib::KIND_FONT);
    st.font_list = uint16_t(pos);
    (block + pos).write16(fonts);
    uint32_t entry = pos + 2;
    pos += 2 + uint32_t(sizeof(res::FontEntry)) * fonts;
    uint16_t all_fonts = lib::library_count(lib::KIND_FONT);
    for (uint16_t i = 0; i < all_fonts; ++i) {
        FarPtr data = lib::library_find(lib::KIND_FONT, i).data;
        if (!marked(data)) continue;
        uint8_t height = data.read8();
        write32(block + entry, normalised(g, pos));
        (block + entry + 4).write8(height);
        entry += sizeof(res::FontEntry);
        uint32_t size = 256u * height;
        far_move(block + pos, data + 2, size);
        pos += size;
    }

    platform::copy_to_far(g, res::STATE_OFFSET, &st, sizeof st);
    return pos + 16;
}

}  // namespace install
