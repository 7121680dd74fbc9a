// Shared by the vesktool tests: a copy of the built VESK.EXE in a fresh directory, the tool
// run in-process, the library records read straight from the file.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "library/format.h"
#include "library/program_file.h"
#include "vesktool/commands.h"

namespace vesktool_test {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

inline Bytes read_bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}
inline void write_bytes(const std::string& path, const Bytes& b) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}
inline uint16_t word(const Bytes& d, size_t off) { return uint16_t(d[off] | d[off + 1] << 8); }
inline void put16(Bytes& d, size_t off, uint16_t v) {
    d[off] = uint8_t(v);
    d[off + 1] = uint8_t(v >> 8);
}
// A recognisable glyph byte, different across glyphs and rows, and the 256 glyphs of a
// font of any height made of it (a ".fnt" file's bytes).
inline uint8_t pattern(uint32_t glyph, uint32_t row) { return uint8_t(glyph * 7 + row * 29 + 1); }
inline Bytes raw_font(uint32_t height) {
    Bytes f;
    for (uint32_t g = 0; g < 256; ++g)
        for (uint32_t r = 0; r < height; ++r) f.push_back(pattern(g, r));
    return f;
}
inline std::string padded(std::string name) {
    name.resize(16, ' ');
    return name;
}

// A record of the library, read straight from the file through the image locator.
struct Rec {
    size_t offset;  // file offset of the length word
    uint16_t length;
    uint8_t kind;
    std::string name;
    Bytes payload;
};

inline progfile::ImageLocator locator_of(const Bytes& exe) {
    progfile::ImageLocator loc;
    std::memcpy(&loc, exe.data() + progfile::LOCATOR_OFFSET, sizeof loc);
    return loc;
}

inline std::vector<Rec> records(const Bytes& exe) {
    std::vector<Rec> out;
    size_t pos = progfile::library_offset(locator_of(exe));
    while (pos + 2 <= exe.size() && word(exe, pos)) {
        uint16_t n = word(exe, pos);
        Rec r{pos, n, exe[pos + 2], std::string(exe.begin() + pos + 3, exe.begin() + pos + 19),
              Bytes(exe.begin() + pos + 3, exe.begin() + pos + 3 + n)};
        out.push_back(r);
        pos += 3 + n;
    }
    return out;
}

inline size_t settings_at(const Bytes& exe) { return progfile::settings_file_offset(locator_of(exe)); }

// The table psfgettable (the Linux console tools) reads from a PSF file: glyph -> the
// characters it lists ("U+0041 U+0410").
inline std::map<int, std::string> console_table(const std::string& psf) {
    std::map<int, std::string> table;
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen(("psfgettable '" + psf + "' 2>&1").c_str(), "r"), pclose);
    if (!p) return table;
    char line[256];
    while (fgets(line, sizeof line, p.get())) {
        int code = 0;
        char rest[200] = "";
        if (line[0] == '0' && std::sscanf(line, "0x%x %199[^\n]", &code, rest) >= 1) table[code] = rest;
    }
    return table;
}

struct Tool : ::testing::Test {
    std::string dir;
    std::string exe;
    Bytes shipped;

    void SetUp() override {
        char tmpl[] = "/tmp/vesktool-test-XXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        dir = tmpl;
        exe = dir + "/VESK.EXE";
        shipped = read_bytes(std::string(VESK_BINARY_DIR) + "/VESK.EXE");
        ASSERT_GT(shipped.size(), 1000u) << "build/VESK.EXE missing";
        write_bytes(exe, shipped);
    }
    void TearDown() override { fs::remove_all(dir); }

    struct Result {
        int status;
        std::string out, err;
    };
    Result tool(std::vector<std::string> args) {
        std::ostringstream out, err;
        int status = vesktool::run(args, out, err);
        return {status, out.str(), err.str()};
    }
    std::string path(const std::string& name) const { return dir + "/" + name; }
    std::string put(const std::string& name, const Bytes& b) {
        write_bytes(path(name), b);
        return path(name);
    }
    Bytes now() const { return read_bytes(exe); }
    // Refused: status 1, one line on standard error naming the problem, file unchanged.
    void expect_refused(const Result& r, const std::string& phrase, const Bytes& before) {
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(phrase), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(now(), before);
    }
};

// The glyph bytes of a font record (after its 16-byte name and its height word).
inline Bytes glyphs_of(const Rec& r) { return Bytes(r.payload.begin() + 18, r.payload.end()); }

// Tool with the shipped library's records at hand: the nine the build puts there.
struct ShippedTool : Tool {
    std::vector<Rec> shipped_records;
    void SetUp() override {
        Tool::SetUp();
        shipped_records = records(shipped);
        ASSERT_EQ(shipped_records.size(), 9u);
    }
};

}  // namespace vesktool_test
