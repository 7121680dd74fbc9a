// vesktool helptext: the help sources of the repository put into a program file.
#include "vesktool_fixture.h"

namespace {

using namespace vesktool_test;

const std::string HELP_DIR = std::string(VESK_SOURCE_DIR) + "/data/help/";

const Rec& help_record(const std::vector<Rec>& recs) {
    auto it = std::find_if(recs.begin(), recs.end(), [](const Rec& r) { return (r.kind & 0x7F) == lib::KIND_HELP_TEXT; });
    EXPECT_NE(it, recs.end());
    return *it;
}

TEST_F(Tool, HelptextPutsTheEnglishSetInAndTheRussianOneBack) {
    Result r = tool({"helptext", exe, HELP_DIR + "helptext_en.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Rec> before = records(shipped), after = records(read_bytes(exe));
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
        if ((after[i].kind & 0x7F) != lib::KIND_HELP_TEXT) EXPECT_EQ(after[i].payload, before[i].payload) << "object " << i;
    const Rec& help = help_record(after);
    EXPECT_EQ(help.name, "Vesk HelpText!!!");
    // The first record: the menu bar's Driver title (panel 1, item 0), in English.
    const Bytes& p = help.payload;
    EXPECT_EQ(word(p, 16 + 2), 1);
    EXPECT_EQ(p[16 + 4], 0);
    std::string first(p.begin() + 16 + 5, p.begin() + 16 + 5 + 19);
    EXPECT_EQ(first, "~Driver~ - installs");

    // The Russian source gives the shipped file back byte for byte.
    r = tool({"helptext", exe, HELP_DIR + "helptext.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_bytes(exe), shipped);
}

TEST_F(Tool, HelptextRefusesASourceTheHelpWindowCannotShow) {
    struct Case {
        std::string source, in_error;
    } cases[] = {
        {"== MENU_BAR 0\n" + std::string(74, 'x') + "\n", "bad.txt:2:"},  // the first rows hold 73
        {"== NO_SUCH_PANEL 0\nText\n", "unknown panel"},
        {"== MENU_BAR 0\n\xD0\n", "bad.txt:2:"},  // not UTF-8
    };
    for (const Case& c : cases) {
        std::string src = put("bad.txt", Bytes(c.source.begin(), c.source.end()));
        expect_refused(tool({"helptext", exe, src}), c.in_error, shipped);
    }
}

}  // namespace
