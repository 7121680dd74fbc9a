// The file selector's list: a directory read into far memory (directories first, then the
// files that match the mask), its sort order, and the texts its rows and details line show.
#pragma once
#include <stdint.h>

namespace ui {

struct FileEntry {
    uint8_t attributes;  // bit 4: directory
    char name[15];       // 8.3 form as DOS find returns it, 0-terminated
    uint16_t time, date; // DOS packed forms
    uint32_t size;
} __attribute__((packed));
static_assert(sizeof(FileEntry) == 24, "entry layout");

constexpr uint16_t MAX_FILE_ENTRIES = 496;
constexpr uint8_t ATTR_DIRECTORY = 0x10;
// Longest path text the list reads: the name field's buffer.
constexpr uint8_t PATH_TEXT = 128;

// Entry i of the far buffer at segment `seg`.
FileEntry file_entry(uint16_t seg, uint16_t i);
bool is_directory(const FileEntry& e);

// Whether b must move in front of a (the sort's one exchange rule).
bool sorts_before(const FileEntry& b, const FileEntry& a);
// Adjacent exchanges until a pass exchanges nothing.
void sort_entries(uint16_t seg, uint16_t count);

// Reads the directory that `text` names (a path and a mask; blank padded to `length`,
// `length` at most PATH_TEXT), or its subdirectory `subdir` ("..": its parent), into the
// buffer at `seg`: the subdirectories, then the files that match the mask, at most
// MAX_FILE_ENTRIES, sorted. The text becomes the canonical directory followed by the mask
// as typed (the default mask where none was given). A text that DOS cannot canonicalise
// falls back to its directory without a mask, then to the current directory. Returns the
// number of entries.
uint16_t read_directory(char* text, uint16_t length, const char* default_mask, uint16_t seg,
                        const char* subdir = nullptr);

// The 15 characters of a list row: the base name, the extension from the 12th character;
// files in lower case, directories as DOS gives them.
void entry_text(const FileEntry& e, char out[15]);
// The 46 characters of the details line, from interior column 1: name, size (or the
// SUB-DIR / UP--DIR mark between the two arrow characters), date, time.
void details_text(const FileEntry& e, uint8_t left_arrow, uint8_t right_arrow, char out[46]);

}  // namespace ui
