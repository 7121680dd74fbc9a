// The About, Greetz and Thanx screens on the simulated PC: the random generator, the end
// condition with a scripted mouse, the frames they draw and what they give back.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "help/glyph_canvas.h"
#include "help/info_screen.h"
#include "help/info_screens.h"
#include "help/random.h"
#include "platform/host/fake_bios.h"
#include "platform/memory_map.h"
#include "ui/events.h"
#include "ui/screen.h"
#include "ui_fixture.h"

namespace {

using help::random_state;

// The 41 pairs of the About palette as documented (character, attribute).
constexpr uint8_t PALETTE[41][2] = {
    {0xB0, 0x00}, {0xB0, 0x01}, {0xB1, 0x01}, {0xB0, 0x10}, {0xB0, 0x11}, {0xB0, 0x07}, {0xB0, 0x17},
    {0xB1, 0x07}, {0xB1, 0x17}, {0xB0, 0x06}, {0xB0, 0x16}, {0xB0, 0x70}, {0xB0, 0x71}, {0xB0, 0x77},
    {0xB1, 0x06}, {0xB1, 0x16}, {0xB0, 0x76}, {0xB1, 0x76}, {0xB0, 0x60}, {0xB0, 0x61}, {0xB0, 0x67},
    {0xB0, 0x61}, {0xB0, 0x60}, {0xB1, 0x76}, {0xB0, 0x76}, {0xB1, 0x16}, {0xB1, 0x06}, {0xB0, 0x77},
    {0xB0, 0x71}, {0xB0, 0x70}, {0xB0, 0x16}, {0xB0, 0x06}, {0xB1, 0x17}, {0xB1, 0x07}, {0xB0, 0x17},
    {0xB0, 0x07}, {0xB0, 0x11}, {0xB0, 0x10}, {0xB1, 0x01}, {0xB0, 0x01}, {0x20, 0x00},
};
uint16_t pair(int i) { return uint16_t(PALETTE[i][1] << 8 | PALETTE[i][0]); }

// Each case starts from a state and gives the state after one call and the result for n.
// Worked by hand from the rule (L low word, H high word, 16-bit wrapping; P = L x 4313,
// M = L with high byte ^ low byte, T = 2H; high = hi(P) + M + H + T, high byte + lo(T),
// high byte + lo(T) rotated left by 5; low = lo(P) + 11, its carry into high):
//  1. L=D37D H=1380: P = 3769_6947; M = AE7D; T = 2700; 3769 + AE7D + 1380 + 2700 = 2066,
//     lo(T) = 00 adds nothing; low = 6958. State 2066_6958; x 40 / 2^32 = 5.06 -> 5.
//  2. L=6958 H=2066: P = 1B99_D988; M = 3158; T = 40CC; 1B99 + 3158 + 2066 + 40CC = AE23;
//     AE + CC = 7A -> 7A23; CC rotated left by 5 = 99: 7A + 99 = 13 -> 1323; low = D999.
//     State 1323_D999; x 21844 / 2^32 = 1633.2 -> 1633.
//  3. L=D999 H=1323: P = 3903_315B; M = 4099; T = 2646; 3903 + 4099 + 1323 + 2646 = B305;
//     B3 + 46 = F9 -> F905; 46 rotated left by 5 = C8: F9 + C8 = C1 -> C105; low = 316C.
//     State C105_316C; x 1280 / 2^32 = 965.3 -> 965.
//  4. L=00E5 H=0000: P = 003B_FFFF; M = E5E5; T = 0; 003B + E5E5 = E620; low = FFFF + 11 =
//     1_0010: low 0010 and the carry: E621. State E621_0010; x 100 / 2^32 = 89.9 -> 89.
struct RandomCase {
    uint16_t high, low, n;
    uint16_t new_high, new_low, result;
};

TEST(InfoScreens, RandomGeneratorFollowsTheRule) {
    const RandomCase cases[] = {
        {0x1380, 0xD37D, 40, 0x2066, 0x6958, 5},
        {0x2066, 0x6958, 21844, 0x1323, 0xD999, 1633},
        {0x1323, 0xD999, 1280, 0xC105, 0x316C, 965},
        {0x0000, 0x00E5, 100, 0xE621, 0x0010, 89},
    };
    for (const RandomCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.high << ":" << c.low);
        random_state = {c.high, c.low};
        EXPECT_EQ(help::next_random(c.n), c.result);
        EXPECT_EQ(random_state.high, c.new_high);
        EXPECT_EQ(random_state.low, c.new_low);
    }
    // The first outputs from the initial state, one call after another.
    EXPECT_EQ(help::RANDOM_START.high, 0x1380);
    EXPECT_EQ(help::RANDOM_START.low, 0xD37D);
    random_state = help::RANDOM_START;
    EXPECT_EQ(help::next_random(40), 5);
    EXPECT_EQ(help::next_random(21844), 1633);
    EXPECT_EQ(help::next_random(1280), 965);
    EXPECT_EQ(help::next_random(1), 0) << "a range of one";
}

constexpr uint16_t FONT_SEG = 0xC000;
constexpr uint16_t VIDEO = 0xB800;

// 8x8 letters for the tests: 'V' an L shape (4 columns wide, with an inner corner), 'e' one
// column, 's' three columns, 'k' all eight; every other character a pattern of its own.
uint8_t test_glyph(uint8_t ch, uint8_t r) {
    if (r == 7) return 0;
    switch (ch) {
        case 'V': return r < 5 ? 0x80 : 0xF0;
        case 'e': return 0x80;
        case 's': return r & 1 ? 0xE0 : 0xA0;
        case 'k': return r == 0 ? 0xFF : 0x81;
        default: return uint8_t((ch * 37 + r * 11) | 0x10);
    }
}

struct Port {
    uint16_t port;
    uint8_t value;
};

struct InfoScreenFixture : UiFixture {
    std::vector<uint8_t> buttons;  // per mouse read; later reads: up
    size_t reads = 0;
    std::function<void()> on_read;
    uint32_t raster = 0;
    bool slow = false, in_frame = false;

    void SetUp() override {
        UiFixture::SetUp();
        sim::Handler video = sim::pc().code[(uint32_t(far_seg(sim::pc().vector(0x10))) << 4) +
                                            far_off(sim::pc().vector(0x10))];
        for (int c = 0; c < 128; ++c)
            for (int r = 0; r < 8; ++r) sim::pc().at(FONT_SEG, uint16_t(c * 8 + r)) = test_glyph(uint8_t(c), uint8_t(r));
        sim::pc().hook(0x10, [video](Regs& r) {
            if (r.ax == 0x1130 && r.bh == 3) {
                r.es = FONT_SEG;
                r.bp = 0;
                r.cx = 8;
                return;
            }
            video(r);
        });
        // The buttons from the script, one entry per read, the pointer in the middle.
        on_mouse = [this](uint16_t fn, Regs& r) {
            if (fn != 3) return;
            // Reads past the script (the wait for the ending click's release) are no frames.
            if (on_read && reads < buttons.size()) on_read();
            r.bx = reads < buttons.size() ? buttons[reads] : 0;
            r.cx = 320;
            r.dx = 96;
            ++reads;
            in_frame = true;
        };
        // A raster of 40 polls: 20 lines (display, then blanking) and a vertical retrace.
        sim::pc().port_in = [this](uint16_t port) -> uint8_t {
            if (port != 0x3DA) return 0xFF;
            if (slow && in_frame) {
                sim::pc().at(0x40, 0x6C) = uint8_t(sim::pc().at(0x40, 0x6C) + 2);  // two ticks pass
                in_frame = false;
            }
            uint32_t phase = raster++ % 50;
            return phase >= 40 ? 0x09 : uint8_t(phase & 1);
        };
        ui::init_save_stack(memory_map::save_stack(), 2048);
        // Again, now that the video BIOS answers with the test font.
        ui::init_screen(ui::colour_table_colour, ui::colour_table_colour, DESKTOP, "", " Orlomir");
        ui::reset_mouse();
        shows = hides = polls = 0;
        random_state = help::RANDOM_START;
    }

    std::vector<uint16_t> page(uint16_t offset = 0) const {
        std::vector<uint16_t> v;
        for (int i = 0; i < 2000; ++i) v.push_back(sim::pc().at(VIDEO, uint16_t(offset + 2 * i)) |
                                                   sim::pc().at(VIDEO, uint16_t(offset + 2 * i + 1)) << 8);
        return v;
    }
    static uint16_t at(const std::vector<uint16_t>& p, int row, int col) { return p[row * 80 + col]; }
    static std::string text(const std::vector<uint16_t>& p, int row, int col, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += char(at(p, row, col + i) & 0xFF);
        return s;
    }
    std::vector<uint8_t> plane2(uint16_t off, uint16_t n) const {
        return std::vector<uint8_t>(&sim::pc().at(0xA000, off), &sim::pc().at(0xA000, off) + n);
    }
    // The last value written to an indexed register (index port, then data port).
    uint8_t last_register(uint16_t port, uint8_t index) const {
        const auto& out = sim::pc().port_out;
        for (size_t i = out.size(); i-- > 1;)
            if (out[i].first == port + 1 && out[i - 1].first == port && out[i - 1].second == index)
                return out[i].second;
        return 0xEE;
    }
    // Marks the screen, the area below it and both pages' font blocks with patterns.
    void mark_memory() {
        for (uint16_t i = 0; i < 0x4000; ++i) sim::pc().at(VIDEO, uint16_t(4000 + i)) = uint8_t(i * 7 + 3);
        for (uint32_t i = 0; i < 0x10000; ++i) sim::pc().at(0xA000, uint16_t(i)) = uint8_t(i * 13 + 5);
    }
};

// --- the end condition --------------------------------------------------------------------

struct DoneCase {
    const char* name;
    std::vector<uint8_t> buttons;  // per poll
    int key_at;                    // poll at which a key arrives, -1 = none
    int ends_at;                   // poll that ends the screen, -1 = none of the first 6
};

TEST_F(InfoScreenFixture, ScreenDoneNeedsAPressAfterARelease) {
    const DoneCase cases[] = {
        {"the click that opened the screen is still held", {1, 1, 1, 1, 1, 1}, -1, -1},
        {"released, then pressed again", {1, 1, 0, 0, 1}, -1, 4},
        {"up from the start: the first press ends", {0, 1}, -1, 1},
        {"a key ends at once, even while the button is held", {1, 1, 1}, 1, 1},
        {"nothing happens", {0, 0, 0, 0, 0, 0}, -1, -1},
    };
    for (const DoneCase& c : cases) {
        SCOPED_TRACE(c.name);
        buttons = c.buttons;
        reads = 0;
        keys.clear();
        help::screen_start();
        int ended = -1;
        for (int poll = 0; poll < 6 && ended < 0; ++poll) {
            if (poll == c.key_at) keys.push_back(0x1E61);
            if (help::screen_done()) ended = poll;
        }
        EXPECT_EQ(ended, c.ends_at);
        EXPECT_TRUE(keys.empty()) << "a key that ends a screen is read, not left for the menus";
    }
}

TEST_F(InfoScreenFixture, ScreenDoneWaitsForTheReleaseOfTheEndingClick) {
    buttons = {0, 1, 1, 1, 0, 1};
    help::screen_start();
    EXPECT_FALSE(help::screen_done());
    EXPECT_TRUE(help::screen_done());
    EXPECT_EQ(reads, 5u) << "the button was read until it went up";
}

// The scripted environment serves its next entry at a keyboard poll that follows a mouse
// read, as the dispatcher makes them.
TEST_F(InfoScreenFixture, ScreenDoneReadsTheMouseBeforeTheKeyboard) {
    size_t polls_at_read = 99;
    on_read = [&] { polls_at_read = polls; };
    buttons = {0};
    help::screen_start();
    help::screen_done();
    EXPECT_EQ(reads, 1u);
    EXPECT_EQ(polls_at_read, 0u) << "the mouse was read before the keyboard was polled";
    EXPECT_EQ(polls, 1u);
}

// --- About --------------------------------------------------------------------------------

TEST_F(InfoScreenFixture, AboutCyclesThePlasmaAroundTheTagAndTheBoxUntilASecondClick) {
    std::vector<uint16_t> before = page();
    std::vector<std::vector<uint16_t>> frames;
    on_read = [&] { frames.push_back(page()); };
    buttons = {1, 1, 0, 0, 0, 1};  // held from the menu click, released, clicked
    help::show_about();
    ASSERT_EQ(frames.size(), 6u) << "one frame per poll, ended by the press after the release";
    EXPECT_EQ(page(), before) << "the screen is given back";
    EXPECT_EQ(hides, shows);
    EXPECT_GE(hides, 1);

    // Letter cells from the test font: 2 x 2 cells a pixel from picture row 1, column 12 (screen
    // row 2); each letter its width and one blank column on: V 4 wide, e 1, s 3, k 8.
    std::set<std::pair<int, int>> letter;  // picture row, column
    const struct {
        char ch;
        int col;
    } tag[] = {{'V', 12}, {'e', 22}, {'s', 26}, {'k', 34}};
    for (auto t : tag)
        for (int r = 0; r < 8; ++r)
            for (int b = 0; b < 8; ++b)
                if (test_glyph(uint8_t(t.ch), uint8_t(r)) & (0x80 >> b))
                    for (int k = 0; k < 4; ++k) letter.insert({1 + 2 * r + k / 2, t.col + 2 * b + k % 2});
    std::set<std::pair<int, int>> shown = letter;
    for (int r = 1; r <= 21; ++r)
        for (int c = 1; c <= 78; ++c) {
            int n = 0;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) n += (dr || dc) && letter.count({r + dr, c + dc});
            if (n == 5) shown.insert({r, c});
        }
    EXPECT_TRUE(shown.count({10, 14}) && !letter.count({10, 14})) << "the L's inner corner is rounded";

    for (size_t f = 0; f < frames.size(); ++f) {
        SCOPED_TRACE(f);
        const auto& p = frames[f];
        EXPECT_EQ(at(p, 0, 5), before[5]) << "the menu bar row stays";
        EXPECT_EQ(at(p, 24, 5), before[24 * 80 + 5]) << "the bottom line stays";
        for (int row = 17; row <= 21; ++row)
            for (int col = 3; col <= 76; ++col) EXPECT_EQ(at(p, row, col) >> 8, 0x70) << row << "," << col;
        EXPECT_EQ(at(p, 17, 3) & 0xFF, '/');
        EXPECT_EQ(at(p, 17, 76) & 0xFF, '\\');
        EXPECT_EQ(at(p, 21, 3) & 0xFF, '\\');
        EXPECT_EQ(at(p, 21, 76) & 0xFF, '/');
        EXPECT_EQ(text(p, 18, 23, 8), "Orlomir ");
        EXPECT_EQ(text(p, 19, 23, 13), "version 1.37 ");
        EXPECT_NE(text(p, 20, 23, 10), std::string(10, ' ')) << "the author notice line";
        EXPECT_EQ(text(p, 18, 4, 19), std::string(19, ' '));
        for (int r = 0; r < 23; ++r)
            for (int c = 0; c < 80; ++c) {
                if (r + 1 >= 17 && r + 1 <= 21 && c >= 3 && c <= 76) continue;
                uint16_t v = at(p, r + 1, c);
                if (shown.count({r, c})) {
                    EXPECT_EQ(v, pair(40)) << "letter cell " << r << "," << c;
                    continue;
                }
                bool shade = false;
                for (int i = 0; i < 40; ++i) shade |= v == pair(i);
                EXPECT_TRUE(shade) << "plasma cell " << r << "," << c;
                if (f == 0) continue;
                // Entry 0 moves to the end: a cell of value k shows entry k, then entry k + 1.
                uint16_t was = at(frames[f - 1], r + 1, c);
                bool follows = false;
                for (int i = 0; i < 40; ++i) follows |= was == pair(i) && v == pair((i + 1) % 40);
                EXPECT_TRUE(follows) << "cell " << r << "," << c << " went from " << std::hex << was << " to " << v;
            }
    }
}

TEST_F(InfoScreenFixture, AboutEndsOnAKeyThatIsNotPassedOn) {
    std::vector<uint16_t> before = page();
    int frames = 0;
    on_read = [&] {
        if (++frames == 3) keys.push_back(0x011B);  // Esc
    };
    buttons = {1, 1, 1, 1};
    help::show_about();
    EXPECT_EQ(frames, 3);
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(page(), before);
}

// --- the glyph canvas ------------------------------------------------------------------------

struct CanvasFixture : InfoScreenFixture {
    help::GlyphCanvas canvas;
    static constexpr uint16_t POOL_SEG = 0x7000, TOP_LEFT = 160;
    void SetUp() override {
        InfoScreenFixture::SetUp();
        for (uint16_t i = 0; i < help::GLYPH_POOL_BYTES; ++i) sim::pc().at(POOL_SEG, i) = 0;
        canvas.pool_seg = POOL_SEG;
        canvas.pool_off = 0;
        canvas.video_seg = VIDEO;
        canvas.height = 16;
        canvas.clear(TOP_LEFT);
    }
    uint8_t code(int row, int col) const { return sim::pc().at(VIDEO, uint16_t(TOP_LEFT + row * 160 + col * 2)); }
    uint8_t glyph(int slot, int row) const { return sim::pc().at(POOL_SEG, uint16_t(slot * 32 + row)); }
};

TEST_F(CanvasFixture, ClearShowsTheBlankSlotEverywhere) {
    for (int r = 0; r < 23; ++r)
        for (int c = 0; c < 80; ++c) {
            ASSERT_EQ(code(r, c), 0);
            ASSERT_EQ(sim::pc().at(VIDEO, uint16_t(TOP_LEFT + r * 160 + c * 2 + 1)), 0x0F);
        }
    EXPECT_EQ(sim::pc().at(VIDEO, 158), bios.ch(0, 79)) << "row 0 is not the canvas";
    EXPECT_EQ(canvas.uses[0], 80 * 23);
}

TEST_F(CanvasFixture, EachChangedCellTakesTheFirstFreeSlot) {
    canvas.set_pixel(3, 2);  // cell (0, 0), glyph row 2, bit 7 - 3
    EXPECT_EQ(code(0, 0), 1);
    EXPECT_EQ(glyph(1, 2), 0x10);
    EXPECT_EQ(canvas.uses[1], 1);
    EXPECT_EQ(canvas.uses[0], 80 * 23 - 1);
    canvas.set_pixel(8 * 5 + 7, 16 * 2 + 15);  // cell (2, 5), its last row, bit 0
    EXPECT_EQ(code(2, 5), 2);
    EXPECT_EQ(glyph(2, 15), 0x01);
    // A second pixel in the first cell: its slot is freed and taken again with both pixels.
    canvas.set_pixel(4, 2);
    EXPECT_EQ(code(0, 0), 1);
    EXPECT_EQ(glyph(1, 2), 0x18);
    EXPECT_EQ(canvas.uses[1], 1);
    canvas.set_pixel(4, 2);  // already set: nothing changes
    EXPECT_EQ(code(0, 0), 1);
    EXPECT_EQ(canvas.uses[1], 1);
    EXPECT_EQ(glyph(0, 2), 0) << "slot 0 stays blank";
}

TEST_F(CanvasFixture, WithEverySlotTakenNewCellsStayBlank) {
    for (int i = 0; i < 255; ++i) canvas.set_pixel(uint16_t((i % 80) * 8), uint16_t((i / 80) * 16));
    EXPECT_EQ(code(3, 14), 255);
    canvas.set_pixel(8 * 20, 16 * 5);  // a fresh cell: no slot is free
    EXPECT_EQ(code(5, 20), 0);
    EXPECT_EQ(canvas.uses[0], 80 * 23 - 255);
    // A cell that alone uses its slot can still change: the slot it frees takes the pixel.
    canvas.set_pixel(1, 1);
    EXPECT_EQ(code(0, 0), 1);
    EXPECT_EQ(glyph(1, 0), 0x80);
    EXPECT_EQ(glyph(1, 1), 0x40);
}

// --- Greetz -------------------------------------------------------------------------------

struct GreetzFrame {
    std::string count;   // the five digits on the page shown
    uint8_t start_high, start_low, map;
};

TEST_F(InfoScreenFixture, GreetzFlipsPagesWithTheirFontBlocksAndDropsTheStarCountWhenSlow) {
    mark_memory();
    std::vector<uint16_t> before = page();
    std::vector<uint8_t> below(&sim::pc().at(VIDEO, 4000), &sim::pc().at(VIDEO, 4000) + 4000);
    std::vector<uint8_t> fonts = plane2(0, 0xFFFF);
    std::vector<GreetzFrame> frames;
    on_read = [&] {
        uint8_t high = last_register(0x3D4, 0x0C), low = last_register(0x3D4, 0x0D);
        std::vector<uint16_t> shown = page(uint16_t((high << 8 | low) * 2));
        frames.push_back({text(shown, 22, 41, 5), high, low, last_register(0x3C4, 0x03)});
        EXPECT_EQ(text(shown, 22, 29, 12), "Performance ");
        EXPECT_EQ(text(shown, 22, 46, 6), " stars");
        EXPECT_EQ(at(shown, 22, 29) >> 8, 0x07);
        slow = frames.size() >= 10 && frames.size() < 14;  // frames 11 to 14 take two ticks
    };
    buttons = std::vector<uint8_t>(20, 1);
    buttons.push_back(0);
    buttons.push_back(1);
    help::show_greetings();
    ASSERT_EQ(frames.size(), 22u);
    // One star more each frame; each slow frame lowers the maximum to one less than it drew.
    const char* counts[] = {"00001", "00002", "00003", "00004", "00005", "00006", "00007", "00008",
                            "00009", "00010", "00011", "00010", "00009", "00008", "00007", "00007",
                            "00007", "00007", "00007", "00007", "00007", "00007"};
    for (size_t f = 0; f < frames.size(); ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(frames[f].count, counts[f]);
        // Frames alternate between the page at 0x1F40 with block 2 and the page at 0 with block 1.
        bool second = f % 2 == 0;
        EXPECT_EQ(frames[f].start_high << 8 | frames[f].start_low, second ? 0x0FA0 : 0);
        EXPECT_EQ(frames[f].map, second ? 0x08 : 0x04);
    }
    EXPECT_EQ(page(), before) << "the screen is given back";
    EXPECT_EQ(std::vector<uint8_t>(&sim::pc().at(VIDEO, 4000), &sim::pc().at(VIDEO, 4000) + 4000), below)
        << "rows below the 25 are not touched";
    EXPECT_EQ(plane2(0, 0xFFFF), fonts) << "the font blocks are given back";
    EXPECT_EQ(last_register(0x3D4, 0x0C), 0);
    EXPECT_EQ(last_register(0x3D4, 0x0D), 0);
    EXPECT_EQ(last_register(0x3C4, 0x03), 0x04) << "the environment's character map";
    EXPECT_EQ(hides, shows);
}

TEST_F(InfoScreenFixture, GreetzDrawsStarsIntoThePoolsGlyphs) {
    int frames = 0;
    bool glyphs_used = false;
    on_read = [&] {
        if (++frames < 30) return;
        uint8_t high = last_register(0x3D4, 0x0C);
        std::vector<uint16_t> shown = page(uint16_t(high ? 0x1F40 : 0));
        uint16_t block = high ? 0x8000 : 0x4000;
        // A canvas cell that shows a pool slot other than 0 has a glyph with pixels in that block.
        for (int r = 1; r <= 23; ++r)
            for (int c = 0; c < 80; ++c) {
                uint16_t v = at(shown, r, c);
                if ((v >> 8) != 0x0F || !(v & 0xFF)) continue;
                std::vector<uint8_t> g = plane2(uint16_t(block + (v & 0xFF) * 32), 16);
                bool any = false;
                for (uint8_t b : g) any |= b != 0;
                EXPECT_TRUE(any) << r << "," << c;
                glyphs_used = true;
            }
    };
    buttons = std::vector<uint8_t>(30, 1);
    buttons.push_back(0);
    buttons.push_back(1);
    help::show_greetings();
    EXPECT_TRUE(glyphs_used) << "stars were drawn";
}

// --- Thanx --------------------------------------------------------------------------------

TEST_F(InfoScreenFixture, ThanxStartsColdWithTheHeadingAndGivesBackScreenAndGlyphs) {
    mark_memory();
    std::vector<uint16_t> before = page();
    std::vector<uint8_t> fonts = plane2(0, 0xFFFF);
    std::vector<std::vector<uint16_t>> frames;
    std::vector<std::vector<uint8_t>> glyphs;
    on_read = [&] {
        frames.push_back(page());
        glyphs.push_back(plane2(0, 0x4000 + 5 * 32));
    };
    buttons = {0, 0, 0, 1};
    help::show_thanks();
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(page(), before);
    EXPECT_EQ(plane2(0, 0xFFFF), fonts) << "the five glyphs of blocks 0 and 1 are given back";
    EXPECT_EQ(page(0x1F40), before) << "the screen waited in the second page";
    EXPECT_EQ(hides, shows);

    // Five shading glyphs in blocks 0 and 1 while the screen runs: rows alternate.
    const uint8_t shades[5][2] = {{0, 0}, {0xAA, 0x00}, {0x00, 0xFF}, {0x55, 0xAA}, {0xFF, 0xAA}};
    for (uint16_t block : {0, 0x4000})
        for (int code = 0; code < 5; ++code)
            for (int r = 0; r < 32; ++r)
                EXPECT_EQ(glyphs[0][block + code * 32 + r], shades[code][r & 1]) << block << " " << code << " " << r;

    // No heat yet: "Thanx to:" from the test font, one cell a pixel from column 40 - 4 x 9,
    // in the brightest pair (glyph 1 on 0x6C), everything else a black blank.
    const char heading[] = "Thanx to:";
    for (int r = 0; r < 23; ++r)
        for (int c = 0; c < 80; ++c) {
            bool lit = false;
            int x = c - 4;
            if (r < 8 && x >= 0 && x < 72) lit = test_glyph(uint8_t(heading[x / 8]), uint8_t(r)) & (0x80 >> (x % 8));
            EXPECT_EQ(at(frames[0], r + 1, c), lit ? 0x6C01 : 0x0020) << r << "," << c;
        }
    EXPECT_EQ(at(frames[0], 0, 5), before[5]);
    EXPECT_EQ(at(frames[0], 24, 5), before[24 * 80 + 5]);
}

TEST_F(InfoScreenFixture, ThanxFireUsesTheShadingGlyphsInFireColours) {
    std::set<uint16_t> pairs;
    int frames = 0;
    on_read = [&] {
        ++frames;
        std::vector<uint16_t> p = page();
        for (int r = 1; r <= 23; ++r)
            for (int c = 0; c < 80; ++c) pairs.insert(at(p, r, c));
    };
    buttons = std::vector<uint8_t>(300, 1);
    buttons.push_back(0);
    buttons.push_back(1);
    help::show_thanks();
    EXPECT_GT(pairs.size(), 6u) << "the fire burns";
    for (uint16_t v : pairs) {
        uint8_t ch = v & 0xFF, a = v >> 8;
        bool blank = v == 0x0020;
        bool shade = ch >= 1 && ch <= 4 && (a == 0x40 || a == 0xC4 || a == 0x6C);
        EXPECT_TRUE(blank || shade) << std::hex << v;
    }
    EXPECT_TRUE(pairs.count(0x4004)) << "the darkest fire pair: glyph 4 on 0x40";
}

}  // namespace
