// Key names and hot-key formatting: the table, the l/r prefixes, joining and blank filling.
#include <gtest/gtest.h>

#include <string>

#include "kbdtools/key_names.h"

namespace {

std::string name_of(uint8_t code) {
    char buf[keys::KEY_NAME_MAX + 1];
    uint8_t n = keys::key_name(code, buf);
    EXPECT_EQ(n, std::string(buf).size());
    return buf;
}

std::string formatted(std::initializer_list<uint8_t> seq, uint8_t limit, size_t width) {
    uint8_t s[4] = {};
    size_t i = 0;
    for (uint8_t k : seq) s[i++] = k;
    std::string field(width, '?');
    field.push_back('\0');
    field.push_back('X');  // must survive: the field ends at its 0 byte
    keys::format_key_sequence(s, limit, field.data());
    EXPECT_EQ(field[width], '\0');
    EXPECT_EQ(field[width + 1], 'X');
    return field.substr(0, width);
}

TEST(KeyNames, TableNamesWithLeftAndRightPrefixes) {
    struct Case {
        uint8_t code;
        const char* name;
    } cases[] = {
        {0x01, "Esc"},       {0x02, "1"},          {0x0B, "0"},          {0x0C, "Minus"},
        {0x0D, "Plus"},      {0x0E, "BkSpace"},    {0x0F, "Tab"},        {0x10, "Q"},
        {0x1A, "["},         {0x1B, "]"},          {0x1C, "Enter"},      {0x1D, "lCtrl"},
        {0x1E, "A"},         {0x21, "F"},          {0x27, ":"},          {0x28, "\""},
        {0x29, "`"},         {0x2A, "lShift"},     {0x2B, "\\"},         {0x2F, "V"},
        {0x33, "<"},         {0x34, ">"},          {0x35, "?"},          {0x36, "rShift"},
        {0x37, "PrtScr"},    {0x38, "lAlt"},       {0x39, "Space"},      {0x3A, "CapsLock"},
        {0x3B, "F1"},        {0x44, "F10"},        {0x45, "NumLock"},    {0x46, "ScrlLock"},
        {0x47, "Home"},      {0x48, "ArrowUp"},    {0x4A, "GrayMinus"},  {0x4C, "Gray5"},
        {0x4D, "ArrowRight"}, {0x4E, "GrayPlus"},  {0x53, "Delete"},     {0x54, "SysReq"},
        {0x55, "$"},         {0x56, "$"},          {0x57, "F11"},        {0x58, "F12"},
        {0x59, "$"},
        // Bit 7: "r" and the name of the code without it.
        {0x9D, "rCtrl"},     {0xB8, "rAlt"},       {0xC8, "rArrowUp"},   {0xCD, "rArrowRight"},
        // Outside the table: the code in hex.
        {0x5A, "#5A"},       {0x7F, "#7F"},        {0x80, "#80"},        {0xDA, "#DA"},
    };
    for (const Case& c : cases) EXPECT_EQ(name_of(c.code), c.name) << std::hex << int(c.code);
}

TEST(KeyNames, SequencesJoinedUpToLimitOrFirstZeroAndBlankFilled) {
    struct Case {
        std::initializer_list<uint8_t> seq;
        uint8_t limit;
        size_t width;
        const char* want;
    } cases[] = {
        {{0x1D, 0x21}, 4, 12, "lCtrl-F     "},            // Select Font as shipped
        {{0x2A, 0x01}, 4, 12, "lShift-Esc  "},
        {{}, 4, 6, "      "},                              // empty hot key: all blanks
        {{0x9D, 0xB8, 0x2A, 0x1E}, 4, 30, "rCtrl-rAlt-lShift-A           "},
        {{0x9D, 0xB8, 0x2A, 0x1E}, 3, 20, "rCtrl-rAlt-lShift   "},  // layout limit of 3
        {{0x1D, 0, 0x21}, 4, 10, "lCtrl     "},                 // stops at the first 0
        {{0x1D, 0x21}, 4, 7, "lCtrl-F"},                        // exactly fills
        {{0x4D, 0x50}, 4, 14, "ArrowRight-Arr"},                // cut at the field's end
        {{0x1D}, 4, 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(formatted(c.seq, c.limit, c.width), c.want) << c.want;
}

}  // namespace
