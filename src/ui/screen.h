// Screen toolkit: geometry, colour lookup, desktop, save stack, windows and window text,
// palette swaps, mouse pointer and cursor housekeeping, the editors' screen slide.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "ui/colours.h"

namespace ui {

struct ScreenGeometry {
    uint16_t video_segment;  // 0xB000 at a monochrome CRT controller, else 0xB800
    uint16_t columns;
    uint8_t rows;
    uint16_t page_offset;
    uint16_t stride() const { return uint16_t(columns * 2); }
    uint16_t offset(uint8_t col, uint8_t row) const {
        return uint16_t(page_offset + row * stride() + col * 2);
    }
};

// Top-left, top, top-right, left, right, bottom-left, bottom, bottom-right; 0xFF = keep.
struct FrameSet {
    uint8_t c[8];
};
constexpr uint8_t FRAME_KEEP = 0xFF;
extern const FrameSet frame_double, frame_single, frame_solid, frame_state, frame_left_bar,
    frame_help;

// Window definition. col/row 0xFF = centred; the centred place is written back on opening.
// `title` is 0-terminated; when its first byte is 0xFF the body text follows its terminator.
struct WindowDef {
    const FrameSet* frame;
    uint8_t col, row, width, rows;
    const char* title;
};
constexpr uint8_t CENTRED = 0xFF;

// Window text escape: 0xFF col row colour; 0x0D = next row at the run's start column.
constexpr uint8_t WT_MOVE = 0xFF;
constexpr uint8_t WT_NEWLINE = 0x0D;

struct DesktopChars {
    uint8_t fill_a, fill_b, button_bottom, button_right;
};

extern ScreenGeometry geometry;
extern ColourTable colours;       // the live table (palette swaps change it)
extern DesktopChars desktop_chars;

// Save stack in a far region: records of size (w, h), screen offset, cells, link.
void init_save_stack(uint16_t segment, uint16_t size);
// Bytes a window of this definition would take on the save stack right now.
uint16_t window_save_bytes(const WindowDef& d);
uint16_t save_stack_free();

void init_screen(const ColourTable& colour, const ColourTable& mono, DesktopChars chars,
                 const char* top_line, const char* bottom_line);

uint8_t colour_of(uint8_t index);

// Refuses (false, nothing drawn, nothing saved) when the save buffer cannot hold the area.
bool open_window(WindowDef& d);
void close_window();
void drop_window();
// Origin and width of the top window (the screen when none is open).
uint16_t top_window_offset();
uint8_t top_window_width();

void write_window_text(uint8_t colour_index, uint8_t col, uint8_t row, const char* text);
// One cell relative to the top window, with a raw attribute.
void put_cell(uint16_t screen_offset, uint8_t ch, uint8_t attr);
uint16_t get_cell(uint16_t screen_offset);

void swap_palette(uint8_t a, uint8_t b, uint8_t count);
// The selection-colour swap: 16<->34, 8<->9, 12<->13, with its in-force flag.
void apply_selection_swap();
void toggle_selection_swap();
bool selection_swap_in_force();

void hide_mouse();
void show_mouse();
void set_mouse_present(bool present);
bool mouse_present();
void hide_cursor();
void set_cursor(uint8_t col, uint8_t row);

// Scroll Windows ON: 35 animated steps; OFF: block copies with the same result. The image
// of the scratch screen's columns 0 to 34 comes in at columns SLIDE_LEFT to 79.
constexpr uint8_t SLIDE_LEFT = 45;
void slide_in(bool animated);
void slide_out(bool animated);
// While on, drawing goes into the scratch screen image instead of the screen (an editor
// prepares there what slide_in brings in): the same rows, screen column `first_col` at the
// image's column 0 (SLIDE_LEFT: drawing at the places the slide brings it to).
void draw_into_scratch(bool on, uint8_t first_col = 0);
// The desktop over the whole image slide_in brings in, in the pattern of the old screen it
// moves 31 columns to the left, so that the two meet without a seam: the cells an editor's
// windows leave free.
void fill_slide_image();

}  // namespace ui
