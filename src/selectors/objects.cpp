// Fonts and layouts by index, the pseudo-objects of the New entries, and new objects.
#include "selectors/objects.h"

#include "data/settings_block.h"
#include "platform/memory_map.h"

namespace selectors {

using namespace lib;
using data::settings_block;

namespace {
// The Default Font record at the start of the work region.
FarPtr default_font_record() { return FarPtr::at(memory_map::work_region()); }
uint16_t default_font_payload() { return default_font_record().read16(); }
}  // namespace

void read_far(void* out, FarPtr from, uint16_t n) { platform::copy_from_far(out, from.seg(), from.off(), n); }
void write_far(FarPtr to, const void* in, uint16_t n) { platform::copy_to_far(to.seg(), to.off(), in, n); }

uint8_t object_count(uint8_t kind) { return uint8_t(library_count(kind)); }

FarPtr font_object(uint8_t index) {
    Found f = library_find(KIND_FONT, index);
    return f.found ? f.data : default_font_record() + DATA_OFFSET;
}

Found layout_object(uint8_t index) { return library_find(KIND_LAYOUT, index); }

void object_name(uint8_t kind, uint8_t index, uint8_t out[NAME_SIZE]) {
    if (kind == KIND_LAYOUT) {
        Found f = layout_object(index);
        if (!f.found) {
            for (uint8_t i = 0; i < NAME_SIZE; ++i) out[i] = settings_block.default_keyboard_name.bytes[i];
            return;
        }
        read_far(out, f.data - NAME_SIZE, NAME_SIZE);
        return;
    }
    read_far(out, font_object(index) - NAME_SIZE, NAME_SIZE);
}

void layout_body(uint8_t index, uint8_t out[LAYOUT_BODY]) {
    Found f = layout_object(index);
    if (f.found) {
        read_far(out, f.data, LAYOUT_BODY);
        return;
    }
    for (uint8_t i = 0; i < LAYOUT_BODY; ++i) out[i] = settings_block.default_keyboard.bytes[i];
}

Room room_for(uint8_t kind) {
    if (library_count(kind) >= MAX_OBJECTS_PER_KIND) return Room::too_many;
    uint16_t payload = kind == KIND_LAYOUT ? LAYOUT_PAYLOAD : default_font_payload();
    return library_has_room(RECORD_HEADER + payload) ? Room::ok : Room::store_full;
}

namespace {
// Header and name of a new record at the end; returns its data position.
FarPtr append_named(uint8_t kind, uint16_t payload, const uint8_t name[NAME_SIZE]) {
    FarPtr data = library_append(kind, payload) + DATA_OFFSET;
    write_far(data - NAME_SIZE, name, NAME_SIZE);
    write_terminator(data + uint32_t(payload - NAME_SIZE));
    return data;
}
}  // namespace

void add_font(const uint8_t name[NAME_SIZE]) {
    uint16_t payload = default_font_payload();
    FarPtr data = append_named(KIND_FONT, payload, name);
    // Height and glyphs of the Default Font, which lies outside the store.
    far_move(data, default_font_record() + DATA_OFFSET, payload - NAME_SIZE);
}

void add_layout(const uint8_t name[NAME_SIZE], uint8_t from) {
    uint8_t body[LAYOUT_BODY];
    layout_body(from, body);
    write_far(append_named(KIND_LAYOUT, LAYOUT_PAYLOAD, name), body, LAYOUT_BODY);
}

}  // namespace selectors
