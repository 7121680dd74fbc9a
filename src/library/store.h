// The object library store: records packed one after another, ended by a zero length word.
// It may pass 64 KB, so every position is a linear FarPtr. Nothing is cached: every walk
// starts at the first record.
#pragma once
#include <stdint.h>

#include "library/format.h"
#include "platform/platform.h"

namespace lib {

// Where the store starts; set once at start-up (tests point it at their own memory).
void set_store(FarPtr start);
FarPtr store_start();

struct Found {
    bool found;
    FarPtr data;  // data position: record + 19 (behind header and name)
};

// Data position of the n-th record (from 0) whose kind shares a bit with `mask`. Not found:
// the terminator's position + 19, which is where an appended record's data would go.
Found library_find(uint8_t mask, uint16_t n);
uint16_t library_count(uint8_t mask);
FarPtr library_end();  // the terminator's length word
// Bytes the store holds, its terminator included.
uint32_t library_size();
// Whether `bytes` more still fit into the store's capacity (known from start-up).
bool library_has_room(uint32_t bytes);
FarPtr library_next(FarPtr record);
// Writes the header of a new record at the terminator and returns the record position;
// the caller writes `length` payload bytes and a new terminator behind them.
FarPtr library_append(uint8_t kind, uint16_t length);
void write_terminator(FarPtr at);
// Removes the record whose data position is given; later records move down.
void library_delete(FarPtr data);
void library_rename(FarPtr data, const uint8_t name[NAME_SIZE]);
void library_toggle_mark(FarPtr data);

inline FarPtr record_of(FarPtr data) { return data - DATA_OFFSET; }

}  // namespace lib
