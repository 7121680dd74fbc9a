// Editing the settings block's Upcase and Sort tables.
#include "dostables/table_editor.h"

#include "data/settings_block.h"
#include "platform/services.h"

namespace dostables {

EditorState editor;

namespace {

using data::settings_block;

constexpr uint8_t UPCASE_FIRST = 0x80;
constexpr uint8_t ID_FILE_UPCASE = 4, ID_COLLATING = 6;

bool upcase() { return editor.table == Table::upcase; }
uint8_t* table() { return upcase() ? settings_block.upcase.table : settings_block.sort.table; }
const uint8_t* defaults() { return upcase() ? settings_block.upcase.defaults : settings_block.sort.defaults; }
uint16_t table_size() { return upcase() ? sizeof settings_block.upcase.table : sizeof settings_block.sort.table; }
uint8_t index_of(uint8_t code) { return upcase() ? uint8_t(code - UPCASE_FIRST) : code; }

}  // namespace

void select_table(Table t) {
    editor.table = t;
    editor.cursor = editor.mark = t == Table::upcase ? UPCASE_FIRST : 0;
}

bool has_entry(uint8_t code) { return !upcase() || code >= UPCASE_FIRST; }
uint8_t entry(uint8_t code) { return table()[index_of(code)]; }

void move_cursor(int8_t delta) { editor.cursor = uint8_t(editor.cursor + delta); }
void mark_cursor() { editor.mark = editor.cursor; }

void map_cursor() {
    if (!has_entry(editor.cursor)) return;
    table()[index_of(editor.cursor)] = editor.mark;
    ++editor.mark;
    ++editor.cursor;
}

Import import_from_dos() {
    FarAddr at;
    if (!svc::dos_country_table(upcase() ? ID_FILE_UPCASE : ID_COLLATING, at)) return Import::call_failed;
    // Only a table of our size fits; DOSBox answers ID 4 with its DBCS table of length 0.
    if (platform::peek16(far_seg(at), far_off(at)) != table_size()) return Import::wrong_size;
    platform::copy_from_far(table(), far_seg(at), uint16_t(far_off(at) + 2), table_size());
    return Import::copied;
}

void restore_default() {
    uint8_t* t = table();
    const uint8_t* d = defaults();
    for (uint16_t i = 0; i < table_size(); ++i) t[i] = d[i];
}

}  // namespace dostables
