// The selectors' file dialogs: the file selector with Load or Save, Disks and Cancel, and
// the name check, loading and saving behind Load and Save.
#include "selectors/object_files.h"

#include "library/file_io.h"
#include "library/font_file.h"
#include "library/format.h"
#include "library/layout_file.h"
#include "library/store.h"
#include "platform/memory_map.h"
#include "ui/file_selector.h"

namespace selectors {

namespace {

using namespace ui;

constexpr uint8_t C_FIELD = 75, C_SEPARATOR = 105;
constexpr uint8_t LEFT_ARROW = 0x11, RIGHT_ARROW = 0x10, SEPARATOR = 0x0C, SCROLL_FILL = 0xB0,
                  SCROLL_THUMB = 0xFE;
constexpr uint16_t FILE_NAME = 128;
constexpr uint8_t PATH_MAX = FILE_NAME + 20;  // room for an extension or a list entry's name
constexpr uint8_t BUTTON_COL = 50;

// The path typed or chosen, blank padded: the name field's buffer. Its directory part
// stays from one dialog to the next.
char file_name[FILE_NAME];
InputLine field = {input_flag::REPLACE_FIRST, C_FIELD, 3, 3, file_name, 31, FILE_NAME, 0, 0};

constexpr char FONT_MASK[] = "*.fnt", LAYOUT_MASK[] = "*.kbd";
bool fonts;      // which selector's dialog runs
FarPtr object;   // Save: data position of the object written
bool changed;

void load_pressed(Panel*, PanelItem*, uint16_t);
void save_pressed(Panel*, PanelItem*, uint16_t);
void cancel_pressed(Panel*, PanelItem*, uint16_t) { end_selector(false); }
void cancel_key(Panel*, const Event&, EventRecord*) { end_selector(false); }

char t_load[] = " &Load   ";
char t_save[] = " &Save   ";
char t_disks[] = " &Disks  ";
char t_cancel[] = " Cancel ";
PanelItem load_items[] = {
    {item_flag::BUTTON, load_pressed, nullptr, key::ALT_L, BUTTON_COL, 6, t_load},
    {item_flag::BUTTON, choose_drive, nullptr, key::ALT_D, BUTTON_COL, 9, t_disks},
    {item_flag::BUTTON, cancel_pressed, nullptr, key::ESC, BUTTON_COL, 12, t_cancel},
};
PanelItem save_items[] = {
    {item_flag::BUTTON, save_pressed, nullptr, key::ALT_S, BUTTON_COL, 6, t_save},
    {item_flag::BUTTON, choose_drive, nullptr, key::ALT_D, BUTTON_COL, 9, t_disks},
    {item_flag::BUTTON, cancel_pressed, nullptr, key::ESC, BUTTON_COL, 12, t_cancel},
};
Panel load_buttons = {nullptr, nullptr, nullptr, 0, panel_flag::KEYS, nullptr, load_items, 3,
                      nullptr, nullptr, nullptr, 0};
Panel save_buttons = {nullptr, nullptr, nullptr, 0, panel_flag::KEYS, nullptr, save_items, 3,
                      nullptr, nullptr, nullptr, 0};
constinit const KeyEntry button_keys[] = {
    {key_prev, key::UP}, {key_next, key::DOWN}, {key_activate, key::ENTER}, {cancel_key, key::ESC},
    {nullptr, 0}};

const WindowDef load_window = {&frame_double, CENTRED, CENTRED, 48, 16, " Load "};
const WindowDef save_window = {&frame_double, CENTRED, CENTRED, 48, 16, " Save "};

bool run(Panel* buttons, const WindowDef* window) {
    // The dialog starts in the directory used last: the name or mask behind it goes.
    uint16_t cut = 0;
    for (uint16_t i = 0; i < FILE_NAME; ++i)
        if (file_name[i] == ':' || file_name[i] == '\\') cut = uint16_t(i + 1);
    for (uint16_t i = cut; i < FILE_NAME; ++i) file_name[i] = ' ';
    FileSelectorParams p = {buttons, button_keys, &field, fonts ? FONT_MASK : LAYOUT_MASK,
                            memory_map::file_list(), C_SEPARATOR, LEFT_ARROW, RIGHT_ARROW,
                            SEPARATOR, SCROLL_FILL, SCROLL_THUMB, window};
    return select_file(p);
}

// The field's text as a path, with the mask's extension when the name part has none.
void checked_name(char path[PATH_MAX]) {
    uint8_t n = FILE_NAME;
    while (n && file_name[n - 1] == ' ') --n;
    for (uint8_t i = 0; i < n; ++i) path[i] = file_name[i];
    path[n] = 0;
    const char* name = lib::name_part(path);
    while (*name && *name != '.') ++name;
    if (*name) return;
    for (const char* e = (fonts ? FONT_MASK : LAYOUT_MASK) + 1; *e;) path[n++] = *e++;
    path[n] = 0;
}

// The name part replaced by the list entry under the cursor.
void take_list_entry(char path[PATH_MAX]) {
    char entry[13];
    current_entry_name(entry);
    char* at = path + (lib::name_part(path) - path);
    for (uint8_t i = 0; i < sizeof entry; ++i) at[i] = entry[i];
}

bool write(const char* path, bool append) {
    return fonts ? lib::save_font_file(path, object) : lib::save_layout_file(path, object, append);
}

void load_pressed(Panel*, PanelItem*, uint16_t) {
    char path[PATH_MAX];
    checked_name(path);
    if (lib::file_state(path) == lib::FileState::missing) take_list_entry(path);
    if (fonts) {
        switch (lib::load_font_file(path)) {
            case lib::FontLoad::added: changed = true; break;
            case lib::FontLoad::not_added: break;  // 18 fonts: ends as after a success
            case lib::FontLoad::rejected: return message_box(Box::invalid_font_file);
            case lib::FontLoad::no_room: return message_box(Box::library_full);
        }
    } else {
        switch (lib::load_layout_file(path).result) {
            case lib::LayoutLoad::added: changed = true; break;
            case lib::LayoutLoad::not_added: break;
            case lib::LayoutLoad::rejected: return message_box(Box::invalid_layout_file);
            case lib::LayoutLoad::no_room: return message_box(Box::library_full);
        }
    }
    end_selector(true);
}

void save_pressed(Panel*, PanelItem*, uint16_t) {
    char path[PATH_MAX];
    checked_name(path);
    lib::FileState state = lib::file_state(path);
    if (state == lib::FileState::missing) {
        if (write(path, false)) return end_selector(true);
        take_list_entry(path);
        state = lib::file_state(path);
        if (state == lib::FileState::missing) {
            if (write(path, false)) return end_selector(true);
            return message_box(Box::cannot_create_file);
        }
    }
    // A read-only file is the user's decision: it is never written over.
    if (state == lib::FileState::read_only) return message_box(Box::cannot_create_file);
    bool append = false;
    if (fonts) {
        if (ask(Question::overwrite) != answer::YES) return;
    } else {
        uint8_t a = ask(Question::overwrite_or_append);
        if (a == answer::NO_OF_THREE) return;
        append = a == answer::APPEND;
    }
    if (write(path, append)) return end_selector(true);
    message_box(Box::cannot_create_file);
}

bool load_dialog(bool font_files) {
    fonts = font_files;
    changed = false;
    run(&load_buttons, &load_window);
    return changed;
}

void save_dialog(bool font_files, uint8_t index) {
    lib::Found f = lib::library_find(font_files ? lib::KIND_FONT : lib::KIND_LAYOUT, index);
    if (!f.found) return;  // the New entry
    fonts = font_files;
    object = f.data;
    run(&save_buttons, &save_window);
}

}  // namespace

bool overlaid::load_fonts_dialog() { return load_dialog(true); }
bool overlaid::load_layouts_dialog() { return load_dialog(false); }
void overlaid::save_font_dialog(uint8_t font) { save_dialog(true, font); }
void overlaid::save_layout_dialog(uint8_t layout) { save_dialog(false, layout); }

}  // namespace selectors
