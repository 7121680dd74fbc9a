// The file selector's list: directory reading through DOS find, the sort, the row texts.
#include "ui/file_list.h"

#include "library/file_io.h"
#include "platform/platform.h"
#include "platform/services.h"

namespace ui {

namespace {

constexpr uint16_t FIND_DIRECTORIES = 0xF7;  // everything but volume labels
constexpr uint16_t FIND_FILES = 0xE7;        // neither directories nor volume labels
constexpr char FALLBACK = char(0xFF);        // a component DOS takes where the typed one fails
constexpr uint8_t WORK = PATH_TEXT + 16;     // a text with "\" and a default mask, or a dir + "*.*"
constexpr uint8_t SORT_BUDGET = 12;          // byte comparisons for one pair

// The program's own transfer area for find first and next.
svc::FindData dta;

uint16_t entry_offset(uint16_t i) { return uint16_t(i * sizeof(FileEntry)); }

void put_entry(uint16_t seg, uint16_t i, const FileEntry& e) {
    platform::copy_to_far(seg, entry_offset(i), &e, sizeof e);
}

// Appends src to the text of dst (n characters so far), within WORK bytes.
uint8_t append(char* dst, uint8_t n, const char* src) {
    while (*src && n + 1 < WORK) dst[n++] = *src++;
    dst[n] = 0;
    return n;
}

const char* extension(const char* name) {
    while (*name && *name != '.') ++name;
    return *name ? name + 1 : name;
}

// -1, 0 or 1 for p against q, spending one comparison per byte from the budget; what the
// budget does not reach counts as equal.
int8_t compare(const char* p, const char* q, uint8_t& budget) {
    for (; budget; ++p, ++q) {
        --budget;
        uint8_t a = uint8_t(*p), b = uint8_t(*q);
        if (a != b) return a < b ? -1 : 1;
        if (!a) break;
    }
    return 0;
}

bool is_dot(const char* name) { return name[0] == '.' && !name[1]; }
bool is_dot_dot(const char* name) { return name[0] == '.' && name[1] == '.' && !name[2]; }

// Adds what one search finds: directories or files, never ".", and ".." only below a root.
uint16_t find(const char* pattern, uint16_t attributes, bool directories, bool root, uint16_t seg,
              uint16_t count) {
    if (count >= MAX_FILE_ENTRIES) return count;
    for (bool more = svc::dos_find_first(pattern, attributes); more; more = svc::dos_find_next()) {
        if (bool(dta.attributes & ATTR_DIRECTORY) != directories) continue;
        if (is_dot(dta.name) || (root && is_dot_dot(dta.name))) continue;
        FileEntry e{dta.attributes, {}, dta.time, dta.date, dta.size};
        for (uint8_t i = 0; i < sizeof dta.name; ++i) e.name[i] = dta.name[i];
        put_entry(seg, count, e);
        if (++count == MAX_FILE_ENTRIES) break;
    }
    return count;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 0x20) : c; }

void decimal(uint32_t v, char* out, uint8_t width) {
    for (uint8_t i = width; i--;) {
        out[i] = char('0' + v % 10);
        v /= 10;
        if (!v) {
            while (i--) out[i] = ' ';
            return;
        }
    }
}

void two_digits(uint8_t v, char* out) {
    out[0] = char('0' + v / 10 % 10);
    out[1] = char('0' + v % 10);
}

}  // namespace

FileEntry file_entry(uint16_t seg, uint16_t i) {
    FileEntry e;
    platform::copy_from_far(&e, seg, entry_offset(i), sizeof e);
    return e;
}

bool is_directory(const FileEntry& e) { return e.attributes & ATTR_DIRECTORY; }

bool sorts_before(const FileEntry& b, const FileEntry& a) {
    if (is_directory(a) != is_directory(b)) return is_directory(b);
    // "..", the one name whose extension part starts with ".", leads its kind wherever DOS
    // listed it (DOSBox lists a host directory in the host's order, ".." after "!!!").
    const char *ea = extension(a.name), *eb = extension(b.name);
    if (*ea == '.') return false;
    if (*eb == '.') return true;
    uint8_t budget = SORT_BUDGET;
    int8_t c = compare(ea, eb, budget);
    if (!c) c = compare(a.name, b.name, budget);
    return c > 0;
}

void sort_entries(uint16_t seg, uint16_t count) {
    if (count < 2) return;
    bool exchanged;
    do {
        exchanged = false;
        FileEntry a = file_entry(seg, 0);  // the entry at i - 1
        for (uint16_t i = 1; i < count; ++i) {
            FileEntry b = file_entry(seg, i);
            if (sorts_before(b, a)) {
                put_entry(seg, uint16_t(i - 1), b);
                put_entry(seg, i, a);
                exchanged = true;
            } else {
                a = b;
            }
        }
    } while (exchanged);
}

uint16_t read_directory(char* text, uint16_t length, const char* default_mask, uint16_t seg, const char* subdir) {
    char work[WORK], typed[WORK];
    uint8_t n = uint8_t(length < PATH_TEXT ? length : PATH_TEXT);
    while (n && text[n - 1] == ' ') --n;
    for (uint8_t i = 0; i < n; ++i) work[i] = text[i];
    work[n] = 0;
    if (n && work[n - 1] == ':') append(work, n, "\\");
    uint8_t at = uint8_t(lib::name_part(work) - work);
    append(typed, 0, work[at] ? work + at : default_mask);
    work[at] = 0;
    if (subdir) at = append(work, append(work, at, subdir), "\\");
    append(work, at, typed);

    if (work[1] == ':') svc::dos_set_logical_drive(uint8_t((work[0] | 0x20) - 'a' + 1));
    // The text as it is, then with the fall-back component for the mask, then that alone
    // (in the current directory).
    char canonical[PATH_TEXT];
    for (uint8_t attempt = 0;; ++attempt) {
        if (attempt) {
            char* last = attempt == 1 ? work + at : work;
            last[0] = FALLBACK;
            last[1] = 0;
        }
        if (svc::dos_truename(work, canonical)) break;
        if (attempt == 2) return 0;
    }
    canonical[PATH_TEXT - 1] = 0;

    uint8_t dir_end = uint8_t(lib::name_part(canonical) - canonical);
    svc::dos_set_dta(&dta);
    for (uint8_t i = 0; i < dir_end; ++i) work[i] = canonical[i];
    append(work, dir_end, "*.*");
    bool root = dir_end <= 3;  // "X:\"
    uint16_t count = find(work, FIND_DIRECTORIES, true, root, seg, 0);
    count = find(canonical, FIND_FILES, false, root, seg, count);

    const char* from = canonical;
    for (uint16_t i = 0; i < length; ++i) {
        if (i == dir_end) from = typed;
        text[i] = *from ? *from++ : ' ';
    }
    sort_entries(seg, count);
    return count;
}

void entry_text(const FileEntry& e, char out[15]) {
    for (uint8_t i = 0; i < 15; ++i) out[i] = ' ';
    bool dir = is_directory(e);
    const char* s = e.name;
    if (*s == '.') {
        for (uint8_t i = 0; s[i] && i < 2; ++i) out[i] = s[i];
        return;
    }
    for (uint8_t i = 0; *s && *s != '.' && i < 11; ++s) out[i++] = dir ? *s : lower(*s);
    while (*s && *s != '.') ++s;
    if (*s) ++s;
    for (uint8_t i = 11; *s && i < 15; ++s) out[i++] = dir ? *s : lower(*s);
}

void details_text(const FileEntry& e, uint8_t left_arrow, uint8_t right_arrow, char out[46]) {
    for (uint8_t i = 0; i < 46; ++i) out[i] = ' ';
    for (uint8_t i = 0; i < 14 && e.name[i]; ++i) out[1 + i] = e.name[i];
    if (is_directory(e)) {
        const char* mark = is_dot_dot(e.name) ? "UP--DIR" : "SUB-DIR";
        out[18] = char(right_arrow);
        for (uint8_t i = 0; i < 7; ++i) out[19 + i] = mark[i];
        out[26] = char(left_arrow);
    } else {
        decimal(e.size, out + 15, 11);
    }
    two_digits(uint8_t(e.date & 31), out + 29);
    out[31] = '-';
    two_digits(uint8_t(e.date >> 5 & 15), out + 32);
    out[34] = '-';
    two_digits(uint8_t(((e.date >> 9) + 80) % 100), out + 35);
    uint8_t hours = uint8_t(e.time >> 11);
    bool pm = hours >= 12;
    two_digits(uint8_t(pm ? hours - 12 : hours), out + 39);
    out[41] = ':';
    two_digits(uint8_t(e.time >> 5 & 63), out + 42);
    out[44] = pm ? 'p' : 'a';
}

}  // namespace ui
