// The windows of other subsystems that the selectors' buttons and keys open. The shell fills
// the record (shell/tool_links.cpp), so the selectors include none of those subsystems: a
// subsystem's entry routine goes there once it exists. A null entry leaves its button
// disabled and its keys doing nothing, so nothing is offered that is not there.
#pragma once
#include <stdint.h>

namespace selectors {

struct ToolLinks {
    // Each opens its window on the selector's current object (with the current character
    // and the half shown) and returns once the window has closed; the selector then
    // redraws itself with the list focused.
    void (*font_editor)();      // font selector " &Edit " (E, F4)
    void (*scale_font)();       // font selector " &Scale " (S)
    void (*keyboard_editor)();  // keyboard selector " &Edit " (E, F4)
    void (*state_window)();     // keyboard selector Tab, or a click in the State Window box
    // Draws the current layout's settings into the State Window box (below the keyboard
    // picture); called whenever the keyboard selector's cursor moves.
    void (*state_box)();
    // The file dialogs of " Load " (F3) and " Save " (F2), selectors/object_files.h: a load
    // returns whether the library changed (the list is rebuilt after it either way), a save
    // gets the object's index among its kind.
    bool (*load_fonts)();
    void (*save_font)(uint8_t font);
    bool (*load_layouts)();
    void (*save_layout)(uint8_t layout);
};

extern ToolLinks tool_links;

}  // namespace selectors
