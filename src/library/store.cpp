// Object library store operations.
#include "library/store.h"

#include "platform/memory_map.h"

namespace lib {
namespace {
FarPtr start_;
uint16_t length_of(FarPtr record) { return record.read16(); }
}  // namespace

void set_store(FarPtr start) { start_ = start; }
FarPtr store_start() { return start_; }

FarPtr library_next(FarPtr record) { return record + RECORD_HEADER + length_of(record); }

FarPtr library_end() {
    FarPtr p = start_;
    while (length_of(p)) p = library_next(p);
    return p;
}

uint32_t library_size() { return (library_end() - start_) + 2; }

bool library_has_room(uint32_t bytes) { return library_size() + bytes <= memory_map::library_capacity(); }

Found library_find(uint8_t mask, uint16_t n) {
    FarPtr p = start_;
    for (; length_of(p); p = library_next(p)) {
        if (!((p + 2).read8() & mask)) continue;
        if (n-- == 0) return {true, p + DATA_OFFSET};
    }
    return {false, p + DATA_OFFSET};
}

uint16_t library_count(uint8_t mask) {
    uint16_t n = 0;
    for (FarPtr p = start_; length_of(p); p = library_next(p))
        if ((p + 2).read8() & mask) ++n;
    return n;
}

FarPtr library_append(uint8_t kind, uint16_t length) {
    FarPtr p = library_end();
    p.write16(length);
    (p + 2).write8(kind);
    return p;
}

void write_terminator(FarPtr at) { at.write16(0); }

void library_delete(FarPtr data) {
    FarPtr record = record_of(data);
    FarPtr next = library_next(record);
    FarPtr end = library_end();
    // Everything behind the record, terminator included, moves down by its size.
    far_move(record, next, (end - next) + 2);
}

void library_rename(FarPtr data, const uint8_t name[NAME_SIZE]) {
    FarPtr p = data - NAME_SIZE;
    for (uint16_t i = 0; i < NAME_SIZE; ++i) (p + i).write8(name[i]);
}

void library_toggle_mark(FarPtr data) {
    FarPtr kind = record_of(data) + 2;
    kind.write8(kind.read8() ^ KIND_MARKED);
}

}  // namespace lib
