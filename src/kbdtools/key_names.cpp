// Key-name table: the names of codes 0x01..0x59 packed one after another, bit 7 set on the
// first letter of each, so a name ends where the next begins.
#include "kbdtools/key_names.h"

#include <stddef.h>

namespace keys {
namespace {

// Readable source of the table, one blank between names, in code order from 0x01.
constexpr char NAME_SOURCE[] =
    "Esc 1 2 3 4 5 6 7 8 9 0 Minus Plus BkSpace Tab "      // 01..0F
    "Q W E R T Y U I O P [ ] Enter Ctrl "                  // 10..1D
    "A S D F G H J K L : \" ` lShift \\ "                  // 1E..2B
    "Z X C V B N M < > ? rShift PrtScr Alt Space CapsLock " // 2C..3A
    "F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 NumLock ScrlLock "     // 3B..46
    "Home ArrowUp PageUp GrayMinus ArrowLeft Gray5 ArrowRight GrayPlus "  // 47..4E
    "End ArrowDown PageDown Insert Delete SysReq $ $ F11 F12 $";         // 4F..59

constexpr size_t count_packed(const char* s) {
    size_t n = 0;
    for (; *s; ++s)
        if (*s != ' ') ++n;
    return n;
}
constexpr size_t count_names(const char* s) {
    size_t n = 0;
    for (bool in_gap = true; *s; ++s) {
        if (*s != ' ' && in_gap) ++n;
        in_gap = *s == ' ';
    }
    return n;
}
static_assert(count_names(NAME_SOURCE) == LAST_NAMED, "one name per code 0x01..0x59");

constexpr size_t PACKED_SIZE = count_packed(NAME_SOURCE);
constexpr uint8_t FIRST_LETTER = 0x80;

struct PackedNames {
    uint8_t bytes[PACKED_SIZE];
};

constexpr PackedNames pack() {
    PackedNames t{};
    size_t n = 0;
    bool in_gap = true;
    for (const char* s = NAME_SOURCE; *s; ++s) {
        if (*s != ' ') t.bytes[n++] = uint8_t(uint8_t(*s) | (in_gap ? FIRST_LETTER : 0));
        in_gap = *s == ' ';
    }
    return t;
}

constexpr PackedNames TABLE = pack();

constexpr char HEX[] = "0123456789ABCDEF";

// Writes into a field whose end is its 0 byte; a full field swallows the rest.
struct FieldWriter {
    char* p;
    void put(char c) {
        if (*p) *p++ = c;
    }
};

void put_table_name(FieldWriter& w, uint8_t code) {
    uint8_t seen = 0;
    size_t i = 0;
    for (; i < PACKED_SIZE; ++i)
        if ((TABLE.bytes[i] & FIRST_LETTER) && ++seen == code) break;
    w.put(char(TABLE.bytes[i++] & ~FIRST_LETTER));
    for (; i < PACKED_SIZE && !(TABLE.bytes[i] & FIRST_LETTER); ++i) w.put(char(TABLE.bytes[i]));
}

void put_name(FieldWriter& w, uint8_t code) {
    uint8_t base = uint8_t(code & ~RIGHT_BIT);
    if (base == 0 || base > LAST_NAMED) {
        w.put('#');
        w.put(HEX[code >> 4]);
        w.put(HEX[code & 0x0F]);
        return;
    }
    if (code & RIGHT_BIT)
        w.put('r');
    else if (code == KEY_LCTRL || code == KEY_LALT)
        w.put('l');
    put_table_name(w, base);
}

}  // namespace

uint8_t key_name(uint8_t code, char* out) {
    for (uint8_t i = 0; i < KEY_NAME_MAX; ++i) out[i] = ' ';
    out[KEY_NAME_MAX] = 0;
    FieldWriter w{out};
    put_name(w, code);
    *w.p = 0;
    return uint8_t(w.p - out);
}

void format_key_sequence(const uint8_t* sequence, uint8_t key_limit, char* field) {
    FieldWriter w{field};
    for (uint8_t i = 0; i < key_limit && sequence[i]; ++i) {
        if (i) w.put('-');
        put_name(w, sequence[i]);
    }
    while (*w.p) *w.p++ = ' ';
}

}  // namespace keys
