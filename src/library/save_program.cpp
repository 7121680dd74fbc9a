// Save Changes: a new program file is written beside the old one and replaces it only once
// it is complete, so a full disk or a failing write never leaves the program file damaged.
#include "library/save_program.h"

#include "data/settings_block.h"
#include "library/file_io.h"
#include "library/format.h"
#include "library/program_file.h"
#include "library/store.h"
#include "platform/memory_map.h"
#include "platform/overlay.h"
#include "platform/platform.h"
#include "platform/services.h"

namespace lib {

namespace {

constexpr uint16_t CHUNK = 0x8000;
constexpr uint8_t PATH_MAX = 128;
constexpr uint16_t ATTR_READ_ONLY = 0x01;
constexpr uint16_t ATTR_KEPT = 0x27;  // read-only, hidden, system, archive
constexpr uint16_t DOS_FILE_NOT_FOUND = 2, DOS_ACCESS_DENIED = 5, DOS_FILE_EXISTS = 0x50;
// Temporary names beside the program. A name that is taken (by a file of any attributes or
// by a directory) is never reused: the same with 1 to 9 as the extension's last character
// is tried next.
constexpr char NEW_NAME[] = "VESKNEW.$$$";
constexpr char OLD_NAME[] = "VESKOLD.$$$";

struct Writer {
    uint16_t handle;
    bool ok;
    void far_bytes(FarPtr p, uint32_t n) {
        while (n && ok) {
            uint16_t k = n > CHUNK ? CHUNK : uint16_t(n);
            svc::DosResult r = svc::dos_write_far(handle, p.seg(), p.off(), k);
            ok = r.ok && r.value == k;  // a short count is a full disk
            p = p + k;
            n -= k;
        }
    }
    void near_bytes(const void* d, uint16_t n) {
        if (!ok) return;
        svc::DosResult r = svc::dos_write(handle, d, n);
        ok = r.ok && r.value == n;
    }
    void zeros(uint16_t n) {
        static uint8_t zero[64];  // bss: never written
        for (uint16_t k; n && ok; n = uint16_t(n - k)) {
            k = n > sizeof zero ? uint16_t(sizeof zero) : n;
            near_bytes(zero, k);
        }
    }
};

// The load module starts with the code segment, right behind the program prefix; its
// locator says where the data segment and the settings block are.
progfile::ImageLocator locator() {
    progfile::ImageLocator loc;
    platform::copy_from_far(&loc, memory_map::load_segment(), 2, sizeof loc);
    return loc;
}

// dir of `path` + name.
bool sibling(const char* path, const char* name, char* out) {
    uint8_t cut = uint8_t(name_part(path) - path), n = 0;
    while (name[n]) ++n;
    if (cut + n + 1 > PATH_MAX) return false;
    for (uint8_t i = 0; i < cut; ++i) out[i] = path[i];
    for (uint8_t k = 0; k <= n; ++k) out[cut + k] = name[k];
    return true;
}

// Turns `path` (ending in one of the names above) into its next candidate: the extension's
// last character becomes 1, then 2 and so on to 9; false when all have been tried.
bool next_candidate(char* path) {
    uint8_t n = 0;
    while (path[n]) ++n;
    char& last = path[n - 1];
    if (last == '9') return false;
    last = last == '$' ? '1' : char(last + 1);
    return true;
}

// Moves `path` on to a candidate name that nothing on the disk has yet. Only "not found"
// counts as free: a name DOS reports in any other way is left alone.
bool free_name(char* path) {
    for (;;) {
        svc::DosResult a = svc::dos_get_attributes(path);
        if (!a.ok && a.value == DOS_FILE_NOT_FOUND) return true;
        if (!next_candidate(path)) return false;
    }
}

// Creates the new file under a free name. It is created with the function that refuses an
// existing file, never by truncation (on DOSBox's FAT drives a truncating create over an
// existing file destroys it and leaves its clusters allocated).
svc::DosResult create_temporary(char* path) {
    for (;;) {
        if (!free_name(path)) return {false, 0};
        svc::DosResult c = svc::dos_create_new(path);
        if (c.ok || c.value != DOS_FILE_EXISTS || !next_candidate(path)) return c;
    }
}

// Writes the program file to an open handle and closes it.
bool write_new_file(uint16_t handle) {
    progfile::ImageLocator loc = locator();
    Writer w{handle, true};

    uint8_t header[progfile::HEADER_SIZE];
    progfile::fill_header(header, program_file_size(), loc.need_paras);
    w.near_bytes(header, sizeof header);
    // The code as loaded, but the overlay region as the file holds it (zeros): whatever
    // overlay was copied in last is not part of the program.
    FarPtr code = FarPtr::at(memory_map::load_segment());
    uint16_t region = overlay::region_offset(), region_size = overlay::region_size();
    w.far_bytes(code, region);
    w.zeros(region_size);
    w.far_bytes(code + uint32_t(region + region_size), uint32_t(loc.data_para) * 16 - region - region_size);
    // The data as loaded (the image copy), with the live settings block in its place.
    FarPtr image = FarPtr::at(memory_map::image_copy());
    uint32_t data_bytes = uint32_t(loc.data_init_paras) * 16;
    uint16_t s = loc.settings_offset;
    constexpr uint16_t S = sizeof(data::SettingsBlock);
    w.far_bytes(image, s);
    w.near_bytes(&data::settings_block, S);
    w.far_bytes(image + uint32_t(s + S), data_bytes - s - S);
    w.far_bytes(store_start(), library_size());
    bool closed = svc::dos_close(handle);
    return w.ok && closed;
}

}  // namespace

uint32_t program_file_size() {
    progfile::ImageLocator loc = locator();
    return progfile::HEADER_SIZE + progfile::load_module_size(loc) + library_size();
}

SaveResult overlaid::save_program_file(const char* program_path) {
    // The block clipboard is temporary and never reaches the file.
    Found clip = library_find(KIND_CLIPBOARD, 0);
    if (clip.found) library_delete(clip.data);

    // A read-only program file is left alone. DOSBox shows a host file it cannot write as a
    // normal one, so the file is also opened for writing (and closed again untouched).
    svc::DosResult attr = svc::dos_get_attributes(program_path);
    if (!attr.ok) return SaveResult::failed;
    if (attr.value & ATTR_READ_ONLY) return SaveResult::read_only;
    svc::DosResult probe = svc::dos_open_write(program_path);
    if (!probe.ok) return probe.value == DOS_ACCESS_DENIED ? SaveResult::read_only : SaveResult::failed;
    svc::dos_close(probe.value);

    char fresh[PATH_MAX], old[PATH_MAX];
    if (!sibling(program_path, NEW_NAME, fresh) || !sibling(program_path, OLD_NAME, old)) return SaveResult::failed;
    svc::DosResult created = create_temporary(fresh);
    if (!created.ok) return SaveResult::failed;
    if (!write_new_file(created.value)) {
        svc::dos_delete(fresh);
        return SaveResult::failed;
    }
    // Swap in the new file; the old one is put back if the new one cannot take its name.
    if (!free_name(old) || !svc::dos_rename(program_path, old)) {
        svc::dos_delete(fresh);
        return SaveResult::failed;
    }
    if (!svc::dos_rename(fresh, program_path)) {
        svc::dos_rename(old, program_path);
        svc::dos_delete(fresh);
        return SaveResult::failed;
    }
    svc::dos_set_attributes(program_path, uint16_t(attr.value & ATTR_KEPT));
    svc::dos_delete(old);
    return SaveResult::saved;
}

}  // namespace lib
