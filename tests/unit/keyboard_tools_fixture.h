// The keyboard tools' tests (Keyboard Editor, State Window) on the selectors' simulated PC:
// one layout laid out from a body, the layout bodies read back, the keyboard selector
// opened, the whole screen taken for comparisons.
#pragma once
#include <vector>

#include "data/shipped_layouts.h"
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
    // Every cell of the 80 x 25 screen, character and attribute.
    std::vector<uint16_t> screen_cells() const {
        std::vector<uint16_t> v;
        for (int r = 0; r < 25; ++r)
            for (int c = 0; c < 80; ++c) v.push_back(cell(r, c));
        return v;
    }
};
