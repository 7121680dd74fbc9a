// The macro store's record walk, search and deletion.
#include "macros/store.h"

#include "platform/memory_map.h"
#include "platform/platform.h"

namespace macros {

uint16_t store_segment() { return memory_map::macro_store(); }
uint16_t store_size() { return memory_map::macro_store_size(); }
uint16_t store_word(uint16_t off) { return platform::peek16(store_segment(), off); }
void set_store_word(uint16_t off, uint16_t v) { platform::poke16(store_segment(), off, v); }

void clear_store() { set_store_word(0, 0); }

namespace {
// The record after the one at `off` (whose n word is not 0).
uint16_t next_record(uint16_t off) { return uint16_t(off + 2 + store_word(off)); }
}  // namespace

uint16_t store_end() {
    uint16_t off = 0;
    while (store_word(off)) off = next_record(off);
    return off;
}

uint16_t find_record(uint16_t key) {
    for (uint16_t off = 0; store_word(off); off = next_record(off))
        if (store_word(uint16_t(off + 2)) == key) return off;
    return NO_RECORD;
}

void delete_records(uint16_t key) {
    uint16_t off = 0;
    while (store_word(off)) {
        uint16_t next = next_record(off);
        if (store_word(uint16_t(off + 2)) != key) {
            off = next;
            continue;
        }
        uint16_t tail = uint16_t(store_end() + 2 - next);  // the later records and the marker
        FarPtr base = FarPtr::at(store_segment());
        far_move(base + off, base + next, tail);
    }
}

}  // namespace macros
