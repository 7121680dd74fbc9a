// The Greetz screen: a rotating star field drawn on a glyph canvas, double-buffered over two
// text pages and two font blocks, with a performance counter, a sliding logo and the greeted
// names in plasma letters.
#include "help/info_screens.h"

#include "help/glyph_canvas.h"
#include "help/info_screen.h"
#include "help/plasma.h"
#include "help/random.h"
#include "platform/bios_data.h"
#include "platform/memory_map.h"
#include "platform/platform.h"
#include "platform/vga.h"
#include "ui/screen.h"

namespace help {

namespace {

// Scratch layout: the saved screen, the stars, the glyph pool, the two font blocks the
// pages use, as they were.
constexpr uint16_t STARS = 0x1000, POOL = 0x4000, SAVED_FONTS = 0x6000;
constexpr uint16_t MAX_STARS = 2000;
constexpr uint16_t FONT_BLOCK = 0x2000;
struct Star {
    int16_t x, y, z;
};
static_assert(STARS + MAX_STARS * sizeof(Star) <= POOL && POOL + GLYPH_POOL_BYTES <= SAVED_FONTS);
static_assert(SAVED_FONTS + 2 * FONT_BLOCK <= memory_map::SCRATCH_SCREEN_BYTES);

constexpr uint8_t QUARTER = 89;  // sine table steps in a quarter turn; the cosine is 89 on
constexpr uint8_t MAX_ANGLE = 90;
struct GreetzWork {
    uint8_t plasma[PICTURE_CELLS];
    int16_t sines[MAX_ANGLE + QUARTER + 1];
    GlyphCanvas canvas;
};

// The two pages and the character map that shows each one's glyph block.
constexpr uint16_t PAGE_STEP = 0x1F40;
constexpr uint8_t PAGE_MAP[2] = {vga::seq::character_map(0, 1), vga::seq::character_map(0, 2)};
constexpr uint16_t PAGE_BLOCK[2] = {0x4000, 0x8000};
// The environment keeps its screen font in block 0 and the font it shows in block 1. The
// register cannot be read back on an EGA (nor on DOSBox's EGA, which claims a VGA).
constexpr uint8_t ENVIRONMENT_MAP = vga::seq::character_map(0, 1);

constexpr uint16_t ROW = 2 * PICTURE_COLS;
constexpr uint16_t TEXT = 0x0700, LOGO_ATTR = 0x0500;
constexpr uint16_t PERFORMANCE_AT = 21 * ROW + 29 * 2;
constexpr char PERFORMANCE[] = "Performance 00000 stars";
constexpr uint8_t DIGITS_END = 17;

// "VESK" in double lines; its blanks let the stars through.
constexpr int8_t LOGO_START = -10;
constexpr uint8_t LOGO_FRAMES_PER_ROW = 6, LOGO_WIDTH = 19;
const char* const LOGO[] = {
    "\xBA  \xBA \xC9\xCD\xCD\xCD \xC9\xCD\xCD\xCD \xBA \xC9\xBC",
    "\xBA  \xBA \xCC\xCD\xCD  \xC8\xCD\xCD\xBB \xCC\xCD\xBC ",
    "\xC8\xBB\xC9\xBC \xBA       \xBA \xBA \xC8\xBB",
    " \xC8\xBC  \xC8\xCD\xCD\xCD \xCD\xCD\xCD\xBC \xBA  \xC8",
};
constexpr uint8_t LOGO_ROWS = sizeof LOGO / sizeof LOGO[0];

constexpr uint8_t NAME_ROW = 9;
constexpr int16_t NAME_SPAN = 60;  // font columns across the screen
const char* const NAMES[] = {
    "Greetings to everyone who still runs DOS",
    "to the DOSBox developers",
    "to the FreeDOS community",
    "to all who type Cyrillic with Vesk",
    "to the testers who found our bugs",
};
constexpr uint8_t NAME_COUNT = sizeof NAMES / sizeof NAMES[0];

// Pixels of the star sizes as (dx, dy), in runs: 3 x 3, a plus sign, 2 x 2, one pixel.
constexpr int8_t SHAPES[][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {0, -1}, {-1, 0},
                                {1, 0},   {0, 1},  {0, 0},  {1, 0}, {0, 1},  {1, 1}};
struct Shape {
    int16_t nearest;  // for stars with z at most this
    uint8_t first, count;
};
constexpr Shape SIZES[] = {{100, 0, 9}, {300, 4, 5}, {700, 8, 4}, {0x7FFF, 8, 1}};

uint16_t video;

// The CRT controller latches the start address at the next retrace; the character map
// changes at once.
void show_page(uint16_t offset, uint8_t map) {
    uint16_t crtc = vga::crtc_port();
    vga::write_indexed(crtc, vga::crtc::START_HIGH, uint8_t(offset >> 9));
    vga::write_indexed(crtc, vga::crtc::START_LOW, uint8_t(offset >> 1));
    vga::write_indexed(vga::SEQUENCER, vga::seq::CHARACTER_MAP, map);
}

// One display line: its active part, then its blanking.
void wait_line() {
    wait_status(STATUS_BLANK, false);
    wait_status(STATUS_BLANK, true);
}

Star new_star(uint8_t h) {
    int16_t x = int16_t(next_random(1280) - 640);
    int16_t y = int16_t(next_random(uint16_t(66 * h)) - 33 * h);
    return {x, y, 1000};
}

void put_text(uint16_t at, const char* s, uint16_t attr, bool transparent) {
    for (; *s; ++s, at = uint16_t(at + 2))
        if (*s != ' ' || !transparent) platform::poke16(video, at, uint16_t(attr | uint8_t(*s)));
}

// The name in large letters whose cells show the plasma; `pos` is the font column at the
// screen's left edge. Columns away from the middle cover fewer font columns each.
void draw_name(uint16_t top_left, const uint8_t* plasma, const RomLetters& font, const char* name, int16_t pos) {
    uint16_t width = uint16_t(text_length(name) * 8);
    uint8_t rows[8], ch = 0;
    for (uint8_t c = 0; c < PICTURE_COLS; ++c) {
        int16_t d = int16_t(c - PICTURE_COLS / 2);
        uint16_t u = uint16_t(pos + NAME_SPAN / 2 + d - d * (d < 0 ? -d : d) / 160);
        if (u >= width) continue;
        if (ch != uint8_t(name[u / 8])) {
            ch = uint8_t(name[u / 8]);
            platform::copy_from_far(rows, font.seg, uint16_t(font.off + ch * 8), 8);
        }
        for (uint8_t r = 0; r < 8; ++r)
            if (rows[r] & (0x80 >> (u % 8)))
                platform::poke16(video, uint16_t(top_left + (NAME_ROW + r) * ROW + c * 2),
                                 plasma_palette[plasma[(NAME_ROW + r) * PICTURE_COLS + c]]);
    }
}

}  // namespace

void overlaid::show_greetings() {
    ui::hide_mouse();
    uint16_t seg = memory_map::scratch_screen();
    video = ui::geometry.video_segment;
    uint16_t page[2] = {ui::geometry.page_offset, uint16_t(ui::geometry.page_offset + PAGE_STEP)};
    uint8_t h = uint8_t(bda::read8(VESK_BDA_OFF(char_height)));
    if (h == 0 || h > GLYPH_SLOT) h = 16;

    // Display lines from the end of a vertical retrace to the start of the next: the page
    // flips half that many lines after each retrace.
    wait_retrace_end();
    uint16_t delay = 0;
    while (delay < 1024 && !(vga::input_status() & STATUS_RETRACE)) {
        wait_line();
        ++delay;
    }
    delay = uint16_t(delay / 2);

    save_screen(seg, SAVED_SCREEN);
    plane2_to_far(seg, SAVED_FONTS, PAGE_BLOCK[0], FONT_BLOCK);
    plane2_to_far(seg, SAVED_FONTS + FONT_BLOCK, PAGE_BLOCK[1], FONT_BLOCK);
    // Both pages start as the screen (and whatever lies below its 25 rows).
    far_copy(video, page[1], video, page[0], PAGE_STEP);
    for (uint16_t i = 0; i < GLYPH_POOL_BYTES; i += 2) platform::poke16(seg, uint16_t(POOL + i), 0);

    GreetzWork& w = work_as<GreetzWork>();
    build_plasma(w.plasma);
    // sin(k x 90 / 89 degrees) x 16384, Bhaskara's approximation on each half turn.
    for (uint8_t k = 0; k <= MAX_ANGLE + QUARTER; ++k) {
        uint8_t a = k > 2 * QUARTER ? uint8_t(k - 2 * QUARTER) : k;
        uint32_t p = uint32_t(a) * (2 * QUARTER - a);
        int16_t v = int16_t(16384 * 16 * p / (5 * 4 * QUARTER * QUARTER - 4 * p));
        w.sines[k] = k > 2 * QUARTER ? int16_t(-v) : v;
    }
    GlyphCanvas& canvas = w.canvas;
    canvas.pool_seg = seg;
    canvas.pool_off = POOL;
    canvas.video_seg = video;
    canvas.height = h;
    uint16_t height = uint16_t(PICTURE_ROWS * h);
    RomLetters font = rom_letters();

    uint16_t stars = 0, most = MAX_STARS;
    uint8_t angle = 0;
    int8_t turn = 1;
    int8_t logo_row = LOGO_START;
    uint8_t logo_frames = 0, name = 0;
    int16_t name_pos = -(NAME_SPAN + 1);
    uint8_t back = 1;
    screen_start();
    do {
        uint16_t start = timer_ticks();
        uint16_t top_left = uint16_t(page[back] + ROW);
        canvas.clear(top_left);

        if (stars < most) {
            Star s = new_star(h);
            platform::copy_to_far(seg, uint16_t(STARS + stars++ * sizeof s), &s, sizeof s);
        }
        int32_t sin = w.sines[angle], cos = w.sines[angle + QUARTER];
        for (uint16_t i = 0; i < stars; ++i) {
            Star s;
            uint16_t at = uint16_t(STARS + i * sizeof s);
            platform::copy_from_far(&s, seg, at, sizeof s);
            int32_t depth = s.z + 201;
            int16_t x = int16_t(320 + ((s.x * cos - s.y * sin) >> 14) * 201 / depth);
            int16_t y = int16_t(height / 2 + ((s.x * sin + s.y * cos) >> 14) * 201 / depth);
            const Shape* size = SIZES;
            while (s.z > size->nearest) ++size;
            for (uint8_t k = size->first; k < size->first + size->count; ++k) {
                uint16_t px = uint16_t(x + SHAPES[k][0]), py = uint16_t(y + SHAPES[k][1]);
                if (px < PICTURE_COLS * 8 && py < height) canvas.set_pixel(px, py);
            }
            s.z = int16_t(s.z - 30);
            if (s.z < 0) s = new_star(h);
            platform::copy_to_far(seg, at, &s, sizeof s);
        }
        if (angle == MAX_ANGLE) turn = -1;
        if (angle == 0) turn = 1;
        angle = uint8_t(angle + turn);

        char count[sizeof PERFORMANCE];
        for (uint8_t i = 0; i < sizeof count; ++i) count[i] = PERFORMANCE[i];
        for (uint16_t i = DIGITS_END, n = stars; n; n = uint16_t(n / 10)) count[--i] = char('0' + n % 10);
        put_text(uint16_t(top_left + PERFORMANCE_AT), count, TEXT, false);
        for (uint8_t r = 0; r < LOGO_ROWS; ++r)
            if (logo_row + r >= 0)
                put_text(uint16_t(top_left + (logo_row + r) * ROW + (PICTURE_COLS - LOGO_WIDTH) / 2 * 2), LOGO[r], LOGO_ATTR, true);
        if (logo_row < 0 && ++logo_frames == LOGO_FRAMES_PER_ROW) {
            logo_frames = 0;
            ++logo_row;
        }
        draw_name(top_left, w.plasma, font, NAMES[name], name_pos);
        if (++name_pos >= text_length(NAMES[name]) * 8) {
            name = uint8_t((name + 1) % NAME_COUNT);
            name_pos = -(NAME_SPAN + 1);
        }

        far_to_plane2(PAGE_BLOCK[back], seg, POOL, GLYPH_POOL_BYTES);
        wait_retrace_end();
        for (uint16_t i = 0; i < delay; ++i) wait_line();
        show_page(page[back], PAGE_MAP[back]);
        back ^= 1;
        // A frame of two ticks or more: this many stars is too many for the machine.
        if (uint16_t(timer_ticks() - start) >= 2) {
            most = stars ? uint16_t(stars - 1) : 0;
            stars = most;
        }
    } while (!screen_done());

    far_to_plane2(PAGE_BLOCK[0], seg, SAVED_FONTS, FONT_BLOCK);
    far_to_plane2(PAGE_BLOCK[1], seg, SAVED_FONTS + FONT_BLOCK, FONT_BLOCK);
    restore_screen(seg, SAVED_SCREEN);
    show_page(page[0], ENVIRONMENT_MAP);
    ui::show_mouse();
}

}  // namespace help
