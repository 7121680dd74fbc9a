// The Font Editor and the Scale Font dialog, opened from the font selector's Edit and Scale
// buttons on its current font. Each runs from an overlay (platform/overlay.h): these two are
// the gates; the code behind them is in `overlaid`.
#pragma once

namespace fonttools {

// The Char window slides in beside the ASCII table; the editor runs until Return (Esc, R)
// and slides back. Every change is in the library at once (the Default Font on the New
// entry); only Save Changes writes it.
void open_font_editor();
// A new font of another height from the current one; with 18 fonts the Error box instead.
// OK appends it to the library (the caller rebuilds the font list).
void open_scale_dialog();

namespace overlaid {
void open_font_editor();
void open_scale_dialog();
}  // namespace overlaid

}  // namespace fonttools
