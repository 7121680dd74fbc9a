// The file selector: the modal dialog in which the user picks a file to load or names one
// to save. A path-and-mask input line, the sorted two-column list of one directory with its
// scroll bar and details line, and a column of buttons that the caller supplies.
#pragma once
#include <stdint.h>

#include "ui/dialog.h"

namespace ui {

struct FileSelectorParams {
    Panel* buttons;               // without window: the caller's buttons at screen positions
    const KeyEntry* button_keys;  // installed on the buttons while one of them has the focus
    InputLine* name_field;        // its buffer holds the path and the mask
    const char* default_mask;     // used when the field names a directory ("*.fnt")
    uint16_t entry_segment;       // far buffer for MAX_FILE_ENTRIES entries
    uint8_t separator_colour;
    uint8_t left_arrow;           // ends of the scroll bar, around SUB-DIR and UP--DIR
    uint8_t right_arrow;
    uint8_t separator;            // between the list's two columns
    uint8_t scroll_fill, scroll_thumb;
    const WindowDef* window;      // frame, place, size and title of the selector's window
};

// Runs the selector until one of the caller's button handlers ends it; true when that
// handler accepted. While it runs, DOS critical errors beep and fail (a drive without a
// disk only beeps); the previous INT 24h handler is given back on the way out. On return
// the field's buffer holds the canonical directory followed by the name or mask typed.
bool select_file(const FileSelectorParams& params);
// Ends the selector from a button handler.
void end_selector(bool accepted);
// The " &Disks  " button's handler: the drive chooser.
void choose_drive(Panel*, PanelItem*, uint16_t);
// The name of the list entry under the cursor, 0-terminated; empty when the list is.
void current_entry_name(char out[13]);

}  // namespace ui
