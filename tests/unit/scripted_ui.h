// Scripted keyboard and mouse for toolkit code that runs its own dispatch loop: one script
// step is taken at each keyboard poll that follows a mouse read (once per dispatch), so a
// check step sees the screen after the previous event was fully handled. When the script
// has run out, Esc is served; a loop that still does not end fails the test.
#pragma once
#include <functional>
#include <stdexcept>
#include <string>

#include "ui_fixture.h"

struct ScriptedUi : UiFixture {
    struct Step {
        enum Kind : uint8_t { KEY, MOVE, PRESS, CHECK, IDLE, RIGHT } kind;
        uint16_t key = 0;
        uint8_t col = 0, row = 0, reads = 0;
        std::function<void()> check;
    };
    std::deque<Step> script;
    bool polled = false;  // the mouse was read since the last step
    bool right_held = false;
    uint8_t held_reads = 0;
    unsigned idle = 0;
    uint8_t pointer_col = 0, pointer_row = 0;

    static constexpr unsigned ESC_AFTER = 50, GIVE_UP = 2000;

    void SetUp() override {
        UiFixture::SetUp();
        script.clear();
        polled = false;
        right_held = false;
        held_reads = 0;
        idle = 0;
        on_poll = [this](bool) {
            if (keys.empty() && polled) step();
        };
        // The pointer in cells, the buttons as the script holds them.
        on_mouse = [this](uint16_t fn, Regs& r) {
            if (fn == 3) {
                polled = true;
                r.bx = uint16_t((held_reads ? 1 : 0) | (right_held ? 2 : 0));
                if (held_reads) --held_reads;
                r.cx = uint16_t(pointer_col * 8);
                r.dx = uint16_t(pointer_row * 8);
            } else if (fn == 4) {
                pointer_col = uint8_t(r.cx / 8);
                pointer_row = uint8_t(r.dx / 8);
            }
        };
        ui::reset_mouse();
    }

    void step() {
        polled = false;
        if (script.empty()) {
            if (++idle > GIVE_UP) throw std::runtime_error("the dialog did not end");
            if (idle > ESC_AFTER) keys.push_back(ui::key::ESC);
            return;
        }
        Step s = script.front();
        script.pop_front();
        switch (s.kind) {
            case Step::KEY: keys.push_back(s.key); break;
            case Step::MOVE:
                pointer_col = s.col;
                pointer_row = s.row;
                break;
            case Step::PRESS: held_reads = s.reads; break;
            case Step::CHECK: s.check(); break;
            case Step::IDLE: break;
            case Step::RIGHT: right_held = s.reads; break;
        }
    }

    void key(uint16_t k) { script.push_back({Step::KEY, k}); }
    // A letter as the keyboard gives it: lower case, or upper case with the left Shift held
    // while its handler runs (released at the next step).
    void letter_key(char c) { key(letter(c)); }
    void shifted_key(char c) {
        check([] { hold_left_shift(true); });
        key(letter(c, true));
        check([] { hold_left_shift(false); });
    }
    // Characters as typed (any scan code that is not 0).
    void type(const std::string& s) {
        for (char c : s) key(uint16_t(0x1000 | uint8_t(c)));
    }
    // Pointer to the cell, then the left button down for two mouse reads. The dispatch that
    // sees the press polls the keyboard before it handles the press: one idle step lets it
    // finish before the next step.
    void click(uint8_t col, uint8_t row) {
        script.push_back({Step::MOVE, 0, col, row});
        script.push_back({Step::PRESS, 0, 0, 0, 2});
        script.push_back({Step::IDLE});
    }
    void check(std::function<void()> f) { script.push_back({Step::CHECK, 0, 0, 0, 0, std::move(f)}); }
    // The right button held (or up) from this step on, whatever the left one does.
    void right(bool held) { script.push_back({Step::RIGHT, 0, 0, 0, uint8_t(held)}); }
    bool script_done() const { return script.empty(); }
};
