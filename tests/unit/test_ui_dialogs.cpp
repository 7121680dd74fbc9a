// Dialog engine: the input line's editing keys and typing, button press tracking with the
// mouse, modal runs on a private event list, message boxes, the screen slide.
#include <string>
#include <vector>

#include "platform/memory_map.h"
#include "scripted_ui.h"

namespace {

using namespace ui;

struct Dialogs : UiFixture {
    char buffer[56];
    InputLine line;
    WindowDef window = {&frame_double, 10, 5, 50, 6, ""};

    void SetUp() override {
        UiFixture::SetUp();
        ASSERT_TRUE(open_window(window));
    }
    // 16 characters of text and 40 blanks, 46 shown, as the name dialogs set it up.
    void set_text(const char* text) {
        std::string s = text;
        s.resize(16, ' ');
        s.append(40, ' ');
        std::memcpy(buffer, s.data(), 56);
        line = {input_flag::REPLACE_FIRST, colour::INTERIOR, 2, 3, buffer, 46, 56, 0, 0};
        set_input_line(&line);
    }
    std::string text() const { return std::string(buffer, 56); }
    std::string trimmed() const {
        std::string s = text();
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
};

TEST_F(Dialogs, FirstCharacterReplacesTheWholeText) {
    set_text("Vesk:Russian");
    type_char(0x2D78);  // x
    EXPECT_EQ(trimmed(), "x");
    EXPECT_EQ(line.cursor, 1);
    type_char(0x2C79);  // y: inserted, nothing replaced any more
    EXPECT_EQ(trimmed(), "xy");
}

TEST_F(Dialogs, MovingFirstMakesTypingInsert) {
    set_text("Vesk:Russian");
    input_right();
    type_char(0x2D78);
    EXPECT_EQ(trimmed(), "Vxesk:Russian");
    EXPECT_EQ(line.cursor, 2);
}

TEST_F(Dialogs, EditingKeysAtTheEnds) {
    struct Case {
        const char* name;
        const char* text;
        void (*keys)();
        const char* result;
        uint16_t cursor;
    };
    const Case cases[] = {
        {"backspace at 0 does nothing", "abc", [] { input_backspace(); }, "abc", 0},
        {"left at 0 does nothing", "abc", [] { input_left(); }, "abc", 0},
        {"del removes under the cursor", "abc", [] { input_delete(); }, "bc", 0},
        {"backspace deletes left", "abc", [] { input_right(); input_right(); input_backspace(); }, "ac", 1},
        {"end goes behind the text", "abc", [] { input_end(); }, "abc", 3},
        {"home goes to 0", "abc", [] { input_end(); input_home(); }, "abc", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_text(c.text);
        c.keys();
        EXPECT_EQ(trimmed(), c.result);
        EXPECT_EQ(line.cursor, c.cursor);
    }
}

TEST_F(Dialogs, FullBufferEndStopsOnTheLastCharacterAndTypingPushesOut) {
    set_text("");
    std::memset(buffer, 'z', sizeof buffer);
    input_end();
    EXPECT_EQ(line.cursor, 55);  // length - 1
    EXPECT_EQ(line.scroll, 55 - 46);
    input_delete();  // Del on the last character blanks it
    EXPECT_EQ(buffer[55], ' ');
    input_home();
    type_char(0x1E61);  // a, at the front of a full buffer: the last character is lost
    EXPECT_EQ(buffer[0], 'a');
    EXPECT_EQ(buffer[55], 'z');
}

TEST_F(Dialogs, TypeCharIgnoresExtendedKeysAndClicksButTakesAltKeypad) {
    set_text("ab");
    input_right();
    for (uint16_t k : {uint16_t(0x4B00), uint16_t(0x3B00), key::NONE, uint16_t(0x000D), uint16_t(0),
                       uint16_t(0x1C0D), uint16_t(0x0E08)})
        type_char(k);
    EXPECT_EQ(trimmed(), "ab");
    type_char(0x00E0);  // a character with scan code 0 (Alt + keypad digits)
    EXPECT_EQ(trimmed(), "a\xE0" "b");
}

TEST_F(Dialogs, InputLineIsDrawnWithTheCursorOnItsCell) {
    set_text("Name");
    input_right();
    draw_input_line();
    EXPECT_EQ(text_at(5 + 3, 10 + 2, 4), "Name");
    EXPECT_EQ(bios.cursor_col(), 10 + 2 + 1);
    EXPECT_EQ(bios.cursor_row(), 5 + 3);
}

// A dialog with two buttons opened on top of the environment's global keys.
struct Modal : UiFixture {
    static inline int pressed = 0;
    static void on_press(Panel*, PanelItem*, uint16_t) { ++pressed; }
    static void global(Panel*, const Event&, EventRecord*) { ++pressed; }
    char t_a[7] = " &Yes ";
    char t_b[6] = " &No ";
    PanelItem items[2] = {
        {item_flag::BUTTON, on_press, nullptr, 0x1559, 4, 3, t_a},
        {item_flag::BUTTON, close_item, nullptr, 0x314E, 14, 3, t_b},
    };
    WindowDef window = {&frame_double, 20, 5, 30, 5, "\xFF Q "};
    Panel dialog = {nullptr, nullptr, nullptr, 1, panel_flag::DIALOG, keys_dialog, items, 2,
                    &window, nullptr, nullptr, 0};
    void SetUp() override {
        UiFixture::SetUp();
        pressed = 0;
    }
};

TEST_F(Modal, ButtonReleasedOutsideKeepsTheSelectionAndRunsNothing) {
    open_panel(&dialog);
    ASSERT_EQ(dialog.current, 1);
    // Press on Yes (screen 25, 8), hold for a poll, drag out, release.
    mouse_x = 25 * 8;
    mouse_y = 8 * 8;
    dispatch_once();
    int reads = 0;
    sim::pc().hook(0x33, [&](Regs& r) {
        if (r.ax != 3) return;
        ++reads;
        r.bx = reads <= 3 ? 1 : 0;  // down for the press and two tracking polls
        r.cx = uint16_t((reads <= 2 ? 25 : 60) * 8);
        r.dx = 8 * 8;
    });
    dispatch_once();
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(dialog.current, 1);
    EXPECT_FALSE(items[0].flags & item_flag::PRESSED);
    EXPECT_EQ(bios.ch(8, 24), ' ');  // drawn unpressed again: text back at its column
    EXPECT_EQ(bios.ch(8, 25), 'Y');
    EXPECT_EQ(bios.ch(8, 29), 0xDC);
}

TEST_F(Modal, ButtonReleasedInsideRuns) {
    open_panel(&dialog);
    mouse_x = 26 * 8;
    mouse_y = 8 * 8;
    dispatch_once();
    int reads = 0;
    sim::pc().hook(0x33, [&](Regs& r) {
        if (r.ax != 3) return;
        ++reads;
        r.bx = reads <= 2 ? 1 : 0;
        r.cx = 26 * 8;
        r.dx = 8 * 8;
    });
    dispatch_once();
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(dialog.current, 0);
}

TEST_F(Modal, ButtonLookNormalAndPressed) {
    open_panel(&dialog);
    // Normal: right shadow after the last character, bottom shadow from the second column.
    uint8_t bg = uint8_t(colour(colour::INTERIOR) & 0xF0);
    EXPECT_EQ(cell(8, 29), uint16_t(0xDC | bg << 8));   // " Yes " ends at 28
    EXPECT_EQ(cell(9, 25), uint16_t(0xDF | bg << 8));
    EXPECT_EQ(cell(9, 29), uint16_t(0xDF | bg << 8));
    EXPECT_EQ(bios.ch(9, 24), ' ');
    items[0].flags |= item_flag::PRESSED;
    draw_items(&dialog);
    EXPECT_EQ(bios.ch(8, 24), ' ');
    EXPECT_EQ(bios.ch(8, 26), 'Y');  // one column to the right
    EXPECT_EQ(bios.ch(8, 29), ' ');  // the last text character covers the right shadow
    EXPECT_EQ(bios.ch(9, 26), ' ');  // shadow row blanked under the text
}

TEST_F(Modal, PrivateListHidesGlobalKeysUntilRestored) {
    register_key(key::CTRL_F2, global, nullptr);
    keys = {key::CTRL_F2, 0x316E};  // Ctrl-F2 is not seen; n closes the dialog
    EXPECT_EQ(run_modal(&dialog), 1);
    EXPECT_EQ(pressed, 0);
    press(key::CTRL_F2);
    EXPECT_EQ(pressed, 1);
}

TEST_F(Modal, ErrorBoxClosesOnAnyKeyWithoutShadow) {
    keys = {0x1E61};
    message_box(Box::invalid_font_file);
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(bios.ch(10, 40), 0xDF);  // closed: the desktop is back
}

TEST_F(Modal, NamingBoxPutsTheNameCentredUnderTheFirstLine) {
    // The box (35 columns from column 20, its text from column 22) as it stands when the
    // first key is asked for.
    std::string first, second;
    auto serve = sim::pc().code[(uint32_t(far_seg(sim::pc().vector(0x16))) << 4) + far_off(sim::pc().vector(0x16))];
    sim::pc().hook(0x16, [&](Regs& r) {
        if (first.empty()) first = bios.row_text(9).substr(22, 31), second = bios.row_text(10).substr(22, 31);
        serve(r);
    });
    struct Case {
        const char* name;
        std::string shown;
    } cases[] = {
        {"BAD.FNT", std::string(12, ' ') + "BAD.FNT" + std::string(12, ' ')},
        {"C:\\FONTS\\CYRILLIC\\SCREEN\\KOI8-16.FNT", "NTS\\CYRILLIC\\SCREEN\\KOI8-16.FNT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        first.clear();
        keys = {0x1E61};
        message_box_naming(Box::invalid_font_file, c.name);
        EXPECT_EQ(first, "     Invalid Font File         ");
        EXPECT_EQ(second, c.shown);
        EXPECT_TRUE(keys.empty());
    }
    // The fixed box is as before.
    first.clear();
    keys = {0x1E61};
    message_box(Box::invalid_font_file);
    EXPECT_EQ(second, "Please try again to select file");
}

TEST(Slide, ThirtyFiveStepsLeaveTheEditorImageOnTheRight) {
    sim::FakeBios bios;
    bios.install();
    init_save_stack(memory_map::save_stack(), 512);
    init_screen(colour_table_colour, colour_table_colour, {0xDC, 0xDF, 0xDF, 0xDC}, "", "");
    uint16_t scratch = memory_map::scratch_screen();
    for (uint8_t r = 1; r < 24; ++r) {
        for (uint8_t c = 0; c < 80; ++c) platform::poke16(0xB800, uint16_t((r * 80 + c) * 2), uint16_t(0x0100 | c));
        for (uint8_t c = 0; c < 35; ++c) platform::poke16(scratch, uint16_t((r * 80 + c) * 2), uint16_t(0x0200 | c));
    }
    slide_in(false);
    for (uint8_t r : {1, 12, 23}) {
        EXPECT_EQ(platform::peek16(0xB800, uint16_t((r * 80 + 0) * 2)), 0x0100 | 31);
        EXPECT_EQ(platform::peek16(0xB800, uint16_t((r * 80 + 44) * 2)), 0x0100 | 75);
        EXPECT_EQ(platform::peek16(0xB800, uint16_t((r * 80 + 45) * 2)), 0x0200 | 0);
        EXPECT_EQ(platform::peek16(0xB800, uint16_t((r * 80 + 79) * 2)), 0x0200 | 34);
        EXPECT_EQ(platform::peek16(scratch, uint16_t((r * 80 + 30) * 2)), 0x0100 | 30);
        EXPECT_EQ(platform::peek16(scratch, uint16_t((r * 80 + 31) * 2)), 0x0100 | 76);
    }
    EXPECT_EQ(platform::peek16(0xB800, 0), uint16_t(' ' | documented::colour_table[colour::SCREEN_LINES] << 8));
    slide_out(false);
    for (uint8_t c : {0, 31, 45, 79})
        EXPECT_EQ(platform::peek16(0xB800, uint16_t((12 * 80 + c) * 2)), 0x0100 | c);
    EXPECT_EQ(platform::peek16(scratch, uint16_t((12 * 80 + 0) * 2)), 0x0200);
    EXPECT_EQ(platform::peek16(scratch, uint16_t((12 * 80 + 34) * 2)), 0x0200 | 34);
}

}  // namespace

namespace {

using namespace ui;

// The modal loop itself: a dialog whose " &No " button (key n) closes it, run above the
// menu bar with its pull-down open and three global keys that note what they take.
struct ModalLoop : ScriptedUi {
    static inline std::vector<uint16_t> taken;
    static inline int ends = 0, steps = 0;
    static inline uint8_t records_at_end = 0;
    static void note(Panel*, const Event& ev, EventRecord*) { taken.push_back(ev.key); }
    char t_yes[7] = " &Yes ", t_no[6] = " &No ";
    PanelItem items[2] = {
        {item_flag::BUTTON, close_item, nullptr, 0x1559, 4, 3, t_yes},
        {item_flag::BUTTON, close_item, nullptr, 0x314E, 14, 3, t_no},
    };
    WindowDef window = {&frame_double, 20, 5, 30, 5, "\xFF Q "};
    Panel dialog = {nullptr, nullptr, nullptr, 0, panel_flag::DIALOG, keys_dialog, items, 2,
                    &window, nullptr, nullptr, 0};
    struct Record {
        uint16_t key;
        uint8_t scope;
        Panel* panel;
        bool operator==(const Record&) const = default;
    };
    std::vector<Record> below;
    uint8_t level_below = 0;

    void SetUp() override {
        ScriptedUi::SetUp();
        taken.clear();
        ends = steps = 0;
        dialog.flags &= uint8_t(~panel_flag::OPEN);
        for (uint16_t k : {key::F1, key::F9, key::CTRL_T}) register_key(k, note, nullptr);
        open_root_panel(&shell::menus::menu_bar);
        activate_current(&shell::menus::menu_bar, 0);  // a pull-down open: a level raised
        below = records();
        level_below = top_level_bit();
    }
    static std::vector<Record> records() {
        std::vector<Record> v;
        for (uint8_t i = 0; i < event_count(); ++i) v.push_back({event_at(i)->key, event_at(i)->scope, event_at(i)->panel});
        return v;
    }
    void expect_list_below_back() {
        EXPECT_EQ(records(), below) << "the records below, their scopes and level bits as they were";
        EXPECT_EQ(top_level_bit(), level_below);
    }
};

TEST_F(ModalLoop, KeepsTheGlobalKeysItsParameterNames) {
    static constexpr uint16_t HELP_AND_MACRO[] = {key::F1, key::F9, key::F10, 0};
    struct Case {
        const char* keeps;
        GlobalKeys list;
        std::vector<uint16_t> taken;
    } cases[] = {
        {"none", KEEP_NONE, {}},
        {"all", KEEP_ALL, {key::F1, key::F9, key::CTRL_T}},
        {"F1, F9 and F10", HELP_AND_MACRO, {key::F1, key::F9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keeps);
        SetUp();
        for (uint16_t k : {key::F1, key::F9, key::CTRL_T}) key(k);
        check([&] { EXPECT_TRUE(dialog.flags & panel_flag::OPEN); });
        key(0x316E);
        EXPECT_EQ(run_modal(&dialog, c.list), 1) << "n closed it: its button is the answer";
        EXPECT_EQ(taken, c.taken);
        expect_list_below_back();
        taken.clear();
        key(key::CTRL_T);
        for (int n = 0; n < 8 && (!script_done() || !keys.empty()); ++n) dispatch_step();
        EXPECT_EQ(taken, std::vector<uint16_t>{key::CTRL_T}) << "the global key reaches its record again";
    }
}

// The window's own opening and its end: `end` runs once the panel has closed, on the
// private list, before the list below comes back.
TEST_F(ModalLoop, OpensAsToldEndsWhenItsPanelClosesAndRunsTheEndBeforeTheListReturns) {
    static Panel* opened = nullptr;
    opened = nullptr;
    PanelCallback open = [](Panel* p) {
        opened = p;
        open_panel(p);
        register_key(key::F10, note, nullptr);  // a record the window leaves behind
    };
    PanelCallback end = [](Panel* p) {
        ++ends;
        records_at_end = event_count();
        EXPECT_FALSE(p->flags & panel_flag::OPEN);
    };
    key(key::F10);
    key(0x1559);  // y closes it too
    EXPECT_EQ(run_modal(ui::Modal{&dialog, KEEP_ALL, open, end}), 0);
    EXPECT_EQ(opened, &dialog);
    EXPECT_EQ(taken, std::vector<uint16_t>{key::F10});
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(records_at_end, 3 + 1) << "the kept global keys and the record the window left";
    // The list below: the record the window left went with the private list.
    expect_list_below_back();
}

// A window that cannot open (no room on the save stack) ends the loop at once.
TEST_F(ModalLoop, AWindowThatCannotOpenEndsAtOnce) {
    init_save_stack(memory_map::save_stack(), 16);
    key(key::F1);
    EXPECT_EQ(run_modal(&dialog, KEEP_ALL), dialog.current);
    EXPECT_FALSE(script_done()) << "no key was read";
    EXPECT_TRUE(taken.empty());
    expect_list_below_back();
}

// The step a handler asks for runs once, after its own dispatch; a loop that the step runs
// does not run it again.
TEST_F(ModalLoop, AStepAskedForRunsOnceAfterItsDispatch) {
    static ModalLoop* self = nullptr;
    self = this;
    constexpr uint16_t CTRL_B = 0x3002, CTRL_L = 0x260C;  // no menu entry has them
    register_key(CTRL_B, [](Panel*, const Event&, EventRecord*) {
        after_dispatch([] {
            ++steps;
            EXPECT_FALSE(self->dialog.flags & panel_flag::OPEN) << "after the handler";
            self->key(0x316E);
            run_modal(&self->dialog);
        });
    }, nullptr);
    register_key(CTRL_L, [](Panel*, const Event&, EventRecord*) {}, nullptr);
    key(CTRL_B);
    key(CTRL_L);  // a later dispatch
    for (int n = 0; n < 8 && (!script_done() || !keys.empty()); ++n) dispatch_step();
    EXPECT_EQ(steps, 1);
}

// An input dialog as the name dialogs build it: close box, Ok button, a 46-wide line, run
// on the modal loop above the menu bar and a global key.
struct NameDialog : ScriptedUi {
    static inline std::string accepted;
    static inline int follow_ups = 0;
    static inline int globals = 0;
    static inline char edit[56];
    static inline InputLine line = {input_flag::REPLACE_FIRST, colour::INTERIOR, 2, 3, edit, 46, 56, 0, 0};
    static void initial(char* out) { std::memcpy(out, "Vesk:Russian    ", 16); }
    static void accept(Panel* p, const Event&, EventRecord*) {
        accepted.assign(edit, 16);
        close_panel(p);
    }
    static void ok(Panel* p, PanelItem*, uint16_t) { accept(p, Event{}, nullptr); }
    static void follow_up() { ++follow_ups; }
    static void global(Panel*, const Event&, EventRecord*) { ++globals; }

    char t_close[4] = "[\xFE]";
    char t_ok[9] = "   Ok   ";
    PanelItem items[2] = {
        {0, close_item, nullptr, key::ESC, 2, 0, t_close},
        {item_flag::BUTTON, ok, nullptr, 0, 20, 5, t_ok},
    };
    WindowDef window = {&frame_double, CENTRED, 6, 52, 6, "\xFF Add New Font \0" "Name:"};
    InputDialog dialog = {
        {input_dialog_after_open, input_dialog_before_open, input_dialog_on_close, 0,
         panel_flag::CALLBACKS | panel_flag::DIALOG, keys_input_line, items, 2, &window, nullptr,
         nullptr, 0},
        &line, accept, initial, follow_up};

    void SetUp() override {
        ScriptedUi::SetUp();
        accepted.clear();
        follow_ups = globals = 0;
        register_key(key::CTRL_F2, global, nullptr);
        open_root_panel(&shell::menus::menu_bar);
    }
    // A key to the list below once the dialog has closed.
    void main_key(uint16_t k) {
        key(k);
        for (int n = 0; n < 8 && (!script_done() || !keys.empty()); ++n) dispatch_step();
    }
};

TEST_F(NameDialog, TypedNameIsAcceptedByEnterAndTheListComesBack) {
    check([&] {
        EXPECT_EQ(dialog.panel.current, 1);  // Ok
        EXPECT_EQ(std::string(edit, 56), std::string("Vesk:Russian") + std::string(44, ' '));
    });
    key(key::CTRL_F2);  // the global keys are not part of the dialog's list
    check([&] { EXPECT_EQ(globals, 0); });
    key(0x2D78);        // x replaces the whole name
    key(key::ENTER);
    run_modal(&dialog.panel);
    EXPECT_TRUE(script_done());
    EXPECT_EQ(accepted, "x               ");
    EXPECT_FALSE(dialog.panel.flags & panel_flag::OPEN);
    EXPECT_EQ(follow_ups, 1);
    main_key(key::CTRL_F2);
    EXPECT_EQ(globals, 1);
    // No level bit is left on the restored records: the bar takes its keys in the first pass.
    for (uint8_t i = 0; i < event_count(); ++i) EXPECT_LE(event_at(i)->scope, scope::PANEL);
}

TEST_F(NameDialog, CloseBoxEscCancels) {
    key(0x2D78);
    key(key::ESC);
    run_modal(&dialog.panel);
    EXPECT_TRUE(script_done());
    EXPECT_TRUE(accepted.empty());
    EXPECT_FALSE(dialog.panel.flags & panel_flag::OPEN);
    EXPECT_EQ(follow_ups, 1);
    EXPECT_EQ(colour_of(colour::SHADOW), colour(colour::SHADOW));  // the plain palette swapped back
}

}  // namespace

namespace {

using namespace ui;

struct CheckBoxes : UiFixture {
    static inline uint16_t word = 0b101;
    static void toggle(Panel* p, PanelItem* it, uint16_t) { toggle_check_box(p, it, &word); }
    char t0[8] = "[ ] One", t1[10] = " &Ok ", t2[8] = "[ ] Two", t3[10] = "[ ] Three";
    PanelItem items[4] = {
        {0, toggle, nullptr, 0x1E41, 2, 1, t0},
        {item_flag::BUTTON, close_item, nullptr, 0x184F, 2, 4, t1},
        {0, toggle, nullptr, 0x1E42, 2, 2, t2},
        {0, toggle, nullptr, 0x1E43, 2, 3, t3},
    };
    WindowDef window = {&frame_double, 10, 5, 30, 5, ""};
    Panel dialog = {nullptr, nullptr, nullptr, 0, panel_flag::DIALOG, keys_dialog, items, 4,
                    &window, nullptr, nullptr, 0};
};

TEST_F(CheckBoxes, MarksFollowTheWordAndAClickFlipsItsBit) {
    word = 0b101;
    write_check_marks(&dialog, word);
    EXPECT_STREQ(t0, "[\xFE] One");
    EXPECT_STREQ(t2, "[ ] Two");
    EXPECT_STREQ(t3, "[\xFE] Three");
    open_panel(&dialog);
    click(13, 7);  // "[ ] Two" at window row 2
    EXPECT_EQ(word, 0b111);
    EXPECT_EQ(bios.ch(7, 13), 0xFE);
    click(13, 8);
    EXPECT_EQ(word, 0b011);
    EXPECT_EQ(bios.ch(8, 13), ' ');
}

TEST_F(CheckBoxes, CloseBoxOnTheTopFrameCancelsAndHiddenItemActsByItsKey) {
    static int hidden = 0;
    char t_close[4] = "[\xFE]", t_hidden[1] = "";
    PanelItem more[2] = {
        {0, close_item, nullptr, key::ESC, 2, 0, t_close},
        {0, [](Panel*, PanelItem*, uint16_t) { ++hidden; }, nullptr, key::F9, 0, 0, t_hidden},
    };
    WindowDef w = {&frame_double, 10, 5, 30, 5, "\xFF Q "};
    Panel d = {nullptr, nullptr, nullptr, 0, panel_flag::DIALOG, keys_dialog, more, 2, &w, nullptr, nullptr, 0};
    open_panel(&d);
    EXPECT_EQ(text(5, 12, 3), "[\xFE]");  // drawn on the top frame line
    press(key::F9);
    EXPECT_EQ(hidden, 1);
    click(13, 5);
    EXPECT_FALSE(d.flags & panel_flag::OPEN);
}

}  // namespace

namespace {

using namespace ui;

// Keys come one per dispatch (after its mouse read), as a user types them: the flush before
// each handler would otherwise discard the keys queued behind the first.
struct Questions : UiFixture {
    bool polled = false;
    void SetUp() override {
        UiFixture::SetUp();
        sim::pc().hook(0x33, [this](Regs& r) {
            if (r.ax == 3) polled = true;
        });
        sim::pc().hook(0x16, [this](Regs& r) {
            if (r.ah == 0x01) {
                if (keys.empty() || !polled) {
                    r.eflags |= FLAG_ZF;
                } else {
                    r.eflags &= ~FLAG_ZF;
                    r.ax = keys.front();
                }
            } else if (r.ah == 0x00 && !keys.empty()) {
                r.ax = keys.front();
                keys.pop_front();
                polled = false;
            }
        });
    }
};

TEST_F(Questions, AnswersByKeyAndEsc) {
    struct Case {
        const char* name;
        Question q;
        std::deque<uint16_t> typed;
        uint8_t answer;
    };
    const Case cases[] = {
        {"append by its key", Question::overwrite_or_append, {0x1E61}, answer::APPEND},
        // A dialog reopens on the button last used (Append): Tab goes on to No.
        {"reopened on append, tab, enter", Question::overwrite_or_append, {key::TAB, key::ENTER}, answer::NO_OF_THREE},
        {"left back to append", Question::overwrite_or_append, {key::LEFT, key::ENTER}, answer::APPEND},
        {"no", Question::overwrite, {0x316E}, answer::NO},
        {"yes", Question::overwrite, {0x1579}, answer::YES},
        // Esc in an overwrite question is No, even with Yes the button last used.
        {"esc after yes is no", Question::overwrite, {key::ESC}, answer::NO},
        {"yes of three", Question::overwrite_or_append, {0x1579}, answer::YES},
        {"esc after yes is no of three", Question::overwrite_or_append, {key::ESC}, answer::NO_OF_THREE},
        {"delete starts on no", Question::delete_item, {key::ENTER}, answer::NO},
        {"delete yes", Question::delete_item, {0x1579}, answer::YES},
        {"collision esc is cancel", Question::name_collision, {key::ESC}, answer::CANCEL},
        {"collision rename", Question::name_collision, {0x1372}, answer::RENAME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keys = c.typed;
        EXPECT_EQ(ask(c.q, "Font: \"Vesk:8x16       \""), c.answer);
        EXPECT_TRUE(keys.empty());
        EXPECT_EQ(bios.ch(12, 40), 0xDF);  // closed: the desktop is back
    }
}

TEST_F(Questions, TextsWherePlaced) {
    static std::string rows[3];
    keys = {key::ESC};
    // The screen as the modal loop shows it, read at its first keyboard poll.
    sim::pc().hook(0x16, [this](Regs& r) {
        if (r.ah == 0x01 && !keys.empty()) {
            rows[0] = text(7, 17 + 16, 9);
            rows[1] = text(9, 19, 37);
            rows[2] = text(12, 19, 37);
            r.eflags &= ~FLAG_ZF;
            r.ax = keys.front();
        } else if (r.ah == 0x01) {
            r.eflags |= FLAG_ZF;
        } else if (r.ah == 0x00 && !keys.empty()) {
            r.ax = keys.front();
            keys.pop_front();
        }
    });
    ask(Question::name_collision, "Keyboard: \"Vesk:Russian    \"");
    // 42 x 8 centred: columns 17..58, rows 7..16; the title (10 bytes with its 0xFF) from
    // column 16, the body from column 2 of row 2.
    EXPECT_EQ(rows[0], " Message ");
    EXPECT_EQ(rows[1], std::string("Keyboard: \"Vesk:Russian    \"") + std::string(9, ' '));
    EXPECT_EQ(rows[2], " (Cancel will delete current object) ");
}

}  // namespace
