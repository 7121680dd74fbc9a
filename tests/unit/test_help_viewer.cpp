// Help viewer on the simulated PC: which records match the top panel and the open panels,
// aliases, pages, the text area's limits and colours, and the cell-height switch.
#include <string>
#include <vector>

#include "data/settings_block.h"
#include "dostables/dos_tables_window.h"
#include "help/help_menu.h"
#include "help/help_viewer.h"
#include "library/store.h"
#include "platform/memory_map.h"
#include "shell/options.h"
#include "ui_fixture.h"

namespace {

using namespace ui;
using shell::menus::driver_menu;
using shell::menus::menu_bar;
using data::settings_block;
using namespace std::string_literals;

// Panel numbers the environment's panels carry (documented table).
constexpr uint16_t MENU_BAR = 1, DRIVER_MENU = 2;
constexpr uint8_t ANY = 0x80, OPEN = 0x40;
constexpr int TEXT_ROW = 29;

struct Rec {
    uint16_t panel;
    uint8_t selector;
    std::string text;
};

struct HelpViewer : UiFixture {
    data::SettingsBlock saved;
    void SetUp() override {
        UiFixture::SetUp();
        saved = settings_block;
        settings_block = data::default_settings();
        shell::prepare_option_menus({false, false, false});
        lib::set_store(FarPtr::at(memory_map::library_store()));
        lib::write_terminator(lib::store_start());
        menu_bar.current = 0;
        open_root_panel(&menu_bar);
        sim::pc().at(0x40, 0x85) = 16;  // VGA text: help available
        help::draw_help_window();
    }
    void TearDown() override { settings_block = saved; }

    // A help object of these records at the end of the library.
    void help_object(const std::vector<Rec>& recs) {
        std::string payload;
        for (const Rec& r : recs) {
            uint16_t n = uint16_t(5 + r.text.size());
            payload += char(n & 0xFF);
            payload += char(n >> 8);
            payload += char(r.panel & 0xFF);
            payload += char(r.panel >> 8);
            payload += char(r.selector);
            payload += r.text;
        }
        payload += std::string(2, '\0');
        FarPtr data = lib::library_append(lib::KIND_HELP_TEXT, uint16_t(lib::NAME_SIZE + payload.size())) + lib::DATA_OFFSET;
        for (size_t i = 0; i < payload.size(); ++i) (data + uint32_t(i)).write8(uint8_t(payload[i]));
        lib::write_terminator(data + uint32_t(payload.size()));
    }
    // Text row r of the help area: columns 6.. for rows 0 and 1, 4.. below.
    std::string area_row(int r) { return text(TEXT_ROW + r, r < 2 ? 6 : 4, r < 2 ? 73 : 75); }
    static std::string padded(const std::string& s, size_t n) { return s + std::string(n - s.size(), ' '); }
};

TEST_F(HelpViewer, RecordsMatchTheTopPanelAndItsItem) {
    struct Case {
        const char* what;
        std::vector<Rec> recs;
        bool open_driver;            // Alt-D first: the Driver pull-down is the top panel
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {"menu bar item 0", {{MENU_BAR, 1, "Exit\r"}, {MENU_BAR, 0, "Driver\r"}, {DRIVER_MENU, ANY, "Pull\r"}}, false, {"Driver", ""}},
        {"any item of the top panel", {{MENU_BAR, 0, "Bar\r"}, {DRIVER_MENU, ANY, "Any driver item\r"}}, true, {"Any driver item", ""}},
        {"the bar open below the top: both, in record order",
         {{DRIVER_MENU, ANY, "Driver item\r"}, {MENU_BAR, OPEN | 0, "Bar is open\r"}}, true, {"Driver item", "Bar is open", ""}},
        {"open below, but its item differs", {{MENU_BAR, OPEN | 3, "Not this\r"}, {DRIVER_MENU, 0, "Install\r"}}, true, {"Install", ""}},
        {"without bit 6 the panel must be the top one", {{MENU_BAR, ANY, "Bar\r"}, {DRIVER_MENU, 0, "Install\r"}}, true, {"Install", ""}},
        {"alias shows the next record's text", {{DRIVER_MENU, ANY, "\xFF"}, {0x55, ANY, "Through the alias\r"}}, true, {"Through the alias", ""}},
        {"alias of an alias", {{DRIVER_MENU, ANY, "\xFF"}, {0x55, ANY, "\xFF"}, {0x56, ANY, "Twice\r"}}, true, {"Twice", ""}},
        {"nothing matches", {{DRIVER_MENU, ANY, "Driver\r"}}, false,
         {"Help for this item is not available yet!", "Really!", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        help_object(c.recs);
        if (c.open_driver) press(key::ALT_D);
        help::help_refresh();
        for (size_t r = 0; r < c.rows.size(); ++r)
            EXPECT_EQ(area_row(int(r)), padded(c.rows[r], r < 2 ? 73 : 75)) << "row " << r;
        for (int r = int(c.rows.size()); r < 13; ++r) EXPECT_EQ(area_row(r), std::string(r < 2 ? 73 : 75, ' '));
        TearDown();
    }
}

// The DOS Tables window's records apply while it is open anywhere: with its table editor on
// top the help shows the record of the table chosen, the window's record for any item and
// the editor's own, in record order; the operations' records only while they are on top.
TEST_F(HelpViewer, DosTablesWindowOperationsAndEditor) {
    constexpr uint16_t DOS_TABLES_WINDOW = 5, DOS_TABLE_PANEL = 22, DOS_TABLE_EDITOR = 23;
    for (ui::Panel* p : {&dostables::dos_tables_window, &dostables::operations, &dostables::table_editor}) {
        p->flags &= uint8_t(~panel_flag::OPEN);
        p->current = 0;
    }
    help_object({{DOS_TABLES_WINDOW, OPEN | 0, "Upcase\r"}, {DOS_TABLES_WINDOW, OPEN | 1, "Sort\r"},
                 {DOS_TABLES_WINDOW, OPEN | ANY, "Both tables\r"}, {DOS_TABLE_PANEL, 0, "Edit Object\r"},
                 {DOS_TABLE_PANEL, 1, "Import\r"}, {DOS_TABLE_EDITOR, ANY, "Editor keys\r"}});
    press(key::ALT_O);
    press(0x1F73);  // s: the Sort Table
    help::help_refresh();
    EXPECT_EQ(area_row(0), padded("Sort", 73));
    EXPECT_EQ(area_row(1), padded("Both tables", 73));
    EXPECT_EQ(area_row(2), padded("Edit Object", 75));
    EXPECT_EQ(area_row(3), std::string(75, ' '));
    press(0x1265);  // e: the editor on top
    help::help_refresh();
    EXPECT_EQ(area_row(0), padded("Sort", 73));
    EXPECT_EQ(area_row(1), padded("Both tables", 73));
    EXPECT_EQ(area_row(2), padded("Editor keys", 75));
    EXPECT_EQ(area_row(3), std::string(75, ' '));
    press(key::ESC);
    press(key::ESC);
}

TEST_F(HelpViewer, TextAreaLimitsControlsAndColours) {
    std::string long_row(80, 'x');
    std::string text = long_row + "\r" + long_row + "\r" + long_row + "\ra~b~c\x01\x05indented\r";
    for (int i = 0; i < 10; ++i) text += "r" + std::to_string(i) + "\r";
    help_object({{MENU_BAR, ANY, text}});
    for (int c = 0; c < 80; ++c) sim::pc().at(0xB800, uint16_t((TEXT_ROW * 80 + c) * 2)) = '#';
    help::help_refresh();
    EXPECT_EQ(area_row(0), std::string(73, 'x'));  // the first two rows hold 73
    EXPECT_EQ(bios.ch(TEXT_ROW, 79), '#');         // nothing past them
    EXPECT_EQ(area_row(1), std::string(73, 'x'));
    EXPECT_EQ(area_row(2), std::string(75, 'x'));
    EXPECT_EQ(area_row(3).substr(0, 3), "abc");
    EXPECT_EQ(attr(TEXT_ROW + 3, 4), documented::colour_table[75]);
    EXPECT_EQ(attr(TEXT_ROW + 3, 5), documented::colour_table[76]);
    EXPECT_EQ(attr(TEXT_ROW + 3, 6), documented::colour_table[75]);
    EXPECT_EQ(area_row(4), padded("     indented", 75));
    EXPECT_EQ(area_row(12).substr(0, 3), "r7 ");   // 13 rows: r8 and r9 are cut
    EXPECT_EQ(text_at(TEXT_ROW + 13, 4, 2), "  ");
}

TEST_F(HelpViewer, PagesTurnWrapAndFollowTheContext) {
    help_object({{MENU_BAR, 0, "Bar page 0\r\0Bar page 1\r\0"s}, {DRIVER_MENU, ANY, "Only page\r\0"s}});
    settings_block.help_on = 1;
    help::help_next_page();
    EXPECT_EQ(area_row(0), padded("Bar page 1", 73));
    EXPECT_EQ(help::current_page(), 1);
    help::help_next_page();  // past the last page: the first again
    EXPECT_EQ(area_row(0), padded("Bar page 0", 73));
    EXPECT_EQ(help::current_page(), 0);
    help::help_next_page();
    press(key::ALT_D);       // a one-page text: its first page, the number back to 0
    help::help_refresh();
    EXPECT_EQ(area_row(0), padded("Only page", 73));
    EXPECT_EQ(help::current_page(), 0);
    help::help_prev_page();  // at page 0 nothing turns
    EXPECT_EQ(help::current_page(), 0);
    settings_block.help_on = 0;  // with help off the keys do nothing
    help::help_next_page();
    EXPECT_EQ(help::current_page(), 0);
}

TEST_F(HelpViewer, SwitchSetsEightLineCellsAndGivesTheNormalHeightBack) {
    help_object({{MENU_BAR, ANY, "Bar\r"}});
    struct Case {
        uint8_t normal;
        uint8_t rows;  // interior rows of the help window
    } cases[] = {{16, 18}, {14, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.normal));
        sim::pc().at(0x40, 0x85) = c.normal;
        settings_block.help_on = 1;
        sim::pc().port_in = [](uint16_t) -> uint8_t { return 0x40; };  // line-compare bit in register 9
        sim::pc().port_out.clear();
        help::draw_help_window();
        EXPECT_TRUE(help::available());
        EXPECT_EQ(sim::pc().at(0x40, 0x85), 8);
        auto crtc = [](uint8_t reg) {
            int v = -1;
            const auto& out = sim::pc().port_out;
            for (size_t i = 0; i + 1 < out.size(); ++i)
                if (out[i].first == 0x3D4 && out[i].second == reg && out[i + 1].first == 0x3D5) v = out[i + 1].second;
            return v;
        };
        EXPECT_EQ(crtc(0x09), 0x47);  // maximum scan line 7, the other bits kept
        EXPECT_EQ(crtc(0x0B), 7);
        EXPECT_EQ(crtc(0x0A), 6);
        EXPECT_EQ(bios.ch(27, 0), 0x0D);                   // the help frame's corner
        EXPECT_EQ(bios.ch(27 + c.rows + 1, 0), 0x17);      // its bottom left, below the interior
        EXPECT_EQ(text_at(28, 1, 4), "\x01\x02\x03\x04");  // the picture
        EXPECT_EQ(text_at(29, 1, 4), "\x05\x06\x07\x08");
        EXPECT_EQ(area_row(0), padded("Bar", 73));

        sim::pc().port_out.clear();
        help::help_key(nullptr, Event{key::F1, 0, 0, 0}, nullptr);  // F1: off
        EXPECT_EQ(settings_block.help_on, 0);
        EXPECT_EQ(sim::pc().at(0x40, 0x85), c.normal);
        EXPECT_EQ(crtc(0x09), 0x40 | (c.normal - 1));
        EXPECT_EQ(crtc(0x0B), c.normal - 1);
        EXPECT_EQ(crtc(0x0A), c.normal - 2);
        EXPECT_EQ(redraw_hook, do_nothing_panel);
    }
}

// The fonts are built from the ROM set (video service 1130h) only when the cell height
// changes: drawing the window with help off keeps the height its caller built them for.
TEST_F(HelpViewer, FontsAreBuiltOnlyForANewCellHeight) {
    auto rom_font_calls = [this] {
        int n = 0;
        for (const auto& c : bios.calls) n += c.ax == 0x1130;
        return n;
    };
    settings_block.help_on = 0;
    bios.calls.clear();
    help::draw_help_window();
    EXPECT_EQ(rom_font_calls(), 0) << "help off: 16 lines kept";
    help::help_key(nullptr, Event{key::F1, 0, 0, 0}, nullptr);  // on: 8 lines
    EXPECT_EQ(rom_font_calls(), 1);
    help::help_key(nullptr, Event{key::F1, 0, 0, 0}, nullptr);  // off: 16 lines again
    EXPECT_EQ(rom_font_calls(), 2);
}

TEST_F(HelpViewer, BelowFourteenLinesTheSwitchOnlyStoresTheState) {
    sim::pc().at(0x40, 0x85) = 8;  // 200-line display
    settings_block.help_on = 0;
    help::draw_help_window();
    EXPECT_FALSE(help::available());
    sim::pc().port_out.clear();
    help::help_key(nullptr, Event{key::F1, 0, 0, 0}, nullptr);
    EXPECT_EQ(settings_block.help_on, 1);
    EXPECT_TRUE(sim::pc().port_out.empty());
    EXPECT_EQ(redraw_hook, do_nothing_panel);
    settings_block.help_on = 0;
}

}  // namespace
