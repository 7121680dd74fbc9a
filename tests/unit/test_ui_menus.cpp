// Dispatcher and panel engine on the environment's menu tree: eligibility by level, Alt keys,
// disabled items, value fields, the Repeat Rate grid, FastKey, the exit question.
#include "data/settings_block.h"
#include "install/start_state.h"
#include "shell/options.h"
#include "shell/shell.h"
#include "ui_fixture.h"

namespace {

using namespace ui;
using namespace shell::menus;
using namespace help;
using data::settings_block;

constexpr uint16_t KEY_I = 0x1769, KEY_N = 0x316E, KEY_F = 0x2166, KEY_H = 0x2368;

struct Menus : UiFixture {
    data::SettingsBlock saved;
    void SetUp() override {
        UiFixture::SetUp();
        saved = settings_block;
        settings_block = data::default_settings();
        shell::prepare_option_menus({false, false, false});
        menu_bar.current = 0;
        open_root_panel(&menu_bar);
    }
    void TearDown() override { settings_block = saved; }
    std::string driver_row(uint8_t item) { return text(1 + driver_menu.items[item].row, 2, 24); }
};

TEST_F(Menus, PullDownOpensByAltKeyAndClosesByEsc) {
    press(key::ALT_D);
    EXPECT_TRUE(driver_menu.flags & panel_flag::OPEN);
    EXPECT_EQ(text(1, 1, 1), "\xDA");
    EXPECT_EQ(driver_row(DRV_INSTALL), " Install Driver         ");
    press(key::ESC);
    EXPECT_FALSE(driver_menu.flags & panel_flag::OPEN);
    EXPECT_EQ(bios.ch(1, 1), 0xDC);  // the desktop is back
}

TEST_F(Menus, AltKeyOfAnotherTitleClosesTheOpenPullDownFirst) {
    press(key::ALT_D);
    press(key::ALT_S);
    EXPECT_FALSE(driver_menu.flags & panel_flag::OPEN);
    EXPECT_TRUE(setup_menu.flags & panel_flag::OPEN);
    EXPECT_EQ(menu_bar.current, BAR_SETUP);
    EXPECT_EQ(bios.ch(1, 1), 0xDC);
    EXPECT_EQ(bios.ch(1, 43), 0xDA);
}

TEST_F(Menus, RightOnTheBarMovesToTheNeighboursPullDown) {
    press(key::ALT_S);
    press(key::RIGHT);
    EXPECT_FALSE(setup_menu.flags & panel_flag::OPEN);
    EXPECT_TRUE(help_menu.flags & panel_flag::OPEN);
    press(key::ESC);
    press(key::LEFT);  // pulled-down mode stays on after Esc
    EXPECT_TRUE(setup_menu.flags & panel_flag::OPEN);
}

TEST_F(Menus, ThreeLevelsOpenTopPanelFirstBarClickClosesBoth) {
    press(key::ALT_D);
    driver_menu.current = DRV_REPEAT;
    press(key::ENTER);  // the grid: a third level above the bar
    ASSERT_TRUE(repeat_rate_grid.flags & panel_flag::OPEN);
    EXPECT_EQ(top_level_bit(), 0x20);
    // Down belongs to the grid and to the pull-down: the top panel takes it.
    press(key::DOWN);
    EXPECT_EQ(repeat_rate_grid.current, 1);
    EXPECT_EQ(driver_menu.current, DRV_REPEAT);
    // The grid swallows every other key while it is on top...
    press(key::ALT_H);
    EXPECT_TRUE(repeat_rate_grid.flags & panel_flag::OPEN);
    EXPECT_FALSE(help_menu.flags & panel_flag::OPEN);
    // ...but a click on a bar title closes the grid and the pull-down, then opens Help.
    click(52, 0);
    EXPECT_FALSE(repeat_rate_grid.flags & panel_flag::OPEN);
    EXPECT_FALSE(driver_menu.flags & panel_flag::OPEN);
    EXPECT_TRUE(help_menu.flags & panel_flag::OPEN);
    EXPECT_EQ(top_level_bit(), 0x40);
}

TEST_F(Menus, UpAndDownWrapAndSkipDisabledItems) {
    shell::set_driver_items(true, true);
    press(key::ALT_D);
    EXPECT_EQ(driver_menu.current, DRV_UNINSTALL);  // Install disabled: normalised forward
    press(key::UP);  // over Install, wrap, over Graphics Support
    EXPECT_EQ(driver_menu.current, DRV_AUTOINSERT);
    press(key::DOWN);  // over Graphics Support and Install
    EXPECT_EQ(driver_menu.current, DRV_UNINSTALL);
    press(KEY_I);  // the disabled item's key is consumed and does nothing
    EXPECT_EQ(driver_menu.current, DRV_UNINSTALL);
    EXPECT_TRUE(driver_menu.flags & panel_flag::OPEN);
    // Setup's first and last entries are enabled: the wraps land on them directly.
    press(key::ALT_S);
    ASSERT_EQ(setup_menu.current, SET_AUTOABOUT);
    press(key::UP);
    EXPECT_EQ(setup_menu.current, SET_SAVE);
    EXPECT_EQ(text(8, 44, 22), " Save Changes Ctrl-F2 ");
    EXPECT_EQ(attr(8, 44), colour(8)) << "drawn selected";
    press(key::DOWN);
    EXPECT_EQ(setup_menu.current, SET_AUTOABOUT);
    EXPECT_EQ(attr(2, 44), colour(8)) << "drawn selected";
}

TEST_F(Menus, NotRemovableDriverDisablesBothItems) {
    shell::set_driver_items(true, false);
    EXPECT_TRUE(driver_menu.items[DRV_INSTALL].flags & item_flag::DISABLED);
    EXPECT_TRUE(driver_menu.items[DRV_UNINSTALL].flags & item_flag::DISABLED);
    shell::set_driver_items(false, false);
    EXPECT_FALSE(driver_menu.items[DRV_INSTALL].flags & item_flag::DISABLED);
    EXPECT_TRUE(driver_menu.items[DRV_UNINSTALL].flags & item_flag::DISABLED);
}

TEST_F(Menus, ValueListsCycleTheirFieldInPlace) {
    press(key::ALT_D);
    EXPECT_EQ(driver_row(DRV_HMA), " TSR data in HMA  (OFF) ");
    press(KEY_H);
    EXPECT_EQ(settings_block.tsr_data_in_hma, 1);
    EXPECT_EQ(driver_row(DRV_HMA), " TSR data in HMA   (ON) ");
    EXPECT_STREQ(driver_menu.items[DRV_HMA].text, " TSR data in &HMA  ~~ (ON~~) ");
    // NumLock: "--", ON, OFF, "--" (shipped OFF, index 2).
    const char* expected[] = {" (--", " (ON", "(OFF"};
    for (int i = 0; i < 3; ++i) {
        press(KEY_N);
        EXPECT_EQ(settings_block.numlock_state, i % 3);
        EXPECT_EQ(driver_row(DRV_NUMLOCK).substr(18, 4), expected[i % 3]);
    }
}

TEST_F(Menus, ValueLongerThanTheFieldIsCutAndKeepsItsMarkup) {
    settings_block.release_info = 0;
    refresh_value_fields(&driver_menu);
    EXPECT_STREQ(driver_menu.items[DRV_RELEASE].text, " ~~Delete ~R~elease Info~~    ");
    press(key::ALT_D);
    EXPECT_EQ(driver_row(DRV_RELEASE), " Delete Release Info    ");
    EXPECT_EQ(attr(7, 2 + 8), colour(10));  // the highlighted R
}

TEST_F(Menus, ValueWithSeparatorsFillsSeveralFields) {
    char text[] = "x~~S~~~~L";
    PanelItem item = {0, nullptr, nullptr, 0, 0, 0, text};
    Panel p = {};
    p.items = &item;
    p.item_count = 1;
    write_value(&p, "A~~B");
    EXPECT_STREQ(text, "x~~A~~~~B");
    write_value(&p, "&Q");  // '&' is skipped; the second field runs out of value: blank
    EXPECT_STREQ(text, "x~~Q~~~~ ");
}

TEST_F(Menus, RepeatRateGridMovesAndEscRestores) {
    press(key::ALT_D);
    driver_menu.current = DRV_REPEAT;
    press(key::ENTER);
    ASSERT_TRUE(repeat_rate_grid.flags & panel_flag::OPEN);
    EXPECT_EQ(text(11, 4 + 2, 4), "30.0");
    EXPECT_EQ(attr(11, 6), colour(8));  // selected
    press(key::LEFT);
    EXPECT_STREQ(repeat_rate_grid.items[repeat_rate_grid.current].text, " 2.5");
    press(key::RIGHT);
    press(key::UP);
    EXPECT_STREQ(repeat_rate_grid.items[repeat_rate_grid.current].text, " 2.0");
    press(key::ESC);
    EXPECT_FALSE(repeat_rate_grid.flags & panel_flag::OPEN);
    EXPECT_EQ(settings_block.repeat_rate, 0);
    EXPECT_EQ(driver_row(DRV_REPEAT), " \xB3\xC0Repeat Rate   30.0/s ");
}

TEST_F(Menus, RepeatRateGridKeyChoosesAndStores) {
    press(key::ALT_D);
    driver_menu.current = DRV_REPEAT;
    press(key::ENTER);
    press(0x1177);  // w: " 2.1" (the last rate has no key of its own)
    EXPECT_EQ(settings_block.repeat_rate, 30);
    EXPECT_EQ(driver_row(DRV_REPEAT), " \xB3\xC0Repeat Rate    2.1/s ");
}

TEST_F(Menus, FastKeyFlipsRepeatRateAndDelay) {
    press(key::ALT_D);
    press(KEY_F);  // shipped ON -> OFF
    EXPECT_EQ(settings_block.fastkey, 0);
    EXPECT_TRUE(driver_menu.items[DRV_REPEAT].flags & item_flag::DISABLED);
    EXPECT_TRUE(driver_menu.items[DRV_DELAY].flags & item_flag::DISABLED);
    EXPECT_EQ(attr(10, 2), colour(7));  // drawn disabled
    press(0x2F76);  // v: disabled, nothing changes
    EXPECT_EQ(settings_block.delay_value, 0);
    press(KEY_F);
    EXPECT_FALSE(driver_menu.items[DRV_REPEAT].flags & item_flag::DISABLED);
    press(0x2F76);
    EXPECT_EQ(settings_block.delay_value, 1);
    EXPECT_EQ(driver_row(DRV_DELAY).substr(17, 6), " 500ms");
}

TEST_F(Menus, ExitQuestionEscAndNoKeepTheEnvironment) {
    for (uint16_t k : {key::ESC, KEY_N}) {
        press(key::ALT_X);
        ASSERT_TRUE(exit_question.flags & panel_flag::OPEN);
        EXPECT_EQ(exit_question.current, EXIT_YES);
        EXPECT_EQ(text(4, 18 + 16, 6), " Exit ");
        press(k);
        EXPECT_FALSE(exit_question.flags & panel_flag::OPEN);
        EXPECT_TRUE(menu_bar.flags & panel_flag::OPEN);
        EXPECT_EQ(bios.ch(4, 18), 0xDF);
    }
}

TEST_F(Menus, TwoHundredLineEmulationDisablesHelpScreenModeAndF1) {
    install::StartState keep = install::start_state;
    install::start_state.emulation_200 = true;
    install::start_state.resident = {0, 0};
    shell::prepare_environment();
    EXPECT_TRUE(help_menu.items[HLP_HELP].flags & item_flag::DISABLED);
    EXPECT_TRUE(setup_menu.items[SET_SCREEN_MODE].flags & item_flag::DISABLED);
    bool f1 = false, dead = false;
    for (uint8_t i = 0; i < event_count(); ++i) {
        f1 |= event_at(i)->key == key::F1;
        dead |= event_at(i)->key == key::UNPRODUCIBLE && event_at(i)->scope == scope::GLOBAL;
    }
    EXPECT_FALSE(f1);
    EXPECT_TRUE(dead);
    help_menu.items[HLP_HELP].flags &= uint8_t(~item_flag::DISABLED);
    setup_menu.items[SET_SCREEN_MODE].flags &= uint8_t(~item_flag::DISABLED);
    install::start_state = keep;
}

TEST_F(Menus, ScreenModeStaysEgaWithoutVga) {
    install::StartState keep = install::start_state;
    install::start_state.saved_video_flags = 0x00;  // VGA not active
    settings_block.screen_mode = data::option::SCREEN_EGA;
    refresh_value_fields(&setup_menu);
    press(key::ALT_S);
    press(0x326D);  // m
    EXPECT_EQ(settings_block.screen_mode, data::option::SCREEN_EGA);
    EXPECT_EQ(text(7, 44, 22), " Screen Mode    (EGA) ");
    install::start_state = keep;
}

TEST_F(Menus, UninstallFromTheMenuShowsTheNoticeAndUpdatesTheItems) {
    int retraces = 0;
    // The notice as it stands while the retraces are waited for: 29 x 4 centred at row 5,
    // so columns 23..51; the title (10 bytes with its 0xFF) from column 9.
    std::string notice_text;
    uint8_t title = 0, frame = 0, interior = 0, shadow_right = 0, shadow_below = 0;
    install::StartState keep = install::start_state;
    install::start_state.video_vector = far_addr(0xF000, 0xFF00);  // answers no installation check
    sim::pc().port_in = [&](uint16_t port) -> uint8_t {
        if (port != 0x3DA) return 0xFF;
        if (retraces++ == 0) {
            notice_text = text(7, 25, 25);
            title = attr(5, 23 + 9);
            frame = attr(5, 23);
            interior = attr(6, 24);
            shadow_right = attr(6, 52);
            shadow_below = attr(11, 25);
        }
        return uint8_t((retraces & 1) ? 0x08 : 0x00);
    };
    shell::set_driver_items(true, true);
    press(key::ALT_D);
    ASSERT_EQ(driver_menu.current, DRV_UNINSTALL);
    install::Removal result = shell::uninstall_from_menu(&driver_menu, [] { return install::Removal::removed; });
    EXPECT_EQ(result, install::Removal::removed);
    EXPECT_EQ(notice_text, "Successfully uninstalled.");
    // Notices draw title, frame, interior and shadow in the notice palette, indices 89..92.
    EXPECT_EQ(title, colour(89));
    EXPECT_EQ(frame, colour(90));
    EXPECT_EQ(interior, colour(91));
    EXPECT_EQ(shadow_right, colour(92));
    EXPECT_EQ(shadow_below, colour(92));
    EXPECT_GE(retraces, 80);  // 40 retraces waited for
    for (uint8_t i = 2; i <= 5; ++i) EXPECT_EQ(colour_of(i), colour(i)) << "swapped back: index " << int(i);
    EXPECT_FALSE(driver_menu.items[DRV_INSTALL].flags & item_flag::DISABLED);
    EXPECT_TRUE(driver_menu.items[DRV_UNINSTALL].flags & item_flag::DISABLED);
    EXPECT_EQ(driver_menu.current, DRV_INSTALL);
    EXPECT_EQ(attr(2, 2), colour(8));  // Install drawn selected
    EXPECT_EQ(bios.ch(5, 30), 0xDF);   // the notice is gone: desktop fill B again
    install::start_state = keep;
}

TEST_F(Menus, RefusedUninstallFromTheMenuSaysWhy) {
    struct Case {
        install::Removal (*uninstall)();
        const char* line;
    };
    const Case cases[] = {
        {[] { return install::Removal::still_reachable; }, "Cannot uninstall: the hook of"},
        {[] { return install::Removal::other_build; }, "Cannot uninstall: the resident"},
    };
    install::StartState keep = install::start_state;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string shown;
        // The box waits for a key: look at the screen when it first asks for one.
        keys = {0x1C0D};
        sim::pc().hook(0x16, [&](Regs& r) {
            if (shown.empty())
                for (int row = 0; row < 25; ++row) shown += bios.row_text(row) + "\n";
            bool none = keys.empty();
            if (r.ah == 0x01) {
                r.eflags = none ? (r.eflags | FLAG_ZF) : (r.eflags & ~FLAG_ZF);
                if (!none) r.ax = keys.front();
            } else if (r.ah == 0x00 && !none) {
                r.ax = keys.front();
                keys.pop_front();
            }
        });
        shell::set_driver_items(true, true);
        EXPECT_EQ(shell::uninstall_from_menu(&driver_menu, c.uninstall), c.uninstall());
        EXPECT_NE(shown.find(c.line), std::string::npos) << shown;
        EXPECT_NE(shown.find(" Error "), std::string::npos) << shown;
    }
    install::start_state = keep;
}

TEST_F(Menus, PressCountsOnlyAtRestAndOncePerHold) {
    // Onto the Setup title with the button already down: moved since the last poll.
    mouse_x = 44 * 8;
    mouse_buttons = 1;
    dispatch_once();
    EXPECT_FALSE(setup_menu.flags & panel_flag::OPEN);
    dispatch_once();  // still held: not a new press
    EXPECT_FALSE(setup_menu.flags & panel_flag::OPEN);
    mouse_buttons = 0;
    dispatch_once();
    mouse_buttons = 1;  // pressed at rest
    dispatch_once();
    EXPECT_TRUE(setup_menu.flags & panel_flag::OPEN);
    press(key::ESC);
    dispatch_once();  // held on: the same press is not counted again
    EXPECT_FALSE(setup_menu.flags & panel_flag::OPEN);
}

TEST_F(Menus, KeysTypedAheadAreFlushedBeforeTheHandler) {
    keys = {key::ALT_D, key::ESC};  // Esc waits in the buffer while Alt-D is handled
    dispatch_once();
    EXPECT_TRUE(driver_menu.flags & panel_flag::OPEN);
    EXPECT_TRUE(keys.empty());
    dispatch_once();
    EXPECT_TRUE(driver_menu.flags & panel_flag::OPEN);
}

TEST_F(Menus, KeyMatchingUpperCasesAndTakesBareCharacters) {
    struct Case {
        uint16_t record, typed;
        bool taken;
    };
    const Case cases[] = {
        {0x1749, 0x1769, true},   // i matches the record of I
        {0x1749, 0x1700, false},  // Alt-I does not
        {0x0049, 0x1769, true},   // a bare character matches on any scan code
        {0x0049, 0x2569, true},
        {0x0049, 0x1700, false},
        {key::ANY, 0x3B00, true},
        {key::ANY, 0x12FF, false},  // character 0xFF: no key
    };
    static int taken;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        reset_events();
        taken = 0;
        register_key(c.record, [](Panel*, const Event&, EventRecord*) { ++taken; }, nullptr);
        press(c.typed);
        EXPECT_EQ(taken, c.taken ? 1 : 0);
    }
}

TEST_F(Menus, PulledDownModeInTheDataOpensTheChildAtOnce) {
    char t_a[] = " &Upcase ", t_b[] = " &Sort ";
    PanelItem items[2] = {
        {item_flag::CHILD, nullptr, &help_menu, 0x1655, 1, 1, t_a},
        {item_flag::CHILD, nullptr, &setup_menu, 0x1F53, 1, 2, t_b},
    };
    WindowDef w = {&frame_double, 1, 2, 21, 13, ""};
    Panel p = {nullptr, nullptr, nullptr, 1, panel_flag::DIALOG | panel_flag::PULLED_DOWN,
               keys_dialog, items, 2, &w, nullptr, nullptr, 0};
    open_panel(&p);
    EXPECT_TRUE(setup_menu.flags & panel_flag::OPEN);  // the current item's child
    EXPECT_FALSE(help_menu.flags & panel_flag::OPEN);
    close_panel(&setup_menu);
    close_panel(&p);
}

TEST_F(Menus, EventPoolFullIsRefusedNotOverrun) {
    while (register_key(0x1234, do_nothing_event, nullptr)) {
    }
    EXPECT_EQ(register_key(0x1234, do_nothing_event, nullptr), nullptr);
    press(key::ALT_D);  // the bar still works; the pull-down's items find no room
    EXPECT_TRUE(driver_menu.flags & panel_flag::OPEN);
}

TEST_F(Menus, RemoveKeepsTheOrderOfTheOthers) {
    reset_events();
    EventRecord* a = register_key(1, do_nothing_event, nullptr);
    register_key(2, do_nothing_event, nullptr);
    register_key(3, do_nothing_event, nullptr);
    remove_event(a);
    ASSERT_EQ(event_count(), 2);
    EXPECT_EQ(event_at(0)->key, 2);
    EXPECT_EQ(event_at(1)->key, 3);
}

}  // namespace
