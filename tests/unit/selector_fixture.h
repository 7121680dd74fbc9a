// The selectors on the simulated PC: a small library of fonts and layouts laid out in the
// store, a Default Font in the work region, the menu bar open, and the scripted keyboard and
// mouse played through the environment's main loop (with the step a handler asks for after
// its dispatch: the selector click post).
#pragma once
#include <string>
#include <vector>

#include "data/settings_block.h"
#include "library/format.h"
#include "library/store.h"
#include "platform/memory_map.h"
#include "scripted_ui.h"
#include "selectors/char_marks.h"
#include "selectors/keyboard_picture.h"
#include "selectors/parts.h"
#include "selectors/selector.h"
#include "shell/menu_tree.h"

struct SelectorFixture : ScriptedUi {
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
    bool settings_saved = false;  // table tests call SetUp again for each case
    FarPtr store = FarPtr::at(memory_map::library_store());

    void SetUp() override {
        ScriptedUi::SetUp();
        if (!settings_saved) saved_settings = data::settings_block, settings_saved = true;
        data::settings_block = data::default_settings();
        lib::set_store(store);
        using namespace selectors;
        for (ui::Panel* p : {&font_list, &keyboard_list, fonts.ops, keyboards.ops})
            p->flags &= uint8_t(~(ui::panel_flag::OPEN | ui::panel_flag::PULLED_DOWN)), p->current = 0;
        fonts.right_open = keyboards.right_open = false;
        if (block_cut) toggle_block_mode();
        shifted_half = false;
        current_char = 0;
        write_default_font(DEFAULT_HEIGHT);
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
    // Kind-0x10 records that fill the store up to `free` bytes short of its capacity.
    static void fill_up_to(std::vector<Obj>& objs, uint32_t used, uint32_t free) {
        uint32_t filler = memory_map::library_capacity() - used - free;
        while (filler) {
            uint32_t rec = filler > 0xF000 ? 0xF000 : filler;
            objs.push_back({0x10, "filler", 0, 0, uint16_t(rec - 19)});
            filler -= rec;
        }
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
    // The rows of glyph `code` of a font (its data position: the height word).
    static std::vector<uint8_t> glyph(FarPtr font, int code) {
        int h = font.read16();
        std::vector<uint8_t> g;
        for (int r = 0; r < h; ++r) g.push_back((font + 2 + code * h + r).read8());
        return g;
    }
    std::vector<std::string> names(uint8_t type) const {
        std::vector<std::string> out;
        for (const Rec& r : of_kind(type)) out.push_back(r.name.substr(0, r.name.find_last_not_of(' ') + 1));
        return out;
    }

    // --- The main loop -------------------------------------------------------------------
    // One turn of the main loop: a dispatch and the step its handler asked for (the click post).
    void main_step() { ui::dispatch_step(); }
    // Plays the script through the main loop until it is used up.
    void run() {
        idle = 0;
        for (int n = 0; n < 5000 && (!script.empty() || !keys.empty() || held_reads); ++n) main_step();
        main_step();
        main_step();
        ASSERT_TRUE(script.empty()) << "script not played out";
    }
    void keys_(std::initializer_list<uint16_t> codes) {
        for (uint16_t c : codes) key(c);
        run();
    }
    void click_at(uint8_t col, uint8_t row) {
        click(col, row);
        run();
    }

    // --- Screen ----------------------------------------------------------------------------
    // Visible text of list entry i (screen row 3 + i, columns 1 to 17).
    std::string entry(int i) const { return text(3 + i, 1, 17); }
    uint8_t entry_attr(int i, int col) const { return attr(3 + i, col); }
    bool open(const selectors::Selector& s) const { return s.list->flags & ui::panel_flag::OPEN; }
    bool ops_open(const selectors::Selector& s) const { return s.ops->flags & ui::panel_flag::OPEN; }
};
