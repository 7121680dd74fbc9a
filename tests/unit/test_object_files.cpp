// The selectors' Load and Save dialogs on a simulated DOS: ".fnt" and ".kbd" sizes at their
// edges, names of loaded objects, the limits of 18 objects and of the store, the overwrite
// questions and Append, read-only files, and the file name kept between dialogs.
#include <cstring>
#include <string>
#include <vector>

#include "library/format.h"
#include "library/store.h"
#include "platform/host/fake_dos_files.h"
#include "platform/memory_map.h"
#include "scripted_ui.h"
#include "selectors/object_files.h"

namespace {

using namespace ui;
using Bytes = std::vector<uint8_t>;

constexpr uint16_t ALT_L = 0x2600, ALT_S = 0x1F00, KEY_Y = 0x1579, KEY_N = 0x316E, KEY_A = 0x1E61;

struct Object {
    uint8_t kind;
    std::string name;
    Bytes data;  // behind the name
};

struct ObjectFiles : ScriptedUi {
    sim::FakeDosFiles dos;
    FarPtr store;

    void SetUp() override {
        ScriptedUi::SetUp();
        dos = sim::FakeDosFiles{};
        dos.attach(bios);
        store = FarPtr::at(memory_map::library_store());
        lib::set_store(store);
        lib::write_terminator(store);
    }

    void append(uint8_t kind, const std::string& name, const Bytes& data) {
        FarPtr r = lib::library_append(kind, uint16_t(16 + data.size()));
        std::string n = name;
        n.resize(16, ' ');
        for (int i = 0; i < 16; ++i) (r + 3 + i).write8(uint8_t(n[i]));
        for (size_t i = 0; i < data.size(); ++i) (r + 19 + i).write8(data[i]);
        lib::write_terminator(r + 19 + data.size());
    }
    static Bytes glyphs(uint16_t height, uint8_t seed) {
        Bytes b(256 * height);
        for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t(i * 7 + seed);
        return b;
    }
    void add_font(const std::string& name, uint16_t height, uint8_t seed = 1) {
        Bytes d = {uint8_t(height), 0};
        Bytes g = glyphs(height, seed);
        d.insert(d.end(), g.begin(), g.end());
        append(lib::KIND_FONT, name, d);
    }
    // A layout body whose two Esc positions agree (or not).
    static Bytes body(uint8_t seed, bool esc_agree = true) {
        Bytes b(106);
        for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t(0x20 + (i * 3 + seed) % 90);
        b[0] = 0xFF;
        b[53] = esc_agree ? 0xFF : 0x1B;
        return b;
    }
    void add_layout(const std::string& name, uint8_t seed = 1) { append(lib::KIND_LAYOUT, name, body(seed)); }

    std::vector<Object> objects(uint8_t mask) {
        std::vector<Object> out;
        for (FarPtr p = store; p.read16(); p = lib::library_next(p)) {
            uint8_t kind = (p + 2).read8();
            if (!(kind & mask)) continue;
            Object o{kind, "", {}};
            for (int i = 0; i < 16; ++i) o.name += char((p + 3 + i).read8());
            for (uint16_t i = 16; i < p.read16(); ++i) o.data.push_back((p + 3 + i).read8());
            out.push_back(o);
        }
        return out;
    }
    Bytes library_bytes() {
        Bytes b;
        for (FarPtr p = store; p != lib::library_end() + 2; p = p + 1) b.push_back(p.read8());
        return b;
    }
    std::string screen() const {
        std::string s;
        for (int r = 0; r < 25; ++r) s += bios.row_text(r) + "\n";
        return s;
    }
    // From the list to the name field, then a path typed over its text.
    void type_path(const std::string& p) {
        key(key::SHIFT_TAB);
        type(p);
    }
    // The screen as a dialog shows it at this point of the script.
    void snapshot(std::string& out) {
        check([this, &out] { out = screen(); });
    }
    static std::string name16(const std::string& n) { return n + std::string(16 - n.size(), ' '); }
};

TEST_F(ObjectFiles, FontFileSizesAtTheEdges) {
    struct Case {
        uint32_t size;
        bool added;
    };
    const Case cases[] = {{256, true}, {3584, true}, {8192, true}, {3585, false}, {8448, false}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        SetUp();
        add_font("Vesk:8x16", 16);
        dos.add_dir("C:\\F");
        Bytes file(c.size);
        for (size_t i = 0; i < file.size(); ++i) file[i] = uint8_t(i * 5 + 3);
        dos.add_file("C:\\F\\NEWFONT.FNT", file);
        Bytes before = library_bytes();
        std::string box, after_box;
        type_path("C:\\F\\newfont.fnt");
        key(ALT_L);
        if (!c.added) {
            snapshot(box);
            key(key::SPACE);  // any key closes it; the file selector is there again
            snapshot(after_box);
            key(key::ESC);
        }
        EXPECT_EQ(selectors::load_fonts_dialog(), c.added);
        std::vector<Object> fonts = objects(lib::KIND_FONT);
        if (c.added) {
            ASSERT_EQ(fonts.size(), 2u);
            EXPECT_EQ(fonts[1].kind, lib::KIND_FONT) << "unmarked";
            EXPECT_EQ(fonts[1].name, name16("newfont"));
            uint16_t h = uint16_t(c.size / 256);
            Bytes want = {uint8_t(h), 0};
            want.insert(want.end(), file.begin(), file.end());
            EXPECT_EQ(fonts[1].data, want);
        } else {
            EXPECT_EQ(library_bytes(), before);
            EXPECT_NE(box.find(" Wrong File "), std::string::npos) << box;
            EXPECT_NE(box.find("     Invalid Font File"), std::string::npos);
            EXPECT_NE(box.find("Please try again to select file"), std::string::npos);
            EXPECT_NE(after_box.find(" Load "), std::string::npos);
            EXPECT_EQ(after_box.find(" Wrong File "), std::string::npos);
        }
    }
}

TEST_F(ObjectFiles, LayoutFileSizesAndEscBytes) {
    struct Case {
        const char* name;
        Bytes file;
        int added;  // -1: rejected
    };
    auto join = [](std::vector<Bytes> parts) {
        Bytes b;
        for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
        return b;
    };
    Bytes cut = join({body(1), body(2)});
    cut.resize(217);
    const Case cases[] = {
        {"one layout", body(1), 1},
        {"three layouts", join({body(1), body(2), body(3)}), 3},
        {"not a whole number of layouts", cut, -1},
        {"Esc bytes differ in the second body", join({body(1), body(2, false)}), -1},
        {"shorter than one body", Bytes(105, 0xFF), -1},
        {"empty", {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        add_layout("Vesk:English");
        dos.add_file("C:\\RUS.KBD", c.file);
        Bytes before = library_bytes();
        std::string box;
        type_path("C:\\rus.kbd");
        key(ALT_L);
        if (c.added < 0) {
            snapshot(box);
            key(key::SPACE);
            key(key::ESC);
        }
        EXPECT_EQ(selectors::load_layouts_dialog(), c.added > 0);
        std::vector<Object> layouts = objects(lib::KIND_LAYOUT);
        if (c.added < 0) {
            EXPECT_EQ(library_bytes(), before);
            EXPECT_NE(box.find(" Wrong File "), std::string::npos);
            EXPECT_NE(box.find(" Invalid Keyboard Layout File"), std::string::npos);
            continue;
        }
        ASSERT_EQ(layouts.size(), size_t(1 + c.added));
        for (int i = 0; i < c.added; ++i) {
            EXPECT_EQ(layouts[1 + i].kind, lib::KIND_LAYOUT);
            // Named after the file's name as typed.
            EXPECT_EQ(layouts[1 + i].name, name16("rus_" + std::to_string(i + 1)));
            EXPECT_EQ(layouts[1 + i].data, Bytes(c.file.begin() + 106 * i, c.file.begin() + 106 * (i + 1)));
        }
        EXPECT_EQ(library_bytes().size(), before.size() + size_t(c.added) * (3 + 122));
    }
}

TEST_F(ObjectFiles, LoadingStopsAtEighteenObjects) {
    for (int i = 0; i < 17; ++i) add_layout("L" + std::to_string(i));
    dos.add_file("C:\\TWO.KBD", [] {
        Bytes b = body(5), c = body(6);
        b.insert(b.end(), c.begin(), c.end());
        return b;
    }());
    type_path("C:\\two.kbd");
    key(ALT_L);
    EXPECT_TRUE(selectors::load_layouts_dialog());
    std::vector<Object> layouts = objects(lib::KIND_LAYOUT);
    ASSERT_EQ(layouts.size(), 18u);
    EXPECT_EQ(layouts[17].name, name16("two_1"));

    // With 18 fonts a valid font file adds nothing and the dialog ends as after a load.
    for (int i = 0; i < 18; ++i) add_font("F" + std::to_string(i), 1);
    dos.add_file("C:\\ONE.FNT", Bytes(256, 0x42));
    Bytes before = library_bytes();
    type_path("C:\\one.fnt");
    key(ALT_L);
    check([] {});  // the dialog must have ended: this step is never reached
    EXPECT_FALSE(selectors::load_fonts_dialog());
    EXPECT_EQ(library_bytes(), before);
    EXPECT_FALSE(script_done()) << "the dialog ended at Load, without an Esc";
}

TEST_F(ObjectFiles, AFullStoreRefusesWithAnErrorBoxAndKeepsTheLibrary) {
    add_font("Vesk:8x16", 16);
    // Help texts that fill the store to less than a font of 32 lines and a layout.
    uint32_t left = memory_map::library_capacity() - uint32_t(library_bytes().size()) - 100;
    while (left >= 3 + 16) {
        uint16_t n = uint16_t(left - 3 > 0xF000 ? 0xF000 : left - 3);
        append(lib::KIND_HELP_TEXT, "Vesk HelpText!!!", Bytes(n - 16, 0x55));
        left -= 3u + n;
    }
    dos.add_file("C:\\SMALL.FNT", Bytes(256, 0x42));
    dos.add_file("C:\\ONE.KBD", body(3));
    Bytes before = library_bytes();
    std::string font_box, layout_box;
    type_path("C:\\small.fnt");
    key(ALT_L);
    snapshot(font_box);
    key(key::SPACE);
    key(key::ESC);
    EXPECT_FALSE(selectors::load_fonts_dialog());
    type_path("C:\\one.kbd");
    key(ALT_L);
    snapshot(layout_box);
    key(key::SPACE);
    key(key::ESC);
    EXPECT_FALSE(selectors::load_layouts_dialog());
    EXPECT_EQ(library_bytes(), before) << "nothing half-added";
    for (const std::string& box : {font_box, layout_box}) {
        EXPECT_NE(box.find(" Error "), std::string::npos) << box;
        EXPECT_NE(box.find(" The object library is full:"), std::string::npos);
        EXPECT_NE(box.find("     nothing was added."), std::string::npos);
    }
}

TEST_F(ObjectFiles, ReadOnlyAndHiddenFilesLoadAndKeepTheirAttributes) {
    dos.add_dir("C:\\RO");
    dos.add_file("C:\\RO\\LOCKED.FNT", Bytes(3584, 0x18), 0x21);
    dos.add_file("C:\\RO\\SECRET.FNT", Bytes(2048, 0x24), 0x22);
    // Chosen in the list (the field holds the mask, which is no file): the entry is taken.
    type_path("C:\\RO\\");
    key(key::ENTER);
    key(key::HOME);
    key(key::DOWN);  // "..", LOCKED.FNT, SECRET.FNT
    key(ALT_L);
    EXPECT_TRUE(selectors::load_fonts_dialog());
    type_path("C:\\RO\\secret.fnt");
    key(ALT_L);
    EXPECT_TRUE(selectors::load_fonts_dialog());
    std::vector<Object> fonts = objects(lib::KIND_FONT);
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts[0].name, name16("LOCKED"));
    EXPECT_EQ(fonts[1].name, name16("secret"));
    EXPECT_EQ(dos.find("C:\\RO\\LOCKED.FNT")->attributes, 0x21);
    EXPECT_EQ(dos.find("C:\\RO\\SECRET.FNT")->attributes, 0x22);
    EXPECT_TRUE(dos.attribute_sets.empty()) << "attributes are read, never set";
}

TEST_F(ObjectFiles, FontSaveWritesTheGlyphsAndAsksBeforeOverwriting) {
    add_font("Vesk:8x08", 8, 9);
    add_font("Vesk:8x14", 14, 4);
    const Bytes want = glyphs(14, 4);
    dos.add_dir("C:\\OUT");
    dos.add_file("C:\\OUT\\OLD.FNT", Bytes(512, 0x77));
    std::string question;

    type_path("C:\\OUT\\new");  // no extension: ".fnt" is added
    key(ALT_S);
    selectors::save_font_dialog(1);
    ASSERT_NE(dos.data("C:\\OUT\\NEW.FNT"), nullptr);
    EXPECT_EQ(*dos.data("C:\\OUT\\NEW.FNT"), want);

    type_path("C:\\OUT\\old.fnt");
    key(ALT_S);
    snapshot(question);
    key(KEY_N);  // No: back in the file selector, nothing written
    key(ALT_S);
    key(key::ESC);  // Esc in the question is No as well
    key(key::ESC);  // Cancel
    selectors::save_font_dialog(1);
    EXPECT_EQ(*dos.data("C:\\OUT\\OLD.FNT"), Bytes(512, 0x77));
    EXPECT_NE(question.find(" Message "), std::string::npos);
    EXPECT_NE(question.find("File is already exists! Overwrite?"), std::string::npos);
    EXPECT_EQ(question.find("Append"), std::string::npos);

    type_path("C:\\OUT\\old.fnt");
    key(ALT_S);
    key(KEY_Y);
    selectors::save_font_dialog(1);
    EXPECT_EQ(*dos.data("C:\\OUT\\OLD.FNT"), want);
}

TEST_F(ObjectFiles, LayoutSaveOverwriteAppendAndNo) {
    add_layout("Vesk:English", 1);
    add_layout("Vesk:Russian", 2);
    const Bytes mine = body(2);
    Bytes three;
    for (uint8_t s : {7, 8, 9}) {
        Bytes b = body(s);
        three.insert(three.end(), b.begin(), b.end());
    }
    dos.add_file("C:\\APP.KBD", three);
    dos.add_file("C:\\YES.KBD", three);
    dos.add_file("C:\\NO.KBD", three);
    std::string question;

    type_path("C:\\app.kbd");
    key(ALT_S);
    snapshot(question);
    key(KEY_A);
    selectors::save_layout_dialog(1);
    Bytes four = three;
    four.insert(four.end(), mine.begin(), mine.end());
    EXPECT_EQ(*dos.data("C:\\APP.KBD"), four) << "a valid four-layout file";
    EXPECT_NE(question.find("Overwrite?"), std::string::npos);
    EXPECT_NE(question.find(" Yes "), std::string::npos);
    EXPECT_NE(question.find(" Append "), std::string::npos);

    type_path("C:\\yes.kbd");
    key(ALT_S);
    key(KEY_Y);
    selectors::save_layout_dialog(1);
    EXPECT_EQ(*dos.data("C:\\YES.KBD"), mine);

    type_path("C:\\no.kbd");
    key(ALT_S);
    key(KEY_N);
    key(ALT_S);
    key(key::ESC);
    key(key::ESC);
    selectors::save_layout_dialog(1);
    EXPECT_EQ(*dos.data("C:\\NO.KBD"), three);

    // Loaded back, the saved layout is byte for byte the one saved.
    type_path("C:\\yes.kbd");
    key(ALT_L);
    EXPECT_TRUE(selectors::load_layouts_dialog());
    std::vector<Object> layouts = objects(lib::KIND_LAYOUT);
    ASSERT_EQ(layouts.size(), 3u);
    EXPECT_EQ(layouts[2].data, layouts[1].data);
    EXPECT_EQ(layouts[2].name, name16("yes_1"));
}

TEST_F(ObjectFiles, SaveWithTheMaskInTheFieldTakesTheListEntry) {
    add_layout("Vesk:English", 1);
    dos.add_dir("C:\\K");
    dos.add_file("C:\\K\\PICKED.KBD", Bytes(106, 0xFF));
    type_path("C:\\K\\");
    key(key::ENTER);  // the field: C:\K\*.kbd
    key(key::END);    // PICKED.KBD
    key(ALT_S);       // "*.kbd" cannot be created: the entry is taken, and it exists
    key(KEY_Y);
    selectors::save_layout_dialog(0);
    EXPECT_EQ(*dos.data("C:\\K\\PICKED.KBD"), body(1));
    for (const sim::FakeDosFiles::Node& n : dos.nodes) EXPECT_EQ(n.path.find('*'), std::string::npos) << n.path;
}

TEST_F(ObjectFiles, ReadOnlyFilesAreNeverWrittenOver) {
    add_font("Vesk:8x16", 16);
    add_layout("Vesk:English");
    dos.add_file("C:\\LOCKED.FNT", Bytes(256, 1), 0x21);
    dos.add_file("C:\\LOCKED.KBD", Bytes(106, 0xFF), 0x21);
    std::string font_box, layout_box;
    type_path("C:\\locked.fnt");
    key(ALT_S);
    snapshot(font_box);
    key(key::SPACE);
    key(key::ESC);
    selectors::save_font_dialog(0);
    type_path("C:\\locked.kbd");
    key(ALT_S);
    snapshot(layout_box);
    key(key::SPACE);
    key(key::ESC);
    selectors::save_layout_dialog(0);
    EXPECT_EQ(*dos.data("C:\\LOCKED.FNT"), Bytes(256, 1));
    EXPECT_EQ(*dos.data("C:\\LOCKED.KBD"), Bytes(106, 0xFF));
    EXPECT_EQ(dos.find("C:\\LOCKED.FNT")->attributes, 0x21);
    EXPECT_TRUE(dos.attribute_sets.empty());
    for (const std::string& box : {font_box, layout_box}) {
        EXPECT_NE(box.find(" Error "), std::string::npos) << box;
        EXPECT_NE(box.find("   Cannot create file."), std::string::npos);
        EXPECT_EQ(box.find("Overwrite?"), std::string::npos) << "no question first";
    }
}

TEST_F(ObjectFiles, AFailedAppendLeavesTheFileAsItWas) {
    add_layout("Vesk:English");
    Bytes two = body(4);
    Bytes b5 = body(5);
    two.insert(two.end(), b5.begin(), b5.end());
    dos.add_file("C:\\FULL.KBD", two);
    dos.disk_free = 50;  // room for half a body
    std::string box;
    type_path("C:\\full.kbd");
    key(ALT_S);
    key(KEY_A);
    snapshot(box);
    key(key::SPACE);
    key(key::ESC);
    selectors::save_layout_dialog(0);
    EXPECT_EQ(*dos.data("C:\\FULL.KBD"), two);
    EXPECT_NE(box.find("   Cannot create file."), std::string::npos) << box;
}

TEST_F(ObjectFiles, TheNextDialogStartsInTheDirectoryUsedLast) {
    dos.add_dir("C:\\FONTS");
    dos.add_file("C:\\FONTS\\A.FNT", Bytes(256, 3));
    std::string field;
    type_path("C:\\fonts\\a.fnt");
    key(ALT_L);
    EXPECT_TRUE(selectors::load_fonts_dialog());
    check([&] { field = text(6, 17, 31); });
    key(key::ESC);
    selectors::load_layouts_dialog();
    EXPECT_EQ(field, "C:\\FONTS\\*.kbd" + std::string(17, ' '));
}

TEST_F(ObjectFiles, SaveOnTheNewEntryDoesNothing) {
    add_font("Vesk:8x16", 16);
    add_layout("Vesk:English");
    check([] {});
    selectors::save_font_dialog(1);  // one font: index 1 is the New entry
    selectors::save_layout_dialog(1);
    EXPECT_FALSE(script_done()) << "no dialog ran";
    EXPECT_TRUE(dos.calls.empty());
}

}  // namespace
