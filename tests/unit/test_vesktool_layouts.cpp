// vesktool add-layout on copies of the built VESK.EXE: layouts of the X keyboard database
// (xkb-data) compiled by libxkbcommon, their characters in code page 866, their settings
// from another layout, the listing of variants and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vesktool/program.h"
#include "vesktool_fixture.h"

namespace {

using namespace vesktool_test;

constexpr size_t HALF = 53;
// Body positions (scan code - 1) of the keys the cases name.
constexpr size_t Q = 0x0F, W = 0x10, AD09 = 0x17, AD12 = 0x1A, AC02 = 0x1E, AC11 = 0x27, TLDE = 0x28,
                 BKSL = 0x2A, AB05 = 0x2F, AB10 = 0x34;
// The six settings positions of a half: Esc, Backspace, Tab, Enter, Ctrl, left Shift.
constexpr size_t SETTINGS[] = {0, 13, 14, 27, 28, 41};

Bytes hex(const std::string& text) {
    Bytes b;
    for (size_t i = 0; i + 1 < text.size(); i += 3) b.push_back(uint8_t(std::stoul(text.substr(i, 2), nullptr, 16)));
    return b;
}

// The shipped layouts as documented, unshifted half then shifted half.
const Bytes ENGLISH = hex(
    "ff 31 32 33 34 35 36 37 38 39 30 2d 3d 05 00 71 77 65 72 74 79 75 69 6f 70 5b 5d 2a 00 61 73 64 66 67 68 6a "
    "6b 6c 3b 27 60 00 5c 7a 78 63 76 62 6e 6d 2c 2e 2f "
    "ff 21 40 23 24 25 5e 26 2a 28 29 5f 2b 20 20 51 57 45 52 54 59 55 49 4f 50 7b 7d 00 00 41 53 44 46 47 48 4a "
    "4b 4c 3a 22 7e 20 7c 5a 58 43 56 42 4e 4d 3c 3e 3f ");
const Bytes RUSSIAN = hex(
    "ff 31 32 33 34 35 36 37 38 39 30 2d 3d 09 01 a9 e6 e3 aa a5 ad a3 e8 e9 a7 e5 ea 36 00 e4 eb a2 a0 af e0 ae "
    "ab a4 a6 ed 60 00 5c ef e7 e1 ac a8 e2 ec a1 ee f1 "
    "ff 21 22 27 3b 3a 2c 2e 3f 28 29 5f 2b 20 20 89 96 93 8a 85 8d 83 98 99 87 95 9a 00 00 94 9b 82 80 8f 90 8e "
    "8b 84 86 9d 7e 20 7c 9f 97 91 8c 88 92 9c 81 9e f0 ");
const Bytes UKRAINIAN = hex(
    "ff 31 32 33 34 35 36 37 38 39 30 2d 3d 09 03 a9 e6 e3 aa a5 ad a3 e8 e9 a7 e5 ea b8 00 e4 a8 a2 a0 af e0 ae "
    "ab a4 a6 f9 60 00 5c ef e7 e1 ac 69 e2 ec a1 ee f7 "
    "ff 21 22 27 3b 3a 2c 2e 3f 28 29 5f 2b 20 20 89 96 93 8a 85 8d 83 98 99 87 95 9a 00 00 94 88 82 80 8f 90 8e "
    "8b 84 86 f8 7e 20 7c 9f 97 91 8c 49 92 9c 81 9e f6 ");

bool is_cyrillic_letter(uint8_t b) { return (b >= 0x80 && b <= 0xAF) || (b >= 0xE0 && b <= 0xF1); }

struct AddLayout : Tool {
    // The body of the last object, which must be a layout of this name.
    Bytes added(const std::string& name) {
        Rec r = records(now()).back();
        EXPECT_EQ(r.kind, 0x01) << "a layout, not marked";
        EXPECT_EQ(r.name, padded(name));
        return Bytes(r.payload.begin() + 16, r.payload.end());
    }
    void expect_settings_of(const Bytes& body, const Bytes& source) {
        for (size_t pos : SETTINGS) {
            EXPECT_EQ(body[pos], source[pos]) << "unshifted settings position " << pos;
            EXPECT_EQ(body[HALF + pos], source[HALF + pos]) << "shifted settings position " << pos;
        }
    }
};

TEST_F(AddLayout, RussianPutsTheLettersOnTheKeysOfTheShippedRussianLayout) {
    Result r = tool({"add-layout", exe, "ru"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("added layout \"ru\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("every key has both its characters"), std::string::npos) << r.out;
    Bytes body = added("ru");
    ASSERT_EQ(body.size(), 106u);
    // Every letter of the shipped layout on the same key in the same half, except Ё: the
    // shipped layout has it on the "/" key, the XKB table on the "`" key.
    size_t same = 0;
    for (size_t pos = 0; pos < 106; ++pos) {
        if (!is_cyrillic_letter(RUSSIAN[pos]) || RUSSIAN[pos] == 0xF1 || RUSSIAN[pos] == 0xF0) continue;
        EXPECT_EQ(body[pos], RUSSIAN[pos]) << "position " << pos;
        ++same;
    }
    EXPECT_EQ(same, 64u) << "32 letters in each half";
    EXPECT_EQ(body[TLDE], 0xF1);
    EXPECT_EQ(body[HALF + TLDE], 0xF0);
    EXPECT_EQ(body[AB10], '.');
    EXPECT_EQ(body[HALF + AB10], ',');
    // Without --settings-from the settings are the library's first layout's, English's.
    expect_settings_of(body, ENGLISH);
}

TEST_F(AddLayout, PhoneticPutsYaOnTheQKey) {
    Result r = tool({"add-layout", exe, "ru(phonetic)"});
    ASSERT_EQ(r.status, 0) << r.err;
    Bytes body = added("ru(phonetic)");
    EXPECT_EQ(body[Q], 0xEF);         // я
    EXPECT_EQ(body[HALF + Q], 0x9F);  // Я
    EXPECT_EQ(body[W], 0xA2);         // в
    EXPECT_EQ(records(now()).size(), records(shipped).size() + 1);
}

TEST_F(AddLayout, UkrainianAndBelarusianLettersWhereTheirTablesPutThem) {
    // Positions from xkb-data's symbols/ua (its default, "unicode") and symbols/by ("basic").
    struct Key {
        size_t pos;
        uint8_t unshifted, shifted;
    };
    struct Case {
        const char* layout;
        std::vector<Key> keys;
        const char* blanks;  // what the report says
    } cases[] = {
        {"ua",
         {{AD12, 0xF5, 0xF4},                    // ї Ї
          {AC11, 0xF3, 0xF2},                    // є Є
          {AC02, 'i', 'I'},                      // і І as the Latin letters
          {BKSL, 0x20, 0x20},                    // ґ Ґ: blanks
          {TLDE, '\'', 0x20}},                   // the modifier apostrophe U+02BC: a blank
         "2 keys got blanks (no code page 866 character): TLDE (Shift \u02BC U+02BC), "
         "BKSL (\u0491 U+0491, Shift \u0490 U+0490)"},
        {"by",
         {{AD09, 0xF7, 0xF6},                    // ў Ў
          {AB05, 'i', 'I'}},                     // і І
         "every key has both its characters in code page 866"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        Result r = tool({"add-layout", exe, c.layout});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(c.blanks), std::string::npos) << r.out;
        Bytes body = added(c.layout);
        for (const Key& k : c.keys) {
            EXPECT_EQ(body[k.pos], k.unshifted) << "position " << k.pos;
            EXPECT_EQ(body[HALF + k.pos], k.shifted) << "position " << k.pos << " shifted";
        }
    }
}

TEST_F(AddLayout, ALayoutMostlyOutsideTheCodePageIsRefused) {
    // Greek: digits and punctuation map, the letters do not, fewer than 47 of 94 characters.
    expect_refused(tool({"add-layout", exe, "gr"}), "of its 94 characters are in code page 866, fewer than half",
                   shipped);
}

TEST_F(AddLayout, UnknownLayoutsAndVariantsAreRefusedWithLibxkbcommonsMessage) {
    struct Case {
        const char* name;
        const char* message;
    } cases[] = {
        {"xx", "Couldn't find file \"symbols/xx\" in include paths"},
        {"ru(nosuchvariant)", "Couldn't process include statement for 'ru(nosuchvariant)'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_refused(tool({"add-layout", exe, c.name}), c.message, shipped);
    }
    expect_refused(tool({"add-layout", "--list", "xx"}), "Couldn't find file \"symbols/xx\"", shipped);
}

TEST_F(AddLayout, NamesThatAreNoLayoutNamesAreWrongUsage) {
    for (const char* name : {"ru(phonetic", "ru()", "(phonetic)", "../ru", "ru,us", "ru(a)(b)", ""}) {
        SCOPED_TRACE(name);
        Result r = tool({"add-layout", exe, name});
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(now(), shipped);
    }
    EXPECT_EQ(tool({"add-layout", "--list", "ru(phonetic)"}).status, 2);
    EXPECT_EQ(tool({"add-layout", exe}).status, 2);
}

TEST_F(AddLayout, TheNameIsTheXkbNameCutOrTheOneGivenAndNeverTaken) {
    ASSERT_EQ(tool({"add-layout", exe, "ru(phonetic_winkeys)"}).status, 0);
    added("ru(phonetic_wink");
    ASSERT_EQ(tool({"add-layout", exe, "ru(typewriter)", "--name", "\u041C\u0430\u0448\u0438\u043D\u043A\u0430"}).status,
              0);
    added("\x8C\xA0\xE8\xA8\xAD\xAA\xA0");  // Машинка in code page 866
    Bytes before = now();
    expect_refused(tool({"add-layout", exe, "ru(phonetic_winkeys)"}), "already", before);
    expect_refused(tool({"add-layout", exe, "ru", "--name", "Vesk:Russian"}), "already", before);
    expect_refused(tool({"add-layout", exe, "ru", "--name", "seventeen letters"}), "longer than 16", before);
}

TEST_F(AddLayout, SettingsComeFromTheLayoutNamedOrTheFirstOrAreReset) {
    ASSERT_EQ(tool({"add-layout", exe, "ua", "--settings-from", "Vesk:Ukrainian"}).status, 0);
    expect_settings_of(added("ua"), UKRAINIAN);
    ASSERT_EQ(tool({"add-layout", exe, "by", "--settings-from", "3"}).status, 0);  // object 3: Russian
    expect_settings_of(added("by"), RUSSIAN);
    Bytes before = now();
    expect_refused(tool({"add-layout", exe, "ru", "--settings-from", "Vesk:8x16"}), "takes a layout", before);
    expect_refused(tool({"add-layout", exe, "ru", "--settings-from", "Nothing"}), "no object named", before);

    // With English deleted the first layout is Russian; with no layout at all the settings
    // are the reset ones: markers, no hot key, Press/Set, no text.
    ASSERT_EQ(tool({"delete", exe, "Vesk:English"}).status, 0);
    ASSERT_EQ(tool({"add-layout", exe, "ru"}).status, 0);
    expect_settings_of(added("ru"), RUSSIAN);
    for (const char* name : {"Vesk:Russian", "Vesk:Alternate", "Vesk:Ukrainian", "ua", "by", "ru"})
        ASSERT_EQ(tool({"delete", exe, name}).status, 0) << name;
    Result r = tool({"add-layout", exe, "ru(phonetic)"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("reset settings"), std::string::npos) << r.out;
    Bytes body = added("ru(phonetic)");
    Bytes reset = {0xFF, 0, 0, 0, 0, 0, 0xFF, 0x20, 0x20, 0, 0, 0x20};
    Bytes got;
    for (size_t half : {size_t(0), HALF})
        for (size_t pos : SETTINGS) got.push_back(body[half + pos]);
    EXPECT_EQ(got, reset);
}

TEST_F(AddLayout, TheLimitAndTheRoomAreCheckedBeforeTheLayoutIsRead) {
    for (int i = 0; i < 14; ++i)
        ASSERT_EQ(tool({"add-layout", exe, "ru", "--name", "ru " + std::to_string(i)}).status, 0) << i;
    Bytes full = now();
    // An unknown layout is refused for the limit, not for libxkbcommon's message.
    expect_refused(tool({"add-layout", exe, "xx"}), "has 18 layouts", full);

    // A library with less room than one layout record (125 bytes) left in the store.
    vesktool::ProgramFile p;
    ASSERT_TRUE(p.load(shipped).ok);
    Bytes font32(16 + 2 + 256 * 32, 0x55);
    for (int i = 0; i < 15; ++i) {
        std::string name = padded("big " + std::to_string(i));
        std::copy(name.begin(), name.end(), font32.begin());
        font32[16] = 32;
        font32[17] = 0;
        p.objects().push_back({0x02, font32});
    }
    for (vesktool::Object& o : p.objects())
        if (o.type() == 0x10) o.payload.resize(o.payload.size() + vesktool::LIBRARY_CAPACITY - p.library_size() - 100);
    ASSERT_EQ(p.library_size(), vesktool::LIBRARY_CAPACITY - 100);
    Bytes crowded = p.bytes();
    write_bytes(exe, crowded);
    expect_refused(tool({"add-layout", exe, "xx"}), "the library would need", crowded);
}

TEST_F(AddLayout, ListShowsTheRegistrysVariantsWithTheirCodePageCounts) {
    Result r = tool({"add-layout", "--list", "ru"});
    ASSERT_EQ(r.status, 0) << r.err;
    // ru and its phonetic variant are all ASCII and Cyrillic letters of the code page.
    EXPECT_NE(r.out.find("\n  ru                            94  Russian\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n  ru(phonetic)                  94  Russian (phonetic)\n"), std::string::npos);
    EXPECT_NE(r.out.find("ru(typewriter)"), std::string::npos);
    // ua: 94 less the three blanks of ʼ, ґ and Ґ.
    r = tool({"add-layout", "--list", "ua"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\n  ua                            91  Ukrainian\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("ru(phonetic)"), std::string::npos) << "only the layout asked for";
}

}  // namespace
