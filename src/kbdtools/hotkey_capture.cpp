// Key capture of the HotKey Editor: the sequence always holds the keys that are down, in
// the order they went down, at most key-limit of them.
#include "kbdtools/hotkey_capture.h"

#include "kbdtools/key_names.h"
#include "platform/keyboard_controller.h"
#include "ui/events.h"

namespace kbdtools {

CaptureState capture;

namespace {

constexpr uint8_t PREFIX = 0xE0;
constexpr uint8_t RELEASED = 0x80;
constexpr uint8_t ENTER = 0x1C;
constexpr uint8_t LSHIFT = 0x2A, RSHIFT = 0x36;

// The key K went down or up: store it at the first free place, or take it out.
void key_event(uint8_t k, bool released) {
    uint8_t* s = capture.sequence;
    for (uint8_t i = 0; i < capture.key_limit; ++i) {
        if (s[i] == 0) {
            if (!released) s[i] = k;
            return;
        }
        if (s[i] != k) continue;
        if (released) {
            for (; i + 1 < SEQUENCE_SIZE; ++i) s[i] = s[i + 1];
            s[SEQUENCE_SIZE - 1] = 0;
        }
        return;
    }
}

}  // namespace

void copy_sequence(uint8_t* to, const uint8_t* from) {
    for (uint8_t i = 0; i < SEQUENCE_SIZE; ++i) to[i] = from[i];
}

void start_capture(uint8_t* sequence, uint8_t key_limit) {
    capture.sequence = sequence;
    capture.key_limit = key_limit;
    copy_sequence(capture.undo, sequence);
    capture.first_key_clears = true;
    capture.previous_byte = 0;
}

bool capture_byte(uint8_t b) {
    uint8_t p = capture.previous_byte;
    capture.previous_byte = b;
    uint8_t k = uint8_t(b & ~RELEASED);
    // The keyboard's own Shift fill-ins around grey keys (E0 2A, E0 36 and their releases)
    // are no keys.
    if (p == PREFIX && (k == LSHIFT || k == RSHIFT)) return false;
    if (b == ENTER) {
        if (p != PREFIX) return true;  // the main Enter: the environment accepts on it
        copy_sequence(capture.sequence, capture.undo);  // the grey Enter brings the old sequence back
        capture.first_key_clears = true;
        return false;
    }
    if (b == PREFIX) return false;
    bool released = b & RELEASED;
    if (capture.first_key_clears) {
        // Until the first press the sequence is the old hot key, not keys that are down:
        // a release (of the key that opened the editor, say) leaves it alone.
        if (released) return false;
        copy_sequence(capture.undo, capture.sequence);
        for (uint8_t i = 0; i < SEQUENCE_SIZE; ++i) capture.sequence[i] = 0;
        capture.first_key_clears = false;
    }
    if (p == PREFIX && (k == keys::KEY_LCTRL || k == keys::KEY_LALT)) k = uint8_t(k | keys::RIGHT_BIT);
    key_event(k, released);
    return false;
}

bool capture_interrupt() {
    if (capture_byte(keyboard_controller::read_data())) return true;
    keyboard_controller::acknowledge();
    ui::post_key(REDISPLAY_KEY);
    return false;
}

}  // namespace kbdtools
