// The selectors on the simulated PC: a small library of fonts and layouts laid out in the
// store, a Default Font in the work region, the menu bar open, and a scripted keyboard and
// mouse that hand out one script step per dispatch (as the DOS test probe does), so that
// modal dialogs opened inside a handler get their keys after the handler's flush.
#pragma once
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/settings_block.h"
#include "library/format.h"
#include "library/store.h"
#include "platform/memory_map.h"
#include "selectors/char_marks.h"
#include "selectors/keyboard_picture.h"
#include "selectors/parts.h"
#include "selectors/selector.h"
#include "shell/menu_tree.h"
#include "ui_fixture.h"

struct SelectorFixture : UiFixture {
    struct Obj {
        uint8_t kind;      // 0x01 layout, 0x02 font, | 0x80 marked; other kinds as given
        std::string name;  // blank padded to 16
        uint8_t height;    // fonts
        uint8_t seed;      // glyph or body pattern
        uint16_t extra;    // other kinds: payload bytes behind the name
    };

    // Glyph row r of code c of a font made with `seed`.
    static uint8_t glyph_row(uint8_t seed, int c, int r) { return uint8_t(c * 3 + r * 17 + seed); }
    // Byte i of the body of a layout made with `seed`.
    static uint8_t body_byte(uint8_t seed, int i) { return uint8_t(0x21 + (i * 5 + seed) % 0x5E); }
    static constexpr uint8_t DEFAULT_FONT_SEED = 0x99;
    static constexpr uint8_t DEFAULT_HEIGHT = 16;

    data::SettingsBlock saved_settings;
    FarPtr store = FarPtr::at(memory_map::library_store());

    struct Step {
        enum Kind { key, move, press, right, idle, call } kind;
        uint16_t a;
        uint8_t b;
        std::function<void()> fn = nullptr;  // call: runs when the step is taken
    };
    std::deque<Step> script;
    uint16_t pending_key = 0;
    bool have_key = false, polled = false, right_held = false;
    uint8_t hold = 0, idle_polls = 0, mcol = 0, mrow = 0;
    int empty_polls = 0;

    void SetUp() override {
        UiFixture::SetUp();
        saved_settings = data::settings_block;
        data::settings_block = data::default_settings();
        lib::set_store(store);
        using namespace selectors;
        for (ui::Panel* p : {&font_list, &keyboard_list, fonts.ops, keyboards.ops})
            p->flags &= uint8_t(~(ui::panel_flag::OPEN | ui::panel_flag::PULLED_DOWN)), p->current = 0;
        shell::menus::menu_bar.current = 0;
        fonts.right_open = keyboards.right_open = false;
        if (block_cut) toggle_block_mode();
        shifted_half = false;
        current_char = 0;
        click_post = {0xFF, 0};
        write_default_font(DEFAULT_HEIGHT);
        hook_input();
        ui::open_root_panel(&shell::menus::menu_bar);
    }
    void TearDown() override { data::settings_block = saved_settings; }

    void write_default_font(uint8_t h) {
        FarPtr d = FarPtr::at(memory_map::work_region());
        d.write16(lib::font_payload(h));
        (d + 2).write8(lib::KIND_FONT);
        const char* name = "Default Font    ";
        for (int i = 0; i < 16; ++i) (d + 3 + i).write8(uint8_t(name[i]));
        (d + 19).write16(h);
        for (int c = 0; c < 256; ++c)
            for (int r = 0; r < h; ++r) (d + 21 + c * h + r).write8(glyph_row(DEFAULT_FONT_SEED, c, r));
    }

    // Lays the objects out from the store's start, terminator behind them.
    void lay(const std::vector<Obj>& objs) {
        FarPtr p = store;
        for (const Obj& o : objs) {
            uint8_t type = o.kind & 0x1F;
            uint16_t n = type == 0x01 ? lib::LAYOUT_PAYLOAD
                         : type == 0x02 ? lib::font_payload(o.height)
                                        : uint16_t(16 + o.extra);
            p.write16(n);
            (p + 2).write8(o.kind);
            std::string name = o.name;
            name.resize(16, ' ');
            for (int i = 0; i < 16; ++i) (p + 3 + i).write8(uint8_t(name[i]));
            FarPtr d = p + 19;
            if (type == 0x01) {
                for (int i = 0; i < lib::LAYOUT_BODY; ++i) (d + i).write8(body_byte(o.seed, i));
            } else if (type == 0x02) {
                d.write16(o.height);
                for (int c = 0; c < 256; ++c)
                    for (int r = 0; r < o.height; ++r) (d + 2 + c * o.height + r).write8(glyph_row(o.seed, c, r));
            }
            p = p + 3 + n;
        }
        p.write16(0);
    }
    static std::vector<Obj> fonts_named(int n) {
        std::vector<Obj> v;
        for (int i = 0; i < n; ++i) v.push_back({0x02, "Font " + std::to_string(i), 8, uint8_t(i)});
        return v;
    }
    static std::vector<Obj> layouts_named(int n) {
        std::vector<Obj> v;
        for (int i = 0; i < n; ++i) v.push_back({0x01, "Layout " + std::to_string(i), 0, uint8_t(i)});
        return v;
    }

    // --- Library as the tests see it ---------------------------------------------------
    struct Rec {
        uint8_t kind;
        std::string name;
        FarPtr data;
    };
    std::vector<Rec> records() const {
        std::vector<Rec> out;
        for (FarPtr p = store; p.read16(); p = lib::library_next(p)) {
            std::string name;
            for (int i = 0; i < 16; ++i) name += char((p + 3 + i).read8());
            out.push_back({(p + 2).read8(), name, p + 19});
        }
        return out;
    }
    std::vector<Rec> of_kind(uint8_t type) const {
        std::vector<Rec> out;
        for (const Rec& r : records())
            if ((r.kind & 0x1F) == type) out.push_back(r);
        return out;
    }
    std::vector<std::string> names(uint8_t type) const {
        std::vector<std::string> out;
        for (const Rec& r : of_kind(type)) out.push_back(r.name.substr(0, r.name.find_last_not_of(' ') + 1));
        return out;
    }

    // --- Scripted input ------------------------------------------------------------------
    void hook_input() {
        script.clear();
        have_key = polled = right_held = false;
        hold = idle_polls = 0;
        empty_polls = 0;
        sim::pc().hook(0x16, [this](Regs& r) {
            if (r.ah == 0x01) {
                if (!have_key && polled) {
                    polled = false;
                    step();
                }
                if (have_key) {
                    r.eflags &= ~FLAG_ZF;
                    r.ax = pending_key;
                } else {
                    r.eflags |= FLAG_ZF;
                }
            } else if (r.ah == 0x00) {
                if (!have_key) throw std::runtime_error("key read with none waiting");
                r.ax = pending_key;
                have_key = false;
            }
        });
        sim::pc().hook(0x33, [this](Regs& r) {
            if (r.ax == 0) {
                r.ax = 0xFFFF;
                r.bx = 2;
            } else if (r.ax == 3) {
                polled = true;
                r.bx = uint16_t((hold ? 1 : 0) | (right_held ? 2 : 0));
                if (hold) --hold;
                r.cx = uint16_t(mcol * 8);
                r.dx = uint16_t(mrow * 8);
            } else if (r.ax == 4) {
                mcol = uint8_t(r.cx / 8);
                mrow = uint8_t(r.dx / 8);
            }
        });
        ui::reset_mouse();
    }
    void step() {
        if (idle_polls) {
            --idle_polls;
            return;
        }
        if (script.empty()) {
            // A modal loop waiting for input that the test never gives would spin for ever.
            if (++empty_polls > 2000) throw std::runtime_error("the script ran out inside a modal loop");
            return;
        }
        Step s = script.front();
        script.pop_front();
        switch (s.kind) {
            case Step::key: pending_key = s.a, have_key = true; break;
            case Step::move: mcol = uint8_t(s.a), mrow = s.b, hold = 0; break;
            case Step::press: hold = s.b; break;
            case Step::right: right_held = s.b; break;
            case Step::idle: idle_polls = s.b; break;
            case Step::call: s.fn(); break;
        }
    }
    static Step k(uint16_t code) { return {Step::key, code, 0}; }
    // Runs f at this point of the script (what is on screen then is the previous step's).
    static Step at(std::function<void()> f) { return {Step::call, 0, 0, std::move(f)}; }
    static Step kc(char c) {
        static const std::string scans = "1234567890-=??qwertyuiop[]??asdfghjkl;'`?\\zxcvbnm,./";
        size_t i = scans.find(char(c | 0x20));
        uint16_t scan = c == ' ' ? 0x39 : uint16_t(i + 2);
        return {Step::key, uint16_t(scan << 8 | uint8_t(c)), 0};
    }
    // A left click on a cell: pointer there, held for two mouse reads, one idle poll.
    void add_click(std::vector<Step>& v, uint8_t col, uint8_t row) {
        v.push_back({Step::move, col, row});
        v.push_back({Step::press, 0, 2});
        v.push_back({Step::idle, 0, 1});
    }

    // The main loop's steps: post cleared, one dispatch, the click post completed.
    void main_step() {
        selectors::click_post.index = 0xFF;
        ui::dispatch_once();
        if (selectors::click_post.pending && selectors::complete_click_post()) selectors::click_post.pending = 0;
    }
    // Runs the main loop until the script has been played out.
    void run(const std::vector<Step>& steps) {
        for (const Step& s : steps) script.push_back(s);
        empty_polls = 0;
        for (int n = 0; n < 5000 && (!script.empty() || have_key || hold || idle_polls); ++n) main_step();
        main_step();
        main_step();
        ASSERT_TRUE(script.empty()) << "script not played out";
    }
    void keys_(std::initializer_list<uint16_t> codes) {
        std::vector<Step> v;
        for (uint16_t c : codes) v.push_back(k(c));
        run(v);
    }
    void type(const std::string& s) {
        std::vector<Step> v;
        for (char c : s) v.push_back(kc(c));
        run(v);
    }
    void click_at(uint8_t col, uint8_t row) {
        std::vector<Step> v;
        add_click(v, col, row);
        run(v);
    }

    // --- Screen ----------------------------------------------------------------------------
    // Visible text of list entry i (screen row 3 + i, columns 1 to 17).
    std::string entry(int i) const { return text(3 + i, 1, 17); }
    uint8_t entry_attr(int i, int col) const { return attr(3 + i, col); }
    bool open(const selectors::Selector& s) const { return s.list->flags & ui::panel_flag::OPEN; }
    bool ops_open(const selectors::Selector& s) const { return s.ops->flags & ui::panel_flag::OPEN; }
};
