// The three information screens of the Help pull-down: each takes over the text screen
// until a key or a click, and gives it back exactly as it was.
#pragma once

namespace help {

// Plasma with the product tag and the version box (also AutoAbout at start-up).
void show_about();
// Star field with the performance counter, the logo and the greeted names.
void show_greetings();
// Fire with "Thanx to:" and the thanked, one after another.
void show_thanks();

// The screens themselves, in the information screens' overlay: called only by the gates
// above (info_screens.cpp).
namespace overlaid {
void show_about();
void show_greetings();
void show_thanks();
}  // namespace overlaid

}  // namespace help
