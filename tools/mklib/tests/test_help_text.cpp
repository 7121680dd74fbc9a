// Help source compilation: record bytes, selectors, rows and pages, limits, panel ids.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mklib/help_text.h"

namespace {

const mklib::PanelIds PANELS = {{"MENU_BAR", 0x0001}, {"FONT_EDITOR", 0x1234}};

std::vector<uint8_t> compile(const std::string& source) {
    mklib::HelpTextResult r = mklib::compile_help_text(source, PANELS, "h.txt");
    EXPECT_TRUE(r.ok) << r.error;
    return r.records;
}

std::vector<uint8_t> bytes(std::initializer_list<int> list) {
    return std::vector<uint8_t>(list.begin(), list.end());
}

TEST(HelpText, CompilesRecordsToTheirBytes) {
    struct Case {
        const char* what;
        std::string source;
        std::vector<uint8_t> records;
    } cases[] = {
        {"one row", "== MENU_BAR 0\nAb\n",
         bytes({9, 0, 0x01, 0x00, 0x00, 'A', 'b', 0x0D, 0x00, 0, 0})},
        {"any item", "== FONT_EDITOR any\nx\n", bytes({8, 0, 0x34, 0x12, 0x80, 'x', 0x0D, 0x00, 0, 0})},
        {"open, item 5", "== MENU_BAR 5 open\nx\n", bytes({8, 0, 1, 0, 0x45, 'x', 0x0D, 0x00, 0, 0})},
        {"open, any", "== MENU_BAR any open\nx\n", bytes({8, 0, 1, 0, 0xC0, 'x', 0x0D, 0x00, 0, 0})},
        {"rows, empty row, highlight", "== MENU_BAR 1\n~a~\n\nb\n",
         bytes({13, 0, 1, 0, 1, '~', 'a', '~', 0x0D, 0x0D, 'b', 0x0D, 0x00, 0, 0})},
        {"two pages, indented hint", "== MENU_BAR 2\nx\n{indent 64}[y]\n{page}\nz\n",
         bytes({16, 0, 1, 0, 2, 'x', 0x01, 64, '[', 'y', ']', 0x0D, 0x00, 'z', 0x0D, 0x00, 0, 0})},
        {"empty text", "== MENU_BAR 3\n\n== MENU_BAR 4\nq\n",
         bytes({6, 0, 1, 0, 3, 0x00, 8, 0, 1, 0, 4, 'q', 0x0D, 0x00, 0, 0})},
        {"alias", "== MENU_BAR any alias\n== FONT_EDITOR any\nt\n",
         bytes({6, 0, 1, 0, 0x80, 0xFF, 8, 0, 0x34, 0x12, 0x80, 't', 0x0D, 0x00, 0, 0})},
        {"code page 866 and escapes", "== MENU_BAR 0\nЁж{x11}{{}\n",
         bytes({12, 0, 1, 0, 0, 0xF0, 0xA6, 0x11, '{', '}', 0x0D, 0x00, 0, 0})},
        {"comments and trailing blanks", "# head\n== MENU_BAR 0\n# inside\nx  \n\n\n",
         bytes({8, 0, 1, 0, 0, 'x', 0x0D, 0x00, 0, 0})},
        {"no records", "# nothing\n\n", bytes({0, 0})},
    };
    for (const Case& c : cases) EXPECT_EQ(compile(c.source), c.records) << c.what;
}

std::string row(size_t n, char ch = 'x') { return std::string(n, ch) + "\n"; }
std::string rows(size_t count) {
    std::string s;
    for (size_t i = 0; i < count; ++i) s += row(3);
    return s;
}

// Each case once at the limit (compiles) and once past it (refused, naming the line).
TEST(HelpText, KeepsPagesInsideTheHelpWindow) {
    struct Case {
        const char* what;
        std::string fits, too_big;
        const char* line;
    } cases[] = {
        {"first row 73 columns", row(73), row(74), "h.txt:2:"},
        {"second row 73 columns", row(1) + row(73), row(1) + row(74), "h.txt:3:"},
        {"third row 75 columns", rows(2) + row(75), rows(2) + row(76), "h.txt:4:"},
        {"highlight takes no column", "~" + row(73) + "~\n", "~" + row(74), "h.txt:2:"},
        {"indent counts", rows(2) + "{indent 64}" + row(11), rows(2) + "{indent 64}" + row(12), "h.txt:4:"},
        {"13 rows a page", rows(13), rows(14), "h.txt:15:"},
        {"limits per page", rows(13) + "{page}\n" + rows(13), rows(13) + "{page}\n" + rows(14), "h.txt:29:"},
    };
    for (const Case& c : cases) {
        mklib::HelpTextResult ok = mklib::compile_help_text("== MENU_BAR 0\n" + c.fits, PANELS, "h.txt");
        EXPECT_TRUE(ok.ok) << c.what << ": " << ok.error;
        mklib::HelpTextResult bad = mklib::compile_help_text("== MENU_BAR 0\n" + c.too_big, PANELS, "h.txt");
        EXPECT_FALSE(bad.ok) << c.what;
        EXPECT_NE(bad.error.find(c.line), std::string::npos) << c.what << ": " << bad.error;
    }
}

TEST(HelpText, RefusesMistakesWithTheLine) {
    struct Case {
        std::string source;
        const char* in_error;
    } cases[] = {
        {"== NO_SUCH_PANEL 0\n", "h.txt:1: unknown panel"},
        {"== MENU_BAR 64\n", "h.txt:1: item"},
        {"== MENU_BAR\n", "h.txt:1:"},
        {"== MENU_BAR 0 closed\n", "h.txt:1: unknown flag"},
        {"text\n== MENU_BAR 0\n", "h.txt:1: text before"},
        {"== MENU_BAR 0\n{indent 5}x\n", "h.txt:2: {indent N} on a page's first row"},
        {"== MENU_BAR 0\nx\n{indent 75}y\n", "h.txt:3:"},
        {"== MENU_BAR 0\nx{indent 3}\n", "h.txt:2: {indent N} must begin"},
        {"== MENU_BAR 0\n{x0D}\n", "h.txt:2:"},
        {"== MENU_BAR 0\n{x00}\n", "h.txt:2:"},
        {"== MENU_BAR 0\n{x01}\n", "h.txt:2:"},
        {"== MENU_BAR 0\n{bold}\n", "h.txt:2: unknown escape {bold}"},
        {"== MENU_BAR 0\nx\n{x1}\n", "h.txt:3: unknown escape"},
        {"== MENU_BAR 0\na \u2014 b\n", "h.txt:2: character U+2014"},
        {"== MENU_BAR 0 alias\ntext\n== MENU_BAR 1\n", "h.txt:1: an alias record has no text"},
        {"== MENU_BAR 0\nx\n== MENU_BAR 1 alias\n", "h.txt:3: an alias needs a record after it"},
        {"== MENU_BAR 0\nx\n{page}\n", "h.txt:1: a text of several pages has an empty page"},
    };
    for (const Case& c : cases) {
        mklib::HelpTextResult r = mklib::compile_help_text(c.source, PANELS, "h.txt");
        EXPECT_FALSE(r.ok) << c.source;
        EXPECT_NE(r.error.find(c.in_error), std::string::npos) << c.source << " -> " << r.error;
    }
}

TEST(PanelIds, ReadsNamesAndNumbers) {
    mklib::PanelIdsResult r = mklib::parse_panel_ids("# ids\nMENU_BAR = 1\n\nHELP_MENU = 0x0107\n", "p.txt");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.ids.size(), 2u);
    EXPECT_EQ(r.ids.at("MENU_BAR"), 1);
    EXPECT_EQ(r.ids.at("HELP_MENU"), 0x0107);

    // The form of the C++ header: declarations and comments around "NAME = number," lines.
    r = mklib::parse_panel_ids("// ids\n#pragma once\nnamespace data {\nenum PanelId : uint16_t {\n"
                               "    MENU_BAR = 1,\n    FONT_EDITOR = 14,\n};\n}\n", "p.h");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.ids.size(), 2u);
    EXPECT_EQ(r.ids.at("FONT_EDITOR"), 14);
}

TEST(PanelIds, RefusesDuplicatesAndNumbersOutOfRange) {
    struct Case {
        const char* text;
        const char* in_error;
    } cases[] = {
        {"A = 1\nA = 2\n", "p.txt:2:"},
        {"A = 1\nB = 1\n", "p.txt:2:"},
        {"A = 0\n", "p.txt:1:"},
        {"A = 0x10000\n", "p.txt:1:"},
        {"A = 1 2,\n", "p.txt:1:"},
        {"A = 1x\n", "p.txt:1:"},
    };
    for (const Case& c : cases) {
        mklib::PanelIdsResult r = mklib::parse_panel_ids(c.text, "p.txt");
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_NE(r.error.find(c.in_error), std::string::npos) << r.error;
    }
}

}  // namespace
