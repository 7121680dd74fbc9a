// The keyboard hook: hot keys and the eight switching conditions, the exits, the
// translation of the keystroke the BIOS appended, the layout switch with its sound.
#include "resident/module/res.h"
#include "resident/translate.h"

namespace res {

namespace {

constexpr uint16_t BDA_SHIFT = 0x17, BDA_FLAGS2 = 0x18, BDA_TAIL = 0x1C;
constexpr uint8_t CAPS_LOCK = 0x40, INSERT_HELD = 0x80;

// The hold events rank above the plain ones (layout_matching compares with RELEASE).
enum Event : uint8_t { NEW = 1, REPEAT = 2, RELEASE = 4, HOLD_REPEAT = 0x12, HOLD_RELEASE = 0x14 };
enum class Exit : uint8_t { pass, pass_direct, swallow, action };

// The prefix count of the byte being handled: how many hot keys begin with the buffer.
uint8_t prefixes;

uint8_t current_condition() { return rs().keyboard_part_present ? current_record().condition : 0; }

void reset_buffer() {
    ResidentState& s = rs();
    near_ref<uint32_t>(s.sequence_base) = 0;
    s.sequence_end = s.sequence_base;
}

uint8_t last_key() { return *near_bytes(uint16_t(rs().sequence_end - 1)); }

// Compares the 4 bytes of a buffer with a hot key; a stop where the buffer is empty counts
// as a prefix. An empty hot key never matches.
bool matches(const uint8_t* buffer, const uint8_t* hot_key) {
    if (!hot_key[0]) return false;
    for (uint8_t i = 0; i < KEY_SEQUENCE; ++i) {
        if (buffer[i] == hot_key[i]) continue;
        if (!buffer[i]) ++prefixes;
        return false;
    }
    return true;
}

// The calibrated counts (sound_timing: u, 50u, 3u, 37u, 12u, 75u) by index.
uint16_t timing(uint8_t i) {
    return reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(&rs()) +
                                             offsetof(ResidentState, sound_timing))[i];
}

// The speaker on and off `cycles` times; `counts` holds the indexes of the on and off
// counts (high and low nibble).
void sound(uint8_t counts, uint8_t cycles) {
    uint16_t on = timing(counts >> 4), off = timing(counts & 15);
    uint8_t v = in8(0x61) & 0xFC;
    do {
        out8(0x61, v | 2);
        delay(on);
        out8(0x61, v);
        delay(off);
    } while (--cycles);
}

// Sounds 1 to 3: 12u/75u, 50u/3u, 37u/37u, 30 cycles each.
void play(uint8_t which) {
    static const uint8_t COUNTS[3] = {0x45, 0x12, 0x33};
    uint8_t i = uint8_t(which - 1);
    if (i < 3) sound(COUNTS[i], 30);
}

void switch_to(uint16_t slot) {
    indicator_remove();
    rs().current_slot = slot;
    apply_settings();
    play(record(slot).sound);
}

void toggle_to(uint16_t l) {
    ResidentState& s = rs();
    uint16_t current = s.current_slot, target = l;
    if (l == current) {
        target = record(l).back_link;
    } else {
        uint16_t x = current;
        for (uint16_t n = near16(s.layout_list); n; --n) {
            if (x == l) break;
            uint16_t link = record(x).back_link;
            if (link == x) {
                record(l).back_link = current;
                break;
            }
            x = link;
        }
    }
    switch_to(target);
}

void start_hold(uint16_t l) {
    ResidentState& s = rs();
    s.return_slot = s.current_slot;
    s.hold_key = last_key();
    s.sequence_base = s.hold_buffer;
    reset_buffer();
    switch_to(l);
}

void end_hold() {
    ResidentState& s = rs();
    s.hold_key = 0;
    s.sequence_base = s.sequence_buffer;
    switch_to(s.return_slot);
    reset_buffer();
}

Exit condition_handler(uint16_t l, uint8_t event) {
    ResidentState& s = rs();
    uint8_t cond = record(l).condition;
    if (cond == 0) {
        switch_to(l);
        return Exit::swallow;
    }
    if (cond < 6) {
        // 3 acts on the press; 1, 2, 4 and 5 on the release, 1 and 4 only when the last
        // make event was a new key. 1 and 2 switch, 3 to 5 toggle.
        if (cond == 3 || event == RELEASE) {
            if (cond == 2 || cond == 3 || cond == 5 || s.last_make_event == NEW) {
                if (cond < 3)
                    switch_to(l);
                else
                    toggle_to(l);
            }
            reset_buffer();
        }
        return Exit::pass_direct;
    }
    // 6 holds the layout while the key is down and swallows the key; 7 and up hold it from
    // a new key and pass the repeats and the release on.
    if (event == HOLD_RELEASE) {
        end_hold();
        return cond == 6 ? Exit::swallow : Exit::pass_direct;
    }
    if (event == HOLD_REPEAT) {
        if (cond == 6) return Exit::swallow;
        switch_to(s.return_slot);
        return Exit::pass_direct;
    }
    if (cond == 6 || event == NEW) start_hold(l);
    return Exit::swallow;
}

Exit layout_matching(uint8_t event) {
    ResidentState& s = rs();
    uint16_t n = near16(s.layout_list);
    bool hold = s.hold_key != 0;
    if (!(hold && event <= RELEASE) && n && driver_enabled()) {
        uint32_t current_table = current_record().table;
        const uint8_t* sequence = near_bytes(s.sequence_buffer);
        for (uint16_t slot = uint16_t(s.layout_list + 2); n; --n, slot = uint16_t(slot + 4)) {
            const LayoutRecord& rec = record(slot);
            if (rec.condition >= 6 && event == NEW && rec.table == current_table) continue;
            if (matches(sequence, rec.hot_key)) return condition_handler(slot, event);
        }
    }
    if (event == RELEASE || !prefixes) reset_buffer();
    return Exit::pass;
}

// Global actions 1 to 5; returns the exit.
Exit global_action(uint8_t e) {
    ResidentState& s = rs();
    switch (e) {
        case 0: select_font(); break;
        case 1: toggle_transliteration(); break;
        case 2: toggle_driver(); break;
        case 3: s.auto_insert ^= 1; break;
        default:
            if (!s.hold_key) return Exit::pass;
            s.hold_key = 0;
            s.sequence_base = s.sequence_buffer;
            reset_buffer();
    }
    return Exit::action;
}

Exit press(uint8_t k) {
    ResidentState& s = rs();
    uint8_t event = REPEAT;
    if (k != last_key()) {
        if (s.hold_key && k == s.hold_key) return layout_matching(HOLD_REPEAT);
        // A buffer that holds four keys begins no hot key any more (an error byte 00h
        // stored in it would otherwise let it grow past its four bytes).
        if (s.sequence_end == s.sequence_base + KEY_SEQUENCE) reset_buffer();
        *near_bytes(s.sequence_end) = k;
        ++s.sequence_end;
        event = NEW;
    }
    s.last_make_event = event;
    const uint8_t* buffer = near_bytes(s.sequence_base);
    for (uint8_t e = 0; e < 5; ++e) {
        if (!matches(buffer, near_bytes(uint16_t(s.global_hot_keys + KEY_SEQUENCE * e)))) continue;
        keyboard_echo();
        reset_buffer();
        return global_action(e);
    }
    return layout_matching(event);
}

// The bits of a key byte that must agree: 0xFF for an exact match, 0x7F for a make code
// against its break code.
bool same_key(uint8_t stored, uint8_t k, uint8_t mask) { return ((stored ^ k) & mask) == 0; }

Exit release(uint8_t k, uint8_t mask) {
    ResidentState& s = rs();
    if (s.sequence_base == s.sequence_buffer) {
        const uint8_t* base = near_bytes(s.sequence_base);
        const uint8_t* q = near_bytes(s.sequence_end);
        bool only_last = current_condition() >= 6;
        while (q != base) {
            if (same_key(*--q, k, mask)) return layout_matching(RELEASE);
            if (only_last) break;
        }
    } else if (same_key(s.hold_key, k, mask)) {
        return layout_matching(HOLD_RELEASE);
    }
    reset_buffer();
    return Exit::pass;
}

void call_previous() { res_far_call(rs().previous_keyboard_handler, 0, 0); }

// The keyboard pulse, and the end of interrupt only while IRQ 1 is in service (bit 1 of the
// interrupt controller's in-service register, read with OCW3 0Bh; 0Ah gives the request
// register back to readers of port 20h). The BIOS's handler in the LED refresh's provoked
// INT 09h has ended it already, and a program's INT 09h raised none: a second,
// non-specific end of interrupt would end the handler this interrupt interrupted.
void acknowledge() {
    uint8_t v = in8(0x61);
    out8(0x61, v | 0x80);
    out8(0x61, v);
    out8(0x20, 0x0B);
    bool in_service = in8(0x20) & 2;
    out8(0x20, 0x0A);
    if (in_service) out8(0x20, 0x20);
}

}  // namespace

// Sends the keyboard's echo command and waits for its answer: 0xEE from a keyboard, or the
// acknowledge 0xFA that some controllers (DOSBox's) give instead. Only a byte that arrived
// after the command counts (output buffer full in the status port), so whatever the data
// port still holds never ends the wait early. A key that comes in front of the answer is
// handed to the BIOS at once, while the data port still holds it (the keyboard sends
// nothing more until the port has been read, and the next byte takes a millisecond on the
// wire), and the wait goes on. At most 65,536 polls in all, the wait for the controller to
// take the command included; false when it never took it, or when a mouse byte stands in
// front of the answer.
bool keyboard_echo() {
    uint16_t n = 0;
    bool sent = keyboard_write(0xEE, n);
    if (sent) {
        for (;;) {
            uint8_t status = poll_keyboard_output(n);
            if (!(status & 1)) break;
            // Status bit 5: the byte is the auxiliary device's, part of a mouse packet. It
            // stays for the mouse interrupt, and the wait ends: the port holds no answer.
            if (status & 0x20) return false;
            switch (in8(0x60)) {
                case 0xEE:
                case 0xFA: return sent;
            }
            res_hand_to_bios();
            if (!n) break;
        }
    }
    return sent;
}

uint16_t translate(uint16_t w, const uint8_t* table) {
    return translate_keystroke(w, table, [] { return bda8(BDA_SHIFT) & CAPS_LOCK; });
}

void previous_with_post() {
    ResidentState& s = rs();
    uint16_t tail = bda16(BDA_TAIL);
    call_previous();
    if (bda16(BDA_TAIL) == tail) return;
    uint16_t w = bda16(tail);
    if (s.transliteration) {
        transliterate(tail, w);
        return;
    }
    if (!s.keyboard_part_present || !driver_enabled()) return;
    const LayoutRecord& rec = current_record();
    if (rec.click_flag & 1) sound(0x00, 50);
    if (rec.table) set_bda16(tail, translate(w, near_bytes(uint16_t(rec.table))));
}

void res_keyboard_entry() {
    ResidentState& s = rs();
    prefixes = 0;
    uint8_t b = in8(0x60);
    if (b == 0xFA) {
        if (s.led_substitution == uint8_t(LedSubstitution::idle)) {
            s.led_substitution = uint8_t(LedSubstitution::armed);
            uint8_t shift = bda8(BDA_SHIFT);
            s.led_saved_shift = shift;
            if (s.led_operation == LED_SET_BITS)
                shift |= s.led_mask;
            else
                shift &= s.led_mask;
            set_bda8(BDA_SHIFT, shift);
        }
        previous_with_post();
        return;
    }
    uint8_t p = s.previous_scan_byte;
    s.previous_scan_byte = b;
    if (s.led_bypass) {
        previous_with_post();
        return;
    }
    Exit exit = Exit::pass;
    uint8_t low = b & 0x7F;
    // Behind 0E0h: the Shift fill-ins are left alone; right Ctrl and right Alt are keys of
    // their own (make codes with bit 7, their releases matched exactly).
    if (b != 0xE0 && !(p == 0xE0 && (low == 0x2A || low == 0x36))) {
        uint8_t mask = 0x7F, high = 0;
        if (p == 0xE0 && (low == 0x1D || low == 0x38)) mask = 0xFF, high = 0x80;
        exit = b < 0x80 ? press(uint8_t(b | high)) : release(b, mask);
    }
    switch (exit) {
        case Exit::pass:
            led_restore();
            if (s.auto_insert) set_bda8(BDA_FLAGS2, bda8(BDA_FLAGS2) & ~INSERT_HELD);
            previous_with_post();
            return;
        case Exit::pass_direct:
            call_previous();
            break;
        case Exit::action:
            acknowledge();
            return;
        case Exit::swallow:
            break;
    }
    if (s.led_refresh_pending) {
        s.led_refresh_pending = 0;
        led_refresh();
    }
    // The previous handler has acknowledged the byte and ended the interrupt itself on the
    // pass-direct exit; a second end of interrupt could end another handler's early.
    if (exit == Exit::swallow) acknowledge();
}

}  // namespace res
