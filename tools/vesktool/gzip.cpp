// gzip unpacking through zlib's inflate with gzip framing, member after member.
#include "vesktool/gzip.h"

#include <zlib.h>

namespace vesktool {

bool is_gzip(const Bytes& data) { return data.size() >= 2 && data[0] == 0x1F && data[1] == 0x8B; }

Unpacked gunzip(const Bytes& data, size_t limit) {
    Unpacked u;
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) {
        u.error = "cannot start unpacking gzip data";
        return u;
    }
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = uInt(data.size());
    uint8_t buf[65536];
    int rc = Z_OK;
    for (;;) {
        z.next_out = buf;
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        u.bytes.insert(u.bytes.end(), buf, buf + (sizeof buf - z.avail_out));
        if (u.bytes.size() > limit) {
            u.error = "gzip data that unpack to more than " + std::to_string(limit) + " bytes";
            break;
        }
        if (rc == Z_STREAM_END && z.avail_in > 0) {
            rc = inflateReset(&z);  // another member follows
            if (rc != Z_OK) break;
            continue;
        }
        if (rc == Z_STREAM_END) {
            u.ok = true;
            break;
        }
        if (rc == Z_BUF_ERROR && z.avail_in == 0) {
            u.error = "gzip data cut short";
            break;
        }
        if (rc != Z_OK) {
            u.error = std::string("damaged gzip data (") + (z.msg ? std::string(z.msg) : "zlib error " + std::to_string(rc)) + ")";
            break;
        }
    }
    inflateEnd(&z);
    if (!u.ok) u.bytes.clear();
    return u;
}

}  // namespace vesktool
