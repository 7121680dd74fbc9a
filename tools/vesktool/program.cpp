// Checking and writing a VESK.EXE: header, image locator, library records.
#include "vesktool/program.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "library/file_check.h"

namespace vesktool {
namespace {

uint16_t word(const Bytes& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

std::string hex(size_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%zX", v);
    return buf;
}

LoadResult refuse(std::string why) { return {false, std::move(why)}; }

uint8_t file_byte(const void* source, uint32_t pos) {
    const auto* f = static_cast<const std::pair<const Bytes*, size_t>*>(source);
    return (*f->first)[f->second + pos];
}

std::string bytes_of(size_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

// The shared check's finding, as one line naming the object and what is wrong with it.
std::string damage_text(const lib::CheckResult& r, const Bytes& f, size_t lib_at, size_t header) {
    using lib::Damage;
    std::string where = "object " + std::to_string(r.record + 1) + " (file offset " + hex(lib_at + r.at) + ")";
    uint8_t type = r.kind & lib::KIND_TYPE_MASK;
    std::string what = kind_name(type);
    switch (r.damage) {
        case Damage::none: return {};
        case Damage::no_library:
            return "the file is " + std::to_string(f.size()) + " bytes and ends before its object library (at " +
                   hex(lib_at) + ")";
        case Damage::cut_short: return "the object library is cut short (no terminator)";
        case Damage::runs_past_end: return where + " runs past the end of the file";
        case Damage::header_short:
            return "the header gives a file of " + std::to_string(header) + " bytes, which ends inside " + where;
        case Damage::header_long:
            return "the header gives a file of " + std::to_string(header) + " bytes, the file has " +
                   std::to_string(f.size());
        case Damage::unknown_kind: return where + " has an unknown kind byte " + hex(r.kind);
        case Damage::marked_kind: return where + " is marked but is neither a font nor a layout";
        case Damage::bad_height:
            if (type == lib::KIND_HELP_FONT) return where + " is a help font of height " + std::to_string(r.height) + ", not 8";
            return where + " is a font of height " + std::to_string(r.height) + ", outside 1 to 32";
        case Damage::wrong_size:
            if (type == lib::KIND_LAYOUT) return where + " is a layout of " + bytes_of(r.length) + ", not 122";
            if (type == lib::KIND_HELP_TEXT) return where + " is a help text of only " + bytes_of(r.length);
            if (r.length < lib::FONT_HEADER) return where + " is a " + what + " of only " + bytes_of(r.length);
            return where + " is a " + what + " of height " + std::to_string(r.height) + " with " +
                   bytes_of(r.length) + " instead of " + std::to_string(lib::font_payload(r.height));
        case Damage::too_many_layouts: return "the library holds more than 18 layouts";
        case Damage::too_many_fonts: return "the library holds more than 18 fonts";
        case Damage::too_big:
            return "the object library is larger than the " + std::to_string(LIBRARY_CAPACITY) +
                   " bytes the program holds";
        case Damage::trailing_bytes: {
            std::string follow = bytes_of(f.size() - lib_at - r.size) + " follow the object library's terminator";
            if (f.size() - lib_at - r.size > lib::MAX_PADDING) return follow + ", more than padding";
            return follow + "; the one at file offset " + hex(lib_at + r.at) + " is " + hex(f[lib_at + r.at]) +
                   ", not padding (0x00 or 0x1A)";
        }
    }
    return {};
}

}  // namespace

const char* kind_name(uint8_t type) {
    switch (type & lib::KIND_TYPE_MASK) {
        case lib::KIND_LAYOUT: return "layout";
        case lib::KIND_FONT: return "font";
        case lib::KIND_HELP_FONT: return "help font";
        case lib::KIND_CLIPBOARD: return "clipboard";
        case lib::KIND_HELP_TEXT: return "help text";
    }
    return "unknown";
}

LoadResult ProgramFile::load(const Bytes& f) {
    using namespace progfile;
    if (f.size() < HEADER_SIZE || f[0] != 'M' || f[1] != 'Z') return refuse("not an MZ program file");
    if (std::memcmp(f.data() + TAG_OFFSET, "Vesk", 4) != 0)
        return refuse("no \"Vesk\" tag in the program header: not a Vesk program file");
    if (f.size() < LOCATOR_OFFSET + sizeof locator_ ||
        std::memcmp(f.data() + LOCATOR_OFFSET, "VImg", 4) != 0)
        return refuse("no image locator behind the entry jump: not a Vesk program file of this kind");
    std::memcpy(&locator_, f.data() + LOCATOR_OFFSET, sizeof locator_);
    size_t lib_at = library_offset(locator_);
    if (settings_file_offset(locator_) + sizeof(data::SettingsBlock) > lib_at)
        return refuse("the image locator puts the settings block outside the program image");
    if (f.size() <= lib_at)
        return refuse("damaged: " + damage_text({lib::Damage::no_library, 0, 0, 0, 0, 0, 0}, f, lib_at, 0));
    if (!load_module_intact(f.data() + HEADER_SIZE, uint32_t(f.size() > HEADER_SIZE ? f.size() - HEADER_SIZE : 0),
                            locator_))
        return refuse("damaged: the program's code or its image locator has changed (the load module's "
                      "end mark does not match it)");

    lib::LibraryFile lf{uint32_t(lib_at), uint32_t(f.size()), header_file_size(f.data()), LIBRARY_CAPACITY, true};
    std::pair<const Bytes*, size_t> source{&f, lib_at};
    lib::CheckResult r = lib::check_library(file_byte, &source, lf);
    if (r.damage != lib::Damage::none) return refuse("damaged: " + damage_text(r, f, lib_at, lf.header_size));

    std::vector<Object> objects;
    for (size_t pos = lib_at; word(f, pos);) {
        uint16_t n = word(f, pos);
        const uint8_t* payload = f.data() + pos + lib::RECORD_HEADER;
        objects.push_back({f[pos + 2], Bytes(payload, payload + n)});
        pos += lib::RECORD_HEADER + n;
    }
    image_.assign(f.begin(), f.begin() + lib_at);
    objects_ = std::move(objects);
    return {true, {}};
}

size_t ProgramFile::library_size() const {
    size_t n = 2;
    for (const Object& o : objects_) n += lib::RECORD_HEADER + o.payload.size();
    return n;
}

Bytes ProgramFile::bytes() const {
    Bytes out(image_);
    out.reserve(image_.size() + library_size());
    for (const Object& o : objects_) {
        out.push_back(uint8_t(o.payload.size()));
        out.push_back(uint8_t(o.payload.size() >> 8));
        out.push_back(o.kind);
        out.insert(out.end(), o.payload.begin(), o.payload.end());
    }
    out.push_back(0);
    out.push_back(0);
    progfile::fill_header(out.data(), uint32_t(out.size()), locator_.need_paras);
    return out;
}

data::SettingsBlock ProgramFile::settings() const {
    data::SettingsBlock s;
    std::memcpy(&s, image_.data() + progfile::settings_file_offset(locator_), sizeof s);
    return s;
}

void ProgramFile::set_settings(const data::SettingsBlock& s) {
    std::memcpy(image_.data() + progfile::settings_file_offset(locator_), &s, sizeof s);
}

size_t ProgramFile::count(uint8_t type) const {
    size_t n = 0;
    for (const Object& o : objects_)
        if (o.type() == type) ++n;
    return n;
}

size_t ProgramFile::kind_index(size_t object) const {
    size_t n = 0;
    for (size_t i = 0; i < object; ++i)
        if (objects_[i].type() == objects_[object].type()) ++n;
    return n;
}

}  // namespace vesktool
