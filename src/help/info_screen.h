// What the About, Greetz and Thanx screens share: the end condition, saving the text
// screen and character-generator blocks, retrace waits, the BIOS 8x8 letters.
#pragma once
#include <stdint.h>

#include "platform/memory_map.h"
#include "platform/vga.h"
#include "ui/screen.h"

namespace help {

// Call when a screen begins: a mouse button held down now (the click that chose the menu
// entry) does not count until the buttons have been seen released.
void screen_start();
// True when the screen should end: a key was waiting (it is read and discarded, so it
// never reaches the menus), or a button went down after a release. Reads the mouse before
// the keyboard, as the dispatcher does. After a click it waits for the release, so the
// menus do not take the same click.
bool screen_done();

// Copies n bytes between far places (overlapping ranges too).
void far_copy(uint16_t dst_seg, uint16_t dst_off, uint16_t src_seg, uint16_t src_off, uint16_t n);
// The screen's 80 x 25 cells of the visible page to and from far memory.
void save_screen(uint16_t seg, uint16_t off);
void restore_screen(uint16_t seg, uint16_t off);
// Video buffer offset of a cell of the visible page.
uint16_t cell_offset(uint8_t col, uint8_t row);

// The input status register and its waits are the adapter's.
using vga::STATUS_BLANK;
using vga::STATUS_RETRACE;
using vga::wait_retrace_end;
using vga::wait_status;

// Low word of the BIOS timer tick count.
uint16_t timer_ticks();

// Characters of a 0-terminated text (the screens' names and lines are short).
uint8_t text_length(const char* s);

// Copies between character-generator plane 2 (offset in it) and far memory.
void plane2_to_far(uint16_t seg, uint16_t off, uint16_t plane_off, uint16_t n);
void far_to_plane2(uint16_t plane_off, uint16_t seg, uint16_t off, uint16_t n);

// The BIOS 8x8 font (characters 0 to 127, video service 11h function 30h pointer 3).
struct RomLetters {
    uint16_t seg, off;
    uint8_t row(uint8_t ch, uint8_t r) const;
};
RomLetters rom_letters();

// A string drawn in large letters, one cell per font pixel: calls set(row, col) for every
// set pixel, the string's first letter at column col0 (may be negative).
template <typename F>
void big_text(const RomLetters& font, const char* s, int16_t col0, F set) {
    for (int16_t x = col0; *s; ++s, x = int16_t(x + 8))
        for (uint8_t r = 0; r < 8; ++r) {
            uint8_t bits = font.row(uint8_t(*s), r);
            for (uint8_t b = 0; b < 8; ++b)
                if (bits & (0x80 >> b)) set(r, int16_t(x + b));
        }
}

// Picture rows 1 to 23 of the screen, 80 cells each.
constexpr uint8_t PICTURE_COLS = 80, PICTURE_ROWS = 23;
constexpr uint16_t PICTURE_CELLS = PICTURE_COLS * PICTURE_ROWS;
constexpr uint16_t SCREEN_BYTES = 80 * 25 * 2;

// Where the screens keep their work in the scratch segment; each screen lays out the rest.
constexpr uint16_t SAVED_SCREEN = 0x0000;

// Near work memory that one screen at a time uses for its grids.
constexpr uint16_t SCREEN_WORK_BYTES = 2 * PICTURE_CELLS;
extern uint8_t screen_work[SCREEN_WORK_BYTES];
template <typename T>
T& work_as() {
    static_assert(sizeof(T) <= SCREEN_WORK_BYTES, "a screen's work fits the shared area");
    return *reinterpret_cast<T*>(screen_work);
}

}  // namespace help
