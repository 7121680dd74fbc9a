// Screen toolkit: every drawing writes character/attribute pairs into the video buffer.
#include "ui/screen.h"

#include "platform/bios_data.h"
#include "platform/memory_map.h"
#include "platform/platform.h"
#include "platform/services.h"
#include "platform/vga.h"

namespace ui {

constinit const FrameSet frame_double = {{0xC9, 0xCD, 0xBB, 0xBA, 0xBA, 0xC8, 0xCD, 0xBC}};
constinit const FrameSet frame_single = {{0xDA, 0xC4, 0xBF, 0xB3, 0xB3, 0xC0, 0xC4, 0xD9}};
constinit const FrameSet frame_solid = {{0xDB, 0xDB, 0xDB, 0xDD, 0xDE, 0xDB, 0xDB, 0xDB}};
constinit const FrameSet frame_state = {{0xDB, 0xDB, 0xDD, 0xDD, 0xDD, 0xDB, 0xDB, 0xDD}};
constinit const FrameSet frame_left_bar = {{0xFF, 0xFF, 0xFF, 0xDD, 0xFF, 0xFF, 0xFF, 0xFF}};
constinit const FrameSet frame_help = {{0x0D, 0x0E, 0x0F, 0x12, 0x12, 0x17, 0x0E, 0x1C}};

ScreenGeometry geometry = {0xB800, 80, 25, 0};
ColourTable colours;
DesktopChars desktop_chars;

namespace {

enum FrameIndex : uint8_t { TL, TOP, TR, LEFT, RIGHT, BL, BOTTOM, BR };

// Save stack: records grow upward from the start of its far region; `top` is just past the
// top record's link word.
uint16_t save_seg;
uint16_t save_size;
uint16_t save_top;
bool selection_swapped;
bool have_mouse;

uint8_t rd8(uint16_t at) { return platform::peek8(save_seg, at); }
void wr8(uint16_t at, uint8_t v) { platform::poke8(save_seg, at, v); }
uint16_t rd16(uint16_t at) { return platform::peek16(save_seg, at); }
void wr16(uint16_t at, uint16_t v) { platform::poke16(save_seg, at, v); }

// Start of the top record (its size field).
uint16_t top_record() { return rd16(uint16_t(save_top - 2)); }

// Cells covered by a record with size field (w, h): (w + 2) x (h + 3).
void area_of(uint16_t rec, uint8_t& w, uint8_t& h) {
    w = uint8_t(rd8(rec) + 2);
    h = uint8_t(rd8(uint16_t(rec + 1)) + 3);
}


}  // namespace

void init_save_stack(uint16_t segment, uint16_t size) {
    save_seg = segment;
    save_size = size;
    // Bottom record: size 0, offset 0, no cells, link to itself; never restored.
    wr16(0, 0);
    wr16(2, 0);
    wr16(4, 0);
    save_top = 6;
}

uint16_t save_stack_free() { return uint16_t(save_size - save_top); }

uint8_t colour_of(uint8_t index) { return colours.entry[index]; }

void put_cell(uint16_t off, uint8_t ch, uint8_t attr) {
    platform::poke16(geometry.video_segment, off, uint16_t(ch | attr << 8));
}
uint16_t get_cell(uint16_t off) { return platform::peek16(geometry.video_segment, off); }

void set_mouse_present(bool present) { have_mouse = present; }
bool mouse_present() { return have_mouse; }
void hide_mouse() {
    if (have_mouse) svc::mouse_hide();
}
void show_mouse() {
    if (have_mouse) svc::mouse_show();
}

void hide_cursor() { svc::video_set_cursor(0, 0xFF, 0xFF); }
void set_cursor(uint8_t col, uint8_t row) { svc::video_set_cursor(0, col, row); }

void init_screen(const ColourTable& colour, const ColourTable& mono, DesktopChars chars,
                 const char* top_line, const char* bottom_line) {
    desktop_chars = chars;
    bool mono_port = vga::monochrome();
    geometry.video_segment = mono_port ? 0xB000 : 0xB800;
    geometry.columns = bda::read16(VESK_BDA_OFF(columns));
    geometry.rows = uint8_t(bda::read8(VESK_BDA_OFF(rows_minus_one)) + 1);
    geometry.page_offset = bda::read16(VESK_BDA_OFF(page_offset));
    colours = mono_port ? mono : colour;
    selection_swapped = false;  // a fresh table has no swap in force
    hide_cursor();
    hide_mouse();
    uint8_t a = colour_of(colour::DESKTOP);
    uint16_t cells = uint16_t(geometry.columns * geometry.rows);
    for (uint16_t i = 0; i < cells; ++i)
        put_cell(uint16_t(geometry.page_offset + i * 2), (i & 1) ? chars.fill_a : chars.fill_b, a);
    const char* lines[2] = {top_line, bottom_line};
    uint8_t line_rows[2] = {0, uint8_t(geometry.rows - 1)};
    uint8_t la = colour_of(colour::SCREEN_LINES);
    for (int l = 0; l < 2; ++l) {
        const char* s = lines[l];
        for (uint16_t c = 0; c < geometry.columns; ++c) {
            uint8_t ch = ' ';
            if (s && *s) ch = uint8_t(*s++);
            put_cell(geometry.offset(uint8_t(c), line_rows[l]), ch, la);
        }
    }
    show_mouse();
}

uint16_t window_save_bytes(const WindowDef& d) {
    bool shadow = colour_of(colour::SHADOW) != colour::NO_SHADOW;
    uint16_t w = shadow ? uint16_t(d.width + 2) : d.width;
    uint16_t h = shadow ? uint16_t(d.rows + 3) : uint16_t(d.rows + 2);
    return uint16_t(4 + w * h * 2 + 2);
}

uint16_t top_window_offset() { return rd16(uint16_t(top_record() + 2)); }
uint8_t top_window_width() { return rd8(top_record()); }

bool open_window(WindowDef& d) {
    uint8_t x = d.col, y = d.row, w = d.width, h = d.rows;
    if (x == CENTRED) x = uint8_t((geometry.columns - 4 - w) / 2);
    if (y == CENTRED) y = uint8_t((geometry.rows - 2 - h) / 2);
    uint8_t shadow = colour_of(colour::SHADOW);
    bool has_shadow = shadow != colour::NO_SHADOW;
    uint16_t need = window_save_bytes(d);
    if (need > save_stack_free()) return false;
    d.col = x;
    d.row = y;

    hide_mouse();
    uint16_t rec = save_top;
    wr8(rec, has_shadow ? w : uint8_t(w - 2));
    wr8(uint16_t(rec + 1), has_shadow ? h : uint8_t(h - 1));
    uint16_t origin = geometry.offset(x, y);
    wr16(uint16_t(rec + 2), origin);
    uint8_t aw, ah;
    area_of(rec, aw, ah);
    uint16_t p = uint16_t(rec + 4);
    for (uint8_t r = 0; r < ah; ++r)
        for (uint8_t c = 0; c < aw; ++c, p = uint16_t(p + 2))
            wr16(p, get_cell(uint16_t(origin + r * geometry.stride() + c * 2)));
    wr16(p, rec);
    save_top = uint16_t(p + 2);

    const FrameSet& f = *d.frame;
    uint8_t fa = colour_of(colour::FRAME), ia = colour_of(colour::INTERIOR);
    auto frame_cell = [&](uint8_t col, uint8_t row, uint8_t ch, uint8_t attr) {
        if (ch != FRAME_KEEP) put_cell(uint16_t(origin + row * geometry.stride() + col * 2), ch, attr);
    };
    auto shade = [&](uint8_t col, uint8_t row) {
        uint16_t off = uint16_t(origin + row * geometry.stride() + col * 2);
        put_cell(off, uint8_t(get_cell(off)), shadow);
    };
    auto edge_row = [&](uint8_t row, uint8_t left, uint8_t mid, uint8_t right) {
        frame_cell(0, row, left, fa);
        if (mid != FRAME_KEEP)
            for (uint8_t c = 1; c + 1 < w; ++c) frame_cell(c, row, mid, fa);
        frame_cell(uint8_t(w - 1), row, right, fa);
    };
    edge_row(0, f.c[TL], f.c[TOP], f.c[TR]);
    for (uint8_t r = 1; r <= h; ++r) {
        frame_cell(0, r, f.c[LEFT], fa);
        for (uint8_t c = 1; c + 1 < w; ++c) frame_cell(c, r, ' ', ia);
        frame_cell(uint8_t(w - 1), r, f.c[RIGHT], fa);
    }
    edge_row(uint8_t(h + 1), f.c[BL], f.c[BOTTOM], f.c[BR]);
    if (has_shadow) {
        for (uint8_t r = 1; r <= h + 1; ++r) {
            shade(w, r);
            shade(uint8_t(w + 1), r);
        }
        for (uint8_t c = 2; c < w + 2; ++c) shade(c, uint8_t(h + 2));
    }

    // Title centred in the top frame row; 0xFF bytes count for the length but are not drawn.
    const char* t = d.title;
    uint8_t len = 0;
    while (t[len]) ++len;
    uint16_t tp = uint16_t(origin + ((w - len) / 2) * 2);
    uint8_t ta = colour_of(colour::TITLE);
    for (uint8_t i = 0; i < len; ++i) {
        if (uint8_t(t[i]) == WT_MOVE) continue;
        put_cell(tp, uint8_t(t[i]), ta);
        tp = uint16_t(tp + 2);
    }
    if (len && uint8_t(t[0]) == WT_MOVE) write_window_text(colour::INTERIOR, 2, 2, t + len + 1);
    show_mouse();
    return true;
}

void close_window() {
    uint16_t rec = top_record();
    if (rec == 0) return;  // the bottom record is never restored
    hide_mouse();
    uint8_t aw, ah;
    area_of(rec, aw, ah);
    uint16_t origin = rd16(uint16_t(rec + 2));
    uint16_t p = uint16_t(rec + 4);
    for (uint8_t r = 0; r < ah; ++r)
        for (uint8_t c = 0; c < aw; ++c, p = uint16_t(p + 2)) {
            uint16_t v = rd16(p);
            put_cell(uint16_t(origin + r * geometry.stride() + c * 2), uint8_t(v), uint8_t(v >> 8));
        }
    save_top = rec;
    show_mouse();
}

void drop_window() {
    uint16_t rec = top_record();
    if (rec != 0) save_top = rec;
}

void write_window_text(uint8_t k, uint8_t col, uint8_t row, const char* text) {
    hide_mouse();
    uint16_t rec = top_record();
    uint16_t origin = rd16(uint16_t(rec + 2));
    uint8_t width = rd8(rec);
    const uint8_t* s = reinterpret_cast<const uint8_t*>(text);
    for (;;) {
        if (col == CENTRED) {
            uint8_t n = 0;
            while (s[n]) ++n;
            col = uint8_t((width - n) / 2);
        }
        uint16_t start = uint16_t(origin + row * geometry.stride() + col * 2);
        uint16_t p = start;
        uint8_t attr = colour_of(k);
        bool moved = false;
        while (*s) {
            uint8_t b = *s++;
            if (b == WT_NEWLINE) {
                start = uint16_t(start + geometry.stride());
                p = start;
            } else if (b == WT_MOVE) {
                col = s[0];
                row = s[1];
                k = s[2];
                s += 3;
                moved = true;
                break;
            } else {
                put_cell(p, b, attr);
                p = uint16_t(p + 2);
            }
        }
        if (!moved) break;
    }
    show_mouse();
}

void swap_palette(uint8_t a, uint8_t b, uint8_t count) {
    for (uint8_t i = 0; i < count; ++i) {
        uint8_t t = colours.entry[a + i];
        colours.entry[a + i] = colours.entry[b + i];
        colours.entry[b + i] = t;
    }
}

static void selection_exchange() {
    swap_palette(16, 34, 1);
    swap_palette(8, 9, 1);
    swap_palette(12, 13, 1);
}

void apply_selection_swap() {
    if (selection_swapped) return;
    selection_exchange();
    selection_swapped = true;
}

void toggle_selection_swap() {
    selection_exchange();
    selection_swapped = !selection_swapped;
}

bool selection_swap_in_force() { return selection_swapped; }

// The slide works on rows 1 .. rows-2 of an 80-column screen and on a scratch image of the
// same row layout; its columns 0..34 hold the editor's image before slide_in and the
// displaced old columns after it.
namespace {
constexpr uint8_t SLIDE_STEPS = 35, FULL_STEPS = 31, SLIDE_COLS = 80;

uint16_t scratch_off(uint8_t col, uint8_t row) { return uint16_t((row * SLIDE_COLS + col) * 2); }

void rotate_row(uint8_t row, uint8_t left, uint8_t step, bool to_left) {
    uint16_t scratch = memory_map::scratch_screen();
    uint16_t l = geometry.offset(left, row), r = geometry.offset(SLIDE_COLS - 1, row);
    uint16_t in = platform::peek16(scratch, scratch_off(step, row));
    if (to_left) {
        uint16_t out = get_cell(l);
        for (uint16_t p = l; p < r; p = uint16_t(p + 2)) platform::poke16(geometry.video_segment, p, get_cell(uint16_t(p + 2)));
        platform::poke16(geometry.video_segment, r, in);
        platform::poke16(scratch, scratch_off(step, row), out);
    } else {
        uint16_t out = get_cell(r);
        for (uint16_t p = r; p > l; p = uint16_t(p - 2)) platform::poke16(geometry.video_segment, p, get_cell(uint16_t(p - 2)));
        platform::poke16(geometry.video_segment, l, in);
        platform::poke16(scratch, scratch_off(step, row), out);
    }
}

void slide_step(uint8_t step, uint8_t left, bool to_left) {
    for (uint8_t row = 1; row + 1 < geometry.rows; ++row) rotate_row(row, left, step, to_left);
}
}  // namespace

void fill_slide_image() {
    // Screen column SLIDE_LEFT + col: odd columns fill B, the old screen's pattern moved 31
    // columns to the left.
    uint16_t cells[SLIDE_STEPS];
    uint16_t a = uint16_t(colour_of(colour::DESKTOP) << 8);
    for (uint8_t col = 0; col < SLIDE_STEPS; ++col)
        cells[col] = uint16_t(a | ((SLIDE_LEFT + col) & 1 ? desktop_chars.fill_b : desktop_chars.fill_a));
    for (uint8_t row = 1; row + 1 < geometry.rows; ++row)
        platform::copy_to_far(memory_map::scratch_screen(), scratch_off(0, row), cells, sizeof cells);
}

void draw_into_scratch(bool on, uint8_t first_col) {
    static ScreenGeometry screen;
    if (on) {
        screen = geometry;
        geometry.video_segment = memory_map::scratch_screen();
        geometry.page_offset = uint16_t(-first_col * 2);
    } else {
        geometry = screen;
    }
}

void slide_in(bool animated) {
    hide_mouse();
    for (uint8_t s = 0; s < SLIDE_STEPS; ++s) {
        if (animated) vga::wait_retrace_end();
        slide_step(s, s < FULL_STEPS ? 0 : SLIDE_LEFT, true);
    }
    show_mouse();
}

void slide_out(bool animated) {
    hide_mouse();
    for (int8_t s = SLIDE_STEPS - 1; s >= 0; --s) {
        if (animated) vga::wait_retrace_end();
        slide_step(uint8_t(s), s >= FULL_STEPS ? SLIDE_LEFT : 0, false);
    }
    show_mouse();
}

}  // namespace ui
