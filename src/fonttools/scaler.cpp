// Font scaling. Position A walks the used source rows in steps of S (8.8 fixed point); each
// destination row covers the span from A to A + S, and a pixel is set when the covered
// part of its source pixels reaches the threshold T. The spans depend only on the row, so
// they are worked out once per font (for the marked and the unmarked glyphs).
#include "fonttools/scaler.h"

namespace fonttools {

namespace {

constexpr uint8_t MAX_ROWS = 32;

// Destination row j covers source rows a to e: row a with weight wa (the part of it from
// A on, or for a span inside one row the coverage formula), the rows between fully (0x100
// each), row e with weight we (E's fraction; 0 when the span ends on a row boundary).
struct Span {
    uint8_t a, e;
    uint16_t wa, we;
};

struct Plan {
    uint8_t src_first, dst_first, m;
    uint16_t threshold;
    Span span[MAX_ROWS];
};

// Used rows and their first row, clamped so that they lie inside a glyph of h rows.
void used_rows(uint8_t h, uint8_t skip_start, uint8_t skip_end, uint8_t& first, uint8_t& n) {
    int16_t count = int16_t(h - skip_start - skip_end);
    n = count < 1 ? 1 : uint8_t(count);
    first = skip_start + n > h ? uint8_t(h - n) : skip_start;
}

void make_plan(Plan& plan, uint8_t h1, const ScaleParams& p, bool marked) {
    uint8_t n;
    if (marked) {
        plan.src_first = plan.dst_first = 0;
        n = h1;
        plan.m = p.height;
    } else {
        used_rows(h1, p.skip_start, p.skip_end, plan.src_first, n);
        used_rows(p.height, p.insert_start, p.insert_end, plan.dst_first, plan.m);
    }
    ScaleStep st = scale_step(n, plan.m);
    plan.threshold = st.threshold;
    uint16_t a = 0;
    for (uint8_t j = 0; j < plan.m; ++j) {
        uint16_t e = uint16_t(a + st.step);
        Span& s = plan.span[j];
        s.a = uint8_t(a >> 8);
        s.e = uint8_t(e >> 8);
        uint16_t head = uint16_t(0x100 - (a & 0xFF));
        if (s.a == s.e) {
            s.wa = uint16_t((uint32_t(head) * (e & 0xFF)) >> 8);
            s.we = 0;
        } else {
            s.wa = head;
            s.we = e & 0xFF;
        }
        a = e;
    }
}

// `rows` holds the used source rows from index 0, with zero rows behind them.
void apply_plan(const Plan& plan, const uint8_t* rows, uint8_t* dst, uint8_t h2) {
    for (uint8_t r = 0; r < h2; ++r) dst[r] = 0;
    for (uint8_t j = 0; j < plan.m; ++j) {
        const Span& s = plan.span[j];
        uint8_t out = 0;
        if (plan.threshold == 1) {
            // Any coverage at all: the rows that contribute, or'ed.
            if (s.wa) out = rows[s.a];
            for (uint8_t k = uint8_t(s.a + 1); k < s.e; ++k) out |= rows[k];
            if (s.we) out |= rows[s.e];
        } else {
            for (uint8_t b = 0x80; b; b >>= 1) {
                uint16_t w = (rows[s.a] & b) ? s.wa : 0;
                for (uint8_t k = uint8_t(s.a + 1); k < s.e; ++k)
                    if (rows[k] & b) w = uint16_t(w + 0x100);
                if (s.we && (rows[s.e] & b)) w = uint16_t(w + s.we);
                if (w >= plan.threshold) out |= b;
            }
        }
        dst[plan.dst_first + j] = out;
    }
}

void source_rows(const uint8_t* src, uint8_t h1, const Plan& plan, uint8_t rows[MAX_ROWS + 1]) {
    for (uint8_t r = 0; r <= MAX_ROWS; ++r) {
        uint8_t from = uint8_t(plan.src_first + r);
        rows[r] = from < h1 ? src[from] : 0;
    }
}

}  // namespace

bool adjust_param(ScaleParams& p, ScaleParam which, bool up) {
    uint8_t* const fields[] = {&p.skip_start, &p.insert_start, &p.skip_end, &p.insert_end, &p.height};
    uint8_t* v = fields[uint8_t(which)];
    uint8_t low = which == ScaleParam::height ? MIN_SCALE_HEIGHT : 0;
    uint8_t high = which == ScaleParam::height ? MAX_SCALE_HEIGHT : uint8_t(p.height - 1);
    if (up ? *v >= high : *v <= low) return false;
    *v = uint8_t(up ? *v + 1 : *v - 1);
    return true;
}

ScaleStep scale_step(uint8_t n, uint8_t m) {
    uint16_t s = uint16_t(256 * (n / m) + (256 * (n % m)) / m);
    uint16_t t = s >= 0x0111 ? 1 : uint16_t((uint32_t(s) * (s >= 0x0100 ? 0x5655 : 0x80FF)) >> 16);
    return {s, t};
}

void scale_glyph(const uint8_t* src, uint8_t h1, uint8_t* dst, const ScaleParams& p, bool marked) {
    Plan plan;
    make_plan(plan, h1, p, marked);
    uint8_t rows[MAX_ROWS + 1];
    source_rows(src, h1, plan, rows);
    apply_plan(plan, rows, dst, p.height);
}

void scale_font(FarPtr src, FarPtr dst, const ScaleParams& p, const uint8_t marks[32]) {
    uint8_t h1 = uint8_t(src.read16()), h2 = p.height;
    Plan plans[2];
    make_plan(plans[0], h1, p, false);
    make_plan(plans[1], h1, p, true);
    dst.write16(h2);
    FarPtr in = src + 2, out = dst + 2;
    uint8_t glyph[MAX_ROWS], rows[MAX_ROWS + 1], result[MAX_ROWS];
    for (uint16_t k = 0; k < 256; ++k) {
        const Plan& plan = plans[(marks[k >> 3] >> (7 - (k & 7))) & 1];
        platform::copy_from_far(glyph, in.seg(), in.off(), h1);
        source_rows(glyph, h1, plan, rows);
        apply_plan(plan, rows, result, h2);
        platform::copy_to_far(out.seg(), out.off(), result, h2);
        in = in + h1;
        out = out + h2;
    }
}

}  // namespace fonttools
