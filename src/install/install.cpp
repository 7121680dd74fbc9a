// Installation and removal of the resident driver.
#include "install/install.h"

#include "data/settings_block.h"
#include "install/country_tables.h"
#include "install/image_builder.h"
#include "install/module_image.h"
#include "install/placement.h"
#include "install/resident_call.h"
#include "install/trace.h"
#include "library/store.h"
#include "platform/bios_data.h"
#include "platform/memory_map.h"
#include "platform/services.h"
#include "platform/timer.h"
#include "resident/block.h"
#include "resident/translation_table.h"

namespace install {

namespace {

constexpr uint16_t PSP_TERMINATE = 0x0A, PSP_ENV_SEG = 0x2C, PSP_JFT_SEG = 0x36;
constexpr uint16_t STATE = res::STATE_OFFSET;
constexpr uint16_t FIELD_PREV_VIDEO = STATE + offsetof(res::ResidentState, previous_video_handler);
constexpr uint16_t FIELD_PREV_KEYBOARD = STATE + offsetof(res::ResidentState, previous_keyboard_handler);
constexpr uint16_t FIELD_DRIVER_STATE = STATE + offsetof(res::ResidentState, driver_state);
constexpr uint16_t FIELD_ANSWERS = STATE + offsetof(res::ResidentState, answers_check);
constexpr uint16_t FIELD_LED_PENDING = STATE + offsetof(res::ResidentState, led_refresh_pending);
constexpr uint16_t FIELD_LED_SAVED = STATE + offsetof(res::ResidentState, led_saved_shift);
constexpr uint16_t FIELD_SOUND = STATE + offsetof(res::ResidentState, sound_timing);

constexpr uint8_t NUMLOCK_BIT = 0x20;
constexpr uint16_t CALIBRATION_LOOPS = 1024;
constexpr uint32_t CALIBRATION_DIVIDEND = 0x19800;
constexpr uint8_t MAX_OBJECTS = 18;

constexpr uint8_t FONT_VECTOR_HIGH = 0x1F, FONT_VECTOR_LOW = 0x43;

uint16_t vector_off(uint8_t n) { return uint16_t(n * 4); }

bool in_block(FarAddr v, uint32_t first, uint32_t end) {
    uint32_t lin = (uint32_t(far_seg(v)) << 4) + far_off(v);
    return lin >= first && lin < end;
}

// An upper bound of the image in paragraphs, known before it is built: the module, its
// buffers and hot keys, and every object of the library at its image size or more (a font
// record carries its glyphs and more; a layout record with its table is at most
// 6 + 21 + MAX_TABLE bytes, its library record 125).
uint16_t image_bound_paras() {
    const ModuleImage& m = module_image;
    uint32_t bytes = 16 + uint32_t(m.front_size) + m.stack_size + m.tail_size + 64;
    bytes += uint32_t(MAX_OBJECTS) * (6 + sizeof(res::LayoutRecord) + res::MAX_TABLE);
    bytes += (lib::library_end() - lib::store_start()) + 2;
    return uint16_t((bytes + 15) / 16);
}

[[noreturn]] void end_program() { platform::dos_exit(); }

uint8_t prefix_save[256];

void exchange_prefix(uint16_t g) {
    uint8_t block[sizeof prefix_save];
    platform::copy_from_far(block, g, 0, sizeof block);
    platform::copy_to_far(g, 0, prefix_save, sizeof prefix_save);
    __builtin_memcpy(prefix_save, block, sizeof block);
}

// A release record of a tracking utility lies behind the block; one that would lie over the
// live memory control block there is no record but the chain itself and stays untouched.
void name_record_behind(uint16_t g, uint16_t p) {
    uint16_t behind = uint16_t(g + p);
    bool next_mcb = uint16_t(g - 1 + platform::peek16(uint16_t(g - 1), 3) + 1) == behind;
    uint8_t type = platform::peek8(behind, 0);
    if (next_mcb && (type == 'M' || type == 'Z')) return;
    name_release_record(behind);
}

// Leave mode: the block becomes a kept program. While its first 256 bytes hold a program
// prefix the vectors lead past it through the pass-through jumps.
void keep_resident(uint16_t g, uint16_t p, uint16_t own_psp) {
    FarAddr video = platform::peek32(0, vector_off(0x10)), keyboard = platform::peek32(0, vector_off(0x09));
    platform::set_pass_through(0, video);
    platform::set_pass_through(1, keyboard);
    platform::irq_disable();
    platform::poke32(0, vector_off(0x10), platform::pass_through_entry(0));
    platform::poke32(0, vector_off(0x09), platform::pass_through_entry(1));
    platform::irq_enable();

    platform::copy_from_far(prefix_save, own_psp, 0, sizeof prefix_save);
    exchange_prefix(g);
    svc::dos_set_psp(g);
    platform::poke16(g, PSP_JFT_SEG, g);
    platform::keep_and_continue(g, p);
    exchange_prefix(g);
    name_record_behind(g, p);

    platform::poke32(g, FIELD_PREV_KEYBOARD, keyboard);
    platform::poke32(g, FIELD_PREV_VIDEO, video);
    platform::irq_disable();
    platform::poke32(0, vector_off(0x09), far_addr(g, uint16_t(res::Entry::keyboard_hook)));
    platform::poke32(0, vector_off(0x10), far_addr(g, uint16_t(res::Entry::video_hook)));
    platform::irq_enable();
}

}  // namespace

void sound_timing_from(uint16_t e, uint16_t out[6]) {
    uint32_t u = e <= 1 ? 0xFFFF : CALIBRATION_DIVIDEND / e;
    static constexpr uint8_t FACTORS[6] = {1, 50, 3, 37, 12, 75};
    for (uint8_t i = 0; i < 6; ++i) {
        uint32_t v = u * FACTORS[i];
        out[i] = uint16_t(v > 0xFFFF ? 0xFFFF : v);
    }
}

uint16_t measure_speed() {
    platform::irq_disable();
    uint8_t saved = timer::channel2_start();
    platform::loop_delay(CALIBRATION_LOOPS);
    uint16_t count = timer::channel2_stop(saved);
    platform::irq_enable();
    return uint16_t(-count);
}

void hook_vector(uint8_t n, FarAddr handler, uint16_t save_seg, uint16_t save_off) {
    uint16_t vec = vector_off(n);
    FarAddr v = platform::peek32(0, vec);
    TraceResult t = overlaid::trace_chain(n, 0);
    platform::irq_disable();
    if (!t.location.found || t.location.at == far_addr(0, vec)) {
        platform::poke32(save_seg, save_off, v);
        platform::poke32(0, vec, handler);
    } else {
        // The trace left the chain's stop point in the vector: that is where the handler
        // passes calls on; the last resident program's pointer now leads to the handler.
        platform::poke32(save_seg, save_off, platform::peek32(0, vec));
        platform::poke32(far_seg(t.location.at), far_off(t.location.at), handler);
        platform::poke32(0, vec, v);
    }
    platform::irq_enable();
}

void swap_vector_tables() {
    platform::irq_disable();
    for (uint16_t i = 0; i < sizeof start_state.vectors; i += 4) {
        uint32_t* saved = reinterpret_cast<uint32_t*>(start_state.vectors + i);
        uint32_t live = platform::peek32(0, i);
        platform::poke32(0, i, *saved);
        *saved = live;
    }
    platform::irq_enable();
}

bool name_release_record(uint16_t seg) {
    uint8_t n = platform::peek8(seg, 14);
    uint16_t length = uint16_t(19 + 5 * n);
    auto sum = [&] {
        uint16_t s = 0;
        for (uint16_t i = 0; i < length; ++i) s = uint16_t(s + platform::peek8(seg, i));
        return s;
    };
    if (sum() != platform::peek16(seg, length)) return false;
    platform::copy_to_far(seg, 2, res::SIGNATURE, res::SIGNATURE_SIZE);
    platform::poke8(seg, 10, 0);
    platform::poke16(seg, length, sum());
    return true;
}

Refusal overlaid::install_driver(uint16_t tsr_segment, void (*announce)(uint16_t segment)) {
    using namespace data::option;
    const auto& settings = data::settings_block;
    if (query_resident().segment) return Refusal::already_installed;
    restore_vectors();

    // Give back our own memory, take the largest free area and continue at its top, so the
    // lowest memory is free for the block. Nothing allocates until the search.
    uint16_t psp = platform::psp_segment();
    uint16_t env = platform::peek16(psp, PSP_ENV_SEG);
    uint32_t need = memory_map::run_paras();
    uint16_t bound = image_bound_paras();
    svc::dos_free(psp);
    if (env) svc::dos_free(env);
    svc::Allocation probe = svc::dos_allocate(0xFFFF);  // fails, reporting the largest block
    uint16_t s = probe.ok ? 0 : probe.largest;
    svc::Allocation a = s ? svc::dos_allocate(s) : svc::Allocation{false, 0, 0};
    if (!a.ok || s < need + bound + 1) {
        if (a.ok) svc::dos_free(a.segment);
        if (probe.ok) svc::dos_free(probe.segment);
        return Refusal::no_memory;
    }
    uint16_t new_psp = uint16_t(a.segment + s - need);
    svc::dos_free(a.segment);
    platform::relocate_program(new_psp, need);
    platform::poke16(new_psp, PSP_JFT_SEG, new_psp);
    svc::dos_set_psp(new_psp);
    lib::set_store(FarPtr::at(memory_map::library_store()));

    // Size the image in the free memory below the program (the bound makes sure it fits).
    uint32_t length = build_resident_image(uint16_t(a.segment - 1));
    uint16_t p = uint16_t((length + 15) / 16);

    BlockChoice g = place_block(p, tsr_segment, new_psp);
    if (!g.found) return Refusal::no_memory;
    svc::dos_resize(g.segment, p);
    build_resident_image(uint16_t(g.segment - 1));

    bool leave = settings.release_info == RELEASE_INFO_LEAVE;
    if (leave)
        keep_resident(g.segment, p, new_psp);
    else {
        // Delete mode: the block will belong to itself; the vectors lead to the hooks.
        hook_vector(0x10, far_addr(g.segment, uint16_t(res::Entry::video_hook)), g.segment, FIELD_PREV_VIDEO);
        hook_vector(0x09, far_addr(g.segment, uint16_t(res::Entry::keyboard_hook)), g.segment, FIELD_PREV_KEYBOARD);
    }

    uint16_t timing[6];
    sound_timing_from(measure_speed(), timing);
    platform::copy_to_far(g.segment, FIELD_SOUND, timing, sizeof timing);
    platform::poke16(uint16_t(g.segment - 1), 1, g.segment);

    reset_video();
    announce(g.segment);

    if (settings.numlock_state == NUMLOCK_ON || settings.numlock_state == NUMLOCK_OFF) {
        uint8_t flags = bda::read8(VESK_BDA_OFF(kbd_flags));
        flags = settings.numlock_state == NUMLOCK_ON ? uint8_t(flags | NUMLOCK_BIT) : uint8_t(flags & ~NUMLOCK_BIT);
        bda::write8(VESK_BDA_OFF(kbd_flags), flags);
        platform::poke8(g.segment, FIELD_LED_SAVED, flags);
    }
    call_resident(res::Entry::ToggleDriver);
    if (settings.fastkey & 1) svc::kbd_set_typematic(settings.repeat_rate, settings.delay_value);
    call_resident(res::Entry::RefreshLeds);
    platform::poke8(g.segment, FIELD_LED_PENDING, 0);
    install_country_tables();
    if (leave) {
        // DOS set INT 22h from the block's prefix (our continuation) when it ended that
        // process; ending ours it would have taken our own prefix's.
        platform::poke32(0, vector_off(0x22), platform::peek32(new_psp, PSP_TERMINATE));
        platform::return_to_parent();
    }
    end_program();
}

Removal overlaid::uninstall_driver(bool from_environment) {
    Resident r = query_resident();
    if (!r.removable()) return Removal::not_resident;
    uint16_t seg = r.segment;
    if (!same_build(seg)) return Removal::other_build;

    // The vectors as they were at start-up, with whatever hooked the driver since.
    swap_vector_tables();
    auto& settings = data::settings_block;
    uint8_t int_trace = settings.int_trace, release_info = settings.release_info;
    settings.int_trace = data::option::ON_FIRST_ON;
    settings.release_info = data::option::RELEASE_INFO_DELETE;
    TraceResult keyboard = overlaid::trace_chain(0x09, seg);
    TraceResult video = overlaid::trace_chain(0x10, seg);
    settings.int_trace = int_trace;
    settings.release_info = release_info;

    // Only a chain that reaches the driver through a pointer we can rewrite can be repaired;
    // otherwise some program may still call into the block, which must then stay. So must
    // it while any other vector leads into it.
    bool repairable = keyboard.reached_target && keyboard.location.found && video.reached_target && video.location.found;
    uint32_t first = uint32_t(seg) << 4, end = first + (uint32_t(platform::peek16(uint16_t(seg - 1), 3)) << 4);
    for (uint16_t n = 0; n < 256 && repairable; ++n) {
        uint16_t vec = vector_off(uint8_t(n));
        if (n == FONT_VECTOR_HIGH || n == FONT_VECTOR_LOW) continue;  // glyph pointers, set back below
        if ((n == 0x09 && keyboard.location.at == far_addr(0, vec)) || (n == 0x10 && video.location.at == far_addr(0, vec)))
            continue;  // repaired below
        if (in_block(platform::peek32(0, vec), first, end)) repairable = false;
    }
    if (!repairable) {
        swap_vector_tables();
        return Removal::still_reachable;
    }

    if (!from_environment && !call_resident(res::Entry::QueryDriverOff).zero_flag) call_resident(res::Entry::ToggleDriver);
    platform::poke8(seg, FIELD_DRIVER_STATE, uint8_t(res::DriverState::Detached));
    platform::irq_disable();
    platform::poke32(far_seg(keyboard.location.at), far_off(keyboard.location.at), platform::peek32(seg, FIELD_PREV_KEYBOARD));
    platform::poke32(far_seg(video.location.at), far_off(video.location.at), platform::peek32(seg, FIELD_PREV_VIDEO));
    // The driver points the glyph vectors at its fonts; they get the ROM's 8x8 halves back.
    FarAddr rom_low = svc::video_rom_font(3), rom_high = svc::video_rom_font(4);
    if (in_block(platform::peek32(0, vector_off(FONT_VECTOR_LOW)), first, end))
        platform::poke32(0, vector_off(FONT_VECTOR_LOW), rom_low);
    if (in_block(platform::peek32(0, vector_off(FONT_VECTOR_HIGH)), first, end))
        platform::poke32(0, vector_off(FONT_VECTOR_HIGH), rom_high);
    platform::irq_enable();
    swap_vector_tables();

    platform::poke8(seg, FIELD_ANSWERS, 0);
    svc::dos_free(seg);
    return Removal::removed;
}

}  // namespace install
