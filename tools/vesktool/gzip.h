// Files packed with gzip (as the Linux console fonts are shipped: .psf.gz), unpacked in memory.
#pragma once
#include <string>

#include "vesktool/program.h"

namespace vesktool {

// True when the data start with the gzip magic number 1F 8B.
bool is_gzip(const Bytes& data);

// The unpacked bytes of every gzip member in turn; refuses damaged data and data that unpack
// to more than `limit` bytes.
struct Unpacked {
    bool ok = false;
    Bytes bytes;
    std::string error;
};
Unpacked gunzip(const Bytes& data, size_t limit);

}  // namespace vesktool
