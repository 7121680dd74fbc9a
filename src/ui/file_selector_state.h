// What the file selector's parts share: the caller's parameters, the list state and the
// steps both the list and the drive chooser take.
#pragma once
#include <stdint.h>

#include "ui/file_selector.h"

namespace ui::fs {

extern const FileSelectorParams* params;
// The list: the entry under the cursor, the number of entries, the first entry shown.
extern uint16_t current, count, first;

// Reads the directory the name field names, or its subdirectory; the cursor goes to 0 when
// it no longer fits.
void reload(const char* subdir = nullptr);
// Moves the focus: 0 name field, 1 list, 2 and on the caller's buttons.
void set_focus(uint8_t focus);
// The name field, the eight rows of both columns, the details line and the scroll bar.
void draw_list();

}  // namespace ui::fs
