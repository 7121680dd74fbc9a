// Dialog engine: buttons and their press tracking, the input line, modal running and the
// standard message boxes.
#pragma once
#include <stdint.h>

#include "ui/modal.h"
#include "ui/panel.h"

namespace ui {

// Draws a button item at a screen offset: text with its shadow, or pushed in when pressed.
void draw_button(const PanelItem& it, uint16_t screen_offset);
// Mouse press loop; true when the button was released inside it.
bool track_button(PanelItem* it, Panel* p);

// Check boxes: items whose text holds "[ ]" (or "[\xFE]" when checked). The k-th check-box
// item of a panel stands for bit k of a settings word.
uint8_t check_box_index(const Panel* p, const PanelItem* item);
// Writes 0xFE or a blank between the brackets of every check-box item from the word.
void write_check_marks(Panel* p, uint16_t word);
// The check box handler's work: flips the item's bit, rewrites the marks, redraws.
void toggle_check_box(Panel* p, PanelItem* item, uint16_t* word);

namespace input_flag {
constexpr uint8_t REPLACE_FIRST = 0x01;  // first character typed replaces the whole text
constexpr uint8_t MOVED = 0x04;          // cursor moved or text edited since set-up
}  // namespace input_flag

struct InputLine {
    uint8_t flags;
    uint8_t colour;
    uint8_t col, row;   // relative to the top window's frame corner
    char* buffer;       // blank padded, no terminator
    uint16_t width;     // characters shown
    uint16_t length;    // characters in the buffer
    uint16_t scroll;    // first character shown
    uint16_t cursor;    // 0 .. length - 1
};

void set_input_line(InputLine* line);
InputLine* current_input_line();
void draw_input_line();
void input_line_to_end();
// The input line's editing keys; Enter runs the accept action installed by the dialog.
void input_left();
void input_right();
void input_home();
void input_end();
void input_delete();
void input_backspace();
void type_char(uint16_t key);
extern EventHandler input_accept;
// Registers the input line's key list for a panel (scope 1).
void register_input_keys(Panel* p);

// The input line's key list (any other key types), for an input dialog's panel.
extern const KeyEntry keys_input_line[];
// Its editing keys' handlers, for a key list that types in its own way.
void key_input_left(Panel*, const Event&, EventRecord*);
void key_input_right(Panel*, const Event&, EventRecord*);
void key_input_home(Panel*, const Event&, EventRecord*);
void key_input_end(Panel*, const Event&, EventRecord*);
void key_input_del(Panel*, const Event&, EventRecord*);
void key_input_backspace(Panel*, const Event&, EventRecord*);

// A dialog that asks for a name: its panel (first, so the callbacks find the rest), the
// input line, the accept action (Enter and the Ok button), the initial 16 characters, and
// what the opener does once it has closed. Flags CALLBACKS | DIALOG, keys keys_input_line,
// after_open input_dialog_after_open, on_close input_dialog_on_close. It runs on the modal
// loop (`run_modal`).
struct InputDialog {
    Panel panel;
    InputLine* line;
    EventHandler accept;
    void (*initial_text)(char* out);  // writes 16 characters
    void (*follow_up)();
};
constexpr uint8_t NAME_TEXT = 16, NAME_PADDING = 40;
void input_dialog_before_open(Panel* p);  // plain palette
void input_dialog_after_open(Panel* p);
void input_dialog_on_close(Panel* p);

// Standard message boxes and questions. Each runs modally and returns the index of the
// button that closed it.
enum class Box : uint8_t {
    cannot_create_file,
    invalid_layout_file,
    invalid_font_file,
    too_many_items,
    save_failed,
    program_read_only,
    still_reachable,
    other_build,
    library_full,
    no_dos_upcase_table,  // Import from DOS found no upper-case table of 128 bytes
    no_dos_sort_table,    // ... no collating table of 256 bytes
};
void message_box(Box which);
// The same box with `name` (a file's) as its second line instead of the fixed one.
void message_box_naming(Box which, const char* name);

// The standard questions, run modally; the answer is the index of the button that closed
// them (Esc leaves the current one, chooses Cancel where there is one, and answers No in
// the overwrite questions).
enum class Question : uint8_t {
    overwrite_or_append,  // " &Yes ", " &Append ", " &No "
    overwrite,            // " &Yes ", " &No "
    name_collision,       // " &Rename ", " &Delete ", " Cancel "
    delete_item,          // " &Yes ", " &No ", No first
};
namespace answer {
constexpr uint8_t YES = 0, APPEND = 1, NO_OF_THREE = 2, NO = 1;
constexpr uint8_t RENAME = 0, DELETE = 1, CANCEL = 2;
}  // namespace answer
// `subject` is the name collision's first line (the kind and the quoted name).
uint8_t ask(Question q, const char* subject = nullptr);

}  // namespace ui
