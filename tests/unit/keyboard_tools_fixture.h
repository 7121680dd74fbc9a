// The keyboard tools' tests (Keyboard Editor, State Window) on the selectors' simulated PC:
// one layout laid out from a body, the layout bodies read back, the keyboard selector
// opened, the whole screen taken for comparisons.
#pragma once
#include <vector>

#include "data/shipped_layouts.h"
#include "help/help_viewer.h"
#include "selectors/ascii_table.h"
#include "selector_fixture.h"

struct KeyboardToolsFixture : SelectorFixture {
    // The library holds one layout, `b` under `name`, and it is the current one.
    void lay_layout(const data::LayoutBody& b, const char* name = "Test") {
        lay({{0x01, name, 0, 0}});
        for (int i = 0; i < 106; ++i) (of_kind(0x01)[0].data + i).write8(b.bytes[i]);
        data::settings_block.current_layout = 0;
    }
    // The 106 body bytes of layout i of the library.
    std::vector<uint8_t> body(int i = 0) const {
        std::vector<uint8_t> v(106);
        for (int k = 0; k < 106; ++k) v[k] = (of_kind(0x01)[i].data + k).read8();
        return v;
    }
    void open_keyboards() {
        keys_({ui::key::ALT_K});
        ASSERT_TRUE(open(selectors::keyboards));
    }
    // The environment's global keys as records of the main list (scope 0, no panel) that
    // note the keys they take; F1 is the help switch itself when `real_help` says so.
    static inline std::vector<uint16_t> globals_taken;
    void register_globals(bool real_help = false) {
        globals_taken.clear();
        auto note = [](ui::Panel*, const ui::Event& ev, ui::EventRecord*) { globals_taken.push_back(ev.key); };
        for (uint16_t k : {ui::key::F1, ui::key::CTRL_PGUP, ui::key::CTRL_PGDN, ui::key::F9, ui::key::CTRL_T})
            ui::register_key(k, real_help && k == ui::key::F1 ? help::help_key : note, nullptr);
    }
    // Help off, its window drawn below the 25 rows, F1 the help switch itself and the fonts
    // reloaded after a switch as the shell has it.
    void prepare_help() {
        register_globals(true);
        help::after_switch = selectors::show_current_font;
        sim::pc().at(0x40, 0x85) = 16;
        help::draw_help_window();
    }
    void TearDown() override {
        help::after_switch = [] {};
        SelectorFixture::TearDown();
    }
    static void expect_same_cells(const std::vector<uint16_t>& before, const std::vector<uint16_t>& after) {
        ASSERT_EQ(before.size(), 2000u);
        ASSERT_EQ(after.size(), 2000u);
        for (size_t i = 0; i < before.size(); ++i)
            ASSERT_EQ(after[i], before[i]) << "row " << i / 80 << " column " << i % 80;
    }
    // Every cell of the 80 x 25 screen, character and attribute.
    std::vector<uint16_t> screen_cells() const {
        std::vector<uint16_t> v;
        for (int r = 0; r < 25; ++r)
            for (int c = 0; c < 80; ++c) v.push_back(cell(r, c));
        return v;
    }
};
