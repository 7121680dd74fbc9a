// ".kbd" files: one or more 106-byte layout bodies back to back, no header, no names.
#pragma once
#include <stdint.h>

#include "platform/platform.h"

namespace lib {

struct LayoutLoad {
    enum Result : uint8_t {
        added,      // `count` layouts appended (fewer than the file holds when 18 were reached)
        rejected,   // not openable, not a positive multiple of 106 bytes, or Esc bytes differ
        not_added,  // valid, but 18 layouts exist already
        no_room,    // the store cannot take them; nothing was added
    } result;
    uint8_t count;
};
// Appends the file's layouts, unmarked, named after the file's name part up to its first
// "." (at most 14 characters) with "_1", "_2", ... behind it.
LayoutLoad load_layout_file(const char* path);

// Writes the body of the layout at data position `layout` as a new file, or behind the end
// of an existing one.
bool save_layout_file(const char* path, FarPtr layout, bool append);

}  // namespace lib
