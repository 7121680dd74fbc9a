// Fake video BIOS and DOS services for host tests.
#include "platform/host/fake_bios.h"

#include <cstring>

namespace sim {
namespace {

constexpr uint16_t VIDEO = 0xB800, BDA = 0x0040;
constexpr int COLS = 80;

uint8_t rows() { return uint8_t(pc().at(BDA, 0x84) + 1); }
uint16_t& cursor() { return *reinterpret_cast<uint16_t*>(&pc().at(BDA, 0x50)); }

void scroll_up() {
    int n = rows();
    std::memmove(&pc().at(VIDEO, 0), &pc().at(VIDEO, COLS * 2), (n - 1) * COLS * 2);
    for (int c = 0; c < COLS; ++c) {
        pc().at(VIDEO, uint16_t(((n - 1) * COLS + c) * 2)) = ' ';
        pc().at(VIDEO, uint16_t(((n - 1) * COLS + c) * 2 + 1)) = 0x07;
    }
}

void clear_screen() {
    for (int i = 0; i < 25 * COLS; ++i) {
        pc().at(VIDEO, uint16_t(i * 2)) = ' ';
        pc().at(VIDEO, uint16_t(i * 2 + 1)) = 0x07;
    }
    cursor() = 0;
}

void teletype(uint8_t ch) {
    int col = cursor() & 0xFF, row = cursor() >> 8;
    switch (ch) {
        case 0x0D: col = 0; break;
        case 0x0A: ++row; break;
        case 0x08: if (col) --col; break;
        case 0x07: break;
        default:
            pc().at(VIDEO, uint16_t((row * COLS + col) * 2)) = ch;
            if (++col == COLS) {
                col = 0;
                ++row;
            }
    }
    if (row == rows()) {
        scroll_up();
        row = rows() - 1;
    }
    cursor() = uint16_t(row << 8 | col);
}

void set_height(uint8_t h) {
    pc().at(BDA, 0x85) = h;
    pc().at(BDA, 0x84) = uint8_t((h == 8 ? 50 : h == 14 ? 25 : 25) - 1);
}

}  // namespace

void FakeBios::install() {
    pc().reset();
    calls.clear();
    dos_functions.clear();
    list_of_lists = far_addr(0x0070, 0x0026);
    extra_dos = nullptr;
    pc().at(BDA, 0x49) = 3;
    pc().at(BDA, 0x4A) = COLS;
    pc().at(BDA, 0x84) = 24;
    pc().at(BDA, 0x85) = 16;
    pc().at(BDA, 0x89) = 0x11;  // VGA active, 400 lines
    pc().at(BDA, 0x63) = 0xD4;
    pc().at(BDA, 0x64) = 0x03;
    clear_screen();
    pc().hook(0x10, [this](Regs& r) {
        calls.push_back({r.ax, r.bx, r.cx});
        switch (r.ah) {
            case 0x00:
                pc().at(BDA, 0x49) = r.al & 0x7F;
                set_height(16);
                if (!(r.al & 0x80)) clear_screen();
                break;
            case 0x02:
                if (r.bh == 0) cursor() = uint16_t(r.dh << 8 | r.dl);
                break;
            case 0x0F:
                r.al = pc().at(BDA, 0x49);
                r.ah = COLS;
                r.bh = pc().at(BDA, 0x62);
                break;
            case 0x09: {
                int col = cursor() & 0xFF, row = cursor() >> 8;
                for (int i = 0; i < r.cx && row * COLS + col + i < 50 * COLS; ++i) {
                    pc().at(VIDEO, uint16_t((row * COLS + col + i) * 2)) = r.al;
                    pc().at(VIDEO, uint16_t((row * COLS + col + i) * 2 + 1)) = r.bl;
                }
                break;
            }
            case 0x0E: teletype(r.al); break;
            case 0x11:
                if (r.al == 0x11) set_height(14);
                if (r.al == 0x12) set_height(8);
                if (r.al == 0x14) set_height(16);
                break;
            case 0x12:
                if (r.bl == 0x10 && ega) r.bx = 0x0003;
                break;
        }
    });
    pc().hook(0x21, [this](Regs& r) {
        dos_functions.push_back(r.ah);
        if (extra_dos && extra_dos(r)) return;
        switch (r.ah) {
            case 0x25: pc().set_vector(r.al, far_addr(r.ds, r.dx)); break;
            case 0x35: {
                FarAddr v = pc().vector(r.al);
                r.es = far_seg(v);
                r.bx = far_off(v);
                break;
            }
            case 0x52:
                r.es = far_seg(list_of_lists);
                r.bx = far_off(list_of_lists);
                break;
            case 0x4C: throw ProgramExit{};
        }
    });
}

uint8_t FakeBios::cursor_col() const { return uint8_t(cursor() & 0xFF); }
uint8_t FakeBios::cursor_row() const { return uint8_t(cursor() >> 8); }
uint8_t FakeBios::ch(int row, int col) const { return pc().at(VIDEO, uint16_t((row * COLS + col) * 2)); }
uint8_t FakeBios::attr(int row, int col) const { return pc().at(VIDEO, uint16_t((row * COLS + col) * 2 + 1)); }
std::string FakeBios::row_text(int row) const {
    std::string s;
    for (int c = 0; c < COLS; ++c) s += char(ch(row, c));
    return s;
}

}  // namespace sim
