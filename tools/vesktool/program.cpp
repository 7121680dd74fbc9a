// Checking and writing a VESK.EXE: header, image locator, library records.
#include "vesktool/program.h"

#include <cstdio>
#include <cstring>

namespace vesktool {
namespace {

uint16_t word(const Bytes& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

std::string hex(size_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%zX", v);
    return buf;
}

LoadResult refuse(std::string why) { return {false, std::move(why)}; }

// Size the MZ header claims for the file.
size_t header_file_size(const Bytes& f) {
    size_t pages = word(f, 4), last = word(f, 2);
    return last ? (pages - 1) * 512 + last : pages * 512;
}

// Why a record's length does not fit its kind, or empty.
std::string record_problem(uint8_t kind, const uint8_t* payload, uint16_t n) {
    uint8_t type = kind & lib::KIND_TYPE_MASK;
    bool one_type = type && !(type & (type - 1));
    if (!one_type || (kind & 0x60)) return "has an unknown kind byte " + hex(kind);
    if ((kind & lib::KIND_MARKED) && type != lib::KIND_FONT && type != lib::KIND_LAYOUT)
        return "is marked but is neither a font nor a layout";
    switch (type) {
        case lib::KIND_LAYOUT:
            if (n != lib::LAYOUT_PAYLOAD) return "is a layout of " + std::to_string(n) + " bytes, not 122";
            return {};
        case lib::KIND_FONT:
        case lib::KIND_HELP_FONT: {
            if (n < lib::FONT_HEADER) return "is a font of only " + std::to_string(n) + " bytes";
            uint16_t h = uint16_t(payload[16] | payload[17] << 8);
            if (h < lib::MIN_FONT_HEIGHT || h > lib::MAX_FONT_HEIGHT)
                return "is a font of height " + std::to_string(h) + ", outside 1 to 32";
            if (n != lib::font_payload(h))
                return "is a font of height " + std::to_string(h) + " with " + std::to_string(n) +
                       " bytes instead of " + std::to_string(lib::font_payload(h));
            return {};
        }
        case lib::KIND_CLIPBOARD: {
            if (n < 20) return "is a glyph clipboard of only " + std::to_string(n) + " bytes";
            uint32_t h = payload[16] | payload[17] << 8, count = payload[18] | payload[19] << 8;
            if (20 + h * count != n) return "is a glyph clipboard whose size does not match its glyphs";
            return {};
        }
        default:  // help text: a name and any text
            if (n < lib::NAME_SIZE) return "is a help text of only " + std::to_string(n) + " bytes";
            return {};
    }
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
    if (lib_at + 2 > f.size())
        return refuse("damaged: the file is " + std::to_string(f.size()) +
                      " bytes and ends before its object library (at " + hex(lib_at) + ")");
    if (header_file_size(f) != f.size())
        return refuse("damaged: the header gives a file of " + std::to_string(header_file_size(f)) +
                      " bytes, the file has " + std::to_string(f.size()));

    std::vector<Object> objects;
    size_t pos = lib_at, layouts = 0, fonts = 0;
    for (;;) {
        std::string where = "object " + std::to_string(objects.size() + 1) + " (file offset " + hex(pos) + ")";
        if (pos + 2 > f.size()) return refuse("damaged: the object library is cut short (no terminator)");
        uint16_t n = word(f, pos);
        if (n == 0) break;
        if (pos + lib::RECORD_HEADER + n > f.size())
            return refuse("damaged: " + where + " runs past the end of the file");
        uint8_t kind = f[pos + 2];
        const uint8_t* payload = f.data() + pos + lib::RECORD_HEADER;
        std::string problem = record_problem(kind, payload, n);
        if (!problem.empty()) return refuse("damaged: " + where + " " + problem);
        if ((kind & lib::KIND_LAYOUT) && ++layouts > lib::MAX_OBJECTS_PER_KIND)
            return refuse("damaged: the library holds more than 18 layouts");
        if ((kind & lib::KIND_FONT) && ++fonts > lib::MAX_OBJECTS_PER_KIND)
            return refuse("damaged: the library holds more than 18 fonts");
        objects.push_back({kind, Bytes(payload, payload + n)});
        pos += lib::RECORD_HEADER + n;
    }
    if (pos + 2 != f.size())
        return refuse("damaged: " + std::to_string(f.size() - pos - 2) +
                      " bytes follow the object library's terminator");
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
