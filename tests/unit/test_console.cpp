// The rich-text printer and the console messages on a simulated text screen.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "platform/host/fake_bios.h"
#include "startup/console.h"

namespace {

struct Console : ::testing::Test {
    sim::FakeBios bios;
    void SetUp() override { bios.install(); }
    void print(std::vector<uint8_t> text) {
        text.push_back(0);
        console::print_rich(text.data());
    }
};

// One expected run of cells: count x ch in attribute attr.
struct Cells {
    int count;
    uint8_t ch;
    uint8_t attr;
};
struct Text {
    std::string text;
    uint8_t attr;
};
using Cell = std::pair<uint8_t, uint8_t>;
using Row = std::vector<Cell>;

Row row(std::initializer_list<std::variant<Cells, Text>> parts) {
    Row r;
    for (auto& p : parts) {
        if (auto* run = std::get_if<Cells>(&p))
            for (int i = 0; i < run->count; ++i) r.push_back({run->ch, run->attr});
        else
            for (char c : std::get<Text>(p).text) r.push_back({uint8_t(c), std::get<Text>(p).attr});
    }
    return r;
}

void expect_row(const sim::FakeBios& bios, int screen_row, const Row& want) {
    ASSERT_EQ(want.size(), 80u) << "expected row " << screen_row << " is not 80 cells";
    for (int c = 0; c < 80; ++c) {
        EXPECT_EQ(bios.ch(screen_row, c), want[c].first) << "row " << screen_row << " col " << c;
        EXPECT_EQ(bios.attr(screen_row, c), want[c].second) << "row " << screen_row << " col " << c;
    }
}

constexpr uint8_t B = 0x7E, T = 0x70, H = 0x7F;

Row text_row(std::initializer_list<std::variant<Cells, Text>> interior) {
    Row r{{0xDD, B}};
    Row mid = row(interior);
    r.insert(r.end(), mid.begin(), mid.end());
    r.push_back({0xDE, B});
    return r;
}
Cells sp(int n) { return {n, ' ', T}; }
Text t(const char* s) { return {s, T}; }
Text hi(const char* s) { return {s, H}; }

void expect_banner(const sim::FakeBios& bios) {
    expect_row(bios, 0, row({Cells{80, ' ', 0x0E}}));
    expect_row(bios, 1, row({Cells{1, 0xDB, 0x0E}, Cells{78, 0xDF, 0x0E}, Cells{1, 0xDB, 0x0E}}));
    expect_row(bios, 2, row({Cells{1, 0xDD, 0x0E}, Cells{27, ' ', 0x0F}, Text{"Vesk 1.37: The Orlomir ", 0x0F},
                             Cells{28, ' ', 0x0E}, Cells{1, 0xDE, 0x0E}}));
    expect_row(bios, 3, row({Cells{1, 0xDB, 0x0E}, Cells{78, 0xDC, 0x0E}, Cells{1, 0xDB, 0x0E}}));
}

}  // namespace

TEST_F(Console, RepeatCountAppliesToOneByte) {
    print({0x01, 0x1E, 0x05, 'A', 'B'});
    EXPECT_EQ(bios.row_text(0).substr(0, 7), "AAAAAB ");
    for (int c = 0; c < 6; ++c) EXPECT_EQ(bios.attr(0, c), 0x1E);
    EXPECT_EQ(bios.cursor_col(), 6);
}

TEST_F(Console, CountBeforeControlBytesRepeatsThemByTeletypeOnly) {
    // 3 x 0x0D: carriage returns only. 2 x 0x00 and 2 x 0x01 neither end the text nor switch
    // the attribute: teletype writes them as characters, without an attribute write.
    print({0x01, 0x2F, 'x', 'y', 0x03, 0x0D, 0x02, 0x00, 0x02, 0x01, 'z'});
    EXPECT_EQ(bios.row_text(0).substr(0, 5), std::string("\0\0\1\1z", 5));
    EXPECT_EQ(bios.attr(0, 4), 0x2F);
    EXPECT_EQ(bios.cursor_row(), 0);
    EXPECT_EQ(bios.cursor_col(), 5);
    int attribute_writes = 0;
    for (auto& call : bios.calls)
        if (call.ax >> 8 == 0x09) {
            EXPECT_GE(call.ax & 0xFF, 0x20) << "attribute write of a control byte";
            ++attribute_writes;
        }
    EXPECT_EQ(attribute_writes, 3);  // x, y, z
}

TEST_F(Console, CarriageReturnHasNoLineFeedAndAttributeCarriesOver) {
    print({0x01, 0x4E, 'a', 'b', 'e', 0x0D, 'c'});
    print({'d'});
    EXPECT_EQ(bios.row_text(0).substr(0, 4), "cde ");
    EXPECT_EQ(bios.attr(0, 1), 0x4E);
    EXPECT_EQ(bios.cursor_row(), 0);
}

TEST_F(Console, UsageScreen) {
    console::print_rich(console::banner());
    console::print_rich(console::message(console::Message::usage));
    expect_banner(bios);
    expect_row(bios, 4, row({Cells{1, 0xDB, B}, Cells{78, ' ', B}, Cells{1, 0xDB, B}}));
    const Row rows[] = {
        text_row({sp(20), t("Usage: Vesk ["), hi("options"), t("] ["), hi("fontname.ext.."), t("]"), sp(20)}),
        text_row({sp(9), t("if font name(s) is specified will load font(s) if possible."), sp(10)}),
        text_row({sp(78)}),
        text_row({sp(2), hi("Options"), t(" are:"), sp(64)}),
        text_row({sp(78)}),
        text_row({sp(2), hi("/i"), t(" - install driver"), sp(34), hi("/u"), t(" - uninstall driver"), sp(2)}),
        text_row({sp(2), hi("/e"), t(" - start environment"), sp(54)}),
        text_row({sp(78)}),
        text_row({sp(2), hi("/d"), t(" - Driver menu"), sp(14), hi("/f"), t(" - Fonts menu"), sp(8), hi("/k"),
                  t(" - Keyboards menu"), sp(4)}),
        text_row({sp(2), hi("/t"), t(" - DOS Tables menu"), sp(10), hi("/s"), t(" - Setup menu"), sp(8), hi("/h"),
                  t(" - Help menu"), sp(9)}),
        text_row({sp(78)}),
        text_row({sp(2), hi("/m"), t("#### - Select segment for TSR module"), sp(38)}),
        text_row({sp(78)}),
    };
    for (int i = 0; i < 13; ++i) expect_row(bios, 5 + i, rows[i]);
    expect_row(bios, 18, row({Cells{1, 0xDB, B}, Cells{78, 0xDC, B}, Cells{1, 0xDB, B}}));
    EXPECT_EQ(bios.ch(19, 0), ' ');
    EXPECT_EQ(bios.attr(19, 0), 0x07);
    EXPECT_EQ(bios.cursor_row(), 19);
    EXPECT_EQ(bios.cursor_col(), 1);
}

TEST_F(Console, MessageBoxes) {
    struct Box {
        console::Message m;
        int before;
        const char* text;
        int after;
    };
    const Box boxes[] = {
        {console::Message::uninstalled, 26, "Successfully uninstalled.", 27},
        {console::Message::cannot_uninstall, 21, "Cannot uninstall - not resident now.", 21},
        {console::Message::already_installed, 30, "Already installed.", 30},
        {console::Message::no_ega, 8, "No EGA-compatible video card found. Vesk cannot work properly.", 8},
    };
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.text);
        bios.install();
        console::print_rich(console::banner());
        console::print_rich(console::message(b.m));
        expect_banner(bios);
        expect_row(bios, 4, row({Cells{1, 0xDB, B}, Cells{78, 0xDF, B}, Cells{1, 0xDB, B}}));
        expect_row(bios, 5, text_row({sp(b.before), t(b.text), sp(b.after)}));
        expect_row(bios, 6, row({Cells{1, 0xDB, B}, Cells{78, 0xDC, B}, Cells{1, 0xDB, B}}));
        EXPECT_EQ(bios.attr(7, 0), 0x07);
        EXPECT_EQ(bios.cursor_row(), 7);
        EXPECT_EQ(bios.cursor_col(), 1);
    }
}

TEST_F(Console, InstalledMessageShowsTheSegment) {
    console::print_rich(console::banner());
    console::print_installed(0x9F3C);
    expect_row(bios, 5, text_row({sp(16), t("Now stays resident at segment 9F3C in 1st Mb."), sp(17)}));
    bios.install();
    console::print_installed(0x00A0);
    EXPECT_NE(bios.row_text(1).find("segment 00A0 in"), std::string::npos);
}

TEST_F(Console, DamagedLibraryMessagesAreBoxesOfFullRows) {
    for (auto m : {console::Message::library_cut_short, console::Message::library_runs_past_end,
                   console::Message::library_too_many}) {
        bios.install();
        console::print_rich(console::message(m));
        EXPECT_EQ(bios.ch(0, 0), 0xDB);
        EXPECT_EQ(bios.ch(0, 79), 0xDB);
        EXPECT_EQ(bios.ch(1, 0), 0xDD);
        EXPECT_EQ(bios.ch(1, 79), 0xDE);
        EXPECT_NE(bios.row_text(1).find("damaged"), std::string::npos);
        EXPECT_EQ(bios.ch(2, 79), 0xDB);
        EXPECT_EQ(bios.cursor_row(), 3);
    }
}
