// Command-line grammar: options, /m digits, names, and the first-match choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "startup/command_line.h"

using cmdline::Choice;

namespace {

std::vector<std::string> names_of(const cmdline::CommandLine& line) {
    std::vector<std::string> out;
    const uint8_t* p = line.names;
    while (*p) {
        std::string n(reinterpret_cast<const char*>(p));
        out.push_back(n);
        p += n.size() + 1;
    }
    return out;
}

cmdline::CommandLine parse(const std::string& tail) {
    std::string t = tail + "\r";
    cmdline::CommandLine line;
    cmdline::parse(reinterpret_cast<const uint8_t*>(t.data()), uint8_t(t.size() - 1), line);
    return line;
}

struct Case {
    const char* tail;
    Choice choice;  // with Startup = Environment
    bool open_at_start;
    uint8_t start_menu;
    uint16_t tsr_segment;
    std::vector<std::string> names;
};

const Case CASES[] = {
    {"", Choice::environment, false, 0, 0, {}},
    {" /u /i", Choice::uninstall, false, 0, 0, {}},
    {" /i /e", Choice::install, false, 0, 0, {}},
    {" /e /u", Choice::uninstall, false, 0, 0, {}},
    {" /m", Choice::environment, false, 0, 0, {}},
    {" /mA", Choice::environment, false, 0, 0xA000, {}},
    {" /m9", Choice::environment, false, 0, 0x9000, {}},
    {" /m12", Choice::environment, false, 0, 0x1200, {}},
    {" /m12345", Choice::environment, false, 0, 0x1234, {"5"}},
    {" /mfF0", Choice::environment, false, 0, 0xFF00, {}},
    {" /m1x", Choice::environment, false, 0, 0x1000, {"X"}},
    {" /m1 /M2", Choice::environment, false, 0, 0x2000, {}},  // a later /m replaces
    {" /m:?", Choice::environment, false, 0, 0xAF00, {}},     // the mod-39 rule takes : and ?
    {" /mg", Choice::environment, false, 0, 0, {"G"}},
    {" font.fnt/f", Choice::environment, true, 1, 0, {"FONT.FNT"}},
    {" /D", Choice::environment, true, 0, 0, {}},
    {" /k", Choice::environment, true, 2, 0, {}},
    {" /T", Choice::environment, true, 3, 0, {}},
    {" /s", Choice::environment, true, 4, 0, {}},
    {" /h /d", Choice::environment, true, 0, 0, {}},
    {" a.fnt  B.Fnt", Choice::environment, false, 0, 0, {"A.FNT", "B.FNT"}},
    {" my\tfont", Choice::environment, false, 0, 0, {"MY\tFONT"}},
    {" \xa0z\x7f", Choice::environment, false, 0, 0, {"\xa0Z\x7f"}},
    {" /ifont", Choice::install, false, 0, 0, {"FONT"}},
    {" /x", Choice::usage, false, 0, 0, {}},
    {" /u /x", Choice::usage, false, 0, 0, {}},
    {" /", Choice::usage, false, 0, 0, {}},
    {" / e", Choice::usage, false, 0, 0, {}},
    {" //", Choice::usage, false, 0, 0, {}},
};

}  // namespace

TEST(CommandLine, GrammarTable) {
    for (const Case& c : CASES) {
        SCOPED_TRACE(std::string("tail: \"") + c.tail + "\"");
        auto line = parse(c.tail);
        EXPECT_EQ(cmdline::choose(line, 0), c.choice);
        if (c.choice == Choice::usage) continue;
        EXPECT_EQ(line.open_at_start, c.open_at_start);
        if (c.open_at_start) EXPECT_EQ(line.start_menu, c.start_menu);
        EXPECT_EQ(line.tsr_segment, c.tsr_segment);
        EXPECT_EQ(names_of(line), c.names);
    }
}

TEST(CommandLine, StartupSettingDecidesOnlyWithoutActionOrEnvironment) {
    EXPECT_EQ(cmdline::choose(parse(""), 1), Choice::install);
    EXPECT_EQ(cmdline::choose(parse(" font.fnt"), 1), Choice::install);
    EXPECT_EQ(cmdline::choose(parse(" /e"), 1), Choice::environment);
    EXPECT_EQ(cmdline::choose(parse(" /f"), 1), Choice::environment);
    EXPECT_EQ(cmdline::choose(parse(" /u"), 1), Choice::uninstall);
}

TEST(CommandLine, TailWithoutCarriageReturnStopsAtItsLength) {
    const uint8_t tail[] = {' ', 'a', 'b', '/', 'x'};
    cmdline::CommandLine line;
    cmdline::parse(tail, 3, line);
    EXPECT_EQ(names_of(line), std::vector<std::string>{"AB"});
    EXPECT_FALSE(line.bad_option);
}

TEST(CommandLine, LongestTailFitsTheNamesBuffer) {
    std::string tail;
    while (tail.size() < cmdline::TAIL_MAX) tail += tail.size() % 2 ? " " : "a";
    auto line = parse(tail);
    EXPECT_EQ(names_of(line).size(), 64u);
}
