// Rich text of console messages: 0x01 a = attribute a, 0x02..0x1F (not 0x0D) = repeat the
// next byte, 0x0D = carriage return, 0x00 = end. Messages are built at compile time.
#pragma once
#include <stddef.h>
#include <stdint.h>

namespace rich {

constexpr uint8_t END = 0x00;
constexpr uint8_t ATTR = 0x01;
constexpr uint8_t CR = 0x0D;
constexpr uint8_t MAX_COUNT = 0x1F;

constexpr uint8_t FULL = 0xDB, UPPER = 0xDF, LOWER = 0xDC, LEFT = 0xDD, RIGHT = 0xDE;
constexpr uint8_t ROW = 80, INTERIOR = 78;

// Writes rich text into a buffer, or only counts it when the buffer is null.
struct Sink {
    uint8_t* buf = nullptr;
    size_t n = 0;
    uint8_t cells = 0;  // cells written in the current row, for the row-width check

    constexpr void byte(uint8_t b) {
        if (buf) buf[n] = b;
        ++n;
    }
    constexpr void attr(uint8_t a) {
        byte(ATTR);
        byte(a);
    }
    constexpr void cr() { byte(CR); }
    // ch, count times. A count byte may not be 0x0D (that is the carriage return), so a run
    // of 13 goes out as 12 + 1.
    constexpr void run(uint8_t ch, unsigned count) {
        cells = uint8_t(cells + count);
        while (count) {
            unsigned k = count > MAX_COUNT ? MAX_COUNT : count;
            if (k == CR) k = CR - 1;
            if (k > 1) byte(uint8_t(k));
            byte(ch);
            count -= k;
        }
    }
    constexpr void text(const char* s) {
        while (*s) {
            byte(uint8_t(*s++));
            ++cells;
        }
    }
    constexpr void blanks(unsigned n) { run(' ', n); }
};

constexpr unsigned length(const char* s) {
    unsigned n = 0;
    while (s[n]) ++n;
    return n;
}

// A fixed byte array usable in constant expressions (the DOS build has no <array>).
template <size_t N>
struct Bytes {
    uint8_t v[N];
    constexpr uint8_t* data() { return v; }
    constexpr const uint8_t* data() const { return v; }
    static constexpr size_t size() { return N; }
    constexpr uint8_t& operator[](size_t i) { return v[i]; }
    constexpr const uint8_t& operator[](size_t i) const { return v[i]; }
};

// Freezes the text that F writes into an array ended by 0x00.
template <void (*F)(Sink&)>
constexpr auto freeze() {
    constexpr size_t N = [] {
        Sink s;
        F(s);
        return s.n;
    }();
    Bytes<N + 1> a{};
    Sink s{a.data()};
    F(s);
    a[N] = END;
    return a;
}

}  // namespace rich
