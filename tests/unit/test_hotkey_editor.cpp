// HotKey Editor and Select Global Hotkeys on the simulated PC: keyboard bytes arrive as INT
// 09h calls while the editor's modal loop polls, the main Enter goes on to a fake BIOS
// handler that puts 0x1C0D into the key queue, the mouse presses the buttons.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <vector>

#include "data/settings_block.h"
#include "kbdtools/global_hotkeys.h"
#include "kbdtools/hotkey_capture.h"
#include "kbdtools/hotkey_editor.h"
#include "platform/host/sim_pc.h"
#include "shell/menu_tree.h"
#include "ui_fixture.h"

namespace {

using data::settings_block;
using Seq = std::vector<uint8_t>;

constexpr uint16_t KBD_CONTROL_VALUE = 0x30;  // what port 0x61 reads in these tests

// Documented places: the editor is 49 wide, centred ((80 - 4 - 49) / 2 = 13), at row 4;
// its key line at (2, 7), its buttons in row 9. The list window is at (2, 6), its lines
// at (1, 1..5).
constexpr int ED_COL = 13, ED_ROW = 4, LINE_ROW = ED_ROW + 7, LINE_COL = ED_COL + 2;
constexpr int LIST_COL = 3, LIST_ROW = 7;

Seq sequence_of(const uint8_t* s) { return Seq(s, s + 4); }

// The keyboard and the BIOS around the capture.
struct CaptureFixture : UiFixture {
    uint8_t port60 = 0;
    std::vector<uint8_t> bios_bytes;  // bytes the capture passed on
    FarAddr bios_int09 = 0;
    // One step per dispatcher poll that finds the key queue empty while the editor's
    // capture holds the keyboard; the key line is recorded before each step.
    std::deque<std::function<void()>> steps;
    std::vector<std::string> editor_lines;  // the key line after every step
    int release_after = 0;                  // mouse reads until the button goes up
    int idle_polls = 0;

    data::SettingsBlock saved_settings;

    void SetUp() override {
        UiFixture::SetUp();
        saved_settings = settings_block;
        settings_block = data::default_settings();
        kbdtools::format_global_hotkeys();
        kbdtools::global_hotkeys_list.flags &= uint8_t(~ui::panel_flag::OPEN);
        kbdtools::global_hotkeys_list.current = 0;
        kbdtools::hotkey_editor.flags &= uint8_t(~ui::panel_flag::OPEN);
        kbdtools::hotkey_editor.current = 0;
        sim::pc().port_in = [this](uint16_t port) -> uint8_t {
            return port == 0x60 ? port60 : port == 0x61 ? KBD_CONTROL_VALUE : 0xFF;
        };
        bios_int09 = sim::pc().hook(0x09, [this](Regs&) {
            uint8_t b = platform::inb(0x60);
            bios_bytes.push_back(b);
            if (b == 0x1C) keys.push_back(0x1C0D);
        });
        // A dispatcher's poll follows its mouse read; a handler's keyboard flush does not,
        // and must not take a step.
        on_poll = [this](bool after_mouse_read) {
            bool capturing = sim::pc().vector(0x09) != bios_int09;
            if (!capturing || !after_mouse_read) {
            } else if (keys.empty() && !steps.empty()) {
                editor_lines.push_back(text(LINE_ROW, LINE_COL, 45));
                auto step = steps.front();
                steps.pop_front();
                step();
            } else if (keys.empty() && ++idle_polls > 500) {
                throw std::runtime_error("the editor waits for input the script does not give");
            }
        };
        on_mouse = [this](uint16_t fn, Regs&) {
            if (fn == 3 && release_after && --release_after == 0) mouse_buttons = 0;
        };
    }

    void TearDown() override { settings_block = saved_settings; }

    // A keyboard byte arriving as a hardware interrupt.
    void interrupt(uint8_t b) {
        port60 = b;
        Regs r;
        platform::init_regs(r);
        platform::int_call(0x09, r);
    }
    void bytes(std::initializer_list<uint8_t> bs) {
        for (uint8_t b : bs) steps.push_back([this, b] { interrupt(b); });
    }
    // The pointer rests on the cell for a poll, then the left button goes down for the
    // dispatcher's read and one read of the button's press tracking.
    void click_step(uint8_t col, uint8_t row) {
        steps.push_back([this, col, row] {
            mouse_x = uint16_t(col * 8);
            mouse_y = uint16_t(row * 8);
            mouse_buttons = 0;
        });
        steps.push_back([this] {
            mouse_buttons = 1;
            release_after = 2;
        });
        steps.push_back([] {});  // the poll of the dispatch that takes the press
    }
    // Runs the list item's editor (Enter on the item) until it has closed.
    void edit_global(uint8_t item) {
        ui::open_panel(&kbdtools::global_hotkeys_list);
        kbdtools::global_hotkeys_list.current = item;
        press(ui::key::ENTER);
        ASSERT_TRUE(steps.empty()) << "the editor closed before the script ended";
        EXPECT_FALSE(kbdtools::hotkey_editor.flags & ui::panel_flag::OPEN);
    }
    Seq hotkey(data::GlobalHotKey which) const { return sequence_of(settings_block.hotkey(which).keys); }
    static std::string padded(std::string s, size_t n) {
        s.resize(n, ' ');
        return s;
    }
};

// The capture alone: the vector points at it, bytes come in as INT 09h.
struct Capture : CaptureFixture {
    uint8_t seq[4] = {};
    void start(Seq initial, uint8_t limit) {
        for (int i = 0; i < 4; ++i) seq[i] = initial[i];
        kbdtools::start_capture(seq, limit);
        sim::pc().set_vector(0x09, platform::capture_entry(kbdtools::capture_interrupt, bios_int09));
    }
};

TEST_F(Capture, SequenceHoldsTheKeysDownInPressOrder) {
    struct Case {
        const char* what;
        Seq initial;
        uint8_t limit;
        std::vector<uint8_t> bytes;
        Seq want;
    } cases[] = {
        {"left Ctrl and F held", {0x2A, 0x01, 0, 0}, 4, {0x1D, 0x21}, {0x1D, 0x21, 0, 0}},
        {"right Ctrl", {0x1D, 0x21, 0, 0}, 4, {0xE0, 0x1D}, {0x9D, 0, 0, 0}},
        {"right Alt", {0, 0, 0, 0}, 4, {0xE0, 0x38}, {0xB8, 0, 0, 0}},
        {"a press and its release leave nothing", {0x1D, 0x2F, 0, 0}, 4, {0x1E, 0x9E}, {0, 0, 0, 0}},
        {"the fifth key of a global hot key is ignored", {0, 0, 0, 0}, 4,
         {0x1E, 0x1F, 0x20, 0x21, 0x22}, {0x1E, 0x1F, 0x20, 0x21}},
        {"the fourth key of a layout hot key is ignored", {0, 0, 0, 0}, 3,
         {0x1E, 0x1F, 0x20, 0x21}, {0x1E, 0x1F, 0x20, 0}},
        {"a key let go in the middle closes the gap", {0, 0, 0, 0}, 4,
         {0x1D, 0x2A, 0x21, 0xAA}, {0x1D, 0x21, 0, 0}},
        {"typematic repeats are one key", {0, 0, 0, 0}, 4, {0x1D, 0x1D, 0x21, 0x21, 0x21}, {0x1D, 0x21, 0, 0}},
        {"left Ctrl's release leaves right Ctrl", {0, 0, 0, 0}, 4, {0xE0, 0x1D, 0x9D}, {0x9D, 0, 0, 0}},
        {"right Ctrl's release", {0, 0, 0, 0}, 4, {0xE0, 0x1D, 0xE0, 0x9D}, {0, 0, 0, 0}},
        {"grey arrows record as the pad arrows", {0, 0, 0, 0}, 4, {0xE0, 0x48, 0xE0, 0x4B}, {0x48, 0x4B, 0, 0}},
        {"pad arrows", {0, 0, 0, 0}, 4, {0x48, 0x4B}, {0x48, 0x4B, 0, 0}},
        {"the Shift fill-ins around grey keys are no keys", {0, 0, 0, 0}, 4,
         {0x2A, 0xE0, 0xAA, 0xE0, 0x52, 0xE0, 0xD2, 0xE0, 0x2A}, {0x2A, 0, 0, 0}},
        {"a fill-in press before a grey arrow", {0, 0, 0, 0}, 4, {0xE0, 0x2A, 0xE0, 0x48}, {0x48, 0, 0, 0}},
        {"Esc is a key like any other", {0, 0, 0, 0}, 4, {0x01}, {0x01, 0, 0, 0}},
        {"the grey Enter brings the old keys back", {0x1D, 0x21, 0, 0}, 4, {0x1E, 0xE0, 0x1C}, {0x1D, 0x21, 0, 0}},
        {"after the grey Enter the next press starts anew", {0x1D, 0x21, 0, 0}, 4,
         {0x1E, 0xE0, 0x1C, 0x9E, 0x30}, {0x30, 0, 0, 0}},
        {"a release before the first press keeps the old keys", {0x2A, 0x1F, 0, 0}, 4, {0x9F}, {0x2A, 0x1F, 0, 0}},
    };
    for (const Case& c : cases) {
        start(c.initial, c.limit);
        for (uint8_t b : c.bytes) interrupt(b);
        EXPECT_EQ(sequence_of(seq), c.want) << c.what;
        EXPECT_TRUE(bios_bytes.empty()) << c.what;
    }
}

TEST_F(Capture, EveryByteTakenIsAcknowledgedEndedAndAsksForARedisplay) {
    start({0, 0, 0, 0}, 4);
    static int redisplays;
    redisplays = 0;
    ui::register_key(0x1655, [](ui::Panel*, const ui::Event&, ui::EventRecord*) { ++redisplays; }, nullptr);
    for (uint8_t b : {0xE0, 0x1D}) {
        sim::pc().port_out.clear();
        interrupt(b);
        // Bit 7 of port 0x61 pulsed, then the end of interrupt to the controller.
        std::vector<std::pair<uint16_t, uint8_t>> want = {
            {0x61, KBD_CONTROL_VALUE | 0x80}, {0x61, KBD_CONTROL_VALUE}, {0x20, 0x20}};
        EXPECT_EQ(sim::pc().port_out, want) << std::hex << int(b);
        ui::dispatch_once();
    }
    EXPECT_EQ(redisplays, 2);
    ui::dispatch_once();
    EXPECT_EQ(redisplays, 2) << "one request, one key";
}

TEST_F(Capture, MainEnterGoesOnToThePreviousHandlerUntouched) {
    start({0x1D, 0x21, 0, 0}, 4);
    interrupt(0x2A);
    sim::pc().port_out.clear();
    interrupt(0x1C);
    EXPECT_EQ(bios_bytes, std::vector<uint8_t>{0x1C});
    EXPECT_TRUE(sim::pc().port_out.empty()) << "the BIOS acknowledges and ends it";
    EXPECT_EQ(sequence_of(seq), (Seq{0x2A, 0, 0, 0}));
    EXPECT_EQ(keys.front(), 0x1C0D);
}

TEST_F(CaptureFixture, EditorShowsTheKeysWhileTheyAreHeldAndMainEnterKeepsThem) {
    // NoFontRussian is empty as shipped.
    bytes({0x1D, 0x21, 0x1C});
    edit_global(uint8_t(data::GlobalHotKey::NoFontRussian));
    EXPECT_EQ(hotkey(data::GlobalHotKey::NoFontRussian), (Seq{0x1D, 0x21, 0, 0}));
    EXPECT_EQ(editor_lines[0], padded("", 45)) << "the old keys: none";
    EXPECT_EQ(editor_lines[1], padded("lCtrl", 45));
    EXPECT_EQ(editor_lines[2], padded("lCtrl-F", 45));
    EXPECT_EQ(bios_bytes, std::vector<uint8_t>{0x1C});
    EXPECT_EQ(sim::pc().vector(0x09), bios_int09) << "the keyboard vector is given back";
    // The list line: the label right-aligned, then the key names.
    EXPECT_EQ(text(LIST_ROW + 1, LIST_COL, 58), padded("     NoFontRussian: lCtrl-F", 58));
}

TEST_F(CaptureFixture, EditorWindowAsDocumented) {
    // Entries 89..92 hold the same attributes as 2..5 in both documented tables; marker
    // values make the exchange visible.
    const uint8_t markers[4] = {0x1A, 0x1B, 0x1C, 0x1D};
    for (int i = 0; i < 4; ++i) ui::colours.entry[89 + i] = markers[i];
    std::vector<std::string> rows;
    std::vector<uint8_t> attrs;
    steps.push_back([&] {
        for (int r = 0; r < 12; ++r) rows.push_back(text(ED_ROW + r, ED_COL, 49));
        attrs = {attr(ED_ROW, ED_COL + 18), attr(ED_ROW, ED_COL), attr(ED_ROW + 2, ED_COL + 2),
                 attr(ED_ROW + 1, ED_COL + 50)};
    });
    bytes({0x1C});
    edit_global(uint8_t(data::GlobalHotKey::SelectFont));
    ASSERT_EQ(rows.size(), 12u);
    // Frame with the title centred: (49 - 15) / 2 = 17, the 0xFF taking no place.
    EXPECT_EQ(rows[0].substr(17, 14), " HotKey Editor");
    EXPECT_EQ(rows[2].substr(2, 45), "Now press the key sequence for the new HotKey");
    EXPECT_EQ(rows[3].substr(2, 45), "and then hit the MAIN Enter.If you will press");
    EXPECT_EQ(rows[4].substr(2, 44), "the Gray Enter, the old key sequence will be");
    EXPECT_EQ(rows[5].substr(2, 9), "restored.");
    EXPECT_EQ(rows[7].substr(2, 45), padded("lCtrl-F", 45)) << "the old keys until a key goes down";
    EXPECT_EQ(rows[9].substr(8, 8), "   Ok   ");
    EXPECT_EQ(rows[9].substr(20, 8), "  Undo  ");
    EXPECT_EQ(rows[9].substr(32, 8), " Cancel ");
    // Drawn with entries 2..5 exchanged with 89..92: title, frame, interior, shadow.
    EXPECT_EQ(attrs, (std::vector<uint8_t>{0x1A, 0x1B, 0x1C, 0x1D}));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ui::colours.entry[2 + i], colour(uint8_t(2 + i))) << "exchanged back";
        EXPECT_EQ(ui::colours.entry[89 + i], markers[i]) << "exchanged back";
    }
}

TEST_F(CaptureFixture, GreyEnterRestoresAndTheMainEnterThenKeepsTheOldKeys) {
    // Toggle AutoInsert is lCtrl-V as shipped; Z goes down, the grey Enter brings lCtrl-V
    // back while Z is still held, the main Enter accepts.
    bytes({0x2C, 0xE0, 0x1C, 0x1C});
    edit_global(uint8_t(data::GlobalHotKey::ToggleAutoInsert));
    EXPECT_EQ(editor_lines[0], padded("lCtrl-V", 45));
    EXPECT_EQ(editor_lines[1], padded("Z", 45));
    EXPECT_EQ(editor_lines[3], padded("lCtrl-V", 45));
    EXPECT_EQ(hotkey(data::GlobalHotKey::ToggleAutoInsert), (Seq{0x1D, 0x2F, 0, 0}));
    EXPECT_EQ(text(LIST_ROW + 3, LIST_COL, 58), padded(" Toggle AutoInsert: lCtrl-V", 58));
}

TEST_F(CaptureFixture, PressAndReleaseThenEnterLeavesNoKeys) {
    bytes({0x1E, 0x9E, 0x1C});
    edit_global(uint8_t(data::GlobalHotKey::SelectFont));
    EXPECT_EQ(hotkey(data::GlobalHotKey::SelectFont), (Seq{0, 0, 0, 0}));
    EXPECT_EQ(text(LIST_ROW, LIST_COL, 58), padded("       Select Font:", 58));
}

TEST_F(CaptureFixture, FifthKeyIsNotRecorded) {
    bytes({0x1E, 0x1F, 0x20, 0x21, 0x22, 0x1C});
    edit_global(uint8_t(data::GlobalHotKey::FixKeyboardMode));
    EXPECT_EQ(hotkey(data::GlobalHotKey::FixKeyboardMode), (Seq{0x1E, 0x1F, 0x20, 0x21}));
    EXPECT_EQ(text(LIST_ROW + 4, LIST_COL, 58), padded(" Fix keyboard mode: A-S-D-F", 58));
}

TEST_F(CaptureFixture, CancelButtonKeepsTheOldKeysAndOkTakesTheNewOnes) {
    // Cancel at (32, 9) of the editor, Ok at (8, 9).
    bytes({0xE0, 0x1D, 0xE0, 0x9D});  // right Ctrl pressed and let go: nothing held
    bytes({0x38});                    // left Alt held
    click_step(ED_COL + 33, ED_ROW + 9);
    edit_global(uint8_t(data::GlobalHotKey::EnableDisable));
    EXPECT_EQ(hotkey(data::GlobalHotKey::EnableDisable), (Seq{0x2A, 0x01, 0, 0}));
    EXPECT_EQ(sim::pc().vector(0x09), bios_int09);

    bytes({0xE0, 0x1D});
    click_step(ED_COL + 9, ED_ROW + 9);
    edit_global(uint8_t(data::GlobalHotKey::EnableDisable));
    EXPECT_EQ(hotkey(data::GlobalHotKey::EnableDisable), (Seq{0x9D, 0, 0, 0}));
    EXPECT_EQ(text(LIST_ROW + 2, LIST_COL, 58), padded("    Enable/Disable: rCtrl", 58));
    EXPECT_TRUE(bios_bytes.empty()) << "no key reached the BIOS";
}

TEST_F(CaptureFixture, UndoButtonBringsTheOldKeysBack) {
    bytes({0x2C});
    click_step(ED_COL + 21, ED_ROW + 9);  // Undo at (20, 9)
    bytes({0x1C});
    edit_global(uint8_t(data::GlobalHotKey::SelectFont));
    EXPECT_EQ(editor_lines[1], padded("Z", 45));
    EXPECT_EQ(editor_lines.back(), padded("lCtrl-F", 45));
    EXPECT_EQ(hotkey(data::GlobalHotKey::SelectFont), (Seq{0x1D, 0x21, 0, 0}));
}

TEST_F(CaptureFixture, ListShowsTheShippedHotKeysAndOpensFromTheDriverMenu) {
    using shell::menus::driver_menu;
    ui::open_panel(&driver_menu);
    driver_menu.current = shell::menus::DRV_HOTKEYS;
    press(ui::key::ENTER);
    ASSERT_TRUE(kbdtools::global_hotkeys_list.flags & ui::panel_flag::OPEN);
    EXPECT_EQ(text(LIST_ROW + 0, LIST_COL, 58), padded("       Select Font: lCtrl-F", 58));
    EXPECT_EQ(text(LIST_ROW + 1, LIST_COL, 58), padded("     NoFontRussian:", 58));
    EXPECT_EQ(text(LIST_ROW + 2, LIST_COL, 58), padded("    Enable/Disable: lShift-Esc", 58));
    EXPECT_EQ(text(LIST_ROW + 3, LIST_COL, 58), padded(" Toggle AutoInsert: lCtrl-V", 58));
    EXPECT_EQ(text(LIST_ROW + 4, LIST_COL, 58), padded(" Fix keyboard mode:", 58));
    // Single frame at (2, 6), 60 wide: the corners at columns 2 and 61.
    EXPECT_EQ(bios.ch(6, 2), 0xDA);
    EXPECT_EQ(bios.ch(6, 61), 0xBF);
    EXPECT_EQ(bios.ch(12, 2), 0xC0);
    // Down moves, the item's letter opens the editor on it; Esc closes the list.
    press(ui::key::DOWN);
    EXPECT_EQ(kbdtools::global_hotkeys_list.current, 1);
    bytes({0x3B, 0x1C});
    press(ui::key::letter(0x14, 'T'));
    EXPECT_EQ(hotkey(data::GlobalHotKey::ToggleAutoInsert), (Seq{0x3B, 0, 0, 0}));
    EXPECT_EQ(text(LIST_ROW + 3, LIST_COL, 58), padded(" Toggle AutoInsert: F1", 58));
    press(ui::key::ESC);
    EXPECT_FALSE(kbdtools::global_hotkeys_list.flags & ui::panel_flag::OPEN);
    EXPECT_TRUE(driver_menu.flags & ui::panel_flag::OPEN);
}

}  // namespace
