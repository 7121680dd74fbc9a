// Overlays in the DOS build: the region and the load images are linker symbols (vesk.ld and
// the fragments the build writes from overlay_table.h).
#include "platform/overlay.h"

#include "platform/memory_map.h"
#include "platform/platform.h"

extern "C" char __overlay_region[], OVERLAY_REGION_SIZE[];
#define VESK_OVERLAY(id, section, what, files) extern "C" char __ov_##section##_lma[], __ov_##section##_size[];
#include "platform/overlay_table.h"
#undef VESK_OVERLAY

namespace overlay {

namespace {

Id loaded = NONE;

uint16_t sym(const char* s) { return uint16_t(reinterpret_cast<uintptr_t>(s)); }
// The images lie behind the region and may end past 64 KB from the code segment's start.
uint32_t lma(const char* s) { return uint32_t(reinterpret_cast<uintptr_t>(s)); }

struct Image {
    const char* lma;  // offset in the load module, from the code segment's start
    const char* size;
};
const Image images[] = {{nullptr, nullptr},
#define VESK_OVERLAY(id, section, what, files) {__ov_##section##_lma, __ov_##section##_size},
#include "platform/overlay_table.h"
#undef VESK_OVERLAY
};

void load(Id id) {
    if (id == NONE || id == loaded) return;
    FarPtr code = FarPtr::at(memory_map::load_segment());
    far_move(code + sym(__overlay_region), code + lma(images[id].lma), sym(images[id].size));
    loaded = id;
}

}  // namespace

Use::Use(Id id) : previous_(loaded) { load(id); }
Use::~Use() { load(previous_); }

uint16_t region_offset() { return sym(__overlay_region); }
uint16_t region_size() { return sym(OVERLAY_REGION_SIZE); }

}  // namespace overlay
