// Screen fonts of code-page files as font objects, and the listing of such a file.
#include <cstdio>

#include "vesktool/cpi.h"
#include "vesktool/files.h"

namespace vesktool {
namespace {

const char* device_kind(uint16_t type) {
    switch (type) {
        case cpi::DEVICE_SCREEN: return "screen";
        case cpi::DEVICE_PRINTER: return "printer";
    }
    return "other device";
}

std::string heights(const cpi::CodePage& cp) {
    std::string s;
    for (const cpi::ScreenFont& f : cp.fonts)
        s += (s.empty() ? "" : ", ") + std::to_string(f.width) + "x" + std::to_string(f.height);
    return s;
}

// Code page numbers of the entries that have screen fonts, each once, in file order.
std::vector<uint16_t> screen_code_pages(const cpi::File& f) {
    std::vector<uint16_t> out;
    for (const cpi::CodePage& cp : f.code_pages) {
        if (cp.fonts.empty()) continue;
        bool seen = false;
        for (uint16_t n : out) seen |= n == cp.number;
        if (!seen) out.push_back(cp.number);
    }
    return out;
}

std::string number_list(const std::vector<uint16_t>& v) {
    std::string s;
    for (uint16_t n : v) s += (s.empty() ? "" : ", ") + std::to_string(n);
    return s;
}

// The file read and checked, or why not; a compressed file gets the hint to unpack it.
struct Parsed {
    bool ok = false;
    cpi::File file;
    std::string error;
};
Parsed read_cpi(const std::string& path, const Bytes& b) {
    Parsed p;
    std::string unpack = "; unpack it first with upx -d (package upx-ucl) and add the .cpi file";
    if (extension(base_name(path)) == ".cpx" && !cpi::has_cpi_tag(b.data(), b.size())) {
        p.error = path + ": a compressed code-page file (.cpx)" + unpack;
        return p;
    }
    cpi::ParseResult r = cpi::parse(b.data(), b.size());
    if (!r.ok) {
        p.error = path + ": refused as a code-page file: " + r.error;
        if (!cpi::has_cpi_tag(b.data(), b.size())) p.error += " (if it is a compressed one" + unpack + ")";
        return p;
    }
    p.ok = true;
    p.file = std::move(r.file);
    return p;
}

}  // namespace

bool is_code_page_file(const std::string& path, const Bytes& b) {
    std::string ext = extension(base_name(path));
    return ext == ".cpi" || ext == ".cpx" || cpi::has_cpi_tag(b.data(), b.size());
}

Listing list_code_page_file(const std::string& path, const Bytes& b) {
    Listing l;
    Parsed p = read_cpi(path, b);
    if (!p.ok) {
        l.error = p.error;
        return l;
    }
    size_t n = p.file.code_pages.size();
    l.text = path + ": " + (p.file.drfont ? "DRFONT" : "FONT") + " code-page file, " + std::to_string(n) +
             (n == 1 ? " code page entry\n" : " code page entries\n");
    char line[160];
    for (const cpi::CodePage& cp : p.file.code_pages) {
        std::string fonts = cp.device_type == cpi::DEVICE_SCREEN ? heights(cp) : "(not read)";
        std::snprintf(line, sizeof line, "  code page %-5u %-8s %-8s %s\n", cp.number, cp.device.c_str(),
                      device_kind(cp.device_type), fonts.empty() ? "(no fonts)" : fonts.c_str());
        l.text += line;
    }
    l.ok = true;
    return l;
}

Incoming objects_from_cpi(const std::string& path, const Bytes& b, const std::string& name,
                          const CpiChoice& choice) {
    Parsed p = read_cpi(path, b);
    if (!p.ok) return incoming_error(p.error);
    std::vector<uint16_t> pages = screen_code_pages(p.file);
    if (pages.empty()) return incoming_error(path + ": holds no screen fonts");
    int wanted = choice.code_page;
    if (wanted < 0 && pages.size() > 1)
        return incoming_error(path + " holds the code pages " + number_list(pages) + "; choose one with --codepage");
    if (wanted < 0) wanted = pages[0];
    const cpi::CodePage* cp = nullptr;
    for (const cpi::CodePage& c : p.file.code_pages)
        if (!cp && !c.fonts.empty() && c.number == wanted) cp = &c;
    if (!cp)
        return incoming_error(path + " has no screen fonts of code page " + std::to_string(wanted) +
                              "; it holds the code pages " + number_list(pages));

    std::vector<const cpi::ScreenFont*> fonts;
    for (const cpi::ScreenFont& f : cp->fonts)
        if (choice.height < 0 || f.height == choice.height) fonts.push_back(&f);
    std::string of_page = " of code page " + std::to_string(cp->number);
    if (fonts.empty())
        return incoming_error(path + " has no 8x" + std::to_string(choice.height) + " font" + of_page + "; it has " +
                              heights(*cp));

    // The file's name part (or `name`), cut to leave room for "_866_8x16".
    bool cut = name.empty();
    std::string stem = cut ? up_to_first_dot(base_name(path)) : name;
    Incoming r;
    for (const cpi::ScreenFont* f : fonts) {
        std::string size = std::to_string(f->width) + "x" + std::to_string(f->height);
        if (f->width != 8 || f->chars < 256)
            return incoming_error(path + ": the " + size + " font" + of_page + " has " + std::to_string(f->chars) +
                                  " characters " + std::to_string(f->width) +
                                  " pixels wide; a Vesk font needs 256 characters 8 pixels wide");
        std::string suffix = "_" + std::to_string(cp->number) + "_" + size;
        NameResult n = object_name(stem, lib::NAME_SIZE - suffix.size(), cut);
        if (!n.ok)
            return incoming_error(path + ": " + n.error + " (with " + suffix + " behind it)" +
                                  (cut ? "; give a name with --name" : ""));
        Name full = n.name.substr(0, n.name.find_last_not_of(' ') + 1) + suffix;
        full.resize(lib::NAME_SIZE, ' ');
        for (const Object& o : r.objects)
            if (o.name() == full)
                return incoming_error(path + " holds two " + size + " fonts" + of_page +
                                      ", which would get the same name");
        r.objects.push_back(font_object(full, f->height, f->glyphs.data()));
    }
    r.ok = true;
    return r;
}

}  // namespace vesktool
