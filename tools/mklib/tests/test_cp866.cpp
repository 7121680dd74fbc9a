// UTF-8 to code page 866 conversion of the data sources.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "mklib/cp866.h"

namespace {

TEST(Cp866, KnownCharactersHaveTheirCodes) {
    struct Case {
        char32_t ch;
        int code;
    } cases[] = {
        {U'A', 0x41}, {U'~', 0x7E}, {U' ', 0x20}, {U'А', 0x80}, {U'Я', 0x9F}, {U'а', 0xA0},
        {U'п', 0xAF}, {U'р', 0xE0}, {U'я', 0xEF}, {U'Ё', 0xF0}, {U'ё', 0xF1}, {U'Є', 0xF2},
        {U'ї', 0xF5}, {U'Ў', 0xF6}, {U'ў', 0xF7}, {U'°', 0xF8}, {U'№', 0xFC}, {U'■', 0xFE},
        {U'\u00A0', 0xFF}, {U'░', 0xB0}, {U'│', 0xB3}, {U'─', 0xC4}, {U'╔', 0xC9},
        {U'╬', 0xCE}, {U'┘', 0xD9}, {U'█', 0xDB}, {U'▀', 0xDF},
    };
    for (const Case& c : cases) {
        auto code = mklib::cp866_from_unicode(c.ch);
        ASSERT_TRUE(code.has_value()) << "U+" << std::hex << unsigned(c.ch);
        EXPECT_EQ(*code, c.code) << "U+" << std::hex << unsigned(c.ch);
    }
}

TEST(Cp866, UpperHalfIsOneToOne) {
    std::set<char32_t> seen;
    for (int code = 0x80; code <= 0xFF; ++code) {
        char32_t ch = mklib::cp866_to_unicode(uint8_t(code));
        EXPECT_GE(ch, 0x80u) << "code " << code << " must not shadow ASCII";
        EXPECT_TRUE(seen.insert(ch).second) << "code " << code << " repeats a character";
        EXPECT_EQ(mklib::cp866_from_unicode(ch), uint8_t(code));
    }
}

TEST(Cp866, UpperHalfAgreesWithPythonsCodec) {
    // Python's cp866 codec, an independent definition of the code page, as 128 code points.
    FILE* p = popen("python3 -c \"print(' '.join('%X' % ord(c) for c in bytes(range(128, 256)).decode('cp866')))\"",
                    "r");
    ASSERT_NE(p, nullptr);
    std::string text;
    char buf[256];
    while (size_t n = fread(buf, 1, sizeof buf, p)) text.append(buf, n);
    ASSERT_EQ(pclose(p), 0) << "python3 failed";
    size_t at = 0;
    for (int code = 0x80; code <= 0xFF; ++code) {
        size_t used = 0;
        unsigned long expected = std::stoul(text.substr(at), &used, 16);
        at += used;
        EXPECT_EQ(mklib::cp866_to_unicode(uint8_t(code)), expected) << "code " << std::hex << code;
        EXPECT_EQ(mklib::cp866_from_unicode(char32_t(expected)), uint8_t(code)) << "code " << std::hex << code;
    }
}

TEST(Cp866, Utf8OfOneCharacterTakesOneToFourBytes) {
    EXPECT_EQ(mklib::utf8_of(U'A'), "A");
    EXPECT_EQ(mklib::utf8_of(U'\u0451'), "\xD1\x91");      // ё
    EXPECT_EQ(mklib::utf8_of(U'\u2554'), "\xE2\x95\x94");  // ╔
    EXPECT_EQ(mklib::utf8_of(U'\U0001F600'), "\xF0\x9F\x98\x80");
}

TEST(Cp866, ConvertsUtf8Text) {
    mklib::Cp866Result r = mklib::utf8_to_cp866("Ёж, ok │█");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.bytes, std::string("\xF0\xA6, ok \xB3\xDB"));
}

TEST(Cp866, RefusesCharactersWithoutACodeAndBrokenUtf8) {
    struct Case {
        const char* text;
        const char* in_error;
    } cases[] = {
        {"a\u2014b", "U+2014"},    // em dash
        {"\u00ABx\u00BB", "U+00AB"}, // guillemets
        {"tab\there", "U+0009"},
        {"\xD0", "malformed"},      // cut two-byte sequence
        {"\xFF", "malformed"},
        {"\xD0\x41", "malformed"},  // continuation byte missing
    };
    for (const Case& c : cases) {
        mklib::Cp866Result r = mklib::utf8_to_cp866(c.text);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_NE(r.error.find(c.in_error), std::string::npos) << r.error;
    }
}

}  // namespace
