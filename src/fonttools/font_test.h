// The Font Test and BIOS Font Test windows: a line to type into, through the current
// layout in the current font, or as the BIOS delivers the keys in the environment's font.
#pragma once
#include <stdint.h>

#include "ui/events.h"

namespace fonttools {

// " Font Test ": each key is translated through the current layout (the Default Keyboard
// on the keyboard selector's New entry) and shown in the current font (character-generator
// block 1). Runs modally; returns once the window is closed (Esc or its close box). The
// Keyboard Editor's Test button calls this too.
void open_font_test();
// " BIOS Font Test ": the keys untranslated, in the environment's screen font (block 0).
void open_bios_font_test();

// The global keys Ctrl-T and Alt-T.
void font_test_key(ui::Panel*, const ui::Event&, ui::EventRecord*);
void bios_font_test_key(ui::Panel*, const ui::Event&, ui::EventRecord*);

// The windows run from the Scale Font dialog's overlay (platform/overlay.h): the routines
// above are its gates.
namespace overlaid {
void run_font_test(bool through_layout);
}  // namespace overlaid

}  // namespace fonttools
