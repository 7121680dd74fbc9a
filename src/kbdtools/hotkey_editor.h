// The HotKey Editor: a hot key entered by example, the keyboard captured at interrupt level.
#pragma once
#include <stdint.h>

#include "ui/panel.h"

namespace kbdtools {

// Edits the key sequence at `sequence` (4 bytes; at most key_limit keys are recorded) in a
// modal window and returns once it has closed: the main Enter or Ok keeps the new keys,
// Cancel the old ones. Then the sequence is formatted into `field` (text up to its 0 byte)
// and the parent panel redrawn.
void open_hotkey_editor(uint8_t* sequence, uint8_t key_limit, char* field, ui::Panel* parent);

extern ui::Panel hotkey_editor;

enum HotkeyEditorItem : uint8_t { HK_OK, HK_UNDO, HK_CANCEL };

}  // namespace kbdtools
