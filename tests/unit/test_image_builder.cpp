// The resident image builder on the shipped library and on small fixture libraries: order
// and contents of the appended data, shared and blank tables, case pairs, short module.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/settings_block.h"
#include "data/shipped_layouts.h"
#include "install/image_builder.h"
#include "install/module_image.h"
#include "library/store.h"
#include "platform/host/sim_pc.h"
#include "resident/translation_table.h"
#include "platform/memory_map.h"
#include "resident/block.h"
#include "shipped_library.h"

namespace {

constexpr uint16_t E = 0x8800;  // MCB segment of the block; resident segment E + 1
constexpr uint16_t G = E + 1;

uint8_t& mem(uint32_t linear) { return sim::pc().lin(linear); }
uint32_t lin(uint32_t far) { return (far >> 16) * 16 + (far & 0xFFFF); }
uint16_t w(uint32_t linear) { return uint16_t(mem(linear) | mem(linear + 1) << 8); }
uint32_t d(uint32_t linear) { return w(linear) | uint32_t(w(linear + 2)) << 16; }
uint32_t gl(uint16_t g, uint16_t near) { return uint32_t(g) * 16 + near; }

std::vector<uint8_t> bytes(uint32_t linear, uint32_t n) {
    return std::vector<uint8_t>(&mem(linear), &mem(linear) + n);
}

struct Object {
    uint8_t kind;
    std::vector<uint8_t> data;  // payload behind the name
};

std::vector<uint8_t> layout(const data::LayoutBody& body) { return {body.bytes, body.bytes + 106}; }
std::vector<uint8_t> font(uint8_t height, uint8_t seed) {
    std::vector<uint8_t> f = {height, 0};
    for (int i = 0; i < 256 * height; ++i) f.push_back(uint8_t(i * 7 + seed));
    return f;
}

// A layout body with every character blank and valid settings.
data::LayoutBody blank_body() {
    data::LayoutBody b{};
    std::memset(b.bytes, ' ', sizeof b.bytes);
    b.bytes[0] = b.bytes[53] = 0xFF;
    for (int p : {13, 14, 27, 28, 41, 80, 81}) b.bytes[p] = 0;
    return b;
}

// The same characters as another body under different settings.
data::LayoutBody resettled(const data::LayoutBody& src, uint8_t hot_key, uint8_t colour) {
    data::LayoutBody b = src;
    b.bytes[27] = hot_key;
    b.bytes[14] = colour;
    return b;
}

struct Builder : ::testing::Test {
    FarPtr store = FarPtr::at(memory_map::library_store());

    void SetUp() override {
        sim::pc().reset();
        lib::set_store(store);
        data::settings_block = data::default_settings();
    }

    void lay(const std::vector<Object>& objects) {
        FarPtr p = store;
        for (const auto& o : objects) {
            uint16_t n = uint16_t(16 + o.data.size());
            p.write16(n);
            (p + 2).write8(o.kind);
            for (int i = 0; i < 16; ++i) (p + 3 + i).write8('N');
            for (size_t i = 0; i < o.data.size(); ++i) (p + 19 + i).write8(o.data[i]);
            p = p + 3 + n;
        }
        p.write16(0);
    }

    void load_shipped() {
        std::vector<uint8_t> lib = shipped_library_bytes();
        ASSERT_GT(lib.size(), 1000u);
        copy_to_store(store, lib);
    }

    res::ResidentState state(uint16_t g = G) {
        res::ResidentState s;
        std::memcpy(&s, &mem(gl(g, res::STATE_OFFSET)), sizeof s);
        return s;
    }
    uint32_t module_size() const { return install::module_image.front_size + install::module_image.stack_size; }
    uint32_t slot_record(uint16_t slot, uint16_t g = G) { return lin(d(gl(g, slot))); }
    uint32_t table_of(uint32_t record) { return d(record + offsetof(res::LayoutRecord, table)); }
};

TEST_F(Builder, ShippedLibraryInDocumentedOrder) {
    load_shipped();
    uint32_t L = install::build_resident_image(E);

    // Signature in the MCB name field, then the short module (NoFontRussian is empty).
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&mem(E * 16 + 8)), 8), "<<Vesk>>");
    // The module's bytes apart from the state fields, which the builder fills.
    std::vector<uint8_t> module = bytes(gl(G, 0), install::module_image.front_size);
    std::vector<uint8_t> stored(install::module_image.front, install::module_image.front + install::module_image.front_size);
    for (size_t i = res::STATE_OFFSET; i < res::STATE_OFFSET + sizeof(res::ResidentState); ++i) module[i] = stored[i] = 0;
    EXPECT_EQ(module, stored);
    EXPECT_EQ(bytes(gl(G, install::module_image.front_size), install::module_image.stack_size),
              std::vector<uint8_t>(install::module_image.stack_size, install::STACK_FILL));
    uint16_t pos = uint16_t(module_size());
    res::ResidentState s = state();

    // Guard byte, sequence buffer, hold buffer: 9 zero bytes.
    EXPECT_EQ(bytes(gl(G, pos), 9), std::vector<uint8_t>(9, 0));
    EXPECT_EQ(s.sequence_base, pos + 1);
    EXPECT_EQ(s.sequence_end, pos + 1);
    EXPECT_EQ(s.sequence_buffer, pos + 1);
    EXPECT_EQ(s.hold_buffer, pos + 5);
    pos = uint16_t(pos + 9);

    // Global hot keys as in the settings block: Ctrl+F, -, Shift+Esc, Ctrl+V, -.
    EXPECT_EQ(s.global_hot_keys, pos);
    const std::vector<uint8_t> hot = {0x1D, 0x21, 0, 0, 0, 0, 0, 0, 0x2A, 0x01, 0, 0, 0x1D, 0x2F, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(bytes(gl(G, pos), 20), hot);
    pos = uint16_t(pos + 20);
    EXPECT_EQ(s.auto_insert, 1);  // shipped AutoInsert ON
    EXPECT_EQ(s.keyboard_part_present, 1);

    // Layout list: English, Russian, Alternate (Ukrainian is not marked); the current
    // layout index 1 is Russian.
    EXPECT_EQ(s.layout_list, pos);
    ASSERT_EQ(w(gl(G, pos)), 3);
    uint16_t slot0 = uint16_t(pos + 2);
    EXPECT_EQ(s.current_slot, slot0 + 4);
    pos = uint16_t(pos + 2 + 12);

    struct Expect {
        uint8_t settings[15];
        std::vector<uint8_t> pairs;
    };
    const Expect layouts[] = {
        {{0x2A, 0, 0, 0, 2, ' ', ' ', ' ', 0, 1, 0, 0x00, 0, 0x0F, 0}, {}},
        {{0x36, 0, 0, 0, 4, ' ', ' ', ' ', 0, 1, 0, 0x01, 0, 0x0F, 0},
         {0xED, 0x9D, 0xA1, 0x81, 0xEE, 0x9E, 0xF1, 0xF0, 0xA6, 0x86, 0xE5, 0x95, 0xEA, 0x9A}},
        {{0x38, 0x2A, 0, 0, 4, ' ', ' ', ' ', 0, 1, 0, 0x04, 0, 0x0F, 0}, {}},
    };
    const data::NamedLayout* bodies[] = {&data::layout_english, &data::layout_russian, &data::layout_alternate};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        uint16_t slot = uint16_t(slot0 + 4 * i);
        uint32_t rec = slot_record(slot);
        EXPECT_EQ(rec, gl(G, pos)) << "records follow each other in list order";
        EXPECT_EQ(bytes(rec, 15), std::vector<uint8_t>(layouts[i].settings, layouts[i].settings + 15));
        EXPECT_EQ(w(rec + 15), slot) << "back link = own slot";
        uint32_t table = lin(table_of(rec));
        EXPECT_EQ(table, rec + 21) << "own table right behind the record";
        // The 94 characters: the layout's character where the US keyboard has k.
        for (uint8_t k = 0x21; k <= 0x7E; ++k)
            EXPECT_EQ(mem(table + k - 0x21), bodies[i]->body.bytes[res::us_key_index(k)]) << "char " << int(k);
        EXPECT_EQ(bytes(table + 94, uint32_t(layouts[i].pairs.size() + 1)),
                  [&] { auto v = layouts[i].pairs; v.push_back(0); return v; }());
        pos = uint16_t(table + 94 + layouts[i].pairs.size() + 1 - gl(G, 0));
    }
    // English gives the US characters themselves.
    uint32_t english = lin(table_of(slot_record(slot0)));
    for (uint8_t k = 0x21; k <= 0x7E; ++k) EXPECT_EQ(mem(english + k - 0x21), k);

    // Font list: the marked 8x8 and 8x16 fonts, glyphs as in the library.
    EXPECT_EQ(s.font_list, pos);
    ASSERT_EQ(w(gl(G, pos)), 2);
    uint32_t glyphs = gl(G, uint16_t(pos + 2 + 10));
    const uint8_t heights[] = {8, 16};
    for (int i = 0; i < 2; ++i) {
        uint32_t entry = gl(G, uint16_t(pos + 2 + 5 * i));
        EXPECT_EQ(mem(entry + 4), heights[i]);
        EXPECT_EQ(lin(d(entry)), glyphs);
        FarPtr font = lib::library_find(lib::KIND_FONT, i == 0 ? 0 : 2).data;
        ASSERT_EQ(font.read16(), heights[i]);
        for (uint32_t k = 0; k < 256u * heights[i]; k += 97) EXPECT_EQ(mem(glyphs + k), (font + 2 + k).read8());
        glyphs += 256u * heights[i];
    }
    EXPECT_EQ(L, glyphs - E * 16) << "L counts from the MCB to behind the last glyph block";
    // The shipped configuration's block stays within 660 paragraphs.
    EXPECT_LE((L + 15) / 16, 660u);
}

TEST_F(Builder, UsKeyIndexExamples) {
    const struct {
        char ch;
        uint8_t index;
    } cases[] = {{'!', 0x36}, {'1', 0x01}, {'A', 0x52}, {'a', 0x1D}, {'~', 0x5D}, {'/', 0x34}, {'?', 0x69}, {'\\', 0x2A}};
    for (auto c : cases) EXPECT_EQ(res::us_key_index(uint8_t(c.ch)), c.index) << c.ch;
}

TEST_F(Builder, NoMarkedLayout) {
    lay({{0x01, layout(data::layout_russian.body)}, {0x82, font(8, 1)}});
    uint32_t L = install::build_resident_image(E);
    res::ResidentState s = state();
    EXPECT_EQ(s.keyboard_part_present, 0);
    EXPECT_EQ(w(gl(G, s.layout_list)), 0);
    EXPECT_EQ(s.current_slot, s.layout_list + 2) << "where the first slot would be";
    EXPECT_EQ(s.font_list, s.layout_list + 2) << "the fonts still follow";
    EXPECT_EQ(w(gl(G, s.font_list)), 1);
    EXPECT_EQ(L, s.font_list + 2 + 5 + 256u * 8 + 16);
}

TEST_F(Builder, NoMarkedFont) {
    lay({{0x81, layout(data::layout_english.body)}, {0x02, font(16, 1)}});
    uint32_t L = install::build_resident_image(E);
    res::ResidentState s = state();
    EXPECT_EQ(w(gl(G, s.font_list)), 0);
    EXPECT_EQ(L, s.font_list + 2u + 16) << "the image ends behind the font count";
}

TEST_F(Builder, CurrentIndexOnUnmarkedLayoutTakesTheFirstSlot) {
    for (uint8_t current : {0, 3, 7}) {  // unmarked, the New entry, past everything
        SetUp();
        data::settings_block.current_layout = current;
        lay({{0x01, layout(data::layout_english.body)},
             {0x81, layout(data::layout_russian.body)},
             {0x81, layout(data::layout_alternate.body)}});
        install::build_resident_image(E);
        res::ResidentState s = state();
        EXPECT_EQ(s.current_slot, s.layout_list + 2) << "current index " << int(current);
    }
    SetUp();
    data::settings_block.current_layout = 2;
    lay({{0x01, layout(data::layout_english.body)},
         {0x81, layout(data::layout_russian.body)},
         {0x81, layout(data::layout_alternate.body)}});
    install::build_resident_image(E);
    EXPECT_EQ(state().current_slot, state().layout_list + 2 + 4) << "index 2 is the second marked layout";
}

TEST_F(Builder, SharedAndBlankTables) {
    // Russian, a blank layout, an unmarked English, a Russian twin with other settings, an
    // English: the twin shares the first table, the blank has none, English gets its own.
    lay({{0x81, layout(data::layout_russian.body)},
         {0x81, layout(blank_body())},
         {0x01, layout(data::layout_english.body)},
         {0x81, layout(resettled(data::layout_russian.body, 0x38, 0x07))},
         {0x81, layout(data::layout_english.body)}});
    install::build_resident_image(E);
    res::ResidentState s = state();
    uint16_t slot0 = uint16_t(s.layout_list + 2);
    ASSERT_EQ(w(gl(G, s.layout_list)), 4);
    uint32_t rus = slot_record(slot0), blank = slot_record(slot0 + 4), twin = slot_record(slot0 + 8),
             eng = slot_record(slot0 + 12);
    const uint32_t russian_table = 94 + 14 + 1;
    EXPECT_EQ(lin(table_of(rus)), rus + 21);
    EXPECT_EQ(blank, rus + 21 + russian_table);
    EXPECT_EQ(table_of(blank), 0u) << "blank layout: 0:0";
    EXPECT_EQ(twin, blank + 21) << "no table behind the blank record";
    EXPECT_EQ(table_of(twin), table_of(rus)) << "same 94 characters share the table";
    EXPECT_EQ(mem(twin + 0), 0x38) << "the twin keeps its own settings";
    EXPECT_EQ(mem(twin + 11), 0x07);
    EXPECT_EQ(eng, twin + 21) << "no table behind the twin";
    EXPECT_EQ(lin(table_of(eng)), eng + 21) << "the unmarked English placed nothing to share";
    EXPECT_EQ(s.font_list, eng + 21 + 95 - gl(G, 0));
}

TEST_F(Builder, ScratchAndRealRunDifferOnlyInFarPointerSegments) {
    load_shipped();
    constexpr uint16_t E2 = 0x9400;
    uint32_t L1 = install::build_resident_image(E);
    uint32_t L2 = install::build_resident_image(E2);
    ASSERT_EQ(L1, L2);
    res::ResidentState s = state();
    // Far pointers: the layout slots, the table pointers, the font entries.
    std::vector<uint16_t> far_at;
    uint16_t n = w(gl(G, s.layout_list));
    for (uint16_t i = 0; i < n; ++i) {
        uint16_t slot = uint16_t(s.layout_list + 2 + 4 * i);
        far_at.push_back(slot);
        uint32_t rec = slot_record(slot);
        if (table_of(rec)) far_at.push_back(uint16_t(rec + 17 - gl(G, 0)));
    }
    uint16_t m = w(gl(G, s.font_list));
    for (uint16_t i = 0; i < m; ++i) far_at.push_back(uint16_t(s.font_list + 2 + 5 * i));
    std::vector<bool> is_segment(L1, false);
    for (uint16_t p : far_at) is_segment[p + 16 + 2] = is_segment[p + 16 + 3] = true;
    for (uint32_t i = 8; i < L1; ++i) {
        if (is_segment[i]) continue;
        ASSERT_EQ(mem(E * 16 + i), mem(E2 * 16 + i)) << "offset " << i << " from the MCB";
    }
    for (uint16_t p : far_at) EXPECT_EQ(w(gl(E2 + 1, uint16_t(p + 2))) - w(gl(G, uint16_t(p + 2))), E2 - E);
}

TEST_F(Builder, NothingWrittenPastTheEnd) {
    // The last layout is a duplicate and no font follows: its candidate table must not
    // spill behind the image.
    lay({{0x81, layout(data::layout_russian.body)}, {0x81, layout(resettled(data::layout_russian.body, 0x2A, 0))}});
    for (uint32_t i = 0; i < 0x2000; ++i) mem(E * 16 + i) = 0xEE;
    uint32_t L = install::build_resident_image(E);
    for (uint32_t i = L; i < 0x2000; ++i) ASSERT_EQ(mem(E * 16 + i), 0xEE) << "byte " << i << " behind L = " << L;
    EXPECT_EQ(mem(E * 16 + L - 1), 0) << "the font count ends the image";
}

TEST_F(Builder, LibraryAndSettingsUnchanged) {
    // A layout without valid settings is decoded as reset settings, in a copy.
    lay({{0x81, layout(data::default_keyboard_body)}, {0x82, font(14, 3)}});
    std::vector<uint8_t> before = bytes(store.linear, 400);
    data::SettingsBlock settings = data::settings_block;
    install::build_resident_image(E);
    EXPECT_EQ(bytes(store.linear, 400), before);
    EXPECT_EQ(std::memcmp(&settings, &data::settings_block, sizeof settings), 0);
    uint32_t rec = slot_record(uint16_t(state().layout_list + 2));
    EXPECT_EQ(mem(rec), 0) << "reset settings: no hot key";
    EXPECT_EQ(mem(rec + 5), ' ') << "reset settings: blank text";
}

TEST_F(Builder, FullModuleWhenNoFontRussianIsSet) {
    load_shipped();
    install::build_resident_image(E);
    res::ResidentState short_state = state();
    std::vector<uint8_t> short_image = bytes(gl(G, 0), 0x3000);
    data::settings_block.hotkey(data::GlobalHotKey::NoFontRussian) = {{0x1D, 0x13, 0, 0}};
    uint32_t L = install::build_resident_image(E);
    res::ResidentState full = state();
    const uint16_t tail = install::module_image.tail_size;
    EXPECT_EQ(bytes(gl(G, uint16_t(module_size())), tail),
              std::vector<uint8_t>(install::module_image.tail, install::module_image.tail + tail));
    // Every near pointer behind the module moves by the tail's size.
    for (auto field : {&res::ResidentState::font_list, &res::ResidentState::layout_list,
                       &res::ResidentState::current_slot, &res::ResidentState::global_hot_keys,
                       &res::ResidentState::sequence_base, &res::ResidentState::sequence_end,
                       &res::ResidentState::sequence_buffer, &res::ResidentState::hold_buffer})
        EXPECT_EQ(full.*field, short_state.*field + tail);
    // Records and font entries point to the same places, shifted by the tail.
    auto far_lin = [&](const std::vector<uint8_t>& img, uint16_t at) {
        return uint32_t(img[at] | img[at + 1] << 8) + uint32_t(img[at + 2] | img[at + 3] << 8) * 16;
    };
    uint16_t n = w(gl(G, full.layout_list));
    ASSERT_EQ(n, 3);
    for (uint16_t i = 0; i < n; ++i) {
        uint16_t slot = uint16_t(full.layout_list + 2 + 4 * i);
        uint32_t rec = slot_record(slot);
        uint32_t short_rec = far_lin(short_image, uint16_t(slot - tail));
        EXPECT_EQ(rec, short_rec + tail);
        const uint8_t* short_bytes = &short_image[short_rec - gl(G, 0)];
        EXPECT_EQ(bytes(rec, 15), std::vector<uint8_t>(short_bytes, short_bytes + 15));
        EXPECT_EQ(w(rec + 15), (short_bytes[15] | short_bytes[16] << 8) + tail) << "back link";
    }
    uint32_t glyphs = lin(d(gl(G, uint16_t(full.font_list + 2))));
    EXPECT_EQ(glyphs, far_lin(short_image, uint16_t(short_state.font_list + 2)) + tail);
    EXPECT_EQ(L - 16, glyphs - gl(G, 0) + 256 * 8 + 256 * 16);
}

}  // namespace
