// The built-in layouts and the settings block read back through their documented byte meaning.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "data/settings_block.h"
#include "data/shipped_layouts.h"

namespace {

// Positions in a 106-byte layout body (byte k of a half = scan code k + 1).
constexpr int SHIFTED = 53;
constexpr int POS_ESC = 0x01 - 1;
constexpr int POS_BACKSPACE = 0x0E - 1;
constexpr int POS_TAB = 0x0F - 1;
constexpr int POS_ENTER = 0x1C - 1;
constexpr int POS_CTRL = 0x1D - 1;
constexpr int POS_LSHIFT = 0x2A - 1;

enum Condition { PRESS_SET, PRESS_DROP_SET, HOLD_DROP_SET, PRESS_TOGGLE, PRESS_DROP_TOGGLE };

struct LayoutCase {
    const data::NamedLayout* layout;
    const char* name;
    bool marked;
    int condition;
    uint8_t colour;
    uint8_t hotkey[3];
};

const LayoutCase LAYOUTS[] = {
    {&data::layout_english, "Vesk:English    ", true, HOLD_DROP_SET, 0x00, {0x2A, 0, 0}},
    {&data::layout_russian, "Vesk:Russian    ", true, PRESS_DROP_TOGGLE, 0x01, {0x36, 0, 0}},
    {&data::layout_alternate, "Vesk:Alternate  ", true, PRESS_DROP_TOGGLE, 0x04, {0x38, 0x2A, 0}},
    {&data::layout_ukrainian, "Vesk:Ukrainian  ", false, PRESS_DROP_TOGGLE, 0x03, {0xB8, 0, 0}},
};

std::string name_of(const data::ObjectName& n) { return std::string(n.bytes, n.bytes + 16); }

TEST(ShippedLayouts, AreListedInLibraryOrderWithTheirNamesAndMarks) {
    ASSERT_EQ(data::shipped_layout_count, 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(data::shipped_layouts[i], LAYOUTS[i].layout);
        EXPECT_EQ(name_of(LAYOUTS[i].layout->name), LAYOUTS[i].name);
        EXPECT_EQ(LAYOUTS[i].layout->marked, LAYOUTS[i].marked) << LAYOUTS[i].name;
    }
}

TEST(ShippedLayouts, SettingsPositionsDecodeToTheDocumentedSettings) {
    for (const LayoutCase& c : LAYOUTS) {
        SCOPED_TRACE(c.name);
        const uint8_t* b = c.layout->body.bytes;
        EXPECT_EQ(b[POS_ESC], 0xFF) << "settings marker, unshifted";
        EXPECT_EQ(b[SHIFTED + POS_ESC], 0xFF) << "settings marker, shifted";

        uint8_t bs = b[POS_BACKSPACE];
        EXPECT_EQ(bs & 0x01, 1) << "border colour switching on";
        EXPECT_EQ((bs >> 1) & 0x07, c.condition) << "switching condition";
        EXPECT_EQ(bs & 0xF0, 0) << "bits 4 to 7 are 0";
        EXPECT_EQ(b[POS_TAB], c.colour) << "border colour";

        EXPECT_EQ(b[POS_ENTER], c.hotkey[0]);
        EXPECT_EQ(b[SHIFTED + POS_ENTER], c.hotkey[1]);
        EXPECT_EQ(b[SHIFTED + POS_CTRL], c.hotkey[2]);

        uint8_t ctrl = b[POS_CTRL];
        EXPECT_EQ((ctrl >> 4) & 0x03, 0) << "no lock LED";
        EXPECT_EQ((ctrl >> 6) & 0x03, 0) << "sound OFF";
        EXPECT_EQ(b[POS_LSHIFT], 0) << "key click OFF";

        // Indicator text: shifted Backspace, Tab and left Shift; a blank first one = no text.
        EXPECT_EQ(b[SHIFTED + POS_BACKSPACE], ' ');
        EXPECT_EQ(b[SHIFTED + POS_TAB], ' ');
        EXPECT_EQ(b[SHIFTED + POS_LSHIFT], ' ');
    }
}

// Code page 866 code of a Russian letter, from the code page's two letter blocks.
uint8_t cp866_letter(char32_t ch) {
    if (ch >= U'А' && ch <= U'Я') return uint8_t(0x80 + (ch - U'А'));
    if (ch >= U'а' && ch <= U'п') return uint8_t(0xA0 + (ch - U'а'));
    if (ch >= U'р' && ch <= U'я') return uint8_t(0xE0 + (ch - U'р'));
    if (ch == U'ё') return 0xF1;
    if (ch == U'Ё') return 0xF0;
    ADD_FAILURE() << "not a Russian letter";
    return 0;
}

// The three letter rows of a keyboard and the scan code of each row's first key.
struct KeyRow {
    uint8_t first_scan;
    const char32_t* unshifted;
    const char32_t* shifted;
};

void expect_rows(const data::LayoutBody& body, const KeyRow* rows, size_t count, bool cyrillic) {
    for (size_t r = 0; r < count; ++r) {
        for (size_t k = 0; rows[r].unshifted[k]; ++k) {
            int pos = rows[r].first_scan + int(k) - 1;
            char32_t lo = rows[r].unshifted[k], hi = rows[r].shifted[k];
            uint8_t want_lo = cyrillic && lo > 0x7F ? cp866_letter(lo) : uint8_t(lo);
            uint8_t want_hi = cyrillic && hi > 0x7F ? cp866_letter(hi) : uint8_t(hi);
            EXPECT_EQ(body.bytes[pos], want_lo) << "scan code " << pos + 1;
            EXPECT_EQ(body.bytes[SHIFTED + pos], want_hi) << "shifted, scan code " << pos + 1;
        }
    }
}

TEST(ShippedLayouts, EnglishKeysTypeTheUsKeyboardCharacters) {
    const KeyRow rows[] = {
        {0x02, U"1234567890-=", U"!@#$%^&*()_+"},
        {0x10, U"qwertyuiop[]", U"QWERTYUIOP{}"},
        {0x1E, U"asdfghjkl;'`", U"ASDFGHJKL:\"~"},
        {0x2B, U"\\zxcvbnm,./", U"|ZXCVBNM<>?"},
    };
    expect_rows(data::layout_english.body, rows, 4, false);
}

TEST(ShippedLayouts, RussianKeysTypeTheStandardRussianLetters) {
    const KeyRow rows[] = {
        {0x10, U"йцукенгшщзхъ", U"ЙЦУКЕНГШЩЗХЪ"},
        {0x1E, U"фывапролджэ", U"ФЫВАПРОЛДЖЭ"},
        {0x2C, U"ячсмитьбюё", U"ЯЧСМИТЬБЮЁ"},
    };
    expect_rows(data::layout_russian.body, rows, 3, true);
}

TEST(ShippedLayouts, DefaultKeyboardHasNoValidSettingsYet) {
    EXPECT_EQ(name_of(data::default_keyboard_name), "Default Keyboard");
    // Esc positions hold the Esc character, not the settings marker.
    EXPECT_EQ(data::default_keyboard_body.bytes[POS_ESC], 0x1B);
    EXPECT_EQ(data::default_keyboard_body.bytes[SHIFTED + POS_ESC], 0x1B);
    // Its letter keys are the Russian ones.
    EXPECT_EQ(data::default_keyboard_body.bytes[0x10 - 1], cp866_letter(U'й'));
    EXPECT_EQ(data::default_keyboard_body.bytes[SHIFTED + 0x32 - 1], cp866_letter(U'Ь'));
}

// --- Settings block, read as the bytes the program file holds ---

const uint8_t* block_bytes() { return reinterpret_cast<const uint8_t*>(&data::settings_block); }
uint16_t word_at(int offset) { return uint16_t(block_bytes()[offset] | block_bytes()[offset + 1] << 8); }

TEST(SettingsBlock, OptionBytesHoldTheShippedValues) {
    ASSERT_EQ(sizeof(data::SettingsBlock), 966u);
    struct Case {
        int offset;
        uint8_t value;
        const char* option;
    } cases[] = {
        {0, 1, "unread option"},      {1, 1, "AutoInsert ON"},        {2, 2, "NumLock OFF"},
        {3, 1, "FastKey ON"},         {4, 0, "rate 30.0/s"},          {5, 0, "delay 250 ms"},
        {6, 0, "Help OFF"},           {7, 0, "placement, low"},       {8, 0, "placement, high"},
        {9, 1, "Graphics Support"},   {10, 0, "AutoAbout OFF"},       {11, 1, "current layout"},
        {12, 3, "current font"},      {13, 0, "Scroll Windows ON"},   {14, 0, "Follow Mode ON"},
        {15, 1, "Screen Mode VGA"},   {16, 0, "Startup Environment"}, {17, 0, "IntTrace ON"},
        {18, 1, "Leave Release Info"}, {19, 0, "TSR data in HMA OFF"},
    };
    for (const Case& c : cases) EXPECT_EQ(block_bytes()[c.offset], c.value) << c.option;
}

TEST(SettingsBlock, GlobalHotKeysAreStoredInTheirOrder) {
    const uint8_t expected[20] = {
        0x1D, 0x21, 0, 0,  // Select Font: lCtrl-F
        0, 0, 0, 0,        // NoFontRussian: none
        0x2A, 0x01, 0, 0,  // Enable/Disable: lShift-Esc
        0x1D, 0x2F, 0, 0,  // Toggle AutoInsert: lCtrl-V
        0, 0, 0, 0,        // Fix keyboard mode: none
    };
    for (int i = 0; i < 20; ++i) EXPECT_EQ(block_bytes()[20 + i], expected[i]) << "offset " << 20 + i;
    EXPECT_EQ(data::settings_block.hotkey(data::GlobalHotKey::EnableDisable).keys[1], 0x01);
}

// Expected table contents from the lists of codes that do not map to themselves.
struct CodeRun {
    uint8_t first, last, to;
};
uint8_t mapped(const CodeRun* runs, size_t n, int code) {
    for (size_t i = 0; i < n; ++i)
        if (code >= runs[i].first && code <= runs[i].last) return uint8_t(runs[i].to + code - runs[i].first);
    return uint8_t(code);
}

TEST(SettingsBlock, UpcaseTableAndItsDefaultCopy) {
    const CodeRun runs[] = {{0xA0, 0xAF, 0x80}, {0xE0, 0xEF, 0x90}, {0xF1, 0xF1, 0xF0},
                        {0xF7, 0xF7, 0xF6}, {0xF9, 0xF9, 0xF8}};
    EXPECT_EQ(word_at(40), 0x0080);
    for (int code = 0x80; code <= 0xFF; ++code) {
        uint8_t want = mapped(runs, 5, code);
        EXPECT_EQ(block_bytes()[42 + code - 0x80], want) << std::hex << "code 0x" << code;
        EXPECT_EQ(block_bytes()[170 + code - 0x80], want) << std::hex << "default, code 0x" << code;
    }
    EXPECT_EQ(block_bytes()[42 + 0xA0 - 0x80], 0x80);
    EXPECT_EQ(block_bytes()[42 + 0xF9 - 0x80], 0xF8);
}

TEST(SettingsBlock, SortTableAndItsDefaultCopy) {
    const CodeRun runs[] = {{0x61, 0x7A, 0x41}, {0xA0, 0xAF, 0x80}, {0xE0, 0xEF, 0x90}, {0xF1, 0xF1, 0xF0},
                        {0xF3, 0xF3, 0xF2}, {0xF5, 0xF5, 0xF4}, {0xF7, 0xF7, 0xF6}};
    EXPECT_EQ(word_at(298), 0x0100);
    for (int code = 0; code <= 0xFF; ++code) {
        uint8_t want = mapped(runs, 7, code);
        EXPECT_EQ(block_bytes()[300 + code], want) << std::hex << "code 0x" << code;
        EXPECT_EQ(block_bytes()[556 + code], want) << std::hex << "default, code 0x" << code;
    }
    EXPECT_EQ(block_bytes()[300 + 0x61], 0x41);
    EXPECT_EQ(block_bytes()[300 + 0xF5], 0xF4);
    EXPECT_EQ(block_bytes()[300 + 0xF9], 0xF9);  // upper-cased, but sorted as itself
}

TEST(SettingsBlock, DefaultKeyboardAndCharacterMarksCloseTheBlock) {
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block_bytes() + 812), 16), "Default Keyboard");
    EXPECT_EQ(std::memcmp(block_bytes() + 828, data::default_keyboard_body.bytes, 106), 0);
    EXPECT_EQ(block_bytes()[828 + 0], 0x1B);
    EXPECT_EQ(block_bytes()[828 + 53], 0x1B);
    for (int i = 934; i < 966; ++i) EXPECT_EQ(block_bytes()[i], 0) << "mark byte " << i;
}

}  // namespace
