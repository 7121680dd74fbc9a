// The macro filter's state machine.
#include "macros/filter.h"

#include "macros/store.h"
#include "platform/bios_data.h"
#include "platform/services.h"
#include "ui/events.h"

namespace macros {

namespace {

FarAddr previous;

struct State {
    ReadMode read;
    CheckMode check;
    uint16_t record;      // offset of the record being written
    uint16_t entry;       // offset of its next entry within it
    uint16_t replay;      // offset of the next entry to replay
    uint16_t prepared_key, prepared_flags;
    uint16_t saved_flags; // keyboard flags when the replay started
    bool store_full;
};
State s;

uint16_t flags_word() { return bda::read16(VESK_BDA_OFF(kbd_flags)); }

Regs call_previous(uint8_t ah) {
    Regs q;
    platform::init_regs(q);
    q.ah = ah;
    platform::far_int_call(previous, q);
    return q;
}

void answer_key(Regs& r, uint16_t key) {
    r.ax = key;
    r.eflags &= ~FLAG_ZF;
}
void answer_none(Regs& r) { r.eflags |= FLAG_ZF; }

void put_entry(uint16_t at, uint16_t key) {
    set_store_word(at, key);
    set_store_word(uint16_t(at + 2), flags_word());
}

// F10, or a key that found the store full: commits the record unless it holds only its
// trigger, writes the F10 entry, and goes back to passing keys through.
uint16_t end_recording() {
    uint16_t f10_at = uint16_t(s.record + s.entry);
    bool only_trigger = s.entry == RECORD_HEAD + ENTRY_SIZE &&
                        store_word(uint16_t(s.record + RECORD_HEAD)) == store_word(uint16_t(s.record + 2));
    if (!only_trigger) {
        set_store_word(uint16_t(f10_at + ENTRY_SIZE), 0);  // the new end of the store
        set_store_word(s.record, uint16_t(s.entry + 2));
    }
    put_entry(f10_at, END_KEY);
    s.read = ReadMode::pass;
    return END_KEY;
}

uint16_t record_key() {
    uint16_t key = call_previous(0x00).ax;
    if (key == END_KEY) return end_recording();
    // Room for this entry, the F10 entry and the end marker behind them.
    uint16_t need = uint16_t(s.record + s.entry + 2 * ENTRY_SIZE + 2);
    if (need > store_size()) {
        s.store_full = true;
        return end_recording();
    }
    put_entry(uint16_t(s.record + s.entry), key);
    s.entry = uint16_t(s.entry + ENTRY_SIZE);
    return key;
}

void read_key(Regs& r) {
    switch (s.read) {
        case ReadMode::deliver:
            bda::write16(VESK_BDA_OFF(kbd_flags), s.prepared_flags);
            r.ax = s.prepared_key;
            s.read = ReadMode::pass;
            return;
        case ReadMode::record:
            r.ax = record_key();
            return;
        case ReadMode::pass:
            platform::far_int_call(previous, r);
            return;
    }
}

void replay_step(Regs& r) {
    ui::set_keyboard_flush(false);
    uint16_t key = store_word(s.replay), flags = store_word(uint16_t(s.replay + 2));
    if (key == END_KEY) {
        s.check = CheckMode::watch;
        ui::set_keyboard_flush(true);
        bda::write16(VESK_BDA_OFF(kbd_flags), s.saved_flags);
        answer_none(r);
        return;
    }
    s.prepared_key = key;
    s.prepared_flags = flags;
    s.replay = uint16_t(s.replay + ENTRY_SIZE);
    s.read = ReadMode::deliver;
    answer_key(r, key);
}

void check_key(Regs& r) {
    if (s.check == CheckMode::replay) {
        replay_step(r);
        return;
    }
    platform::far_int_call(previous, r);
    if (r.eflags & FLAG_ZF) return;
    uint16_t rec = find_record(r.ax);
    if (rec == NO_RECORD) return;
    // A trigger: it leaves the BIOS buffer and its macro is replayed from the next call.
    call_previous(0x00);
    s.saved_flags = flags_word();
    s.check = CheckMode::replay;
    s.replay = uint16_t(rec + RECORD_HEAD);
    answer_none(r);
}

}  // namespace

void key_filter(Regs& r) {
    if (r.ah == 0x00)
        read_key(r);
    else if (r.ah == 0x01)
        check_key(r);
    else
        platform::far_int_call(previous, r);
}

void install_filter() {
    clear_store();
    s = State{};
    ui::set_keyboard_flush(true);
    previous = svc::dos_get_vector(0x16);
    svc::dos_set_vector(0x16, platform::key_filter_entry(key_filter, previous));
}

uint16_t read_previous_key() { return call_previous(0x00).ax; }

void abandon_recording() {
    if (s.read == ReadMode::record) s.read = ReadMode::pass;
}

bool start_recording(uint16_t trigger) {
    delete_records(trigger);
    uint16_t end = store_end();
    if (uint16_t(end + RECORD_HEAD + ENTRY_SIZE + 2) > store_size()) return false;
    set_store_word(uint16_t(end + 2), trigger);
    s.record = end;
    s.entry = RECORD_HEAD;
    s.read = ReadMode::record;
    s.store_full = false;
    return true;
}

bool take_store_full() {
    bool full = s.store_full;
    s.store_full = false;
    return full;
}

ReadMode read_mode() { return s.read; }
CheckMode check_mode() { return s.check; }

}  // namespace macros
