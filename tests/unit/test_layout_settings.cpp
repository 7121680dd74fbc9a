// Layout settings: validation, decoding, encoding and the 15-byte record part, checked
// against the documented bit packing of the layout body.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/settings_block.h"
#include "data/shipped_layouts.h"
#include "resident/layout_settings.h"

namespace {

using res::LayoutSettings;

// Body positions as documented: unshifted Esc 0, Backspace 13, Tab 14, Enter 27, Ctrl 28,
// left Shift 41; shifted Esc 53, Backspace 66, Tab 67, Enter 80, Ctrl 81, left Shift 94.
struct Body {
    uint8_t b[106];
    explicit Body(const data::LayoutBody& src) { std::memcpy(b, src.bytes, sizeof b); }
    Body() { std::memset(b, 0x41, sizeof b); }
};

TEST(LayoutSettings, BodyWithoutMarkerIsReset) {
    // The Default Keyboard as shipped holds 0x1B at both Esc positions.
    Body body(data::default_keyboard_body);
    Body before = body;
    LayoutSettings s = res::decode_layout_settings(body.b);
    EXPECT_EQ(body.b[0], 0xFF);
    EXPECT_EQ(body.b[53], 0xFF);
    for (int pos : {13, 14, 27, 28, 41, 80, 81}) EXPECT_EQ(body.b[pos], 0) << "position " << pos;
    for (int pos : {66, 67, 94}) EXPECT_EQ(body.b[pos], ' ') << "position " << pos;
    for (int pos = 0; pos < 106; ++pos) {
        bool settings_pos = pos == 0 || pos == 53 || pos == 13 || pos == 14 || pos == 27 || pos == 28 ||
                            pos == 41 || pos == 66 || pos == 67 || pos == 80 || pos == 81 || pos == 94;
        if (!settings_pos) EXPECT_EQ(body.b[pos], before.b[pos]) << "character position " << pos;
    }
    // Reset settings: no hot key, Press/Set, everything off, blank text, LED None / Set.
    EXPECT_EQ(s.hot_key[0] | s.hot_key[1] | s.hot_key[2], 0);
    EXPECT_EQ(s.condition, 0);
    EXPECT_EQ(s.sound | s.click | s.border | s.border_colour | s.position | s.led | s.led_action, 0);
    EXPECT_EQ(s.text[0], ' ');
    EXPECT_EQ(s.text[1], ' ');
    EXPECT_EQ(s.text[2], ' ');
}

TEST(LayoutSettings, ValidBodyIsLeftAsItIs) {
    Body body(data::layout_alternate.body);
    Body before = body;
    res::validate_layout_settings(body.b);
    EXPECT_EQ(std::memcmp(body.b, before.b, 106), 0);
}

TEST(LayoutSettings, DecodesEveryFieldFromItsBits) {
    Body body;
    body.b[0] = 0xFF;
    body.b[13] = 0xF0 | (6 << 1) | 1;  // bits 4-7 carry nothing
    body.b[14] = 0x5C;
    body.b[27] = 0x1D;
    body.b[80] = 0x9D;
    body.b[81] = 0x2A;
    body.b[28] = 3 | (1 << 2) | (2 << 4) | (3 << 6);
    body.b[41] = 1;
    body.b[66] = 'R';
    body.b[67] = 'u';
    body.b[94] = 's';
    LayoutSettings s = res::decode_layout_settings(body.b);
    EXPECT_EQ(s.hot_key[0], 0x1D);
    EXPECT_EQ(s.hot_key[1], 0x9D);
    EXPECT_EQ(s.hot_key[2], 0x2A);
    EXPECT_EQ(s.border, 1);
    EXPECT_EQ(s.condition, 6);
    EXPECT_EQ(s.border_colour, 0x5C);
    EXPECT_EQ(s.position, 3);
    EXPECT_EQ(s.led_action, 1);
    EXPECT_EQ(s.led, 2);
    EXPECT_EQ(s.sound, 3);
    EXPECT_EQ(s.click, 1);
    EXPECT_EQ(s.text[0], 'R');
    EXPECT_EQ(s.text[1], 'u');
    EXPECT_EQ(s.text[2], 's');
}

TEST(LayoutSettings, EncodeWritesThePackingAndDecodesBack) {
    Body body(data::layout_russian.body);
    Body before = body;
    LayoutSettings s{{0x38, 0x2A, 0}, 7, 2, 1, 1, 0xA7, 2, {'A', 'b', 'c'}, 3, 0};
    res::encode_layout_settings(body.b, s);
    EXPECT_EQ(body.b[13], (7 << 1) | 1);
    EXPECT_EQ(body.b[14], 0xA7);
    EXPECT_EQ(body.b[27], 0x38);
    EXPECT_EQ(body.b[80], 0x2A);
    EXPECT_EQ(body.b[81], 0);
    EXPECT_EQ(body.b[28], 2 | (0 << 2) | (3 << 4) | (2 << 6));
    EXPECT_EQ(body.b[41], 1);
    EXPECT_EQ(body.b[66], 'A');
    EXPECT_EQ(body.b[67], 'b');
    EXPECT_EQ(body.b[94], 'c');
    for (int pos = 1; pos < 106; ++pos) {
        if (pos == 13 || pos == 14 || pos == 27 || pos == 28 || pos == 41 || pos == 66 || pos == 67 ||
            pos == 80 || pos == 81 || pos == 94)
            continue;
        EXPECT_EQ(body.b[pos], before.b[pos]) << "position " << pos;
    }
    LayoutSettings back = res::decode_layout_settings(body.b);
    EXPECT_EQ(std::memcmp(&back, &s, sizeof s), 0);
}

TEST(LayoutSettings, EncodingAnInvalidBodyResetsItFirst) {
    Body body(data::default_keyboard_body);
    LayoutSettings s{{0x36, 0, 0}, 4, 0, 0, 1, 0x01, 0, {' ', 'x', 'y'}, 0, 0};
    res::encode_layout_settings(body.b, s);
    EXPECT_EQ(body.b[0], 0xFF);
    EXPECT_EQ(body.b[53], 0xFF);
    EXPECT_EQ(body.b[80], 0);  // the body's old 0x0D is gone
    EXPECT_EQ(body.b[13], (4 << 1) | 1);
}

struct RecordCase {
    const char* what;
    uint8_t led, action;
    uint8_t operation, mask;
};

TEST(LayoutRecord, LedOperationAndMask) {
    const RecordCase cases[] = {
        {"None, Set", 0, 0, 0x0F, 0x00},        {"None, Reset", 0, 1, 0x27, 0xFF},
        {"Scroll Lock, Set", 1, 0, 0x0F, 0x10}, {"Scroll Lock, Reset", 1, 1, 0x27, 0xEF},
        {"Num Lock, Set", 2, 0, 0x0F, 0x20},    {"Num Lock, Reset", 2, 1, 0x27, 0xDF},
        {"Caps Lock, Set", 3, 0, 0x0F, 0x40},   {"Caps Lock, Reset", 3, 1, 0x27, 0xBF},
    };
    for (const auto& c : cases) {
        Body body(data::layout_english.body);
        LayoutSettings s = res::decode_layout_settings(body.b);
        s.led = c.led;
        s.led_action = c.action;
        res::encode_layout_settings(body.b, s);
        uint8_t rec[15];
        res::build_layout_record(body.b, rec);
        EXPECT_EQ(rec[13], c.operation) << c.what;
        EXPECT_EQ(rec[14], c.mask) << c.what;
    }
}

TEST(LayoutRecord, FieldsInRecordOrder) {
    Body body;
    body.b[0] = 0xFF;
    LayoutSettings s{{0x1D, 0x38, 0x2A}, 5, 3, 1, 1, 0x3E, 1, {'L', 'a', 't'}, 1, 0};
    res::encode_layout_settings(body.b, s);
    uint8_t rec[15];
    res::build_layout_record(body.b, rec);
    const uint8_t expected[15] = {0x1D, 0x38, 0x2A, 0, 5, 'L', 'a', 't', 1, 1, 1, 0x3E, 3, 0x0F, 0x10};
    EXPECT_EQ(std::vector<uint8_t>(rec, rec + 15), std::vector<uint8_t>(expected, expected + 15));
}

TEST(LayoutRecord, ShippedRussianLayout) {
    // Russian: border on, Press-Drop/Toggle, colour 01, hot key 0x36, blank text, no LED,
    // no sound, no click.
    Body body(data::layout_russian.body);
    uint8_t rec[15];
    res::build_layout_record(body.b, rec);
    const uint8_t expected[15] = {0x36, 0, 0, 0, 4, ' ', ' ', ' ', 0, 1, 0, 0x01, 0, 0x0F, 0x00};
    EXPECT_EQ(std::vector<uint8_t>(rec, rec + 15), std::vector<uint8_t>(expected, expected + 15));
}

TEST(LayoutRecord, BlankFirstCharacterStaysInTheRecord) {
    // A blank first text character means no indicator, whatever else is set; the record
    // carries the text as it is and the indicator side tests its first byte.
    Body body;
    body.b[0] = 0xFF;
    LayoutSettings s{{0x2A, 0, 0}, 0, 0, 0, 1, 0x0C, 3, {' ', 'R', 'U'}, 0, 0};
    res::encode_layout_settings(body.b, s);
    uint8_t rec[15];
    res::build_layout_record(body.b, rec);
    EXPECT_EQ(rec[5], ' ');
    EXPECT_EQ(rec[6], 'R');
    EXPECT_EQ(rec[8], 3);
}

}  // namespace
