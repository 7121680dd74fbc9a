// Font files: the glyphs are read straight into the place a new record's glyphs would take.
#include "library/font_file.h"

#include "library/file_io.h"
#include "library/format.h"
#include "library/store.h"
#include "platform/services.h"

namespace lib {

namespace {
constexpr uint16_t READ_LIMIT = 256 * MAX_FONT_HEIGHT + 1;  // one byte more shows a longer file
constexpr uint16_t GLYPHS = DATA_OFFSET + 2;                // record start -> glyphs
}  // namespace

FontLoad load_font_file(const char* path) {
    FarPtr record = library_end();
    FarPtr glyphs = record + GLYPHS;
    // The read may fill READ_LIMIT bytes; a new terminator follows the glyphs.
    if (!library_has_room(GLYPHS + READ_LIMIT)) return FontLoad::no_room;
    svc::DosResult f = svc::dos_open_read(path);
    if (!f.ok) return FontLoad::rejected;
    svc::DosResult got = svc::dos_read_far(f.value, glyphs.seg(), glyphs.off(), READ_LIMIT);
    svc::dos_close(f.value);
    if (!got.ok || got.value == 0 || got.value % 256 != 0) return FontLoad::rejected;
    if (library_count(KIND_FONT) >= MAX_OBJECTS_PER_KIND) return FontLoad::not_added;

    uint16_t height = uint16_t(got.value / 256);
    // Name: the file's name part up to its first "." (at most 16 characters), blank padded.
    const char* name = name_part(path);
    library_append(KIND_FONT, font_payload(height));
    for (uint8_t i = 0, done = 0; i < NAME_SIZE; ++i) {
        if (!name[i] || name[i] == '.') done = 1;
        (record + RECORD_HEADER + i).write8(done ? ' ' : uint8_t(name[i]));
    }
    (record + DATA_OFFSET).write16(height);
    write_terminator(glyphs + got.value);
    return FontLoad::added;
}

bool save_font_file(const char* path, FarPtr font) {
    return write_file(path, font + 2, uint16_t(256 * font.read16()));
}

}  // namespace lib
