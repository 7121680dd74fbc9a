// The Upcase and Sort tables as the editor sees them: the current table, the cursor and
// marked codes, the mapping keys, Import from DOS and Restore Default. The tables are the
// settings block's, so Save Changes keeps them and the next installation gives them to DOS.
#pragma once
#include <stdint.h>

namespace dostables {

// In the order of the DOS Tables window's items.
enum class Table : uint8_t { upcase, sort };

struct EditorState {
    Table table;
    uint8_t cursor;  // code under the cursor
    uint8_t mark;    // marked code: the value Enter writes
};
extern EditorState editor;

// Shows a table: cursor and mark 0x80 for the Upcase Table, 0 for the Sort Table.
void select_table(Table t);
// The Upcase Table has entries for 0x80..0xFF only; the Sort Table for every code.
bool has_entry(uint8_t code);
uint8_t entry(uint8_t code);

void move_cursor(int8_t delta);  // wraps within 0..255
void mark_cursor();
// Enter: where the cursor code has an entry, it takes the marked code, and cursor and
// mark move on by one (wrapping); elsewhere nothing.
void map_cursor();

enum class Import : uint8_t {
    copied,
    call_failed,  // DOS refused: nothing changes, nothing is said
    wrong_size,   // DOS's table is not 128 (upper case) or 256 (collating) bytes
};
// INT 21h AH=65h AL=04h (file-name upper-case table) or 06h (collating sequence).
Import import_from_dos();
void restore_default();

}  // namespace dostables
