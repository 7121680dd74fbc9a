// Simulated PC for the toolkit tests: 80x25 colour text, the one scripted keyboard (int 16h)
// and mouse (int 33h) every toolkit fixture builds on, a fresh save stack, event list and
// menu tree state.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>

#include "documented_colours.h"
#include "platform/host/fake_bios.h"
#include "platform/memory_map.h"
#include "help/help_menu.h"
#include "shell/menu_tree.h"
#include "ui/dialog.h"
#include "ui/panel.h"
#include "ui/screen.h"

struct UiFixture : ::testing::Test {
    sim::FakeBios bios;
    std::deque<uint16_t> keys;
    uint16_t mouse_buttons = 0, mouse_x = 0, mouse_y = 0;
    size_t polls = 0;         // INT 16h 01h polls
    int shows = 0, hides = 0;  // INT 33h 01h and 02h calls
    bool mouse_read = false;   // INT 33h 03h since the last poll
    // Where a test's script joins the keyboard and the mouse. on_poll runs at each poll
    // before it is answered, told whether the mouse was read since the previous poll (a
    // dispatcher's poll follows its mouse read, a handler's keyboard flush does not).
    // on_mouse runs after the mouse driver has answered function `fn`, and may change the
    // answer.
    std::function<void(bool after_mouse_read)> on_poll;
    std::function<void(uint16_t fn, Regs& r)> on_mouse;

    static constexpr ui::DesktopChars DESKTOP = {0xDC, 0xDF, 0xDF, 0xDC};

    void SetUp() override {
        bios.install();
        // The BIOS keyboard: keys from `keys`.
        sim::pc().hook(0x16, [this](Regs& r) {
            if (r.ah == 0x01) {
                ++polls;
                bool after_read = mouse_read;
                mouse_read = false;
                if (on_poll) on_poll(after_read);
                if (keys.empty()) {
                    r.eflags |= FLAG_ZF;
                } else {
                    r.eflags &= ~FLAG_ZF;
                    r.ax = keys.front();
                }
            } else if (r.ah == 0x00 && !keys.empty()) {
                r.ax = keys.front();
                keys.pop_front();
            }
        });
        // A two-button mouse driver: the buttons and the pointer from the mouse_ fields,
        // which setting the position (04h) moves.
        sim::pc().hook(0x33, [this](Regs& r) {
            uint16_t fn = r.ax;
            if (fn == 0) {
                r.ax = 0xFFFF;
                r.bx = 2;
            } else if (fn == 1) {
                ++shows;
            } else if (fn == 2) {
                ++hides;
            } else if (fn == 3) {
                mouse_read = true;
                r.bx = mouse_buttons;
                r.cx = mouse_x;
                r.dx = mouse_y;
            } else if (fn == 4) {
                mouse_x = r.cx;
                mouse_y = r.dx;
            }
            if (on_mouse) on_mouse(fn, r);
        });
        ui::reset_mouse();
        ui::reset_events();
        ui::init_save_stack(memory_map::save_stack(), memory_map::save_stack_size());
        ui::init_screen(ui::colour_table_colour, ui::colour_table_colour, DESKTOP, "", " Orlomir");
        ui::redraw_hook = ui::do_nothing_panel;
        using namespace shell::menus;
        using help::help_menu;
        for (ui::Panel* p : {&menu_bar, &driver_menu, &setup_menu, &help_menu, &exit_question,
                             &repeat_rate_grid})
            p->flags &= uint8_t(~(ui::panel_flag::OPEN | ui::panel_flag::PULLED_DOWN));
        for (ui::Panel* p : {&menu_bar, &driver_menu, &setup_menu, &help_menu}) p->current = 0;
    }

    // Feeds one key and runs one dispatch.
    void press(uint16_t k) {
        keys.push_back(k);
        ui::dispatch_once();
    }

    // A letter key as the keyboard gives it: its scan code with the lower-case letter, or
    // with the upper-case one when Shift is held (the BIOS keyboard flags at 0040:0017).
    static uint16_t letter(char c, bool shift = false) {
        static const char* const ROWS[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
        static const uint8_t FIRST_SCAN[] = {0x10, 0x1E, 0x2C};
        for (int r = 0; r < 3; ++r)
            if (const char* at = std::strchr(ROWS[r], c | 0x20))
                return uint16_t((FIRST_SCAN[r] + (at - ROWS[r])) << 8 | ((c | 0x20) - (shift ? 0x20 : 0)));
        ADD_FAILURE() << "no letter key " << c;
        return 0;
    }
    static void hold_left_shift(bool held) { platform::poke8(0x40, 0x17, held ? 0x02 : 0x00); }
    // The letter with the left Shift held while it is handled.
    void press_shifted(char c) {
        hold_left_shift(true);
        press(letter(c, true));
        hold_left_shift(false);
    }

    // A left click on a cell: the pointer rests there for one poll, then the button goes
    // down for one poll and up again.
    void click(uint8_t col, uint8_t row) {
        mouse_x = uint16_t(col * 8);
        mouse_y = uint16_t(row * 8);
        mouse_buttons = 0;
        ui::dispatch_once();
        mouse_buttons = 1;
        ui::dispatch_once();
        mouse_buttons = 0;
    }

    uint16_t cell(int row, int col) const { return uint16_t(bios.ch(row, col) | bios.attr(row, col) << 8); }
    std::string text(int row, int col, int n) const { return bios.row_text(row).substr(col, n); }
    std::string text_at(int row, int col, int n) const { return text(row, col, n); }
    uint8_t attr(int row, int col) const { return bios.attr(row, col); }
    // The documented attribute of a colour index on a colour adapter.
    static uint8_t colour(uint8_t index) { return documented::colour_table[index]; }
};
