// Screen toolkit: desktop, windows with frames, shadows and titles, save stack, window text.
#include <vector>

#include "platform/memory_map.h"
#include "ui_fixture.h"

namespace {

using namespace ui;

struct Screen : UiFixture {
    std::vector<uint16_t> snapshot() const {
        std::vector<uint16_t> v;
        for (int r = 0; r < 25; ++r)
            for (int c = 0; c < 80; ++c) v.push_back(cell(r, c));
        return v;
    }
};

TEST_F(Screen, DesktopAlternatesFillsAndDrawsTheTwoLines) {
    EXPECT_EQ(bios.ch(1, 0), 0xDF);  // fill B first
    EXPECT_EQ(bios.ch(1, 1), 0xDC);
    EXPECT_EQ(bios.ch(2, 0), 0xDF);  // 80 columns: every row starts with fill B
    EXPECT_EQ(attr(12, 40), colour(colour::DESKTOP));
    EXPECT_EQ(text(24, 0, 9), " Orlomir ");
    EXPECT_EQ(text(0, 0, 80), std::string(80, ' '));
    EXPECT_EQ(attr(0, 79), colour(colour::SCREEN_LINES));
    EXPECT_EQ(attr(24, 79), colour(colour::SCREEN_LINES));
}

TEST_F(Screen, MonochromePortTakesSegmentB000AndTheTablePassedAsMonochrome) {
    sim::pc().at(0x40, 0x63) = 0xB4;
    init_screen(colour_table_colour, colour_table_mono, DESKTOP, "", "x");
    EXPECT_EQ(geometry.video_segment, 0xB000);
    EXPECT_EQ(sim::pc().at(0xB000, 161), documented::mono_table[colour::DESKTOP]);  // row 1, column 0
    EXPECT_EQ(sim::pc().at(0xB000, 160), 0xDF);
    for (int i = 0; i < documented::COLOUR_COUNT; ++i)
        EXPECT_EQ(colour_of(uint8_t(i)), documented::mono_table[i]) << "monochrome index " << i;
    // Start-up passes the colour table twice when VGA is active: it is used at B000 too.
    init_screen(colour_table_colour, colour_table_colour, DESKTOP, "", "x");
    for (int i = 0; i < documented::COLOUR_COUNT; ++i)
        EXPECT_EQ(colour_of(uint8_t(i)), documented::colour_table[i]) << "colour index " << i;
}

// A table whose every entry differs shows which index each part of a window is drawn in,
// where the real tables give several parts the same attribute.
TEST_F(Screen, EachPartOfAWindowTakesItsOwnColourIndex) {
    ColourTable by_index;
    for (uint8_t i = 0; i < COLOUR_COUNT; ++i) by_index.entry[i] = uint8_t(0x80 | i);
    init_screen(by_index, by_index, DESKTOP, "", "x");
    EXPECT_EQ(attr(12, 40), 0x80) << "desktop: index 0";
    EXPECT_EQ(attr(0, 5), 0x81) << "top line: index 1";
    EXPECT_EQ(attr(24, 5), 0x81) << "bottom line: index 1";
    WindowDef d = {&frame_double, 10, 5, 20, 4, "\xFF T \0" "ab"};
    ASSERT_TRUE(open_window(d));
    EXPECT_EQ(attr(5, 10 + 8), 0x82) << "title: index 2";  // 4 bytes counted: from column 8
    EXPECT_EQ(attr(5, 10), 0x83) << "frame corner: index 3";
    EXPECT_EQ(attr(5, 12), 0x83) << "top frame run: index 3";
    EXPECT_EQ(attr(6, 10), 0x83) << "left frame: index 3";
    EXPECT_EQ(attr(10, 15), 0x83) << "bottom frame run: index 3";
    EXPECT_EQ(attr(6, 11), 0x84) << "interior: index 4";
    EXPECT_EQ(attr(7, 12), 0x84) << "body text: index 4";
    EXPECT_EQ(text(7, 12, 2), "ab");
    EXPECT_EQ(attr(6, 30), 0x85) << "right shadow: index 5";
    EXPECT_EQ(attr(11, 12), 0x85) << "bottom shadow: index 5";
    write_window_text(colour::FRAME, 2, 3, "cd\xFF\x06\x03\x07" "ef");
    EXPECT_EQ(attr(8, 12), 0x83) << "window text in the colour it is given";
    EXPECT_EQ(attr(8, 16), 0x87) << "window text after a colour change";
}

TEST_F(Screen, CentredWindowIsPlacedAndItsPositionWrittenBack) {
    WindowDef d = {&frame_double, CENTRED, CENTRED, 40, 6, "\xFF Exit "};
    ASSERT_TRUE(open_window(d));
    EXPECT_EQ(d.col, 18);
    EXPECT_EQ(d.row, 8);
    EXPECT_EQ(bios.ch(8, 18), 0xC9);
    EXPECT_EQ(bios.ch(8, 57), 0xBB);
    EXPECT_EQ(bios.ch(15, 18), 0xC8);
    // Title of 7 bytes counted with its 0xFF: starts at column (40 - 7) / 2 = 16.
    EXPECT_EQ(text(8, 18 + 16, 6), " Exit ");
    EXPECT_EQ(attr(8, 18 + 16), colour(colour::TITLE));
    EXPECT_EQ(attr(9, 19), colour(colour::INTERIOR));
    EXPECT_EQ(attr(9, 18), colour(colour::FRAME));
    // Shadow: two columns right from the second row, one row below from the third column.
    EXPECT_EQ(attr(9, 58), colour(colour::SHADOW));
    EXPECT_EQ(attr(9, 59), colour(colour::SHADOW));
    EXPECT_NE(attr(8, 58), colour(colour::SHADOW));
    EXPECT_EQ(attr(16, 20), colour(colour::SHADOW));
    EXPECT_NE(attr(16, 19), colour(colour::SHADOW));
    EXPECT_EQ(bios.ch(16, 20), 0xDF);  // a shadow keeps the character
    close_window();
    d.rows = 6;
    ASSERT_TRUE(open_window(d));  // reopens where it was first placed
    EXPECT_EQ(bios.ch(8, 18), 0xC9);
}

TEST_F(Screen, OverlappingWindowsCloseBackToTheExactScreen) {
    auto before = snapshot();
    WindowDef a = {&frame_single, 5, 3, 30, 8, ""};
    WindowDef b = {&frame_double, 20, 7, 25, 6, "\xFF T \0body\rline"};
    ASSERT_TRUE(open_window(a));
    auto with_a = snapshot();
    ASSERT_TRUE(open_window(b));  // covers a's shadow and part of its frame
    close_window();
    EXPECT_EQ(snapshot(), with_a);
    close_window();
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Screen, WindowWithoutShadowSavesOnlyItsOwnCells) {
    auto before = snapshot();
    swap_palette(2, colour::PLAIN_PALETTE, 12);  // entry 5 becomes 0xFF
    ASSERT_EQ(colour_of(colour::SHADOW), colour::NO_SHADOW);
    WindowDef d = {&frame_double, 10, 5, 20, 4, ""};
    uint16_t free_before = save_stack_free();
    ASSERT_TRUE(open_window(d));
    EXPECT_EQ(free_before - save_stack_free(), 4 + 20 * 6 * 2 + 2);
    EXPECT_EQ(attr(6, 30), colour(colour::DESKTOP));  // nothing shaded
    close_window();
    swap_palette(2, colour::PLAIN_PALETTE, 12);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Screen, FrameCodeFFKeepsTheScreen) {
    static const FrameSet open_top = {{0xC9, 0xFF, 0xBB, 0xBA, 0xBA, 0xC8, 0xCD, 0xBC}};
    WindowDef d = {&open_top, 10, 5, 20, 4, ""};
    uint16_t under = cell(5, 15);
    ASSERT_TRUE(open_window(d));
    EXPECT_EQ(cell(5, 15), under);
    EXPECT_EQ(bios.ch(5, 10), 0xC9);
    EXPECT_EQ(bios.ch(10, 15), 0xCD);
}

TEST_F(Screen, WindowTextMovesRecoloursAndCentres) {
    WindowDef d = {&frame_single, 1, 1, 26, 13, ""};
    ASSERT_TRUE(open_window(d));
    // 0xFF 0x00 0x03 0x03: column 0 of row 3 in the frame colour; 0x00 does not end it.
    write_window_text(colour::INTERIOR, 2, 2, "\xFF\x00\x03\x03\xC3\xC4\xB4");
    EXPECT_EQ(bios.ch(4, 1), 0xC3);
    EXPECT_EQ(bios.ch(4, 3), 0xB4);
    EXPECT_EQ(attr(4, 1), colour(colour::FRAME));
    write_window_text(colour::INTERIOR, 3, 5, "ab\rcd");
    EXPECT_EQ(text(6, 4, 2), "ab");
    EXPECT_EQ(text(7, 4, 2), "cd");  // the next row starts at the run's column
    write_window_text(colour::INTERIOR, CENTRED, 8, "1234");
    EXPECT_EQ(text(9, 1 + 11, 4), "1234");  // (26 - 4) / 2
}

TEST_F(Screen, FullSaveBufferRefusesTheWindowWithoutDrawing) {
    init_save_stack(memory_map::save_stack(), 300);
    auto before = snapshot();
    WindowDef d = {&frame_double, CENTRED, 3, 40, 6, ""};
    EXPECT_FALSE(open_window(d));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(d.col, CENTRED);
    WindowDef tiny = {&frame_single, 2, 2, 10, 2, ""};
    EXPECT_TRUE(open_window(tiny));  // 4 + 12 x 5 x 2 + 2 = 126 bytes fit
}

TEST_F(Screen, SelectionSwapAppliesOnceAndToggles) {
    uint8_t e16 = colour_of(16), e34 = colour_of(34);
    apply_selection_swap();
    apply_selection_swap();  // already in force: no second exchange
    EXPECT_EQ(colour_of(16), e34);
    EXPECT_TRUE(selection_swap_in_force());
    toggle_selection_swap();
    EXPECT_EQ(colour_of(16), e16);
    EXPECT_FALSE(selection_swap_in_force());
}

}  // namespace
