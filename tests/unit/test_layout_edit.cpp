// Keyboard Editor operations on layout bodies: the key index moves, ChCase through the DOS
// upper-case table, Swap and Blank; and the border colour steps of the State Window.
#include <gtest/gtest.h>

#include <cstring>

#include "data/settings_block.h"
#include "data/shipped_layouts.h"
#include "kbdtools/border_colour.h"
#include "kbdtools/layout_edit.h"

namespace {

using namespace kbdtools;

// Picture order of the keys: row 1 ` 1 2 3 4 5 6 7 8 9 0 - = \, row 2 Q W E R T Y U I O P
// [ ], row 3 A S D F G H J K L ; ', row 4 Z X C V B N M , . /.
constexpr uint8_t GRAVE = 0, ONE = 1, EQUALS = 12, BACKSLASH = 13, Q = 14, W = 15, RBRACKET = 25;
constexpr uint8_t A = 26, QUOTE = 36, Z = 37, SLASH = 46;

TEST(LayoutEdit, KeyIndexNamesTheDocumentedLayoutPositions) {
    struct Case {
        uint8_t index, scan;
    } cases[] = {{GRAVE, 0x29}, {ONE, 0x02}, {EQUALS, 0x0D}, {BACKSLASH, 0x2B}, {Q, 0x10},
                 {RBRACKET, 0x1B}, {A, 0x1E}, {QUOTE, 0x28}, {Z, 0x2C}, {SLASH, 0x35}};
    for (const Case& c : cases) EXPECT_EQ(key_position(c.index), c.scan - 1) << int(c.index);
}

TEST(LayoutEdit, UpAndDownKeepThePhysicalAlignment) {
    struct Case {
        const char* what;
        uint8_t from;
        bool up;
        uint8_t want;
    } cases[] = {
        {"Up from Q to 1", Q, true, ONE},
        {"Down from 1 to Q", ONE, false, Q},
        {"Down from ` to Q", GRAVE, false, Q},
        {"Down from = to ], the last of row 2", EQUALS, false, RBRACKET},
        {"Down from \\ to ]", BACKSLASH, false, RBRACKET},
        {"Up from W to 2", W, true, 2},
        {"Up from ] to =", RBRACKET, true, EQUALS},
        {"Down from Q to A", Q, false, A},
        {"Down from ] to ', the last of row 3", RBRACKET, false, QUOTE},
        {"Up from A to Q", A, true, Q},
        {"Down from ' to /, the last of row 4", QUOTE, false, SLASH},
        {"Up from / to L", SLASH, true, A + 9},
        {"Up in row 1 stays", EQUALS, true, EQUALS},
        {"Down in row 4 stays", Z, false, Z},
    };
    for (const Case& c : cases) EXPECT_EQ(c.up ? key_above(c.from) : key_below(c.from), c.want) << c.what;
}

TEST(LayoutEdit, LeftAndRightWrap) {
    EXPECT_EQ(key_left(GRAVE), SLASH);
    EXPECT_EQ(key_right(SLASH), GRAVE);
    EXPECT_EQ(key_left(Q), BACKSLASH);
    EXPECT_EQ(key_right(BACKSLASH), Q);
}

TEST(LayoutEdit, ChCaseThroughTheUpperCaseTable) {
    data::SettingsBlock s = data::default_settings();
    const uint8_t* table = s.upcase.table;
    struct Case {
        const char* what;
        uint8_t a, want;
    } cases[] = {
        {"ф to Ф", 0xE4, 0x94}, {"Ф to ф (the code whose upper case it is)", 0x94, 0xE4},
        {"а to А", 0xA0, 0x80}, {"А to а", 0x80, 0xA0}, {"ё to Ё", 0xF1, 0xF0},
        {"1 stays 1", '1', '1'}, {"q to Q", 'q', 'Q'}, {"Q to q", 'Q', 'q'},
        {"a line-drawing character stays", 0xC4, 0xC4},
    };
    for (const Case& c : cases) EXPECT_EQ(changed_case(c.a, table), c.want) << c.what;
    // The table decides: an entry that makes 0xF2 the upper case of 0xF3.
    s.upcase.table[0xF3 - 0x80] = 0xF2;
    EXPECT_EQ(changed_case(0xF3, table), 0xF2);
    EXPECT_EQ(changed_case(0xF2, table), 0xF3);
}

TEST(LayoutEdit, SwapTwiceRestoresAndSwapsOnlyTheKey) {
    data::LayoutBody body = data::layout_russian.body;
    const data::LayoutBody before = body;
    swap_halves(body.bytes, A);  // "ф" and "Ф" on the A key (scan code 0x1E)
    EXPECT_EQ(body.bytes[0x1D], 0x94);
    EXPECT_EQ(body.bytes[53 + 0x1D], 0xE4);
    int changed = 0;
    for (int i = 0; i < 106; ++i) changed += body.bytes[i] != before.bytes[i];
    EXPECT_EQ(changed, 2);
    swap_halves(body.bytes, A);
    EXPECT_EQ(std::memcmp(body.bytes, before.bytes, 106), 0);
}

TEST(LayoutEdit, BlankKeepsTheSettings) {
    data::LayoutBody body = data::layout_russian.body;
    uint8_t copy[106];
    std::memcpy(copy, body.bytes, 106);
    res::LayoutSettings settings = res::decode_layout_settings(copy);
    blank_layout(body.bytes, settings);
    // Characters blank: every key of the picture in both halves.
    for (uint8_t k = 0; k < KEY_COUNT; ++k) {
        EXPECT_EQ(body.bytes[key_position(k)], ' ') << int(k);
        EXPECT_EQ(body.bytes[53 + key_position(k)], ' ') << int(k);
    }
    EXPECT_EQ(body.bytes[0], 0xFF);
    res::LayoutSettings after = res::decode_layout_settings(body.bytes);
    EXPECT_EQ(std::memcmp(&after, &settings, sizeof after), 0);
    // The Russian layout's settings: hot key right Shift (0x36), Press-Drop/Toggle, colour 01.
    EXPECT_EQ(body.bytes[27], 0x36);
    EXPECT_EQ(body.bytes[13], 0x09);
    EXPECT_EQ(body.bytes[14], 0x01);
}

TEST(BorderColour, StepsCountThroughTheFourIntensities) {
    // Red: one third is bit 5, two thirds bit 2.
    uint8_t c = 0x00;
    const uint8_t red_steps[] = {0x20, 0x04, 0x24, 0x00};
    for (uint8_t want : red_steps) {
        c = step_component(c, Component::red);
        EXPECT_EQ(c, want);
    }
    // Four steps of any component come back, the other bits untouched.
    struct Case {
        Component comp;
        uint8_t from, first;
    } cases[] = {
        {Component::red, 0x13, 0x33}, {Component::green, 0x05, 0x15}, {Component::blue, 0x26, 0x2E},
        {Component::blue, 0x08, 0x01}, {Component::blue, 0x09, 0x00}, {Component::green, 0x3F, 0x2D},
    };
    for (const Case& k : cases) {
        uint8_t v = step_component(k.from, k.comp);
        EXPECT_EQ(v, k.first) << std::hex << int(k.from);
        for (int i = 0; i < 3; ++i) v = step_component(v, k.comp);
        EXPECT_EQ(v, k.from) << std::hex << int(k.from);
    }
    // All: every component one step (greys).
    EXPECT_EQ(step_all(0x00), 0x38);
    EXPECT_EQ(step_all(0x38), 0x07);
    EXPECT_EQ(step_all(0x07), 0x3F);
    EXPECT_EQ(step_all(0x3F), 0x00);
}

TEST(BorderColour, HexDigits) {
    char t[2];
    colour_to_hex(0x3A, t);
    EXPECT_EQ(std::string(t, 2), "3A");
    colour_to_hex(0x04, t);
    EXPECT_EQ(std::string(t, 2), "04");
}

}  // namespace
