// Layout files: the whole file is checked before anything is added.
#include "library/layout_file.h"

#include "library/file_io.h"
#include "library/format.h"
#include "library/store.h"
#include "platform/services.h"

namespace lib {

namespace {
constexpr uint8_t NAME_PREFIX = 14;  // then "_" and the sequence character
enum Read : uint8_t { END, BODY, BAD };

// One body into `body`: whole, with its two Esc positions equal.
Read read_body(uint16_t handle, uint8_t* body) {
    svc::DosResult got = svc::dos_read(handle, body, LAYOUT_BODY);
    if (got.ok && got.value == 0) return END;
    return got.ok && got.value == LAYOUT_BODY && body[0] == body[LAYOUT_HALF] ? BODY : BAD;
}
}  // namespace

LayoutLoad load_layout_file(const char* path) {
    svc::DosResult f = svc::dos_open_read(path);
    if (!f.ok) return {LayoutLoad::rejected, 0};
    // A whole record is made in near memory, then copied behind the library.
    uint8_t record[RECORD_HEADER + LAYOUT_PAYLOAD];
    uint8_t* body = record + DATA_OFFSET;
    uint16_t bodies = 0;
    Read r;
    while ((r = read_body(f.value, body)) == BODY) ++bodies;
    uint16_t room = uint16_t(MAX_OBJECTS_PER_KIND - library_count(KIND_LAYOUT));
    uint16_t n = bodies < room ? bodies : room;
    LayoutLoad out = {LayoutLoad::rejected, 0};
    if (r == BAD || !bodies) {
    } else if (!n) {
        out.result = LayoutLoad::not_added;
    } else if (!library_has_room(uint32_t(n) * sizeof record)) {
        out.result = LayoutLoad::no_room;
    } else if (uint32_t at; svc::dos_seek(f.value, 0, 0, at)) {
        record[0] = uint8_t(LAYOUT_PAYLOAD);
        record[1] = 0;
        record[2] = KIND_LAYOUT;
        const char* name = name_part(path);
        uint8_t k = 0;
        for (; k < NAME_PREFIX && name[k] && name[k] != '.'; ++k) record[RECORD_HEADER + k] = uint8_t(name[k]);
        record[RECORD_HEADER + k] = '_';
        uint8_t* sequence = record + RECORD_HEADER + k + 1;
        for (uint8_t* p = sequence + 1; p < body; ++p) *p = ' ';
        // The file may have changed since it was checked: a body that is no longer whole
        // ends the loading there.
        for (; out.count < n && read_body(f.value, body) == BODY; ++out.count) {
            *sequence = uint8_t('1' + out.count);
            FarPtr at = library_end();
            platform::copy_to_far(at.seg(), at.off(), record, sizeof record);
            write_terminator(at + sizeof record);
        }
        if (out.count) out.result = LayoutLoad::added;
    }
    svc::dos_close(f.value);
    return out;
}

bool save_layout_file(const char* path, FarPtr layout, bool append) {
    return append ? append_file(path, layout, LAYOUT_BODY) : write_file(path, layout, LAYOUT_BODY);
}

}  // namespace lib
