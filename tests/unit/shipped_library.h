// The shipped library as the build wrote it (library.bin), for fixtures that load it into
// the simulated library store.
#pragma once
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/platform.h"

inline std::vector<uint8_t> shipped_library_bytes() {
    std::ifstream f(std::string(VESK_BINARY_DIR) + "/library.bin", std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline void copy_to_store(FarPtr store, const std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) (store + i).write8(bytes[i]);
}
