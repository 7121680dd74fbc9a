// Which of the environment's global keys each modal window keeps, on the selectors'
// simulated PC: the eight keys pressed inside the window reach their records or not, the
// window stays open meanwhile, and once it has closed every key reaches its record again.
#include <functional>
#include <vector>

#include "fonttools/font_test.h"
#include "help/help_menu.h"
#include "help/help_viewer.h"
#include "install/start_state.h"
#include "platform/host/fake_dos_files.h"
#include "selector_fixture.h"
#include "selectors/ascii_table.h"
#include "shell/shell.h"
#include "ui/dialog.h"

namespace {

using namespace ui;

constexpr uint16_t KEY_E = 0x1265, KEY_R = 0x1372, KEY_S = 0x1F73, F3 = 0x3D00, F8 = 0x4200;

// The environment's global keys (Ctrl-F2, F1, F9, F10, Ctrl-PgUp, Ctrl-PgDn, Ctrl-T, Alt-T).
const std::vector<uint16_t> GLOBAL_KEYS = {key::CTRL_F2, key::F1,        key::F9,     key::F10,
                                           key::CTRL_PGUP, key::CTRL_PGDN, key::CTRL_T, key::ALT_T};

struct ModalGlobalKeys : SelectorFixture {
    static inline std::vector<uint16_t> taken;
    sim::FakeDosFiles dos;

    void SetUp() override {
        SelectorFixture::SetUp();
        dos.attach(bios);
        lay({{0x02, "Sixteen", 16, 5}, {0x01, "Lay", 0, 1}});
        data::settings_block.current_font = 0;
        data::settings_block.current_layout = 0;
        taken.clear();
    }
    // The global keys as records of the main list (scope 0, no panel) that note the key.
    void register_noting(const std::vector<uint16_t>& which) {
        for (uint16_t k : which)
            register_key(k, [](Panel*, const Event& ev, EventRecord*) { taken.push_back(ev.key); }, nullptr);
    }
    void press_globals_inside(std::function<bool()> open) {
        for (uint16_t k : GLOBAL_KEYS) key(k);
        check([open] { EXPECT_TRUE(open()) << "the window stays open"; });
        key(key::ESC);
    }
    // Help off, then Scale Font from the font selector; `window` is its panel once open.
    Panel* window = nullptr;
    void open_scale_font() {
        data::settings_block.help_on = 0;
        keys_({key::ALT_F});
        key(KEY_S);
        check([this] { window = topmost_panel(); });
    }
    // Once the window has closed, the keys reach the records of the list below again.
    void expect_globals_back() {
        taken.clear();
        for (uint16_t k : GLOBAL_KEYS) key(k);
        run();
        EXPECT_EQ(taken, GLOBAL_KEYS);
    }
};

bool panel_open(const Panel* p) { return p && (p->flags & panel_flag::OPEN); }

// The windows the user opens from the font selector or by a global key. The topmost panel
// is the window's own while it is open.
TEST_F(ModalGlobalKeys, EachWindowKeepsItsGlobalKeys) {
    struct Case {
        const char* window;
        std::vector<uint16_t> opening;   // keys from the menu bar (run through the main loop)
        void (*direct)();                // or the window's entry, called with the keys queued
        std::vector<uint16_t> kept;      // in the order pressed
    } cases[] = {
        {"Font Editor", {key::ALT_F, KEY_E}, nullptr, GLOBAL_KEYS},
        {"Scale Font", {key::ALT_F, KEY_S}, nullptr, {key::F1, key::F9, key::F10, key::CTRL_PGUP, key::CTRL_PGDN}},
        {"Rename dialog", {key::ALT_F, KEY_R}, nullptr, {}},
        {"delete question", {key::ALT_F, F8}, nullptr, {}},
        {"file selector (Load)", {key::ALT_F, F3}, nullptr, {}},
        {"Font Test", {}, [] { fonttools::font_test_key(nullptr, Event{}, nullptr); }, {}},
        {"BIOS Font Test", {}, [] { fonttools::bios_font_test_key(nullptr, Event{}, nullptr); }, {}},
        {"overwrite question", {}, [] { ask(Question::overwrite); }, {}},
        {"overwrite or append question", {}, [] { ask(Question::overwrite_or_append); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        SetUp();
        register_noting(GLOBAL_KEYS);
        for (uint16_t k : c.opening) key(k);
        window = nullptr;
        check([&] { window = topmost_panel(); });
        press_globals_inside([&] { return panel_open(window) && topmost_panel() == window; });
        if (c.direct) {
            c.direct();
        } else {
            run();
        }
        EXPECT_EQ(taken, c.kept);
        EXPECT_FALSE(panel_open(window)) << "Esc closed it";
        keys_({key::ESC, key::ESC});
        expect_globals_back();
        TearDown();
    }
}

// A message box closes on any key: none of the global keys reaches its record, each one
// closes the box.
TEST_F(ModalGlobalKeys, MessageBoxTakesEveryGlobalKeyAsItsOwn) {
    register_noting(GLOBAL_KEYS);
    for (uint16_t k : GLOBAL_KEYS) {
        SCOPED_TRACE(k);
        key(k);
        message_box(Box::too_many_items);
        EXPECT_TRUE(script_done()) << "the key closed the box";
    }
    EXPECT_TRUE(taken.empty());
    expect_globals_back();
}

// The Scale Font dialog keeps the help keys and the macro keys, not Save Changes and the
// font tests. F1 and the help pages are the help viewer's own; the three others note.
TEST_F(ModalGlobalKeys, ScaleFontKeepsTheHelpAndMacroKeys) {
    register_key(key::F1, help::help_key, nullptr);
    register_key(key::CTRL_PGUP, help::prev_page_key, nullptr);
    register_key(key::CTRL_PGDN, help::next_page_key, nullptr);
    register_noting({key::CTRL_F2, key::CTRL_T, key::ALT_T});
    help::after_switch = selectors::show_current_font;
    sim::pc().at(0x40, 0x85) = 16;
    help::draw_help_window();
    open_scale_font();
    key(key::F1);
    check([&] {
        EXPECT_EQ(data::settings_block.help_on, 1) << "F1 switched the help on";
        EXPECT_EQ(sim::pc().at(0x40, 0x85), 8) << "8-line cells";
        EXPECT_EQ(help::current_page(), 0);
    });
    key(key::CTRL_PGDN);
    check([&] { EXPECT_EQ(help::current_page(), 1) << "Ctrl-PgDn: the next page"; });
    key(key::CTRL_PGUP);
    check([&] { EXPECT_EQ(help::current_page(), 0) << "Ctrl-PgUp: back"; });
    for (uint16_t k : {key::CTRL_F2, key::CTRL_T, key::ALT_T}) key(k);
    key(key::F1);
    check([&] {
        EXPECT_EQ(data::settings_block.help_on, 0) << "F1 again: off";
        EXPECT_TRUE(taken.empty()) << "Save Changes and the font tests do not reach their records";
        EXPECT_TRUE(panel_open(window) && topmost_panel() == window) << "the dialog stays open";
    });
    key(key::ESC);
    run();
    EXPECT_FALSE(panel_open(window));
    EXPECT_EQ(of_kind(0x02).size(), 1u) << "Esc added nothing";
    keys_({key::ESC, key::CTRL_T});
    EXPECT_EQ(taken, std::vector<uint16_t>{key::CTRL_T});
    help::after_switch = [] {};
}

// In 200-line emulation start-up gives F1 a key no keyboard produces, and the help stays
// off: inside Scale Font as well, which keeps the global F1 record as it is.
TEST_F(ModalGlobalKeys, ScaleFontKeepsF1DeadInTwoHundredLineEmulation) {
    install::StartState keep = install::start_state;
    install::start_state.emulation_200 = true;
    install::start_state.resident = {0, 0};
    shell::prepare_environment();
    shell::menus::menu_bar.flags &= uint8_t(~panel_flag::OPEN);
    open_root_panel(&shell::menus::menu_bar);
    open_scale_font();
    key(key::F1);
    check([&] {
        EXPECT_EQ(data::settings_block.help_on, 0) << "F1 does nothing";
        EXPECT_EQ(topmost_panel(), window) << "the dialog stays open";
    });
    key(key::ESC);
    run();
    EXPECT_FALSE(panel_open(window));
    install::start_state = keep;
    using namespace shell::menus;
    help::help_menu.items[help::HLP_HELP].flags &= uint8_t(~item_flag::DISABLED);
    setup_menu.items[SET_SCREEN_MODE].flags &= uint8_t(~item_flag::DISABLED);
}

}  // namespace
