// Fake DOS memory management over an MCB chain in the simulated PC.
#include "platform/host/fake_dos_memory.h"

namespace sim {

namespace {

uint16_t r16(uint16_t seg, uint16_t off) { return uint16_t(pc().at(seg, off) | pc().at(seg, uint16_t(off + 1)) << 8); }
void w16(uint16_t seg, uint16_t off, uint16_t v) {
    pc().at(seg, off) = uint8_t(v);
    pc().at(seg, uint16_t(off + 1)) = uint8_t(v >> 8);
}
void write_mcb(uint16_t mcb, char type, uint16_t owner, uint16_t size) {
    pc().at(mcb, 0) = uint8_t(type);
    w16(mcb, 1, owner);
    w16(mcb, 3, size);
}
uint16_t next(uint16_t mcb) { return uint16_t(mcb + r16(mcb, 3) + 1); }

}  // namespace

void FakeDosMemory::build(const std::vector<std::pair<uint16_t, uint16_t>>& blocks, uint16_t end, uint16_t link) {
    first_mcb = blocks.front().first;
    link_mcb = link;
    upper_memory = link != 0;
    linked = false;
    for (size_t i = 0; i < blocks.size(); ++i) {
        uint16_t mcb = blocks[i].first;
        uint16_t stop = i + 1 < blocks.size() ? blocks[i + 1].first : end;
        bool last = i + 1 == blocks.size() || (mcb == link_mcb && !linked);
        write_mcb(mcb, last ? 'Z' : 'M', blocks[i].second, uint16_t(stop - mcb - 1));
    }
}

std::vector<FakeDosMemory::Block> FakeDosMemory::chain(bool whole) const {
    std::vector<Block> out;
    uint16_t mcb = first_mcb;
    for (int n = 0; n < 4096; ++n) {
        char type = char(pc().at(mcb, 0));
        out.push_back({mcb, r16(mcb, 1), r16(mcb, 3), type});
        if (type == 'Z' && !(whole && mcb == link_mcb && upper_memory)) break;
        if (type != 'M' && type != 'Z') break;
        mcb = next(mcb);
    }
    return out;
}

void FakeDosMemory::attach(FakeBios& bios) {
    auto previous = bios.extra_dos;
    bios.extra_dos = [this, previous](Regs& r) { return serve(r) || (previous && previous(r)); };
    bios.list_of_lists = far_addr(0x0070, 0x0026);
    w16(0x0070, 0x0024, first_mcb);
}

bool FakeDosMemory::serve(Regs& r) {
    auto fail = [&](uint16_t code) {
        r.eflags |= FLAG_CF;
        r.ax = code;
    };
    auto ok = [&] { r.eflags &= ~FLAG_CF; };
    // Free neighbours merge, within conventional memory and within upper memory.
    auto merge = [&] {
        for (uint16_t mcb = first_mcb;;) {
            char type = char(pc().at(mcb, 0));
            if (type == 'Z' && !(mcb == link_mcb && linked)) return;
            uint16_t n = next(mcb);
            if (r16(mcb, 1) == 0 && r16(n, 1) == 0) {
                char ntype = char(pc().at(n, 0));
                write_mcb(mcb, ntype, 0, uint16_t(r16(mcb, 3) + r16(n, 3) + 1));
                continue;
            }
            if (type == 'Z') return;
            mcb = n;
        }
    };
    auto in_upper = [&](uint16_t mcb) { return upper_memory && mcb > link_mcb; };
    switch (r.ah) {
        case 0x48: {
            calls.push_back(r.ax);
            merge();
            uint16_t want = r.bx, largest = 0, found = 0;
            // Upper memory first with bit 7 (when linked), then conventional, first fit.
            for (int pass = 0; pass < 2 && !found; ++pass) {
                bool upper_pass = pass == 0;
                if (upper_pass && !((strategy & 0x80) && linked)) continue;
                for (const Block& b : chain(false)) {
                    if (b.owner != 0 || in_upper(b.mcb) != upper_pass) continue;
                    if (b.size > largest) largest = b.size;
                    if (!found && b.size >= want) found = b.mcb;
                }
            }
            if (!found) {
                fail(8);
                r.bx = largest;
                return true;
            }
            uint16_t size = r16(found, 3);
            char type = char(pc().at(found, 0));
            if (size > want) {
                uint16_t rest = uint16_t(found + want + 1);
                write_mcb(rest, type, 0, uint16_t(size - want - 1));
                type = 'M';
            }
            write_mcb(found, type, psp, want);
            r.ax = uint16_t(found + 1);
            ok();
            return true;
        }
        case 0x49:
            calls.push_back(r.ax);
            w16(uint16_t(r.es - 1), 1, 0);
            ok();
            return true;
        case 0x4A: {
            calls.push_back(r.ax);
            uint16_t mcb = uint16_t(r.es - 1), size = r16(mcb, 3);
            if (r.bx > size) {
                fail(8);
                r.bx = size;
                return true;
            }
            if (r.bx < size) {
                char type = char(pc().at(mcb, 0));
                write_mcb(uint16_t(mcb + r.bx + 1), type, 0, uint16_t(size - r.bx - 1));
                write_mcb(mcb, 'M', r16(mcb, 1), r.bx);
            }
            ok();
            return true;
        }
        case 0x50: psp = r.bx; return true;
        case 0x51:
        case 0x62: r.bx = psp; return true;
        case 0x58:
            calls.push_back(r.ax);
            switch (r.al) {
                case 0x00: r.ax = strategy; ok(); return true;
                case 0x01: strategy = r.bx; ok(); return true;
                case 0x02:
                    if (!upper_memory) return true;  // carry stays set
                    r.al = linked ? 1 : 0;
                    ok();
                    return true;
                case 0x03:
                    if (!upper_memory) return true;
                    linked = r.bx == 1;
                    pc().at(link_mcb, 0) = linked ? 'M' : 'Z';
                    ok();
                    return true;
            }
            return true;
    }
    return false;
}

}  // namespace sim
