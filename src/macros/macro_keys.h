// The F9 and F10 global keys of the macros: the indicator, the notices and the start and
// end of a recording.
#pragma once
#include "ui/events.h"

namespace macros {

// F9: asks for the trigger key and starts recording.
void start_macro_key(ui::Panel*, const ui::Event&, ui::EventRecord*);
// F10: after a recording, reports its end; at other times nothing.
void end_macro_key(ui::Panel*, const ui::Event&, ui::EventRecord*);

}  // namespace macros
