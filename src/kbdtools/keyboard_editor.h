// The Keyboard Editor: characters onto the keys of the current layout, on the keyboard
// picture beside the ASCII table of the current font.
#pragma once
#include <stdint.h>

#include "ui/panel.h"

namespace kbdtools {

// " &Edit " of the keyboard selector: slides the editor in, runs it until Return or Esc,
// slides the selector back. A gate into the keyboard tools' overlay.
void open_keyboard_editor();
namespace overlaid {
void open_keyboard_editor();
}

// The control window with the buttons.
extern ui::Panel keyboard_editor;

enum KeyboardEditorItem : uint8_t {
    KE_DEFAULT, KE_BLANK, KE_SWAP, KE_UNDO, KE_SHIFT, KE_TEST, KE_CHCASE, KE_RETURN,
};

// The highlighted key of the picture while the editor is open (0..46).
extern uint8_t current_key;

}  // namespace kbdtools
