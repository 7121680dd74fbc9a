// A small DOS file system for host tests, served through FakeBios::extra_dos: files with
// attributes, directories, handles with positions, a disk that fills up. It follows DOS's
// rules where DOSBox is lax: read-only files cannot be opened for writing, truncated or
// deleted, and names of files or directories cannot be created or renamed over.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/host/fake_bios.h"
#include "platform/platform.h"

namespace fake {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t NOT_FOUND = 2, PATH_NOT_FOUND = 3, ACCESS_DENIED = 5, EXISTS = 0x50;

struct File {
    Bytes data;
    uint16_t attr = 0x20;  // archive
};

struct Files {
    std::map<std::string, File> files;
    std::set<std::string> dirs;
    // Files that refuse to be opened for writing although their attributes say nothing:
    // how DOSBox shows a host file it cannot write.
    std::set<std::string> host_read_only;
    uint32_t disk_free = 1u << 20;
    std::string fail_rename_from;  // a rename of a name containing this fails
    std::vector<uint8_t> calls;    // AH of every file call served

    struct Handle {
        std::string name;
        uint32_t pos;
        bool write;
    };
    std::map<uint16_t, Handle> open;

    static std::string str(uint16_t off) {
        return static_cast<const char*>(platform::near_ptr(off));
    }
    static uint8_t* bytes_at(uint16_t seg, uint16_t off) {
        return seg == platform::data_segment() ? static_cast<uint8_t*>(platform::near_ptr(off)) : &sim::pc().at(seg, off);
    }
    bool exists(const std::string& n) const { return files.count(n) || dirs.count(n); }
    uint16_t new_handle(const std::string& n, bool write) {
        uint16_t h = 5;
        while (open.count(h)) ++h;
        open[h] = {n, 0, write};
        return h;
    }

    void install(sim::FakeBios& bios) {
        bios.extra_dos = [this](Regs& r) { return serve(r); };
    }

    bool serve(Regs& r) {
        auto ok = [&](uint16_t ax) {
            r.ax = ax;
            r.eflags &= ~FLAG_CF;
            return true;
        };
        auto fail = [&](uint16_t code) {
            r.ax = code;
            r.eflags |= FLAG_CF;
            return true;
        };
        switch (r.ah) {
            case 0x3C: case 0x3D: case 0x3E: case 0x3F: case 0x40: case 0x41: case 0x42:
            case 0x43: case 0x56: case 0x5B: calls.push_back(r.ah); break;
            default: return false;
        }
        switch (r.ah) {
            case 0x3C:
            case 0x5B: {
                std::string n = str(r.dx);
                if (dirs.count(n)) return fail(r.ah == 0x5B ? EXISTS : ACCESS_DENIED);
                if (files.count(n) && (r.ah == 0x5B || (files[n].attr & 1))) return fail(r.ah == 0x5B ? EXISTS : ACCESS_DENIED);
                files[n] = File{{}, uint16_t(0x20 | r.cx)};
                return ok(new_handle(n, true));
            }
            case 0x3D: {
                std::string n = str(r.dx);
                if (!files.count(n)) return fail(dirs.count(n) ? ACCESS_DENIED : NOT_FOUND);
                bool write = (r.al & 3) != 0;
                if (write && ((files[n].attr & 1) || host_read_only.count(n))) return fail(ACCESS_DENIED);
                return ok(new_handle(n, write));
            }
            case 0x3E:
                if (!open.erase(r.bx)) return fail(6);
                return ok(0);
            case 0x3F: {
                Handle& h = open.at(r.bx);
                const Bytes& d = files[h.name].data;
                uint32_t n = h.pos < d.size() ? std::min<uint32_t>(r.cx, uint32_t(d.size() - h.pos)) : 0;
                std::copy(d.begin() + h.pos, d.begin() + h.pos + n, bytes_at(r.ds, r.dx));
                h.pos += n;
                return ok(uint16_t(n));
            }
            case 0x40: {
                Handle& h = open.at(r.bx);
                if (!h.write) return fail(ACCESS_DENIED);
                uint16_t n = uint16_t(r.cx < disk_free ? r.cx : disk_free);
                disk_free -= n;
                Bytes& d = files[h.name].data;
                if (d.size() < h.pos + n) d.resize(h.pos + n);
                std::copy(bytes_at(r.ds, r.dx), bytes_at(r.ds, r.dx) + n, d.begin() + h.pos);
                h.pos += n;
                return ok(n);
            }
            case 0x41: {
                std::string n = str(r.dx);
                if (!files.count(n)) return fail(NOT_FOUND);
                if (files[n].attr & 1) return fail(ACCESS_DENIED);
                disk_free += uint32_t(files[n].data.size());
                files.erase(n);
                return ok(0);
            }
            case 0x42: {
                Handle& h = open.at(r.bx);
                uint32_t off = uint32_t(r.cx) << 16 | r.dx;
                uint32_t base = r.al == 0 ? 0 : r.al == 1 ? h.pos : uint32_t(files[h.name].data.size());
                h.pos = base + off;
                r.dx = uint16_t(h.pos >> 16);
                return ok(uint16_t(h.pos));
            }
            case 0x43: {
                std::string n = str(r.dx);
                if (r.al == 0) {
                    if (dirs.count(n)) return r.cx = 0x10, ok(0x10);
                    if (!files.count(n)) return fail(NOT_FOUND);
                    r.cx = files[n].attr;
                    return ok(r.cx);
                }
                if (!files.count(n)) return fail(NOT_FOUND);
                files[n].attr = r.cx;
                return ok(0);
            }
            case 0x56: {
                std::string from = str(r.dx), to = str(r.di);
                if (!files.count(from)) return fail(NOT_FOUND);
                if (exists(to)) return fail(ACCESS_DENIED);
                if (!fail_rename_from.empty() && from.find(fail_rename_from) != std::string::npos) return fail(ACCESS_DENIED);
                files[to] = files[from];
                files.erase(from);
                return ok(0);
            }
        }
        return false;
    }
};

}  // namespace fake
