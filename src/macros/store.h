// The macro store: macro records in the 8 KB far region, ended by a zero word.
//
// A record at offset R: word n (the bytes after it), word trigger key, then 4-byte entries
// (key code, keyboard flags word 0040:0017 when it was read), the last one F10 (0x4400).
// The next record starts at R + 2 + n. A record being recorded lies at the end marker: its
// n word is that marker until the recording is committed.
#pragma once
#include <stdint.h>

namespace macros {

constexpr uint16_t END_KEY = 0x4400;  // F10: ends a recording, and every record
constexpr uint16_t RECORD_HEAD = 4;   // n and trigger
constexpr uint16_t ENTRY_SIZE = 4;
constexpr uint16_t NO_RECORD = 0xFFFF;

uint16_t store_segment();
uint16_t store_size();  // bytes
uint16_t store_word(uint16_t off);
void set_store_word(uint16_t off, uint16_t v);

// Writes the end marker at the start: no macros.
void clear_store();
// Offset of the end marker.
uint16_t store_end();
// Offset of the record whose trigger is `key`, or NO_RECORD.
uint16_t find_record(uint16_t key);
// Deletes every record whose trigger is `key`; the later records and the end marker move down.
void delete_records(uint16_t key);

}  // namespace macros
