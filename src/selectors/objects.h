// The objects the selectors list: fonts and layouts of the library by index, with the New
// entry standing for the Default Font or the Default Keyboard, and adding new ones.
#pragma once
#include <stdint.h>

#include "library/format.h"
#include "library/store.h"
#include "platform/platform.h"

namespace selectors {

uint8_t object_count(uint8_t kind);
// 16 name bytes of object `index` of the kind; the New entry (index = count) gives
// "Default Font    " or "Default Keyboard".
void object_name(uint8_t kind, uint8_t index, uint8_t out[lib::NAME_SIZE]);
// Data position (the height word) of font `index`; the Default Font on the New entry.
FarPtr font_object(uint8_t index);
// Layout `index`; not found on the New entry, which is the Default Keyboard of the settings
// block (near memory, not in the store).
lib::Found layout_object(uint8_t index);
// The 106-byte body of layout `index` (the Default Keyboard on the New entry).
void layout_body(uint8_t index, uint8_t out[lib::LAYOUT_BODY]);

// Whether a new object of the kind may be added: 18 exist already, or the store cannot take
// it (a font is made as large as the Default Font).
enum class Room : uint8_t { ok, too_many, store_full };
Room room_for(uint8_t kind);
// Appends a font made from the Default Font, or a layout with the body of layout `from`
// (the Default Keyboard for the New entry), named `name`. Call only after room_for said ok.
void add_font(const uint8_t name[lib::NAME_SIZE]);
void add_layout(const uint8_t name[lib::NAME_SIZE], uint8_t from);

// Far <-> near copies over linear positions.
void read_far(void* out, FarPtr from, uint16_t n);
void write_far(FarPtr to, const void* in, uint16_t n);

}  // namespace selectors
