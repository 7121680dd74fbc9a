// Layout settings codec and the derivation of the resident layout record.
#include "resident/layout_settings.h"

#include "resident/block.h"

namespace res {

using namespace body_pos;

void validate_layout_settings(uint8_t body[lib::LAYOUT_BODY]) {
    if (body[ESC] == SETTINGS_MARKER) return;
    body[ESC] = body[S_ESC] = SETTINGS_MARKER;
    body[BACKSPACE] = body[TAB] = body[ENTER] = body[CTRL] = body[LEFT_SHIFT] = 0;
    body[S_BACKSPACE] = body[S_TAB] = body[S_LEFT_SHIFT] = ' ';
    body[S_ENTER] = body[S_CTRL] = 0;
}

LayoutSettings decode_layout_settings(uint8_t body[lib::LAYOUT_BODY]) {
    validate_layout_settings(body);
    LayoutSettings s;
    s.hot_key[0] = body[ENTER];
    s.hot_key[1] = body[S_ENTER];
    s.hot_key[2] = body[S_CTRL];
    s.border = body[BACKSPACE] & 1;
    s.condition = (body[BACKSPACE] >> 1) & 7;
    s.border_colour = body[TAB];
    uint8_t ctrl = body[CTRL];
    s.position = ctrl & 3;
    s.led_action = (ctrl >> 2) & 3;
    s.led = (ctrl >> 4) & 3;
    s.sound = ctrl >> 6;
    s.click = body[LEFT_SHIFT] & 1;
    s.text[0] = body[S_BACKSPACE];
    s.text[1] = body[S_TAB];
    s.text[2] = body[S_LEFT_SHIFT];
    return s;
}

void encode_layout_settings(uint8_t body[lib::LAYOUT_BODY], const LayoutSettings& s) {
    validate_layout_settings(body);
    body[ENTER] = s.hot_key[0];
    body[S_ENTER] = s.hot_key[1];
    body[S_CTRL] = s.hot_key[2];
    body[BACKSPACE] = uint8_t((s.border & 1) | (s.condition & 7) << 1);
    body[TAB] = s.border_colour;
    body[CTRL] = uint8_t((s.position & 3) | (s.led_action & 3) << 2 | (s.led & 3) << 4 | (s.sound & 3) << 6);
    body[LEFT_SHIFT] = s.click & 1;
    body[S_BACKSPACE] = s.text[0];
    body[S_TAB] = s.text[1];
    body[S_LEFT_SHIFT] = s.text[2];
}

void build_layout_record(uint8_t body[lib::LAYOUT_BODY], uint8_t dest[LAYOUT_RECORD_SETTINGS]) {
    LayoutSettings s = decode_layout_settings(body);
    dest[0] = s.hot_key[0];
    dest[1] = s.hot_key[1];
    dest[2] = s.hot_key[2];
    dest[3] = 0;
    dest[4] = s.condition;
    dest[5] = s.text[0];
    dest[6] = s.text[1];
    dest[7] = s.text[2];
    dest[8] = s.position;
    dest[9] = s.border;
    dest[10] = s.click;
    dest[11] = s.border_colour;
    dest[12] = s.sound;
    uint8_t bit = s.led == uint8_t(Led::none) ? 0 : uint8_t(0x08 << s.led);
    bool set = s.led_action == uint8_t(LedAction::set);
    dest[13] = set ? LED_SET_BITS : LED_CLEAR_BITS;
    dest[14] = set ? bit : uint8_t(~bit);
}

}  // namespace res
