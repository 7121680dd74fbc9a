// Build tool: wraps the linked load module and the shipped object library into VESK.EXE,
// with the code's checksum written into the load module's end mark.
// usage: mkexe IMAGE.BIN LIBRARY.BIN OUT.EXE
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "library/program_file.h"

static bool read_file(const char* path, std::vector<uint8_t>& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    out.assign(std::istreambuf_iterator<char>(f), {});
    return true;
}

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: mkexe IMAGE.BIN LIBRARY.BIN OUT.EXE\n");
        return 2;
    }
    std::vector<uint8_t> image, library;
    if (!read_file(argv[1], image) || !read_file(argv[2], library)) {
        std::fprintf(stderr, "mkexe: cannot read %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    progfile::ImageLocator loc;
    if (image.size() < 2 + sizeof loc) {
        std::fprintf(stderr, "mkexe: image too small\n");
        return 1;
    }
    std::memcpy(&loc, image.data() + 2, sizeof loc);
    if (std::memcmp(loc.tag, "VImg", 4) != 0) {
        std::fprintf(stderr, "mkexe: no image locator behind the entry jump\n");
        return 1;
    }
    if (image.size() != progfile::load_module_size(loc)) {
        std::fprintf(stderr, "mkexe: image is %zu bytes, locator says %u\n", image.size(),
                     progfile::load_module_size(loc));
        return 1;
    }
    progfile::LoadEnd mark;
    uint32_t at = progfile::load_end_offset(loc);
    std::memcpy(&mark, image.data() + at, sizeof mark);
    if (std::memcmp(mark.tag, "VEnd", 4) != 0) {
        std::fprintf(stderr, "mkexe: the image does not end with its end mark\n");
        return 1;
    }
    mark.code_sum = progfile::code_checksum(image.data(), uint32_t(loc.data_para) * 16);
    std::memcpy(image.data() + at, &mark, sizeof mark);
    if (library.size() < 2 || library[library.size() - 2] != 0 || library.back() != 0) {
        std::fprintf(stderr, "mkexe: library does not end with its terminator\n");
        return 1;
    }
    uint32_t total = progfile::HEADER_SIZE + image.size() + library.size();
    uint8_t header[progfile::HEADER_SIZE];
    progfile::fill_header(header, total, loc.need_paras);
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    out.write(reinterpret_cast<const char*>(image.data()), image.size());
    out.write(reinterpret_cast<const char*>(library.data()), library.size());
    if (!out) {
        std::fprintf(stderr, "mkexe: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
