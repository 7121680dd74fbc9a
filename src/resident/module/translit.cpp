// Transliteration mode: the keys of the Russian layout type Latin letters, one or a group
// per key. All of it lives in the module's tail, which the short module leaves out; the
// short module is used exactly when the hot key that could switch the mode on is empty.
#include "resident/module/res.h"

#define TAIL_CODE __attribute__((section(".translit.text")))
#define TAIL_DATA __attribute__((section(".translit.rodata")))

namespace res {

namespace {

// Letter groups 1-14, each with bit 7 on its first letter, then the end mark.
TAIL_DATA const uint8_t letter_groups[] = {
    'y' | 0x80, 'o', 'z' | 0x80, 'h', 'c' | 0x80, 'h', 's' | 0x80, 'h', 's' | 0x80, 'c', 'h',
    'j' | 0x80, 'u', 'y' | 0x80, 'a', 'Y' | 0x80, 'o', 'Z' | 0x80, 'h', 'C' | 0x80, 'h',
    'S' | 0x80, 'h', 'S' | 0x80, 'c', 'h', 'J' | 0x80, 'u', 'Y' | 0x80, 'a', 0x80,
};

// Characters 21h-7Eh: the Latin character to type or a letter group 1-14; then the case
// pairs used under Caps Lock, ended by 0.
TAIL_DATA const uint8_t translit_table[TABLE_CHARS + 11] = {
    /* ! " # $ % & ' */ '!', 'E', '\'', ';', ':', '.', 'e',
    /* ( ) * + , - . / */ '(', ')', '?', '+', 'b', '-', 6, 1,
    /* 0-9 */ '0', '1', '2', '3', '4', '5', '6', '7', '8', '9',
    /* : ; < = > ? @ */ 9, 2, 'B', '=', 13, 8, '"',
    /* A-Z */ 'F', 'I', 'S', 'V', 'U', 'A', 'P', 'R', 11, 'O', 'L', 'D', '\'', 'T', 12, 'Z', 'J', 'K', 'Y',
    'E', 'G', 'M', 'C', 10, 'N', 14,
    /* [ \ ] ^ _ ` */ 'h', '\\', '\'', ',', '_', '`',
    /* a-z */ 'f', 'i', 's', 'v', 'u', 'a', 'p', 'r', 4, 'o', 'l', 'd', '\'', 't', 5, 'z', 'j', 'k', 'y',
    'e', 'g', 'm', 'c', 3, 'n', 7,
    /* { | } ~ */ 'H', '|', '\'', '~',
    /* case pairs */ 8, 1, 13, 6, 'B', 'b', 9, 2, 'H', 'h', 0,
};

}  // namespace

TAIL_CODE void toggle_transliteration() { rs().transliteration ^= 1; }

TAIL_CODE void transliterate(uint16_t tail, uint16_t w) {
    if (uint8_t(w) <= 0x20 || (w >> 8) > 0x35) return;
    w = translate(w, translit_table);
    uint8_t c = uint8_t(w);
    if (c >= 0x20) {
        set_bda16(tail, w);
        return;
    }
    // A letter group: the keystroke leaves the buffer, the letters go in behind whatever
    // was waiting; what does not fit in a full buffer is dropped.
    set_bda16(0x1C, tail);
    const uint8_t* g = letter_groups;
    for (uint8_t n = 0;; ++g)
        if ((*g & 0x80) && ++n == c) break;
    uint32_t keyboard = get_vector(0x16);
    do res_far_call(keyboard, 0x0500, *g & 0x7F);
    while (!(*++g & 0x80));
}

}  // namespace res
