// Simulated DOS file services over a list of canonical paths.
#include "platform/host/fake_dos_files.h"

#include <algorithm>
#include <cstring>

#include "platform/services.h"

namespace sim {

namespace {

constexpr uint8_t DIRECTORY = 0x10, READ_ONLY = 0x01;
constexpr uint16_t E_NOT_FOUND = 2, E_PATH = 3, E_DENIED = 5, E_HANDLE = 6, E_DRIVE = 0x0F,
                   E_NO_MORE = 0x12, E_EXISTS = 0x50, E_FAIL = 0x53;

void ok(Regs& r, uint16_t ax) {
    r.eflags &= ~FLAG_CF;
    r.ax = ax;
}

void fail(Regs& r, uint16_t code) {
    r.eflags |= FLAG_CF;
    r.ax = code;
}

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 0x20);
    return s;
}

std::string near_string(uint16_t off) { return static_cast<const char*>(platform::near_ptr(off)); }

uint8_t* buffer_at(const Regs& r) {
    return r.ds == platform::data_segment() ? static_cast<uint8_t*>(platform::near_ptr(r.dx)) : &pc().at(r.ds, r.dx);
}

std::string parent_of(const std::string& path) {
    size_t k = path.rfind('\\');
    return k <= 2 ? path.substr(0, 3) : path.substr(0, k);
}

std::string name_of(const std::string& path) { return path.substr(path.rfind('\\') + 1); }

// Base name and extension, blank padded to 8 and 3.
std::string fcb_form(const std::string& name) {
    size_t dot = name.find('.');
    std::string base = name.substr(0, dot), ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    base.resize(8, ' ');
    ext.resize(3, ' ');
    return base + ext;
}

bool matches(const std::string& name, const std::string& mask) {
    std::string n = fcb_form(name), m = fcb_form(mask);
    for (size_t i = 0; i < 11; ++i) {
        if (m[i] == '*') {
            i = i < 8 ? 7 : 10;  // the rest of this part matches
            continue;
        }
        if (m[i] != '?' && m[i] != n[i]) return false;
    }
    return true;
}

// One component in its canonical 8.3 form, or "" when DOS would refuse it.
std::string component(const std::string& c, bool expand) {
    for (char ch : c)
        if (uint8_t(ch) < 0x20 || std::strchr("\"+,;=[]|<>/", ch)) return "";
    size_t dot = c.find('.');
    if (dot != std::string::npos && c.find('.', dot + 1) != std::string::npos) return "";
    std::string base = c.substr(0, dot), ext = dot == std::string::npos ? "" : c.substr(dot + 1);
    auto part = [&](std::string s, size_t n) {
        size_t star = s.find('*');
        if (expand && star != std::string::npos) s = s.substr(0, star) + std::string(n, '?');
        return s.substr(0, n);
    };
    base = part(base, 8);
    ext = part(ext, 3);
    if (base.empty()) return "";
    return ext.empty() ? base : base + "." + ext;
}

}  // namespace

void FakeDosFiles::attach(FakeBios& bios) {
    auto previous = bios.extra_dos;
    bios.extra_dos = [this, previous](Regs& r) { return serve(r) || (previous && previous(r)); };
}

void FakeDosFiles::add_dir(const std::string& path, uint16_t date, uint16_t time) {
    nodes.push_back({upper(path), DIRECTORY, time, date, {}});
}

void FakeDosFiles::add_file(const std::string& path, std::vector<uint8_t> bytes, uint8_t attributes,
                            uint16_t date, uint16_t time) {
    nodes.push_back({upper(path), attributes, time, date, std::move(bytes)});
}

FakeDosFiles::Node* FakeDosFiles::find(const std::string& path) {
    for (Node& n : nodes)
        if (n.path == path) return &n;
    return nullptr;
}

std::vector<uint8_t>* FakeDosFiles::data(const std::string& path) {
    Node* n = find(canonical(path));
    return n && !(n->attributes & DIRECTORY) ? &n->data : nullptr;
}

std::string FakeDosFiles::canonical(const std::string& path) const {
    std::string s = upper(path);
    char drive = current_drive;
    size_t i = 0;
    if (s.size() >= 2 && s[1] == ':') {
        drive = s[0];
        i = 2;
    }
    if (drives.find(drive) == std::string::npos) return "";
    std::vector<std::string> parts;
    auto split_into = [&](const std::string& text, size_t from) {
        while (from <= text.size()) {
            size_t end = text.find('\\', from);
            if (end == std::string::npos) end = text.size();
            std::string c = text.substr(from, end - from);
            from = end + 1;
            if (c.empty() || c == ".") continue;
            if (c == "..") {
                if (!parts.empty()) parts.pop_back();
                continue;
            }
            std::string canon = component(c, expand_stars);
            if (canon.empty()) return false;
            parts.push_back(canon);
        }
        return true;
    };
    if (i < s.size() && s[i] == '\\')
        ++i;
    else if (drive == current_drive && !split_into(current_dir, 0))
        return "";
    if (!split_into(s, i)) return "";
    std::string out = std::string(1, drive) + ":\\";
    for (size_t k = 0; k < parts.size(); ++k) out += (k ? "\\" : "") + parts[k];
    return out.size() < 128 ? out : "";
}

bool FakeDosFiles::ready(char drive) { return unready.find(drive) == std::string::npos; }

bool FakeDosFiles::critical_error(char drive) {
    Regs c;
    platform::init_regs(c);
    c.ah = 0x00;  // a read
    c.al = uint8_t(drive - 'A');
    c.di = 0x0002;  // drive not ready
    platform::far_int_call(pc().vector(0x24), c);
    critical_answers.push_back(c.al);
    return c.al == 3;
}

void FakeDosFiles::fill_dta(const Node& n) {
    auto* d = static_cast<svc::FindData*>(dta);
    d->attributes = n.attributes;
    d->time = n.time;
    d->date = n.date;
    d->size = uint32_t(n.data.size());
    std::memset(d->name, 0, sizeof d->name);
    std::string name = name_of(n.path);
    std::memcpy(d->name, name.data(), std::min(name.size(), sizeof d->name - 1));
}

bool FakeDosFiles::serve(Regs& r) {
    uint8_t al = r.al;
    uint16_t function = r.ax;
    switch (r.ah) {
        case 0x19: ok(r, uint16_t((r.ax & 0xFF00) | (current_drive - 'A'))); break;
        case 0x1A: dta = platform::near_ptr(r.dx); break;
        case 0x32: {
            char drive = r.dl ? char('A' + r.dl - 1) : current_drive;
            bool good = drives.find(drive) != std::string::npos;
            if (good && !ready(drive)) {
                critical_error(drive);  // whatever it answers, the block cannot be read
                good = false;
            }
            r.al = good ? 0x00 : 0xFF;
            break;
        }
        case 0x44:
            if (al == 0x08) {
                char drive = r.bl ? char('A' + r.bl - 1) : current_drive;
                if (drives.find(drive) == std::string::npos) fail(r, E_DRIVE);
                else ok(r, drive < 'C' ? 0 : 1);
            } else if (al == 0x0F) {
                logical_drives.push_back(r.bl);
                ok(r, 0);
            } else {
                return false;
            }
            break;
        case 0x60: {
            std::string c = canonical(near_string(r.si));
            if (c.empty()) {
                fail(r, E_PATH);
                break;
            }
            std::memcpy(platform::near_ptr(r.di), c.c_str(), c.size() + 1);
            ok(r, 0);
            break;
        }
        case 0x4E: {
            std::string c = canonical(near_string(r.dx));
            found.clear();
            next_match = 0;
            if (c.empty()) {
                fail(r, E_PATH);
                break;
            }
            if (!ready(c[0])) {
                critical_error(c[0]);
                fail(r, E_FAIL);
                break;
            }
            std::string dir = parent_of(c), mask = name_of(c);
            bool root = dir.size() == 3;
            const Node* d = root ? nullptr : find(dir);
            if (!root && (!d || !(d->attributes & DIRECTORY))) {
                fail(r, E_PATH);
                break;
            }
            uint16_t attrs = r.cx;
            // "." and ".." lead a subdirectory's entries for a mask that takes every name.
            if (!root && (attrs & DIRECTORY) && (mask == "*.*" || mask == "????????.???")) {
                found.push_back({dir + "\\.", DIRECTORY, d->time, d->date, {}});
                found.push_back({dir + "\\..", DIRECTORY, d->time, d->date, {}});
            }
            for (const Node& n : nodes)
                if (parent_of(n.path) == dir && n.path.size() > dir.size() && matches(name_of(n.path), mask) &&
                    !(n.attributes & 0x16 & ~attrs))
                    found.push_back(n);
            if (name_order)
                std::stable_sort(found.begin(), found.end(),
                                 [](const Node& a, const Node& b) { return name_of(a.path) < name_of(b.path); });
            if (found.empty()) {
                fail(r, E_NOT_FOUND);
                break;
            }
            fill_dta(found[next_match++]);
            ok(r, 0);
            break;
        }
        case 0x4F:
            if (next_match >= found.size()) {
                fail(r, E_NO_MORE);
                break;
            }
            fill_dta(found[next_match++]);
            ok(r, 0);
            break;
        case 0x43: {
            Node* n = find(canonical(near_string(r.dx)));
            if (!n) {
                fail(r, E_NOT_FOUND);
            } else if (al == 0x00) {
                ok(r, r.ax);
                r.cx = n->attributes;
            } else if (al == 0x01) {
                attribute_sets.push_back(n->path);
                n->attributes = uint8_t((n->attributes & DIRECTORY) | (r.cx & 0x27));
                ok(r, r.ax);
            } else {
                return false;
            }
            break;
        }
        case 0x3C:
        case 0x3D:
        case 0x5B: {
            std::string c = canonical(near_string(r.dx));
            Node* n = c.empty() ? nullptr : find(c);
            bool create = r.ah != 0x3D, write = create || (al & 3) != 0;
            if (c.empty() || name_of(c).find_first_of("?*") != std::string::npos) {
                fail(r, E_PATH);
                break;
            }
            if (!n && !create) {
                fail(r, E_NOT_FOUND);
                break;
            }
            if (n && r.ah == 0x5B) {  // create new: any name that is there, directories too
                fail(r, E_EXISTS);
                break;
            }
            bool host_locked = std::find(host_read_only.begin(), host_read_only.end(), c) != host_read_only.end();
            if (n && ((n->attributes & DIRECTORY) || (write && (n->attributes & READ_ONLY)) ||
                      (r.ah == 0x3D && write && host_locked))) {
                fail(r, E_DENIED);
                break;
            }
            if (!n) {
                std::string dir = parent_of(c);
                const Node* d = find(dir);
                if (dir.size() != 3 && (!d || !(d->attributes & DIRECTORY))) {
                    fail(r, E_PATH);
                    break;
                }
                nodes.push_back({c, uint8_t(0x20 | (r.cx & 0x07)), 0, DATE_2001_02_03, {}});
                n = &nodes.back();
            } else if (create) {
                n->data.clear();
                n->attributes = uint8_t(0x20 | (r.cx & 0x07));
            }
            uint16_t h = 5;
            while (std::any_of(handles.begin(), handles.end(), [&](const auto& e) { return e.first == h; })) ++h;
            handles.push_back({h, {c, 0, write}});
            ok(r, h);
            break;
        }
        case 0x41: {
            std::string c = canonical(near_string(r.dx));
            Node* n = c.empty() ? nullptr : find(c);
            if (!n) {
                fail(r, c.empty() ? E_PATH : E_NOT_FOUND);
            } else if (n->attributes & (DIRECTORY | READ_ONLY)) {
                fail(r, E_DENIED);
            } else {
                disk_free += uint32_t(n->data.size());
                nodes.erase(nodes.begin() + (n - nodes.data()));
                ok(r, 0);
            }
            break;
        }
        case 0x56: {
            std::string from = canonical(near_string(r.dx)), to = canonical(near_string(r.di));
            Node* n = from.empty() ? nullptr : find(from);
            std::string dir = to.empty() ? "" : parent_of(to);
            const Node* d = dir.size() > 3 ? find(dir) : nullptr;
            if (!n || (n->attributes & DIRECTORY)) {
                fail(r, E_NOT_FOUND);
            } else if (to.empty() || (dir.size() > 3 && (!d || !(d->attributes & DIRECTORY)))) {
                fail(r, E_PATH);
            } else if (find(to) || (!fail_rename_from.empty() && from.find(fail_rename_from) != std::string::npos)) {
                fail(r, E_DENIED);
            } else {
                n->path = to;
                ok(r, 0);
            }
            break;
        }
        case 0x3E:
        case 0x3F:
        case 0x40:
        case 0x42: {
            auto it = std::find_if(handles.begin(), handles.end(), [&](const auto& e) { return e.first == r.bx; });
            if (it == handles.end()) {
                fail(r, E_HANDLE);
                break;
            }
            Handle& h = it->second;
            Node* file = find(h.path);
            if (r.ah == 0x3E) {
                handles.erase(it);
                ok(r, 0);
                break;
            }
            if (!file) {  // deleted or renamed while open
                fail(r, E_HANDLE);
                break;
            }
            std::vector<uint8_t>& bytes = file->data;
            if (r.ah == 0x3F) {
                uint32_t n = h.position < bytes.size() ? std::min<uint32_t>(r.cx, uint32_t(bytes.size()) - h.position) : 0;
                std::memcpy(buffer_at(r), bytes.data() + h.position, n);
                h.position += n;
                ok(r, uint16_t(n));
            } else if (r.ah == 0x40) {
                if (!h.write) {
                    fail(r, E_DENIED);
                    break;
                }
                if (r.cx == 0) {
                    bytes.resize(h.position);
                    ok(r, 0);
                    break;
                }
                uint32_t n = std::min<uint32_t>(r.cx, disk_free);
                disk_free -= n;
                if (bytes.size() < h.position + n) bytes.resize(h.position + n);
                std::memcpy(bytes.data() + h.position, buffer_at(r), n);
                h.position += n;
                ok(r, uint16_t(n));
            } else {
                uint32_t offset = uint32_t(r.cx) << 16 | r.dx;
                uint32_t base = al == 0 ? 0 : al == 1 ? h.position : uint32_t(bytes.size());
                h.position = base + offset;
                ok(r, uint16_t(h.position));
                r.dx = uint16_t(h.position >> 16);
            }
            break;
        }
        default: return false;
    }
    calls.push_back(function);
    return true;
}

}  // namespace sim
