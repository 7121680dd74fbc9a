// The font and keyboard selectors on the simulated PC: the list window and its colours, keys
// and mouse on the list, the operations column and its disabled rules, New, Copy, Rename,
// Delete, marks for the driver, the duplicate-name check, the block mode, the ASCII Table,
// the keyboard picture and the current font in character-generator block 1.
#include <cstring>

#include "platform/host/fake_dos_files.h"
#include "selector_fixture.h"
#include "selectors/ascii_table.h"
#include "selectors/object_files.h"
#include "selectors/objects.h"

namespace {

using namespace ui;
using namespace selectors;
using data::settings_block;

constexpr uint16_t KEY_D = 0x2064, KEY_R = 0x1372, KEY_C = 0x2E63, KEY_Y = 0x1579, KEY_N = 0x316E;
constexpr uint16_t F3 = 0x3D00, F5 = 0x3F00, F6 = 0x4000, F8 = 0x4200;

// Colour indices as documented: the list's alternate title, frame and interior; item text,
// highlighted text and the selected item; the table's own entries.
constexpr uint8_t LIST_TITLE = 35, LIST_FRAME = 36, LIST_INTERIOR = 37;
constexpr uint8_t ITEM = 6, ITEM_HIGHLIGHT = 10, SELECTED = 8, SELECTED_HIGHLIGHT = 12;
constexpr uint8_t SELECTED_OTHER = 9, BUTTON = 14, BUTTON_DISABLED = 15;
// The selectors' own entries of the colour table (docs/architecture.md).
constexpr uint8_t TABLE_CHAR = 72, TABLE_MARKED = 73, TABLE_CURRENT = 104, KEY = 81, SHIFT_SHOWN = 107;

struct Selectors : SelectorFixture {
    void open_fonts() {
        keys_({key::ALT_F});
        ASSERT_TRUE(open(fonts));
    }
    void open_keyboards() {
        keys_({key::ALT_K});
        ASSERT_TRUE(open(keyboards));
    }
    std::vector<uint16_t> snapshot() const {
        std::vector<uint16_t> v;
        for (int r = 0; r < 25; ++r)
            for (int c = 0; c < 80; ++c) v.push_back(cell(r, c));
        return v;
    }
    bool disabled(const Selector& s, uint8_t item) const { return s.ops->items[item].flags & item_flag::DISABLED; }
};

TEST_F(Selectors, FontListShowsObjectsNewEntryAndBlanksInTheirColours) {
    lay({{0x81, "English", 0, 1}, {0x82, "Vesk:8x08", 8, 1}, {0x02, "Odd~&Name", 14, 2}, {0x82, "Vesk:8x16", 16, 3}});
    settings_block.current_font = 1;
    auto before = snapshot();
    open_fonts();
    // Window: column 0, row 2, 30 wide, 19 rows, double frame, the title centred.
    EXPECT_EQ(bios.ch(2, 0), 0xC9);
    EXPECT_EQ(bios.ch(2, 29), 0xBB);
    EXPECT_EQ(bios.ch(22, 0), 0xC8);
    EXPECT_EQ(attr(2, 0), colour(LIST_FRAME));
    EXPECT_EQ(text(2, 8, 13), " Select Font ");
    EXPECT_EQ(attr(2, 9), colour(LIST_TITLE));
    EXPECT_EQ(attr(10, 18), colour(LIST_INTERIOR));
    // The separator line and its foot on the bottom frame.
    for (int r = 3; r <= 21; ++r) EXPECT_EQ(bios.ch(r, 19), 0xB3) << r;
    EXPECT_EQ(bios.ch(22, 19), 0xCF);

    EXPECT_EQ(entry(0), " Vesk:8x08       ");
    EXPECT_EQ(entry(1), " Odd__Name       ");  // markup characters of a name shown as "_"
    EXPECT_EQ(entry(2), " Vesk:8x16       ");
    EXPECT_EQ(entry(3), " <<< New Font >>>");
    EXPECT_EQ(entry(4), std::string(17, ' '));
    EXPECT_EQ(entry(18), std::string(17, ' '));
    // Marked: normal colour; unmarked: highlight colour; the cursor entry selected.
    EXPECT_EQ(entry_attr(0, 3), colour(ITEM));
    EXPECT_EQ(entry_attr(1, 3), colour(SELECTED_HIGHLIGHT));
    EXPECT_EQ(entry_attr(2, 3), colour(ITEM));
    // New entry "~<<< New Font >>~>": highlight up to the last ">".
    EXPECT_EQ(entry_attr(3, 2), colour(ITEM_HIGHLIGHT));
    EXPECT_EQ(entry_attr(3, 17), colour(ITEM));

    keys_({key::ESC});
    EXPECT_FALSE(open(fonts));
    auto after = snapshot();
    // Below the menu bar (whose Fonts title stays selected) the screen is as it was.
    EXPECT_EQ(std::vector<uint16_t>(after.begin() + 80, after.end()),
              std::vector<uint16_t>(before.begin() + 80, before.end()));
}

TEST_F(Selectors, UpAndDownSkipBlanksAndWrapWithOneEighteenAndNineteenEntries) {
    struct Case {
        int layouts;
        uint8_t start;
        std::vector<uint16_t> keys;
        uint8_t expected;
    };
    const Case cases[] = {
        {0, 0, {key::DOWN}, 0},                      // only the New entry
        {0, 0, {key::UP, key::UP}, 0},
        {0, 0, {key::HOME, key::END, key::PGUP, key::PGDN}, 0},
        {17, 17, {key::DOWN}, 0},                    // from New over the blank row 19
        {17, 0, {key::UP}, 17},                      // to New, over the blank
        {17, 16, {key::DOWN, key::DOWN}, 0},
        {17, 3, {key::HOME, key::END, key::PGUP, key::PGDN}, 3},
        {18, 18, {key::DOWN}, 0},                    // 19 entries: no blank at all
        {18, 0, {key::UP}, 18},
        {18, 5, {key::HOME, key::END, key::PGUP, key::PGDN}, 5},  // no list moves
        {3, 1, {key::DOWN, key::DOWN, key::DOWN}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layouts << " layouts from " << int(c.start));
        SetUp();
        lay(layouts_named(c.layouts));
        settings_block.current_layout = c.start;
        open_keyboards();
        for (uint16_t key : c.keys) keys_({key});
        EXPECT_EQ(settings_block.current_layout, c.expected);
        EXPECT_EQ(keyboards.list->current, c.expected);
        EXPECT_FALSE(ops_open(keyboards)) << "the list keeps the focus";
        EXPECT_EQ(attr(3 + c.expected, 3) & 0xF0, colour(SELECTED) & 0xF0) << "the cursor entry drawn selected";
    }
}

TEST_F(Selectors, EnterFocusesTheOperationsColumnAndLeftRightMoveTheFocus) {
    lay(fonts_named(2));
    settings_block.current_font = 0;
    open_fonts();
    keys_({key::ENTER});
    ASSERT_TRUE(ops_open(fonts));
    // The column starts on Edit (the Font Editor is linked).
    EXPECT_FALSE(disabled(fonts, OP_EDIT));
    EXPECT_EQ(fonts.ops->current, OP_EDIT);
    // The focus colours: the list's cursor entry (unmarked, so highlighted) is no longer in
    // the active colour.
    EXPECT_EQ(entry_attr(0, 3), colour(SELECTED_HIGHLIGHT + 1));
    keys_({key::DOWN, key::DOWN});
    EXPECT_EQ(fonts.ops->current, OP_RENAME);
    keys_({key::DOWN});
    EXPECT_EQ(fonts.ops->current, OP_LOAD);
    keys_({key::DOWN, key::DOWN});  // Save, then Scale
    EXPECT_EQ(fonts.ops->current, OP_SCALE);
    keys_({key::LEFT});
    EXPECT_FALSE(ops_open(fonts));
    EXPECT_EQ(entry_attr(0, 3), colour(SELECTED_HIGHLIGHT));
    keys_({key::RIGHT});
    EXPECT_TRUE(ops_open(fonts));
    keys_({key::ESC});  // Esc in the column closes the whole selector
    EXPECT_FALSE(open(fonts));
    EXPECT_FALSE(ops_open(fonts));
    EXPECT_FALSE(selection_swap_in_force());
}

TEST_F(Selectors, OperationsNeedingAnObjectAreDisabledOnTheNewEntry) {
    lay(layouts_named(1));
    settings_block.current_layout = 0;
    open_keyboards();
    EXPECT_FALSE(disabled(keyboards, OP_DELETE));
    EXPECT_FALSE(disabled(keyboards, OP_RENAME));
    EXPECT_FALSE(disabled(keyboards, OP_LOAD));
    EXPECT_FALSE(disabled(keyboards, OP_SAVE));
    EXPECT_EQ(attr(6, 22), colour(BUTTON)) << "Delete drawn enabled";
    keys_({key::DOWN});  // the New entry
    for (uint8_t op : {OP_DELETE, OP_RENAME, OP_SAVE}) EXPECT_TRUE(disabled(keyboards, op)) << int(op);
    EXPECT_FALSE(disabled(keyboards, OP_LOAD));
    EXPECT_FALSE(disabled(keyboards, OP_COPY));
    EXPECT_EQ(attr(6, 22), colour(BUTTON_DISABLED)) << "Delete drawn disabled";
    keys_({KEY_D, F8, KEY_R, F6});  // nothing happens
    EXPECT_EQ(names(0x01), std::vector<std::string>{"Layout 0"});
    EXPECT_TRUE(open(keyboards));
    keys_({key::UP});
    EXPECT_FALSE(disabled(keyboards, OP_DELETE));
}

TEST_F(Selectors, InsertTogglesTheMarkAndMovesDownButNotOnTheNewEntry) {
    lay({{0x02, "A", 8, 1}, {0x82, "B", 8, 2}});
    settings_block.current_font = 0;
    open_fonts();
    keys_({key::INS});
    EXPECT_EQ(of_kind(0x02)[0].kind, 0x82);
    EXPECT_EQ(settings_block.current_font, 1);
    EXPECT_EQ(entry_attr(0, 3), colour(ITEM)) << "now marked: normal colour";
    keys_({key::INS});
    EXPECT_EQ(of_kind(0x02)[1].kind, 0x02);
    EXPECT_EQ(settings_block.current_font, 2);
    EXPECT_EQ(entry_attr(1, 3), colour(ITEM_HIGHLIGHT)) << "unmarked: highlight colour";
    keys_({key::INS});  // on the New entry
    EXPECT_EQ(settings_block.current_font, 2);
    EXPECT_EQ(records().size(), 2u);  // and no dialog: the script would have run out in it
}

TEST_F(Selectors, SecondClickOnAnEntryTogglesItsMarkAndOnTheNewEntryAsksForANewObject) {
    lay({{0x81, "Eng", 0, 1}, {0x01, "Rus", 0, 2}});
    settings_block.current_layout = 0;
    open_keyboards();
    click_at(5, 4);  // Rus: becomes current
    EXPECT_EQ(settings_block.current_layout, 1);
    EXPECT_EQ(of_kind(0x01)[1].kind, 0x01);
    click_at(5, 4);  // again: its mark toggles, the cursor stays
    EXPECT_EQ(of_kind(0x01)[1].kind, 0x81);
    EXPECT_EQ(settings_block.current_layout, 1);
    click_at(5, 3);
    click_at(5, 3);  // Eng unmarked
    EXPECT_EQ(of_kind(0x01)[0].kind, 0x01);
    // A click on a blank row leaves the cursor: the current entry's mark toggles.
    click_at(5, 12);
    EXPECT_EQ(of_kind(0x01)[0].kind, 0x81);
    // New entry: first click selects it, the second opens the New dialog.
    click(5, 5);
    click(5, 5);
    type("Ukr");
    key(key::ENTER);
    run();
    EXPECT_EQ(names(0x01), (std::vector<std::string>{"Eng", "Rus", "Ukr"}));
    EXPECT_EQ(settings_block.current_layout, 2);
}

TEST_F(Selectors, ClickOnAButtonWhileTheListIsFocusedPerformsIt) {
    lay(layouts_named(2));
    settings_block.current_layout = 1;
    open_keyboards();
    click(22, 6);  // " Delete "
    key(KEY_Y);
    run();
    EXPECT_EQ(names(0x01), std::vector<std::string>{"Layout 0"});
}

TEST_F(Selectors, NewFontIsTheDefaultFontUnderTheTypedName) {
    lay({{0x82, "Vesk:8x08", 8, 1}});
    settings_block.current_font = 1;  // New entry
    open_fonts();
    key(key::ENTER);
    type("Mine");
    key(key::ENTER);
    run();
    auto fs = of_kind(0x02);
    ASSERT_EQ(fs.size(), 2u);
    EXPECT_EQ(fs[1].kind, 0x02) << "a new object is not marked";
    EXPECT_EQ(fs[1].name, "Mine            ");
    EXPECT_EQ(fs[1].data.read16(), DEFAULT_HEIGHT);
    for (int c : {0, 0x41, 0xFF})
        for (int r : {0, 15}) EXPECT_EQ((fs[1].data + 2 + c * 16 + r).read8(), glyph_row(DEFAULT_FONT_SEED, c, r));
    EXPECT_EQ((fs[1].data + 2 + 256 * 16).read16(), 0) << "terminator right behind it";
    EXPECT_EQ(settings_block.current_font, 1);
    EXPECT_EQ(entry(1), " Mine            ");
    EXPECT_TRUE(open(fonts));
}

TEST_F(Selectors, NewDialogIsPrefilledAndEscCancels) {
    lay({{0x81, "Vesk:English", 0, 1}});
    settings_block.current_layout = 1;
    open_keyboards();
    std::string title, body, line;
    key(key::ENTER);
    check([&] {
        // Centred, 50 wide, 6 rows: columns 13 to 62, rows 8 to 15.
        title = text(8, 13, 50);
        body = text(10, 15, 36);
        line = text(11, 15, 46);
    });
    key(key::ESC);
    run();
    EXPECT_EQ(title, "\xC9\xCD[\xFE]" + std::string(10, '\xCD') + " Add New Keyboard " + std::string(16, '\xCD') + "\xBB");
    EXPECT_EQ(body, "Enter the name for the New Keyboard:");
    EXPECT_EQ(line, "Default Keyboard" + std::string(30, ' '));
    EXPECT_EQ(names(0x01), std::vector<std::string>{"Vesk:English"});
    EXPECT_TRUE(open(keyboards));
}

TEST_F(Selectors, CopyOfALayoutTakesItsBodyAndAnEighteenthIsRefused) {
    lay(layouts_named(3));
    settings_block.current_layout = 1;
    open_keyboards();
    key(F5);  // F5 is Copy
    type("x");
    key(key::ENTER);
    run();
    auto ls = of_kind(0x01);
    ASSERT_EQ(ls.size(), 4u);
    EXPECT_EQ(ls[3].name, "x               ");  // the first key replaced the name
    // The copy takes the current layout's body as it is once the State Window box has shown
    // it (with the settings markers it gave it); its characters are layout 1's.
    for (int i = 0; i < lib::LAYOUT_BODY; ++i) ASSERT_EQ((ls[3].data + i).read8(), (ls[1].data + i).read8()) << i;
    EXPECT_EQ((ls[3].data + 0x10).read8(), body_byte(1, 0x10));

    SetUp();
    lay(layouts_named(18));
    settings_block.current_layout = 18;
    open_keyboards();
    std::string line1, line2, corners, again;
    key(key::ENTER);  // New: the error box, any key closes it
    check([&] {
        line1 = text(9, 22, 30);
        line2 = text(10, 22, 32);
        corners = text(7, 20, 1) + text(7, 55, 1);  // 36 columns wide, centred, row 7
    });
    key(0x1E61);
    key(key::UP);
    key(F5);
    check([&] { again = text(9, 22, 30); });
    key(0x1E61);
    run();
    EXPECT_EQ(line1, " Sorry, but more than 18 items");
    EXPECT_EQ(line2, "is not supported in this version");
    EXPECT_EQ(corners, "\xC9\xBB");
    EXPECT_EQ(again, line1) << "Copy from an object: the same refusal";
    EXPECT_EQ(of_kind(0x01).size(), 18u);
}

TEST_F(Selectors, StoreThatCannotTakeTheObjectRefusesWithNothingAdded) {
    // Fill the store up to one byte short of a new font of the Default Font's height.
    uint32_t capacity = memory_map::library_capacity();
    uint32_t font = 3 + lib::font_payload(DEFAULT_HEIGHT);
    std::vector<Obj> objs = {{0x02, "Small", 8, 1}, {0x01, "Lay", 0, 1}};
    fill_up_to(objs, (3 + lib::font_payload(8)) + (3 + lib::LAYOUT_PAYLOAD) + 2, font - 1);
    lay(objs);
    ASSERT_EQ(lib::library_size() + font, capacity + 1);
    auto before = records();
    settings_block.current_font = 1;
    open_fonts();
    std::string shown;
    key(key::ENTER);
    check([&] { shown = text(9, 22, 28); });
    key(key::ESC);
    run();
    EXPECT_EQ(shown, " The object library is full:");
    EXPECT_EQ(records().size(), before.size());
    EXPECT_EQ(lib::library_size() + font, capacity + 1) << "nothing half added";
    // A layout still fits and is added.
    keys_({key::ESC, key::ALT_K, key::ENTER, 0x1E61, key::ENTER});
    EXPECT_EQ(names(0x01), (std::vector<std::string>{"Lay", "a"}));
}

TEST_F(Selectors, RenameOverwritesTheNameAndDeleteAsksFirst) {
    lay({{0x01, "One", 0, 1}, {0x81, "Two", 0, 2}, {0x01, "Three", 0, 3}});
    settings_block.current_layout = 1;
    open_keyboards();
    key(KEY_R);
    key(key::RIGHT);  // Right first: the x goes in after the first character
    type("x");
    key(key::ENTER);
    run();
    EXPECT_EQ(names(0x01), (std::vector<std::string>{"One", "Txwo", "Three"}));
    EXPECT_EQ(of_kind(0x01)[1].kind, 0x81) << "the mark stays";
    keys_({KEY_D, key::ENTER});  // " &No " is the question's first button
    EXPECT_EQ(names(0x01).size(), 3u);
    keys_({KEY_D, KEY_N});
    EXPECT_EQ(names(0x01).size(), 3u);
    keys_({F8, KEY_Y});  // F8 is Delete
    EXPECT_EQ(names(0x01), (std::vector<std::string>{"One", "Three"}));
    EXPECT_EQ(settings_block.current_layout, 1) << "same cursor index";
    keys_({KEY_D, KEY_Y});  // the last one: the cursor lands on New
    EXPECT_EQ(names(0x01), std::vector<std::string>{"One"});
    EXPECT_EQ(settings_block.current_layout, 1);
    EXPECT_EQ(entry(1), " <<New Keyboard>>");
    EXPECT_EQ(entry(2), std::string(17, ' '));
}

TEST_F(Selectors, RenamingToAnExistingNameAsksAtOnce) {
    struct Case {
        std::vector<uint16_t> answer;  // after the question appears
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // Cancel (or Esc) deletes the later of the two, Delete the earlier one.
        {{key::ESC}, {"Aa", "Bb"}},
        {{key::RIGHT, key::RIGHT, key::ENTER}, {"Aa", "Bb"}},
        {{KEY_D}, {"Bb", "Aa"}},
        // Rename: the later one is renamed; the cursor comes back to where it was.
        {{KEY_R, 'z', key::ENTER}, {"Aa", "Bb", "z"}},
    };
    for (const Case& c : cases) {
        SetUp();
        lay({{0x02, "Aa", 8, 1}, {0x02, "Bb", 8, 2}, {0x02, "Cc", 8, 3}});
        settings_block.current_font = 2;
        open_fonts();
        key(KEY_R);
        type("Aa");  // Cc -> Aa
        key(key::ENTER);
        for (uint16_t a : c.answer) a < 0x100 ? type(std::string(1, char(a))) : key(a);
        run();
        EXPECT_EQ(names(0x02), c.expected);
        EXPECT_LE(settings_block.current_font, names(0x02).size());
    }
}

TEST_F(Selectors, DuplicateCheckAtStartRunsForLayoutsThenFonts) {
    lay({{0x02, "Same", 8, 1}, {0x01, "Dup", 0, 1}, {0x02, "Same", 14, 2}, {0x01, "Dup", 0, 2},
         {0x01, "Dup", 0, 3}});
    settings_block.current_font = 0;
    // Layouts: Cancel twice (the later ones go); fonts: Delete (the earlier one goes).
    for (uint16_t k : {key::ESC, key::ESC, uint16_t(KEY_D)}) key(k);
    shell::menus::menu_bar.current = shell::menus::BAR_FONTS;
    activate_current(&shell::menus::menu_bar, 0);
    start_in_font_selector();
    EXPECT_TRUE(script.empty());
    EXPECT_EQ(names(0x01), std::vector<std::string>{"Dup"});
    EXPECT_EQ(of_kind(0x01)[0].data.read8(), body_byte(1, 0)) << "the first layout kept";
    ASSERT_EQ(of_kind(0x02).size(), 1u);
    EXPECT_EQ(of_kind(0x02)[0].data.read16(), 14) << "the second font kept";
    EXPECT_TRUE(ops_open(fonts)) << "started with the operations column focused";
    // Resolved: a second check asks nothing.
    resolve_duplicate_names();
}

TEST_F(Selectors, CollisionQuestionNamesTheKindAndTheName) {
    lay({{0x01, "Twin", 0, 1}, {0x01, "Twin", 0, 2}});
    std::string first, second;
    check([&] {
        // Centred: 42 wide, 8 rows; the body from column 2, row 2 of the window.
        first = text(9, 19, 38);
        second = text(10, 19, 37);
    });
    key(key::ESC);
    resolve_duplicate_names();
    EXPECT_EQ(first, "Keyboard: \"Twin            \"" + std::string(10, ' '));
    EXPECT_EQ(second, "Object with such name already exists.");
    EXPECT_EQ(names(0x01), std::vector<std::string>{"Twin"});
}

TEST_F(Selectors, LoadedFontsJoinTheListAndTheDuplicateCheck) {
    sim::FakeDosFiles dos;
    dos.attach(bios);
    dos.add_dir("C:\\F");
    std::vector<uint8_t> file(256 * 8, 0x5A);
    dos.add_file("C:\\F\\NEW.FNT", file);
    dos.add_file("C:\\F\\TWIN.FNT", file);
    lay({{0x02, "TWIN", 8, 1}});
    settings_block.current_font = 0;
    open_fonts();
    std::string list;
    // F3 is Load; from the file list to the name field, a path typed, Alt-L loads.
    for (const char* path : {"C:\\F\\new.fnt", "C:\\F\\TWIN.FNT"}) {
        key(F3);
        key(key::SHIFT_TAB);
        type(path);
        key(0x2600);
    }
    check([&] { list = entry(1); });
    key(key::ESC);  // the name-collision question for the second TWIN: Cancel loses it
    run();
    EXPECT_EQ(list, " new             ");
    EXPECT_EQ(names(0x02), (std::vector<std::string>{"TWIN", "new"}));
    EXPECT_EQ(entry(2), " <<< New Font >>>");
    EXPECT_EQ(settings_block.current_font, 0) << "the cursor kept";
}

TEST_F(Selectors, FileSelectorFromTheOperationsColumnGetsAllItsEventRecords) {
    sim::FakeDosFiles dos;
    dos.attach(bios);
    dos.add_dir("C:\\F");
    lay(fonts_named(2));
    settings_block.current_font = 0;
    // The records the file selector registers when nothing else is there.
    uint8_t alone = 0;
    ui::reset_events();
    check([&] { alone = event_count(); });
    key(key::ESC);
    load_fonts_dialog();
    ASSERT_GT(alone, 0);
    // Now below it: the environment's eight global keys, the menu bar, the font selector
    // with its operations column focused.
    ui::reset_events();
    for (uint16_t k = 0; k < 8; ++k) register_key(uint16_t(0x3B00 + k), do_nothing_event, nullptr);
    shell::menus::menu_bar.flags &= uint8_t(~panel_flag::OPEN);
    open_root_panel(&shell::menus::menu_bar);
    keys_({key::ALT_F, key::RIGHT});
    ASSERT_TRUE(ops_open(fonts));
    uint8_t loaded = 0;
    key(F3);
    check([&] { loaded = event_count(); });
    key(key::ESC);
    run();
    EXPECT_EQ(loaded, alone) << "no record of the file selector was dropped";
    EXPECT_TRUE(ops_open(fonts)) << "back in the operations column";
}

TEST_F(Selectors, BlockModeTogglesTheLabelsByTabAndByRightClick) {
    lay(fonts_named(1));
    open_fonts();
    EXPECT_EQ(text(16, 20, 8), " Copy   ");
    EXPECT_EQ(text(18, 20, 8), " PstOvr ");
    keys_({key::TAB});
    EXPECT_EQ(text(16, 20, 8), " Cut    ");
    EXPECT_EQ(text(18, 20, 8), " Paste  ");
    EXPECT_EQ(attr(16, 21), colour(ITEM_HIGHLIGHT + 8)) << "the hot letter stays C";
    right(true);
    click(22, 18);
    right(false);
    run();
    EXPECT_EQ(text(16, 20, 8), " Copy   ");
    EXPECT_EQ(of_kind(0x08).size(), 0u) << "the right click only toggled";
}

TEST_F(Selectors, MarksFromKeysAreKeptInTheSettingsBlockAndDrawn) {
    lay(fonts_named(1));
    open_fonts();
    current_char = 0xFF;
    keys_({key::SPACE});  // 255 marked, the current character wraps to 0
    EXPECT_EQ(settings_block.char_marks[31], 0x01);
    EXPECT_EQ(current_char, 0);
    keys_({key::PGDN});  // from 0: only 0
    EXPECT_EQ(settings_block.char_marks[0], 0x80);
    keys_({key::PGUP});  // 0 is marked: nothing
    EXPECT_EQ(settings_block.char_marks[0], 0x80);
    current_char = 250;
    keys_({key::SHIFT_TAB});  // invert: all but 0 and 255
    EXPECT_EQ(settings_block.char_marks[0], 0x7F);
    EXPECT_EQ(settings_block.char_marks[31], 0xFE);
    keys_({key::BACKSPACE, key::PGUP});  // cleared, then 250..255
    EXPECT_EQ(settings_block.char_marks[31], 0x3F);
    for (int i = 0; i < 31; ++i) EXPECT_EQ(settings_block.char_marks[i], 0) << i;
    // The table: code 250 current, 251 marked, 2 plain; all in character block 1.
    EXPECT_EQ(bios.ch(4 + 15, 33 + 2 * 10), 250);
    EXPECT_EQ(attr(19, 53), colour(TABLE_CURRENT) | 0x08);
    EXPECT_EQ(attr(19, 52), colour(TABLE_CURRENT)) << "the neighbours share the highlight";
    EXPECT_EQ(attr(19, 54), colour(TABLE_CURRENT));
    EXPECT_EQ(attr(19, 55), colour(TABLE_MARKED) | 0x08);
    EXPECT_EQ(attr(19, 56), colour(LIST_INTERIOR));
    EXPECT_EQ(attr(4, 37), colour(TABLE_CHAR) | 0x08);
    EXPECT_EQ(text(21, 33, 31), std::string("\"\xFA\" Hex:FA Dec:250 Bin:11111010"));
    EXPECT_EQ(text(20, 32, 33), std::string(33, '\xC4'));
}

TEST_F(Selectors, ShiftArrowsMoveTheCurrentCharacterInTheFontSelectorOnly) {
    lay(fonts_named(1));
    settings_block.current_font = 0;
    open_fonts();
    sim::pc().at(0x40, 0x17) = 0x02;  // left Shift held
    keys_({key::LEFT});
    EXPECT_EQ(current_char, 255);
    keys_({key::DOWN, key::DOWN});
    EXPECT_EQ(current_char, 31);
    keys_({0x4838});  // keypad 8 with Shift: up
    EXPECT_EQ(current_char, 15);
    EXPECT_FALSE(ops_open(fonts));
    EXPECT_EQ(settings_block.current_font, 0);
    keys_({key::ESC, key::ALT_K});
    keys_({key::RIGHT});
    EXPECT_FALSE(ops_open(keyboards)) << "with Shift nothing in the keyboard selector";
    EXPECT_EQ(current_char, 15);
    sim::pc().at(0x40, 0x17) = 0;
    keys_({0x4838});  // a keypad digit without Shift does nothing
    EXPECT_FALSE(ops_open(keyboards));
}

TEST_F(Selectors, MouseInTheAsciiTable) {
    lay(fonts_named(1));
    open_fonts();
    click_at(33 + 2 * 4 - 1, 5);  // the cell left of code 0x14 belongs to it
    EXPECT_EQ(current_char, 0x14);
    right(true);
    click(33 + 2 * 15, 4);  // right held: code 15 marked, the current one moves on
    right(false);
    run();
    EXPECT_TRUE(char_marked(15));
    EXPECT_EQ(current_char, 16);
    EXPECT_EQ(pointer_col, 33);
    EXPECT_EQ(pointer_row, 5) << "the pointer follows";
    click_at(40, 20);  // the line: PgDn from 16 marks 16 down to... 15 is marked: only 16
    EXPECT_TRUE(char_marked(16));
    EXPECT_FALSE(char_marked(14));
    click_at(40, 22);  // bottom frame: invert
    EXPECT_FALSE(char_marked(15));
    EXPECT_TRUE(char_marked(0));
    click_at(40, 2);   // top frame: clear
    EXPECT_FALSE(char_marked(0));
}

TEST_F(Selectors, CtrlCClearsTheMarkedGlyphsOfTheCurrentFont) {
    lay(fonts_named(2));
    settings_block.current_font = 1;
    open_fonts();
    toggle_char_mark(0x41);
    keys_({0x2E03});
    FarPtr f = of_kind(0x02)[1].data;
    for (int r = 0; r < 8; ++r) EXPECT_EQ((f + 2 + 0x41 * 8 + r).read8(), 0);
    EXPECT_EQ((f + 2 + 0x42 * 8).read8(), glyph_row(1, 0x42, 0));
    EXPECT_FALSE(char_marked(0x41));
}

TEST_F(Selectors, CurrentFontGoesToBlockOneCentredOrCut) {
    struct Case {
        uint8_t font_height, screen_height;
        int first_row;  // font row shown on screen row 0 (negative: blank rows on top)
    };
    for (Case c : {Case{8, 16, -4}, Case{15, 16, -1}, Case{16, 14, 1}, Case{17, 14, 1}, Case{14, 14, 0}}) {
        SCOPED_TRACE(testing::Message() << int(c.font_height) << " in " << int(c.screen_height));
        SetUp();
        write_default_font(c.screen_height);
        lay({{0x02, "F", c.font_height, 7}});
        settings_block.current_font = 0;
        show_current_font();
        for (int code : {0, 0x80, 0xFF})
            for (int r = 0; r < 32; ++r) {
                int from = r + c.first_row;
                uint8_t want = r < c.screen_height && from >= 0 && from < c.font_height ? glyph_row(7, code, from) : 0;
                ASSERT_EQ(sim::pc().at(0xA000, uint16_t(0x4000 + code * 32 + r)), want) << code << " row " << r;
            }
    }
}

TEST_F(Selectors, SizeShowsTheHeightAndMovesWithTheCursor) {
    lay({{0x02, "A", 8, 1}, {0x02, "B", 32, 2}});
    settings_block.current_font = 0;
    open_fonts();
    EXPECT_EQ(text(21, 20, 9), "Size:8x08");
    keys_({key::DOWN});
    EXPECT_EQ(text(21, 20, 9), "Size:8x32");
    EXPECT_EQ(sim::pc().at(0xA000, 0x4000 + 0x41 * 32), glyph_row(2, 0x41, 8)) << "block 1 follows";
    keys_({key::DOWN});
    EXPECT_EQ(text(21, 20, 9), "Size:8x16") << "the Default Font";
}

TEST_F(Selectors, KeyboardPictureShowsTheHalfShownAndShiftPressesTheButton) {
    // The English layout as documented: unshifted 1 at scan 2, q at 0x10, shifted Q.
    lay({{0x81, "English", 0, 1}});
    const uint8_t unshifted[53] = {0xff, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x30, 0x2d, 0x3d,
                                   0x05, 0x00, 0x71, 0x77, 0x65, 0x72, 0x74, 0x79, 0x75, 0x69, 0x6f, 0x70, 0x5b,
                                   0x5d, 0x2a, 0x00, 0x61, 0x73, 0x64, 0x66, 0x67, 0x68, 0x6a, 0x6b, 0x6c, 0x3b,
                                   0x27, 0x60, 0x00, 0x5c, 0x7a, 0x78, 0x63, 0x76, 0x62, 0x6e, 0x6d, 0x2c, 0x2e, 0x2f};
    const uint8_t shifted_q = 0x51, shifted_slash = 0x3f;
    FarPtr body = of_kind(0x01)[0].data;
    for (int i = 0; i < 53; ++i) (body + i).write8(unshifted[i]);
    (body + 53 + 0x0F).write8(shifted_q);
    (body + 53 + 0x34).write8(shifted_slash);
    settings_block.current_layout = 0;
    open_keyboards();
    // Picture at row 4, column 31: row 1 keys at columns 31 + 3k.
    EXPECT_EQ(text(4, 31, 3), "\xDE~`");
    EXPECT_EQ(text(4, 34, 3), "\xDE" "11");
    EXPECT_EQ(attr(4, 36), colour(KEY) | 0x08) << "layout characters in the current font";
    EXPECT_EQ(text(4, 73, 3), "\xDE\x11\xC4");
    EXPECT_EQ(text(6, 31, 5), "\xDETab ");
    EXPECT_EQ(text(6, 36, 3), "\xDEQq");  // row 2 keys from column 5
    EXPECT_EQ(text(8, 37, 3), "\xDE" "Aa");  // row 3 from column 6
    EXPECT_EQ(text(10, 38, 3), "\xDEZz");  // row 4 from column 7
    EXPECT_EQ(text(10, 65, 3), "\xDE?/");
    EXPECT_EQ(text(12, 31, 9), "\xDE" "Ctrl\xDE" "Alt");
    EXPECT_EQ(bios.ch(5, 35), 0xDF) << "shadow row";
    EXPECT_EQ(text(14, 47, 14), " State Window ");
    // Shift: the other half, the Shift button pressed, the Shift caps recoloured.
    EXPECT_EQ(text(20, 20, 7), " Shift ");
    keys_({0x1F73});
    EXPECT_EQ(text(6, 36, 3), "\xDEQQ");
    EXPECT_EQ(text(10, 65, 3), "\xDE??");
    EXPECT_EQ(text(20, 21, 7), " Shift ") << "pressed: one column to the right";
    EXPECT_EQ(attr(10, 33), colour(SHIFT_SHOWN));
    EXPECT_EQ(attr(10, 70), colour(SHIFT_SHOWN));
    keys_({0x1F73});
    EXPECT_EQ(text(6, 36, 3), "\xDEQq");
    EXPECT_EQ(attr(10, 33), colour(KEY));
}

TEST_F(Selectors, MenuBarLeftRightAndAltKeysLeaveTheSelector) {
    lay(fonts_named(1));
    auto before = snapshot();
    open_fonts();
    keys_({key::RIGHT});  // focus to the column
    keys_({key::ALT_K});  // another title: both panels close first
    EXPECT_FALSE(open(fonts));
    EXPECT_FALSE(ops_open(fonts));
    EXPECT_TRUE(open(keyboards));
    keys_({key::ESC});
    keys_({key::ALT_D, key::ESC});
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(selection_swap_in_force());
}

}  // namespace
