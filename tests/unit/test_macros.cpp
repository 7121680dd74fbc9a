// Keyboard macros through the dispatcher and the INT 16h filter on the simulated PC: F9 and
// F10, the trigger key, recording while the keys take effect, replay with the recorded
// shift states, the record layout in the store, the notices, the full store.
#include <cstring>
#include <optional>
#include <ostream>
#include <vector>

#include "install/start_state.h"
#include "macros/filter.h"
#include "macros/macro_keys.h"
#include "macros/store.h"
#include "platform/bios_data.h"
#include "platform/memory_map.h"
#include "shell/shell.h"
#include "ui_fixture.h"

namespace {

using namespace ui;

constexpr uint16_t F9 = 0x4300, F10 = 0x4400;
constexpr uint16_t q = 0x1071, w = 0x1177, x = 0x2D78, X = 0x2D58, y = 0x1579, Z = 0x2C5A;
constexpr uint16_t a = 0x1E61, b = 0x3062;
// Keyboard flags words: right Shift, left Shift, NumLock.
constexpr uint16_t RSHIFT = 0x0001, LSHIFT = 0x0002, NUMLOCK = 0x0020;

struct Typed {
    uint16_t key;
    uint16_t flags = 0;  // the shift state while the BIOS hands the key over
};
struct Delivered {
    uint16_t key, flags;
    bool operator==(const Delivered&) const = default;
};

struct Shot {
    std::vector<std::string> text;
    std::vector<std::vector<uint8_t>> attr;
};

std::ostream& operator<<(std::ostream& os, const Delivered& d) {
    return os << std::hex << "{" << d.key << ", " << d.flags << "}";
}

// The keyboard BIOS behind the filter serves the script as ENVKEYS does in DOSBox: a key
// becomes waiting at the first function 01h call after a mouse read, and a read with
// nothing waiting (F9's direct read of the trigger) takes the next one at once. Every key
// handed over sets the flags word to its shift state. Every key that reaches a handler
// other than F9's and F10's is recorded with the flags word at that moment.
struct Macros : UiFixture {
    std::deque<Typed> script;
    std::optional<Typed> waiting;
    bool mouse_read = false;
    FarAddr keyboard_bios;
    std::vector<Delivered> delivered;
    std::vector<Shot> shots;  // the screen at each notice's wait and at F9's key read
    static Macros* self;

    void SetUp() override {
        UiFixture::SetUp();
        self = this;
        keyboard_bios = sim::pc().hook(0x16, [this](Regs& r) { bios_keyboard(r); });
        sim::pc().hook(0x33, [this](Regs& r) {
            if (r.ax == 0) r.ax = 0xFFFF;
            if (r.ax == 3) {
                mouse_read = true;
                r.bx = r.cx = r.dx = 0;
            }
        });
        // The retrace bit changes at every read; the first read of each wait shows the
        // notice on screen.
        sim::pc().port_in = [this](uint16_t port) -> uint8_t {
            static uint8_t toggle;
            if (port == 0x3DA && (shots.empty() || shots.back().text != screen().text)) shots.push_back(screen());
            return (toggle ^= 0x08);
        };
        reset_mouse();
        install::save_vectors();
        macros::install_filter();
        register_key(F9, macros::start_macro_key, nullptr);
        register_key(F10, macros::end_macro_key, nullptr);
        register_key(key::ANY, [](Panel*, const Event& ev, EventRecord*) {
            self->delivered.push_back({ev.key, bda::read16(VESK_BDA_OFF(kbd_flags))});
        }, nullptr);
    }
    void TearDown() override { install::restore_vectors(); }

    void bios_keyboard(Regs& r) {
        if (r.ah == 0x01) {
            if (!waiting && mouse_read && !script.empty()) {
                waiting = script.front();
                script.pop_front();
            }
            mouse_read = false;
            if (waiting) {
                r.ax = waiting->key;
                r.eflags &= ~FLAG_ZF;
            } else {
                r.eflags |= FLAG_ZF;
            }
        } else if (r.ah == 0x00) {
            if (!waiting) {
                // A read that waits: the screen as the user sees it then.
                shots.push_back(screen());
                ASSERT_FALSE(script.empty()) << "a read with no key left";
                waiting = script.front();
                script.pop_front();
            }
            r.ax = waiting->key;
            bda::write16(VESK_BDA_OFF(kbd_flags), waiting->flags);
            waiting.reset();
        }
    }

    Shot screen() const {
        Shot s;
        for (int r = 0; r < 25; ++r) {
            s.text.push_back(bios.row_text(r));
            s.attr.emplace_back();
            for (int c = 0; c < 80; ++c) s.attr.back().push_back(bios.attr(r, c));
        }
        return s;
    }

    // Dispatches until the script is used up and no replay is under way.
    void run(std::vector<Typed> keys) {
        script.assign(keys.begin(), keys.end());
        for (int n = 0; n < 20000; ++n) {
            bool busy = !script.empty() || waiting || macros::check_mode() == macros::CheckMode::replay ||
                        macros::read_mode() == macros::ReadMode::deliver;
            if (!busy) return;
            dispatch_once();
        }
        FAIL() << "the dispatches did not end";
    }

    std::vector<uint16_t> store_words(uint16_t count) const {
        std::vector<uint16_t> out;
        for (uint16_t i = 0; i < count; ++i) out.push_back(platform::peek16(memory_map::macro_store(), uint16_t(2 * i)));
        return out;
    }
};
Macros* Macros::self;

struct Case {
    const char* what;
    std::vector<Typed> typed;
    std::vector<Delivered> delivered;
    uint16_t flags_after;          // the flags word once everything has run
    std::vector<uint16_t> store;   // the store's first words: records, then the 0 word
};

// Record layout: n (the bytes after it), trigger, (key, flags) entries, the F10 entry.
const Case cases[] = {
    {"F9 Q X Y Z F10, then Q replays X, Y and Z with their shift states and gives Q's back",
     {{F9}, {q}, {X, LSHIFT}, {y}, {Z, RSHIFT}, {F10}, {q, NUMLOCK}},
     {{X, LSHIFT}, {y, 0}, {Z, RSHIFT}, {X, LSHIFT}, {y, 0}, {Z, RSHIFT}},
     NUMLOCK,
     {0x0012, q, X, LSHIFT, y, 0, Z, RSHIFT, F10, 0, 0}},
    {"F9 Q F10: an empty macro swallows Q",
     {{F9}, {q}, {F10}, {q, NUMLOCK}, {a}},
     {{a, 0}},
     0,
     {0x0006, q, F10, 0, 0}},
    {"F9 Q Q F10 stores nothing and removes the older macro of Q",
     {{F9}, {q}, {x}, {F10}, {F9}, {q}, {q, LSHIFT}, {F10}, {q, NUMLOCK}},
     {{x, 0}, {q, LSHIFT}, {q, NUMLOCK}},
     NUMLOCK,
     {0}},
    {"F9 F10 fails and stores nothing",
     {{F9}, {F10}, {q, NUMLOCK}},
     {{q, NUMLOCK}},
     NUMLOCK,
     {0}},
    {"two recordings for one key: the second remains",
     {{F9}, {q}, {a}, {F10}, {F9}, {q}, {b, RSHIFT}, {F10}, {q}},
     {{a, 0}, {b, RSHIFT}, {b, RSHIFT}},
     0,
     {0x000A, q, b, RSHIFT, F10, 0, 0}},
    {"a trigger pressed while recording replays and ends the recording uncommitted",
     {{F9}, {q}, {x}, {F10}, {F9}, {w}, {a}, {q}, {b}, {F10}, {w}},
     {{x, 0}, {a, 0}, {x, 0}, {b, 0}, {w, 0}},
     0,
     {0x000A, q, x, 0, F10, 0, 0}},
    {"F9 during a recording starts over in the same place",
     {{F9}, {q}, {a}, {F9}, {w}, {b}, {F10}, {q}, {w}},
     {{a, 0}, {b, 0}, {q, 0}, {b, 0}},
     0,
     {0x000A, w, b, 0, F10, 0, 0}},
};

TEST_F(Macros, Cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        install::restore_vectors();  // the filter out, then in again with an empty store
        macros::install_filter();
        delivered.clear();
        bda::write16(VESK_BDA_OFF(kbd_flags), 0);
        run(c.typed);
        EXPECT_EQ(delivered, c.delivered);
        EXPECT_EQ(bda::read16(VESK_BDA_OFF(kbd_flags)), c.flags_after);
        EXPECT_EQ(store_words(uint16_t(c.store.size())), c.store);
        EXPECT_EQ(macros::read_mode(), macros::ReadMode::pass);
    }
}

// The desktop pattern: fill B (0xDF) and fill A (0xDC) alternating from the first cell.
uint8_t desktop(int row, int col) { return ((row * 80 + col) & 1) ? 0xDC : 0xDF; }

// A notice: centred, double frame, " Message " centred in the top row, body lines from
// column 2 of the second interior row in colour 84, drawn while colour entries 2..5 are
// exchanged with 89..92 (title, frame, interior, shadow).
void expect_notice(const Shot& s, int width, int rows, const std::vector<std::string>& lines) {
    int col = (80 - 4 - width) / 2, row = (25 - 2 - rows) / 2;
    int title = col + (width - 10) / 2;  // the title's length counts its leading 0xFF
    EXPECT_EQ(s.text[row].substr(col, 1), "\xC9");
    EXPECT_EQ(s.text[row].substr(title, 9), " Message ");
    EXPECT_EQ(s.text[row].substr(col + width - 1, 1), "\xBB");
    EXPECT_EQ(s.text[row + rows + 1].substr(col, 1), "\xC8");
    EXPECT_EQ(s.attr[row][title + 1], UiFixture::colour(89)) << "title";
    EXPECT_EQ(s.attr[row][col], UiFixture::colour(90)) << "frame";
    EXPECT_EQ(s.attr[row + 1][col + 1], UiFixture::colour(91)) << "interior";
    EXPECT_EQ(s.attr[row + 1][col + width], UiFixture::colour(92)) << "shadow";
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(s.text[row + 2 + i].substr(col + 2, lines[i].size()), lines[i]);
        EXPECT_EQ(s.attr[row + 2 + i][col + 2], UiFixture::colour(84));
    }
}

TEST_F(Macros, IndicatorAndNotices) {
    // F9: the indicator in the last 7 cells of the bottom row, and the notice while the
    // trigger key is awaited.
    run({{F9}, {q}, {a}});
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].text[24].substr(73), "<MACRO>");
    for (int c = 73; c < 80; ++c) EXPECT_EQ(shots[0].attr[24][c], colour(103)) << c;
    expect_notice(shots[0], 57, 6,
                  {"You've pressed the MacroStart key. Now you can:", "1) Press F10 and exit the macro mode",
                   "2) Press any key you want to connect with some",
                   "key sequence, then that key sequence followed by F10."});
    // Recording: the notice is gone, the colours are back, the indicator stays.
    EXPECT_EQ(bios.ch(8, 9), desktop(8, 9)) << "the desktop where the notice was";
    EXPECT_EQ(colour_of(2), colour(2));
    EXPECT_EQ(text(24, 73, 7), "<MACRO>");

    // F10: the indicator is blanked in colour 81, then the result notice.
    shots.clear();
    run({{F10}});
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].text[24].substr(73), "       ");
    for (int c = 73; c < 80; ++c) EXPECT_EQ(shots[0].attr[24][c], colour(81)) << c;
    expect_notice(shots[0], 30, 3, {"Macro Sequence recorded Ok"});
    EXPECT_EQ(bios.ch(10, 23), desktop(10, 23)) << "closed after its retraces";
    EXPECT_EQ(colour_of(2), colour(2));

    // F9 then F10 at once: the waiting notice, then the failure.
    shots.clear();
    run({{F9}, {F10}});
    ASSERT_EQ(shots.size(), 2u);
    expect_notice(shots[1], 35, 3, {"Failed to record Macro Sequence"});
    EXPECT_EQ(shots[1].text[24].substr(73), "       ");

    // F10 with no recording does nothing.
    shots.clear();
    run({{F10}});
    EXPECT_TRUE(shots.empty());
    EXPECT_EQ(colour_of(2), colour(2));
}

// 8 KB hold a record of 4 bytes, 2045 entries of 4, the F10 entry and the end word (8,190
// bytes): the 2046th key finds no room for itself, the F10 entry and the end word, ends the
// recording as F10 would and reports the full store.
TEST_F(Macros, RecordingStopsBeforeTheStoreIsFull) {
    const uint16_t size = memory_map::macro_store_size();
    ASSERT_EQ(size, 0x2000);
    // The region behind the store (the work region) must keep what it holds.
    const uint16_t behind = uint16_t(memory_map::macro_store() + size / 16);
    for (uint16_t i = 0; i < 64; ++i) platform::poke8(behind, i, 0xA5);

    std::vector<Typed> keys = {{F9}, {w}};
    std::vector<Delivered> recorded;
    const uint16_t letters[] = {a, b, x, y, X, Z};
    for (int i = 0; i < 2100; ++i) {
        Typed t{letters[i % 6], uint16_t(i & 3)};
        keys.push_back(t);
        if (i < 2045) recorded.push_back({t.key, t.flags});
    }
    run(keys);
    ASSERT_EQ(delivered.size(), 2045u + 54u) << "the 2046th key ended the recording";
    EXPECT_TRUE(std::equal(recorded.begin(), recorded.end(), delivered.begin()));
    ASSERT_FALSE(shots.empty());
    expect_notice(shots.back(), 39, 3, {"Macro store full, recording stopped"});
    EXPECT_EQ(platform::peek16(memory_map::macro_store(), 0), 4 + 2045 * 4 + 2);
    EXPECT_EQ(platform::peek16(memory_map::macro_store(), 8184), F10);
    EXPECT_EQ(platform::peek16(memory_map::macro_store(), 8188), 0) << "the end word";
    for (uint16_t i = 0; i < 64; ++i) ASSERT_EQ(platform::peek8(behind, i), 0xA5) << i;

    // The keys up to then form the macro.
    delivered.clear();
    run({{w}});
    EXPECT_EQ(delivered, recorded);

    // With the store that full, F9 finds no room even for an empty macro: the notice says
    // so, nothing is recorded and the next key passes.
    shots.clear();
    delivered.clear();
    run({{F9}, {q}, {a}, {F10}});
    ASSERT_EQ(shots.size(), 2u);
    expect_notice(shots[1], 39, 3, {"Macro store full, recording stopped"});
    EXPECT_EQ(delivered, (std::vector<Delivered>{{a, 0}}));
    EXPECT_EQ(macros::find_record(q), macros::NO_RECORD);
    EXPECT_EQ(text(24, 73, 7), "       ");
    // A new recording for the same trigger replaces the long one and fits again.
    run({{F9}, {w}, {b}, {F10}});
    EXPECT_EQ(store_words(7), (std::vector<uint16_t>{0x000A, w, b, 0, F10, 0, 0}));
}

TEST_F(Macros, OtherFunctionsReachThePreviousHandlerUnchanged) {
    Regs seen{};
    sim::pc().place(keyboard_bios, [&](Regs& r) {
        seen = r;
        r.ax = 0x1234;
        r.eflags &= ~FLAG_CF;
    });
    Regs r;
    platform::init_regs(r);
    r.ax = 0x0305;
    r.bx = 0x0107;
    r.cx = 0xBEEF;
    platform::int_call(0x16, r);
    EXPECT_EQ(seen.ax, 0x0305);
    EXPECT_EQ(seen.bx, 0x0107);
    EXPECT_EQ(seen.cx, 0xBEEF);
    EXPECT_EQ(r.ax, 0x1234);
    EXPECT_FALSE(r.eflags & FLAG_CF);
}

TEST_F(Macros, ExitsGiveTheVectorBack) {
    // The fixture saved the table with its keyboard BIOS in it, then installed the filter.
    EXPECT_NE(platform::peek32(0, 0x16 * 4), keyboard_bios);
    EXPECT_THROW(shell::exit_environment(), sim::ProgramExit);
    EXPECT_EQ(platform::peek32(0, 0x16 * 4), keyboard_bios);
}

// A macro recorded anywhere types into the input line of a modal name dialog: the trigger
// works whatever event list is active, and the replayed keys reach the line's any-key entry.
TEST_F(Macros, ReplayTypesIntoAnInputLine) {
    run({{F9}, {q}, {a}, {b, LSHIFT}, {x}, {F10}});
    static char buffer[56];
    static InputLine line = {input_flag::REPLACE_FIRST, 4, 3, 3, buffer, 46, 56, 0, 0};
    static char t_close[] = "[\xFE]", t_ok[] = "   Ok   ";
    static PanelItem items[] = {
        {0, close_item, nullptr, key::ESC, 2, 0, t_close},
        {item_flag::BUTTON, close_item, nullptr, 0, 20, 5, t_ok},
    };
    static WindowDef window = {&frame_double, CENTRED, 8, 50, 6, "\xFF Name \0"};
    static InputDialog dialog = {
        {input_dialog_after_open, input_dialog_before_open, input_dialog_on_close, 0,
         panel_flag::CALLBACKS | panel_flag::DIALOG, keys_input_line, items, 2, &window, nullptr, nullptr, 0},
        &line, nullptr, [](char* out) { std::memcpy(out, "Old name        ", 16); }, nullptr};
    dialog.panel.flags &= uint8_t(~panel_flag::OPEN);
    // What the modal loop does around it: a private list that keeps no global key.
    uint8_t below = save_event_list();
    open_panel(&dialog.panel);
    int col = (80 - 4 - 50) / 2 + 3, row = 8 + 3;
    EXPECT_EQ(text(row, col, 8), "Old name");
    delivered.clear();
    run({{q}});
    EXPECT_EQ(std::string(buffer, 6), "abx   ") << "the first key replaced the old text";
    EXPECT_EQ(text(row, col, 8), "abx     ");
    EXPECT_TRUE(delivered.empty()) << "the dialog's list alone took them";
    close_panel(&dialog.panel);
    restore_event_list(below);
}

}  // namespace
