// Object files (.fnt, .kbd, PSF), name conversion, the code page 866 table and safe writing.
#include "vesktool/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "mklib/cp866.h"

namespace vesktool {
namespace {

Incoming font_from(const std::string& path, const std::string& stem, bool cut, uint16_t height,
                   const uint8_t* glyphs) {
    NameResult n = object_name(stem, lib::NAME_SIZE, cut);
    if (!n.ok) return incoming_error(path + ": " + n.error + "; give a name with --name");
    Incoming r;
    r.ok = true;
    r.objects.push_back(font_object(n.name, height, glyphs));
    return r;
}

Incoming from_fnt(const std::string& path, const Bytes& b, const std::string& stem, bool cut) {
    if (b.size() < 256 || b.size() > 256 * lib::MAX_FONT_HEIGHT || b.size() % 256)
        return incoming_error(path + ": invalid font file: " + std::to_string(b.size()) +
                              " bytes; a .fnt file has 256 x H bytes, H from 1 to 32");
    return font_from(path, stem, cut, uint16_t(b.size() / 256), b.data());
}

Incoming from_kbd(const std::string& path, const Bytes& b, const std::string& stem, bool cut) {
    if (b.empty() || b.size() % lib::LAYOUT_BODY)
        return incoming_error(path + ": invalid keyboard layout file: " + std::to_string(b.size()) +
                              " bytes; a .kbd file has a multiple of 106 bytes");
    size_t bodies = b.size() / lib::LAYOUT_BODY;
    for (size_t i = 0; i < bodies; ++i)
        if (b[i * lib::LAYOUT_BODY] != b[i * lib::LAYOUT_BODY + lib::LAYOUT_HALF])
            return incoming_error(path + ": invalid keyboard layout file: layout " + std::to_string(i + 1) +
                                  " has different bytes at its two Esc positions (0 and 53)");
    NameResult n = object_name(stem, lib::NAME_SIZE - 2, cut);
    if (!n.ok) return incoming_error(path + ": " + n.error + "; give a name with --name");
    // The base without its padding, cut to 14 bytes, then "_" and the sequence character.
    std::string base = n.name;
    while (!base.empty() && base.back() == ' ') base.pop_back();
    Incoming r;
    r.ok = true;
    for (size_t i = 0; i < bodies; ++i) {
        Name name = base + "_" + char('1' + i);
        name.resize(lib::NAME_SIZE, ' ');
        Object o{lib::KIND_LAYOUT, Bytes(name.begin(), name.end())};
        o.payload.insert(o.payload.end(), b.begin() + i * lib::LAYOUT_BODY, b.begin() + (i + 1) * lib::LAYOUT_BODY);
        r.objects.push_back(std::move(o));
    }
    return r;
}

// Permission bits of a newly created file: 0666 less the umask.
mode_t new_file_mode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

std::string base_name(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string extension(const std::string& file) {
    size_t dot = file.find_last_of('.');
    if (dot == std::string::npos) return {};
    std::string e = file.substr(dot);
    for (char& c : e) c = char(std::tolower(uint8_t(c)));
    return e;
}

std::string up_to_first_dot(const std::string& file) { return file.substr(0, file.find('.')); }

Incoming incoming_error(std::string error) {
    Incoming r;
    r.error = std::move(error);
    return r;
}

Object font_object(const Name& name, uint16_t height, const uint8_t* glyphs) {
    Object o{lib::KIND_FONT, Bytes(name.begin(), name.end())};
    o.payload.push_back(uint8_t(height));
    o.payload.push_back(uint8_t(height >> 8));
    o.payload.insert(o.payload.end(), glyphs, glyphs + 256 * height);
    return o;
}

ReadResult read_whole_file(const std::string& path) {
    ReadResult r;
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        r.error = path + ": cannot open: " + std::strerror(errno);
        return r;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        r.error = path + ": not a regular file";
        return r;
    }
    uint8_t buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            r.error = path + ": cannot read: " + std::strerror(errno);
            close(fd);
            return r;
        }
        if (n == 0) break;
        r.bytes.insert(r.bytes.end(), buf, buf + n);
    }
    close(fd);
    r.ok = true;
    return r;
}

WriteResult write_file_safely(const std::string& path, const Bytes& bytes, bool replace) {
    auto fail = [&](const std::string& what) { return WriteResult{false, path + ": " + what + ": " + std::strerror(errno)}; };
    struct stat old {};
    bool exists = stat(path.c_str(), &old) == 0;
    if (exists && !replace) return WriteResult{false, path + ": exists already (--force replaces it)"};
    if (exists && !S_ISREG(old.st_mode)) return WriteResult{false, path + ": not a regular file"};

    // A symbolic link is followed, so that the file it points to is the one replaced.
    std::string target = path;
    if (exists) {
        char* real = realpath(path.c_str(), nullptr);
        if (real) {
            target = real;
            std::free(real);
        }
    }
    std::string temp = target + ".vesktool-XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) return fail("cannot create a temporary file beside it");
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    bool ok = done == bytes.size() && fchmod(fd, exists ? old.st_mode & 07777 : new_file_mode()) == 0 &&
              fsync(fd) == 0;
    int saved = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (ok && rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        errno = saved;
        return fail("cannot write");
    }
    return {true, {}};
}

Incoming objects_from_file(const std::string& path, const Bytes& b, const std::string& name,
                           const CpiChoice& choice) {
    if (is_code_page_file(path, b)) return objects_from_cpi(path, b, name, choice);
    std::string file = base_name(path);
    std::string ext = extension(file);
    // Names from the file are cut to length as the program's Load cuts them; a name given
    // explicitly is refused when too long.
    bool cut = name.empty();
    std::string stem = cut ? up_to_first_dot(file) : name;
    if (ext == ".fnt") return from_fnt(path, b, stem, cut);
    if (ext == ".kbd") return from_kbd(path, b, stem, cut);
    return font_from_psf(path, b, stem, cut, choice.code_page);
}

std::vector<char32_t> cp866_unicode() {
    static constexpr char32_t LOW[32] = {
        0,      0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0x00
        0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 0x08
        0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 0x10
        0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 0x18
    };
    std::vector<char32_t> table(256);
    for (unsigned c = 0; c < 256; ++c)
        table[c] = c < 0x20 ? LOW[c] : c == 0x7F ? 0x2302 : mklib::cp866_to_unicode(uint8_t(c));
    return table;
}

NameResult object_name(const std::string& utf8, size_t max_chars, bool cut) {
    NameResult r;
    mklib::Cp866Result c = mklib::utf8_to_cp866(utf8);
    if (!c.ok) {
        r.error = "the name \"" + utf8 + "\" has no code page 866 form (" + c.error + ")";
        return r;
    }
    if (c.bytes.empty()) {
        r.error = "an empty name";
        return r;
    }
    if (c.bytes.size() > max_chars && !cut) {
        r.error = "the name \"" + utf8 + "\" is longer than " + std::to_string(max_chars) + " characters";
        return r;
    }
    r.name = c.bytes.substr(0, max_chars);
    r.name.resize(lib::NAME_SIZE, ' ');
    r.ok = true;
    return r;
}

std::string name_text(const Name& name) {
    std::string out;
    size_t end = name.size();
    while (end && name[end - 1] == ' ') --end;
    for (size_t i = 0; i < end; ++i) {
        uint8_t b = uint8_t(name[i]);
        if (b >= 0x20 && b < 0x7F) {
            out.push_back(char(b));
        } else if (b >= 0x80) {
            out += mklib::utf8_of(mklib::cp866_to_unicode(b));
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", b);
            out += buf;
        }
    }
    return out;
}

}  // namespace vesktool
