// Font scaling: every glyph resampled to another height with an 8.8 fixed-point step and a
// coverage threshold, rows skipped at the source's ends and inserted at the target's;
// marked characters are scaled as whole glyphs. Portable.
#pragma once
#include <stdint.h>

#include "platform/platform.h"

namespace fonttools {

struct ScaleParams {
    uint8_t skip_start, insert_start, skip_end, insert_end;
    uint8_t height;  // the target height, 3 to 32
};

// The dialog's parameters in the order of its rows. The four row counts rise only while
// they stay below the target height (lowering the height leaves them as they are); the
// target height stays within 3 to 32. True when the value changed.
enum class ScaleParam : uint8_t { skip_start, insert_start, skip_end, insert_end, height };
constexpr uint8_t MIN_SCALE_HEIGHT = 3, MAX_SCALE_HEIGHT = 32;
bool adjust_param(ScaleParams& p, ScaleParam which, bool up);

// Step S (8.8) from n source rows onto m destination rows, and the coverage threshold T.
struct ScaleStep {
    uint16_t step, threshold;
};
ScaleStep scale_step(uint8_t n, uint8_t m);

// One glyph of height `h1` onto `p.height` rows (all of them written).
void scale_glyph(const uint8_t* src, uint8_t h1, uint8_t* dst, const ScaleParams& p, bool marked);

// The 256 glyphs of the font at `src` (data position: the height word) into the font at
// `dst`: its height word and glyphs; `marks` are the 256 character marks (code k: byte
// k / 8, bit 7 - k % 8).
void scale_font(FarPtr src, FarPtr dst, const ScaleParams& p, const uint8_t marks[32]);

}  // namespace fonttools
