// The library written by mklib, read back with a walker of its own.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "data/shipped_layouts.h"
#include "mklib/help_font.h"
#include "mklib/help_text.h"

namespace {

std::vector<uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

uint16_t word(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

struct Object {
    uint8_t kind;
    std::string name;
    std::vector<uint8_t> payload;
};

class ShippedLibrary : public testing::Test {
protected:
    static void SetUpTestSuite() {
        file = read_bytes(VESK_LIBRARY_BIN);
        size_t pos = 0;
        while (pos + 2 <= file.size()) {
            uint16_t length = word(&file[pos]);
            if (length == 0) break;
            ASSERT_LE(pos + 3 + length, file.size()) << "record at " << pos << " runs past the end";
            Object o;
            o.kind = file[pos + 2];
            o.payload.assign(file.begin() + pos + 3, file.begin() + pos + 3 + length);
            o.name.assign(o.payload.begin(), o.payload.begin() + std::min<size_t>(16, length));
            objects.push_back(std::move(o));
            pos += 3 + length;
        }
        terminator = pos;
    }
    static const Object& named(const std::string& name) {
        for (const Object& o : objects)
            if (o.name == name) return o;
        static Object none;
        ADD_FAILURE() << "no object " << name;
        return none;
    }
    static inline std::vector<uint8_t> file;
    static inline std::vector<Object> objects;
    static inline size_t terminator = 0;
};

// The PSF1 fonts of console-cyrillic: 4-byte header, then the glyphs in code order.
std::vector<uint8_t> psf1_first_256(const char* file_name, unsigned height) {
    std::vector<uint8_t> f = read_bytes(std::string(VESK_CYRILLIC_FONT_DIR) + "/" + file_name);
    EXPECT_GE(f.size(), 4 + 256u * height);
    EXPECT_EQ(f[0], 0x36);
    EXPECT_EQ(f[3], height);
    return std::vector<uint8_t>(f.begin() + 4, f.begin() + 4 + 256 * height);
}

TEST_F(ShippedLibrary, HoldsTheNineObjectsInOrderAndEndsWithTheTerminator) {
    struct Expected {
        const char* name;
        uint8_t kind;
        size_t payload;  // 0: help text, length of its own
    } expected[] = {
        {"8x8 Help Font   ", 0x04, 0x0812}, {"Vesk:English    ", 0x81, 0x007A},
        {"Vesk:Russian    ", 0x81, 0x007A}, {"Vesk:Alternate  ", 0x81, 0x007A},
        {"Vesk:Ukrainian  ", 0x01, 0x007A}, {"Vesk:8x08       ", 0x82, 0x0812},
        {"Vesk:8x14       ", 0x02, 0x0E12}, {"Vesk:8x16       ", 0x82, 0x1012},
        {"Vesk HelpText!!!", 0x10, 0},
    };
    ASSERT_EQ(objects.size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(objects[i].name, expected[i].name) << "object " << i;
        EXPECT_EQ(objects[i].kind, expected[i].kind) << expected[i].name;
        if (expected[i].payload) {
            EXPECT_EQ(objects[i].payload.size(), expected[i].payload) << expected[i].name;
        }
    }
    EXPECT_EQ(terminator, file.size() - 2) << "the terminator must be the file's last two bytes";
    EXPECT_EQ(file[file.size() - 2], 0);
    EXPECT_EQ(file[file.size() - 1], 0);
}

TEST_F(ShippedLibrary, FontsAreTheFirst256GlyphsOfTheCodePage866Fonts) {
    struct Case {
        const char* name;
        const char* psf;
        unsigned height;
    } cases[] = {{"Vesk:8x08       ", "866_8x8.psf", 8},
                 {"Vesk:8x14       ", "866_8x14.psf", 14},
                 {"Vesk:8x16       ", "866_8x16.psf", 16}};
    for (const Case& c : cases) {
        const Object& font = named(c.name);
        ASSERT_EQ(font.payload.size(), 18 + 256u * c.height) << c.name;
        EXPECT_EQ(word(&font.payload[16]), c.height) << c.name;
        std::vector<uint8_t> glyphs(font.payload.begin() + 18, font.payload.end());
        EXPECT_TRUE(glyphs == psf1_first_256(c.psf, c.height)) << c.name;
    }
}

TEST_F(ShippedLibrary, HelpFontDiffersFromThe8x8FontInItsOwn27Glyphs) {
    const Object& help = named("8x8 Help Font   ");
    const Object& font = named("Vesk:8x08       ");
    ASSERT_EQ(help.payload.size(), font.payload.size());
    EXPECT_EQ(word(&help.payload[16]), 8);
    std::set<int> differing;
    for (int code = 0; code < 256; ++code) {
        if (std::memcmp(&help.payload[18 + code * 8], &font.payload[18 + code * 8], 8) != 0) differing.insert(code);
    }
    EXPECT_EQ(differing.size(), 27u);
    for (int code : {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x0B, 0x0D, 0x0E, 0x0F, 0x11, 0x12,
                     0x15, 0x16, 0x17, 0x1C, 0x1D}) {
        EXPECT_TRUE(differing.count(code)) << "code " << code;
        differing.erase(code);
    }
    for (int code : differing) {
        EXPECT_TRUE((code >= 0x80 && code <= 0xAF) || (code >= 0xE0 && code <= 0xF7)) << "code " << code << " is not a letter";
    }
}

TEST_F(ShippedLibrary, LayoutObjectsCarryTheBuiltInBodies) {
    for (const data::NamedLayout* layout : data::shipped_layouts) {
        std::string name(layout->name.bytes, layout->name.bytes + 16);
        const Object& o = named(name);
        ASSERT_EQ(o.payload.size(), 122u);
        EXPECT_EQ(std::memcmp(o.payload.data() + 16, layout->body.bytes, 106), 0) << name;
    }
}

// Draws a help text page by page the way the help window does, counting rows and columns.
struct PageShape {
    int rows = 0;
    bool fits = true;
};
std::vector<PageShape> pages_of(const uint8_t* text, size_t size) {
    std::vector<PageShape> pages(1);
    int row = 0, col = 0;
    auto end_row = [&](int indent) {
        ++row;
        col = indent;
    };
    for (size_t i = 0; i < size; ++i) {
        uint8_t b = text[i];
        PageShape& page = pages.back();
        if (b == 0x00) {
            page.rows = row + (col > 0);
            if (i + 1 < size) pages.emplace_back();
            row = col = 0;
        } else if (b == 0x0D) {
            end_row(0);
        } else if (b == 0x01) {
            end_row(text[++i]);
        } else if (b != '~') {
            ++col;
            int limit = row < 2 ? 73 : 75;
            if (col > limit || row >= 13) page.fits = false;
        }
    }
    return pages;
}

TEST_F(ShippedLibrary, HelpTextIsWellFormedAndFitsTheHelpWindow) {
    std::ifstream ids_file(VESK_DATA_DIR "/../src/data/panel_ids.h");
    std::string ids_text((std::istreambuf_iterator<char>(ids_file)), std::istreambuf_iterator<char>());
    mklib::PanelIdsResult ids = mklib::parse_panel_ids(ids_text, "panel_ids.h");
    ASSERT_TRUE(ids.ok) << ids.error;
    std::set<uint16_t> known;
    for (const auto& [name, id] : ids.ids) known.insert(id);

    const Object& help = named("Vesk HelpText!!!");
    EXPECT_EQ(&help, &objects.back()) << "the help text is the last object";
    const std::vector<uint8_t>& p = help.payload;
    size_t pos = 16;
    struct Rec {
        uint16_t panel;
        uint8_t selector;
        size_t text, size;
    };
    std::vector<Rec> recs;
    while (true) {
        ASSERT_LE(pos + 2, p.size());
        uint16_t length = word(&p[pos]);
        if (length == 0) break;
        ASSERT_GE(length, 5) << "record at " << pos;
        ASSERT_LE(pos + length, p.size());
        recs.push_back({word(&p[pos + 2]), p[pos + 4], pos + 5, size_t(length - 5)});
        pos += length;
    }
    EXPECT_EQ(pos + 2, p.size()) << "the zero length word ends the object";
    ASSERT_FALSE(recs.empty());

    for (size_t i = 0; i < recs.size(); ++i) {
        const Rec& r = recs[i];
        EXPECT_TRUE(known.count(r.panel)) << "record " << i << " names panel " << r.panel;
        if (r.size > 0 && p[r.text] == 0xFF) {
            EXPECT_LT(i + 1, recs.size()) << "alias " << i << " needs a record after it";
            continue;
        }
        ASSERT_GT(r.size, 0u) << "record " << i;
        EXPECT_EQ(p[r.text + r.size - 1], 0x00) << "record " << i << " must end with a page end";
        for (const PageShape& page : pages_of(&p[r.text], r.size)) {
            EXPECT_TRUE(page.fits) << "record " << i;
            EXPECT_LE(page.rows, 13) << "record " << i;
        }
    }

    // Records the first help set promises: the menu bar's items, paging, and an alias.
    auto find = [&](const char* panel, uint8_t selector) -> const Rec* {
        for (const Rec& r : recs)
            if (r.panel == ids.ids.at(panel) && r.selector == selector) return &r;
        return nullptr;
    };
    for (uint8_t item = 0; item <= 6; ++item) EXPECT_TRUE(find("MENU_BAR", item)) << "menu bar item " << int(item);
    const Rec* help_switch = find("HELP_MENU", 3);
    ASSERT_TRUE(help_switch);
    EXPECT_EQ(pages_of(&p[help_switch->text], help_switch->size).size(), 2u);
    // The records come in the documented topic order, panel by panel.
    std::vector<uint16_t> panels;
    for (const Rec& r : recs)
        if (panels.empty() || panels.back() != r.panel) panels.push_back(r.panel);
    const char* const order[] = {"MENU_BAR",          "HELP_MENU",        "EXIT_QUESTION",     "DRIVER_MENU",
                                 "SETUP_MENU",        "FONT_EDITOR",      "STATE_CONDITION_GRID",
                                 "DOS_TABLES_WINDOW", "DOS_TABLE_PANEL",  "DOS_TABLE_EDITOR",  "KEYBOARDS_MENU",
                                 "KEYBOARD_SELECTOR", "DELETE_QUESTION",  "FONTS_MENU",        "FONT_SELECTOR",
                                 "KEYBOARD_EDITOR",   "RENAME_LAYOUT",    "RENAME_FONT",       "SCALE_FONT",
                                 "STATE_WINDOW",      "HOTKEY_EDITOR",    "GLOBAL_HOTKEYS_LIST"};
    ASSERT_GE(panels.size(), std::size(order));
    for (size_t i = 0; i < std::size(order); ++i) EXPECT_EQ(panels[i], ids.ids.at(order[i])) << "panel " << i;
    // The Keyboards pull-down's record, once it exists, is an alias of the keyboard selector's.
    if (const Rec* keyboards = find("KEYBOARDS_MENU", 0x80)) {
        EXPECT_EQ(p[keyboards->text], 0xFF);
        EXPECT_EQ((keyboards + 1)->panel, ids.ids.at("KEYBOARD_SELECTOR"));
    }
}

}  // namespace
