// The resident video hook on the simulated PC: the installation check in every state, which
// calls reload the driver's font and which only chain, the registers and flags handed back,
// the font load itself, Select Font, Enable/Disable and the indicator cells.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "data/settings_block.h"
#include "install/image_builder.h"
#include "install/module_image.h"
#include "install/resident_call.h"
#include "library/store.h"
#include "platform/host/fake_bios.h"
#include "platform/memory_map.h"
#include "resident/block.h"
#include "resident/module/host/host_res.h"
#include "shipped_library.h"

namespace {

constexpr uint16_t E = 0x8800, G = E + 1;
constexpr FarAddr PREVIOUS = far_addr(0xF000, 0x8000);
// Flags the previous handler returns, so a caller can tell whose flags it got.
constexpr uint32_t PREV_FLAGS = 0x0800 | 0x0004 | FLAG_CF;
constexpr uint16_t CURSOR_SHAPE = 0x0607, CURSOR_POS = 0x0C28;

struct Call {
    Regs r;  // as the previous handler received it
};

struct Video : ::testing::Test {
    sim::FakeBios bios;
    std::vector<Call> calls;
    uint8_t graphics_controller_misc = 0x0E;
    FarPtr store = FarPtr::at(memory_map::library_store());

    void SetUp() override {
        bios.install();
        lib::set_store(store);
        data::settings_block = data::default_settings();
        sim::pc().port_in = [this](uint16_t port) -> uint8_t {
            if (port == 0x60) return 0xEE;  // the keyboard answers the echo command at once
            if (port == 0x3CF) return graphics_controller_misc;
            return 0xFF;
        };
    }

    void load_shipped(bool mark_8x14 = false) {
        std::vector<uint8_t> lib = shipped_library_bytes();
        ASSERT_GT(lib.size(), 1000u);
        copy_to_store(store, lib);
        if (mark_8x14) lib::library_toggle_mark(lib::library_find(lib::KIND_FONT, 1).data);
    }

    // Builds the image, attaches the module and hooks INT 10h in front of a recording
    // previous handler that passes calls on to the fake BIOS.
    void install() {
        install::build_resident_image(E);
        res::host_attach(G);
        FarAddr bios_vector = sim::pc().vector(0x10);
        sim::pc().place(PREVIOUS, [this, bios_vector](Regs& r) {
            calls.push_back({r});
            platform::far_int_call(bios_vector, r);
            if (r.ah == 0x03 && calls.back().r.ah == 0x03) {
                r.cx = CURSOR_SHAPE;
                r.dx = CURSOR_POS;
            }
            if (calls.back().r.ax == 0x1130) {
                r.es = 0xC000;
                r.bp = 0x1234;
                r.cx = 16;
                r.dx = 24;
            }
            r.eflags = PREV_FLAGS;
        });
        res::rs().previous_video_handler = PREVIOUS;
        sim::pc().set_vector(0x10, far_addr(G, 0));
    }

    void enable() {
        ASSERT_EQ(res::rs().driver_state, uint8_t(res::DriverState::Disabled));
        auto result = install::call_resident(res::Entry::ToggleDriver);
        ASSERT_TRUE(result.called);
        ASSERT_EQ(res::rs().driver_state, uint8_t(res::DriverState::Enabled));
        calls.clear();
    }

    Regs video(uint16_t ax, uint16_t bx = 0, uint32_t flags = FLAG_IF) {
        Regs r;
        platform::init_regs(r);
        r.ax = ax;
        r.bx = bx;
        r.cx = 0x1111;
        r.dx = 0x2222;
        r.si = 0x3333;
        r.di = 0x4444;
        r.bp = 0x5555;
        r.es = 0x6666;
        r.eflags = flags;
        platform::int_call(0x10, r);
        return r;
    }

    // The glyph block of the first font entry of height h in the built image.
    uint32_t glyphs_of(uint8_t h, int nth = 0) {
        uint16_t list = res::rs().font_list;
        uint16_t n = platform::peek16(G, list);
        for (uint16_t i = 0; i < n; ++i) {
            uint16_t e = uint16_t(list + 2 + 5 * i);
            if (platform::peek8(G, uint16_t(e + 4)) == h && nth-- == 0) return platform::peek32(G, e);
        }
        return 0;
    }

    std::vector<uint16_t> functions() const {
        std::vector<uint16_t> v;
        for (auto& c : calls) v.push_back(c.r.ax);
        return v;
    }
    // The driver's own font load: AX=1110h or 1100h, all 256 characters from the first (the
    // test's program calls have CX = 1111h, DX = 2222h).
    const Call* font_load_call() const {
        for (auto& c : calls)
            if ((c.r.ax == 0x1110 || c.r.ax == 0x1100) && c.r.cx == 256 && c.r.dx == 0) return &c;
        return nullptr;
    }
    bool saw(uint16_t ax) const {
        for (auto& c : calls)
            if (c.r.ax == ax) return true;
        return false;
    }
};

TEST_F(Video, InstallationCheckInEveryState) {
    load_shipped();
    install();
    for (auto state : {res::DriverState::Disabled, res::DriverState::Enabled, res::DriverState::Detached}) {
        SCOPED_TRACE(int(state));
        res::rs().driver_state = uint8_t(state);
        calls.clear();
        Regs r = video(res::CHECK_AX, 0, FLAG_IF | FLAG_ZF);
        EXPECT_EQ(r.bx, G);
        EXPECT_EQ(r.ax, res::CHECK_AX);
        EXPECT_EQ(r.cx, 0x1111);
        EXPECT_EQ(r.dx, 0x2222);
        EXPECT_EQ(r.si, 0x3333);
        EXPECT_EQ(r.di, 0x4444);
        EXPECT_EQ(r.bp, 0x5555);
        EXPECT_EQ(r.es, 0x6666);
        EXPECT_EQ(r.eflags, FLAG_IF | FLAG_ZF);
        EXPECT_TRUE(calls.empty()) << "answered, not chained";
    }
    res::rs().answers_check = 0;
    Regs r = video(res::CHECK_AX);
    EXPECT_EQ(r.bx, 0);
    EXPECT_TRUE(saw(res::CHECK_AX)) << "chained once answers_check is off";
}

TEST_F(Video, EnabledDispatch) {
    load_shipped(true);  // fonts of heights 8, 14 and 16
    install();
    enable();
    struct Case {
        uint16_t ax;
        bool reload;
        uint8_t height;  // character height of the reloaded font
    };
    const Case cases[] = {
        {0x0003, true, 16}, {0x0083, true, 16}, {0x0007, true, 16}, {0x4F02, true, 16},
        {0x1101, true, 16}, {0x1102, true, 16}, {0x1104, true, 16}, {0x1111, true, 14},
        {0x1112, true, 8},  {0x1114, true, 16}, {0x1121, true, 16}, {0x1122, true, 16},
        {0x1124, true, 16}, {0x1131, true, 16}, {0x1132, true, 16}, {0x1134, true, 16},
        {0x1100, false, 0}, {0x1110, false, 0}, {0x1103, false, 0}, {0x1123, false, 0},
        {0x1130, false, 0}, {0x1141, false, 0}, {0x1001, false, 0}, {0x0E41, false, 0},
        {0x0F00, false, 0}, {0x1200, false, 0}, {0x0100, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "AX=" << std::hex << c.ax);
        calls.clear();
        Regs r = video(c.ax, 0x0000, FLAG_IF);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front().r.ax, c.ax) << "the call itself goes on first";
        EXPECT_EQ(r.eflags, FLAG_IF) << "intercepted calls return with IRET: the caller's flags";
        const Call* load = font_load_call();
        if (c.ax == 0x1110) {
            // The program's own font load is passed on and not followed by ours.
            EXPECT_EQ(calls.size(), 1u);
            continue;
        }
        if (!c.reload) {
            EXPECT_EQ(load, nullptr);
            EXPECT_EQ(calls.size(), 1u) << "only chained";
            continue;
        }
        ASSERT_NE(load, nullptr);
        uint32_t glyphs = glyphs_of(c.height);
        EXPECT_EQ(load->r.bh, c.height);
        EXPECT_EQ(load->r.bl, 0);
        EXPECT_EQ(load->r.cx, 256);
        EXPECT_EQ(load->r.dx, 0);
        EXPECT_EQ(far_addr(load->r.es, load->r.bp), glyphs);
        EXPECT_EQ(sim::pc().vector(0x43), glyphs);
        uint32_t g8 = glyphs_of(8);
        EXPECT_EQ(sim::pc().vector(0x1F), far_addr(uint16_t((g8 >> 16) + 0x40), uint16_t(g8)));
        // The cursor shape read before the load is written back after it.
        auto f = functions();
        size_t at = size_t(load - calls.data());
        ASSERT_GT(at, 0u);
        EXPECT_EQ(calls[at - 1].r.ah, 0x03);
        ASSERT_LT(at + 1, calls.size());
        EXPECT_EQ(calls[at + 1].r.ah, 0x01);
        EXPECT_EQ(calls[at + 1].r.cx, CURSOR_SHAPE);
    }
}

TEST_F(Video, RegistersOfThePreviousHandlerAreHandedBack) {
    load_shipped();
    install();
    enable();
    Regs r = video(0x1130, 0x0600, FLAG_IF);
    EXPECT_EQ(r.es, 0xC000);
    EXPECT_EQ(r.bp, 0x1234);
    EXPECT_EQ(r.cx, 16);
    EXPECT_EQ(r.dx, 24);
    EXPECT_EQ(r.eflags, FLAG_IF);
    // A mode set's own results too (the font load after it uses records of its own).
    r = video(0x0003);
    EXPECT_EQ(r.cx, 0x1111);
    EXPECT_EQ(r.bp, 0x5555);
    EXPECT_EQ(r.es, 0x6666);
}

TEST_F(Video, PassThroughStates) {
    load_shipped();
    install();
    struct Case {
        const char* what;
        res::DriverState state;
        uint8_t guard;
        uint32_t flags;  // what the caller gets back
    };
    const Case cases[] = {
        {"Disabled", res::DriverState::Disabled, 0, FLAG_IF},
        {"Detached", res::DriverState::Detached, 0, PREV_FLAGS},
        {"hook_guard on", res::DriverState::Enabled, 1, PREV_FLAGS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        res::rs().driver_state = uint8_t(c.state);
        res::rs().hook_guard = c.guard;
        for (uint16_t ax : {0x0003, 0x1111, 0x1001}) {
            calls.clear();
            Regs r = video(ax, 0x0500);
            EXPECT_EQ(functions(), std::vector<uint16_t>{ax}) << "chained and nothing else";
            EXPECT_EQ(r.eflags, c.flags);
        }
        EXPECT_EQ(res::rs().remembered_border, 0);
    }
}

TEST_F(Video, ModeClassification) {
    load_shipped();
    install();
    enable();
    struct Case {
        uint8_t mode;
        uint8_t misc;  // graphics controller miscellaneous register
        res::DisplayClass expected;
    };
    const Case cases[] = {
        {0x03, 0x0F, res::DisplayClass::text},     {0x07, 0x0F, res::DisplayClass::text},
        {0x00, 0x0F, res::DisplayClass::text},     {0x04, 0x0E, res::DisplayClass::graphics},
        {0x06, 0x0E, res::DisplayClass::graphics}, {0x0D, 0x0E, res::DisplayClass::graphics},
        {0x11, 0x0E, res::DisplayClass::graphics}, {0x12, 0x05, res::DisplayClass::graphics},
        {0x13, 0x05, res::DisplayClass::graphics}, {0x13, 0x0E, res::DisplayClass::text},
        {0x54, 0x0E, res::DisplayClass::text},     {0x6A, 0x01, res::DisplayClass::graphics},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << std::hex << int(c.mode));
        graphics_controller_misc = c.misc;
        calls.clear();
        sim::pc().port_out.clear();
        sim::pc().set_vector(0x43, 0);
        video(c.mode);
        EXPECT_EQ(res::rs().display_class, uint8_t(c.expected));
        bool text = c.expected == res::DisplayClass::text;
        EXPECT_EQ(font_load_call() != nullptr, text) << "only text modes get the character generator loaded";
        EXPECT_EQ(sim::pc().vector(0x43), glyphs_of(16)) << "INT 43h in both classes";
        bool asked = false;
        for (auto& o : sim::pc().port_out) asked |= o.first == 0x3CE && o.second == 6;
        EXPECT_EQ(asked, c.mode >= 0x12) << "the graphics controller decides from mode 12h up";
    }
}

// An EGA's graphics controller registers are write-only: a read of 3CFh gives whatever
// the bus holds (here the index just written, or FFh). Its BIOS leaves the VGA flags
// byte 0040:0089 clear, and from 12h up only an extension BIOS's graphics modes exist.
TEST_F(Video, EgaClassifiesByTheModeNumber) {
    load_shipped();
    install();
    enable();
    struct Case {
        uint8_t vga_flags;  // 0040:0089
        uint8_t mode;
        uint8_t misc;  // what a read of the miscellaneous register gives
        res::DisplayClass expected;
        bool asks_the_controller;
    };
    const Case cases[] = {
        {0x00, 0x03, 0x06, res::DisplayClass::text, false},
        {0x00, 0x07, 0xFF, res::DisplayClass::text, false},
        {0x00, 0x10, 0x06, res::DisplayClass::graphics, false},
        {0x00, 0x12, 0x06, res::DisplayClass::graphics, false},
        {0x00, 0x6A, 0x06, res::DisplayClass::graphics, false},
        {0x10, 0x12, 0x06, res::DisplayClass::graphics, false},
        {0x11, 0x12, 0x06, res::DisplayClass::text, true},
        {0x11, 0x12, 0x05, res::DisplayClass::graphics, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "flags " << std::hex << int(c.vga_flags) << ", mode " << int(c.mode));
        platform::poke8(0x0040, 0x89, c.vga_flags);
        graphics_controller_misc = c.misc;
        res::rs().display_class = uint8_t(c.expected == res::DisplayClass::text ? res::DisplayClass::graphics
                                                                                 : res::DisplayClass::text);
        calls.clear();
        sim::pc().port_out.clear();
        video(c.mode);
        EXPECT_EQ(res::rs().display_class, uint8_t(c.expected));
        EXPECT_EQ(font_load_call() != nullptr, c.expected == res::DisplayClass::text);
        bool asked = false;
        for (auto& o : sim::pc().port_out) asked |= o.first == 0x3CE && o.second == 6;
        EXPECT_EQ(asked, c.asks_the_controller);
    }
}

TEST_F(Video, NoFontOfTheHeightLeavesFontAndVectors) {
    load_shipped();  // 8 and 16 lines only
    install();
    enable();
    sim::pc().set_vector(0x43, 0x12345678);
    sim::pc().set_vector(0x1F, 0x9ABCDEF0);
    video(0x1111);  // ROM 8x14: no driver font of 14 lines
    EXPECT_EQ(font_load_call(), nullptr);
    EXPECT_EQ(sim::pc().vector(0x43), 0x12345678u);
    EXPECT_EQ(sim::pc().vector(0x1F), 0x9ABCDEF0u);
}

TEST_F(Video, RememberedBorder) {
    load_shipped();
    install();
    enable();
    video(0x1001, 0x0500);
    EXPECT_EQ(res::rs().remembered_border, 5);
    video(0x0003);
    EXPECT_EQ(res::rs().remembered_border, 0) << "a mode set forgets it";
    video(0x1001, 0x0300);
    EXPECT_EQ(res::rs().remembered_border, 3);
    video(0x1103);
    EXPECT_EQ(res::rs().remembered_border, 3) << "not a ROM font load";
    video(0x1112);
    EXPECT_EQ(res::rs().remembered_border, 0) << "a ROM font load forgets it";
}

TEST_F(Video, ModeSetAppliesTheLayoutBorderNotTheOldProgramColour) {
    // The current layout (Russian) sets border 01 itself; a layout without its own border
    // colour gets 0 after a mode set, not the colour the program set before it.
    load_shipped();
    install();
    enable();
    video(0x1001, 0x0700);
    calls.clear();
    video(0x0003);
    ASSERT_TRUE(saw(0x1001));
    for (auto& c : calls)
        if (c.r.ax == 0x1001) EXPECT_EQ(c.r.bh, 0x01);
    res::current_record().border_flag = 0;
    video(0x1001, 0x0700);
    calls.clear();
    video(0x0003);
    for (auto& c : calls)
        if (c.r.ax == 0x1001) EXPECT_EQ(c.r.bh, 0x00);
}

TEST_F(Video, DisableGivesTheBiosFontBackWithoutClearing) {
    struct Case {
        uint8_t height;
        uint16_t rom_load;  // 0: none
    };
    for (const Case c : {Case{8, 0x1112}, Case{14, 0x1111}, Case{16, 0}, Case{12, 0x1112}}) {
        SCOPED_TRACE(int(c.height));
        SetUp();
        calls.clear();
        load_shipped();
        install();
        enable();
        video(0x1001, 0x0900);
        platform::poke8(0x40, 0x85, c.height);
        platform::poke8(0x40, 0x87, 0x80 | 0x60);
        calls.clear();
        auto result = install::call_resident(res::Entry::ToggleDriver);
        EXPECT_TRUE(result.called);
        EXPECT_EQ(res::rs().driver_state, uint8_t(res::DriverState::Disabled));
        std::vector<uint16_t> expected = {0x0F00, 0x0300, 0x0083};
        if (c.rom_load) expected.push_back(c.rom_load);
        expected.insert(expected.end(), {0x0100, 0x0200, 0x1001});
        EXPECT_EQ(functions(), expected);
        auto last = calls.size();
        EXPECT_EQ(calls[last - 3].r.cx, CURSOR_SHAPE);
        EXPECT_EQ(calls[last - 2].r.dx, CURSOR_POS);
        EXPECT_EQ(calls[last - 1].r.bh, 9) << "the border the program set";
        EXPECT_EQ(platform::peek8(0x40, 0x87), 0x60) << "bit 7 cleared again";
        EXPECT_EQ(res::rs().led_operation, res::LED_CLEAR_BITS);
        EXPECT_EQ(res::rs().led_mask, 0xFF);
        // Disabled: the next mode set only chains.
        calls.clear();
        video(0x0003);
        EXPECT_EQ(functions(), std::vector<uint16_t>{0x0003});
    }
}

TEST_F(Video, QueryDriverOff) {
    load_shipped();
    install();
    EXPECT_TRUE(install::call_resident(res::Entry::QueryDriverOff).zero_flag) << "Disabled";
    enable();
    EXPECT_FALSE(install::call_resident(res::Entry::QueryDriverOff).zero_flag) << "Enabled";
    res::rs().keyboard_part_present = 0;
    EXPECT_TRUE(install::call_resident(res::Entry::QueryDriverOff).zero_flag) << "no layouts";
}

TEST_F(Video, SelectFontStepsThroughFontsOfTheHeight) {
    // Marked fonts in library order: A (16 lines), B (8), C (16).
    FarPtr p = store;
    for (uint8_t h : {16, 8, 16}) {
        uint16_t n = uint16_t(18 + 256 * h);
        p.write16(n);
        (p + 2).write8(0x82);
        (p + 19).write16(h);
        for (uint32_t i = 0; i < 256u * h; ++i) (p + 21 + i).write8(uint8_t(i + h));
        p = p + 3 + n;
    }
    p.write16(0);
    install();
    enable();
    uint32_t a = glyphs_of(16, 0), b = glyphs_of(8, 0), c = glyphs_of(16, 1);
    ASSERT_NE(a, c);
    const uint32_t expected[] = {c, a, c};
    for (uint32_t want : expected) {
        calls.clear();
        res::select_font();
        ASSERT_NE(font_load_call(), nullptr);
        EXPECT_EQ(far_addr(font_load_call()->r.es, font_load_call()->r.bp), want);
        EXPECT_EQ(sim::pc().vector(0x1F), far_addr(uint16_t((b >> 16) + 0x40), uint16_t(b)))
            << "the 8-line search does not disturb font_choice";
    }
    EXPECT_EQ(res::rs().font_choice, 1);
    // With one font of the height the same font is loaded again.
    platform::poke8(0x40, 0x85, 8);
    calls.clear();
    res::select_font();
    ASSERT_NE(font_load_call(), nullptr);
    EXPECT_EQ(far_addr(font_load_call()->r.es, font_load_call()->r.bp), b);
    EXPECT_EQ(res::rs().font_choice, 0);
    // Disabled: nothing.
    install::call_resident(res::Entry::ToggleDriver);
    calls.clear();
    res::select_font();
    EXPECT_TRUE(calls.empty());
}

// AX=1110h recalculates the CRTC for the font's height and belongs right after a mode set
// (and a ROM font load, which has recalculated it already); in a running program it would
// undo a tweaked text mode (80x30, 80x60, a program's own CRTC values). There the driver
// loads the glyphs alone with AX=1100h.
TEST_F(Video, FontLoadRecalculatesOnlyAfterAModeSet) {
    load_shipped();
    install();
    enable();
    struct Case {
        const char* what;
        std::function<void()> run;
        uint16_t load_ax;
    };
    const Case cases[] = {
        {"mode set 03h", [this] { video(0x0003); }, 0x1110},
        {"ROM font 8x16 (1114h)", [this] { video(0x1114); }, 0x1110},
        {"Select Font", [] { res::select_font(); }, 0x1100},
        {"Enable", [] {
             install::call_resident(res::Entry::ToggleDriver);
             install::call_resident(res::Entry::ToggleDriver);
         }, 0x1100},
        {"the ReloadFont operation", [] { install::call_resident(res::Entry::ReloadFont); }, 0x1100},
        {"Select Font right after a mode set", [this] {
             video(0x0003);
             calls.clear();
             res::select_font();
         }, 0x1100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        c.run();
        const Call* load = font_load_call();
        ASSERT_NE(load, nullptr);
        EXPECT_EQ(load->r.ax, c.load_ax);
        EXPECT_EQ(load->r.bh, 16);
        EXPECT_EQ(far_addr(load->r.es, load->r.bp), glyphs_of(16));
    }
}

TEST_F(Video, IndicatorCellsAndPositions) {
    load_shipped();
    install();
    enable();
    auto set_rec = [&](uint16_t field, uint8_t v) { reinterpret_cast<uint8_t*>(&res::current_record())[field] = v; };
    set_rec(5, 'R');
    set_rec(6, 'u');
    set_rec(7, 's');
    struct Case {
        uint8_t position;
        uint16_t page_offset;
        int row, col;
    };
    const Case cases[] = {{0, 0, 0, 0}, {1, 0, 0, 73}, {2, 0, 24, 0}, {3, 0, 24, 73}, {3, 4096, 24, 73}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "position " << int(c.position) << " page offset " << c.page_offset);
        res::indicator_remove();
        set_rec(8, c.position);
        platform::poke16(0x40, 0x4E, c.page_offset);
        for (int i = 0; i < 4000; ++i) platform::poke16(0xB800, uint16_t(c.page_offset + 2 * i), uint16_t(0x0700 | (i & 0x7F)));
        res::indicator_draw();
        const char cells[] = " [Rus] ";
        for (int i = 0; i < 7; ++i) {
            uint16_t off = uint16_t(c.page_offset + (c.row * 80 + c.col + i) * 2);
            EXPECT_EQ(platform::peek8(0xB800, off), uint8_t(cells[i])) << "cell " << i;
            EXPECT_EQ(platform::peek8(0xB800, uint16_t(off + 1)), 0x70) << "cell " << i;
        }
        res::indicator_remove();
        for (int i = 0; i < 7; ++i) {
            int cell = c.row * 80 + c.col + i;
            EXPECT_EQ(platform::peek16(0xB800, uint16_t(c.page_offset + cell * 2)), uint16_t(0x0700 | (cell & 0x7F)))
                << "restored cell " << i;
        }
    }
    // A program that wrote over the indicator keeps its output.
    res::indicator_draw();
    uint16_t second = uint16_t(4096 + (24 * 80 + 74) * 2);
    platform::poke16(0xB800, second, 0x1E41);
    res::indicator_remove();
    EXPECT_EQ(platform::peek16(0xB800, second), 0x1E41);
    // Blank first text character: nothing drawn.
    set_rec(5, ' ');
    platform::poke16(0x40, 0x4E, 0);
    platform::poke16(0xB800, 2, 0x0741);
    res::indicator_draw();
    EXPECT_EQ(platform::peek16(0xB800, 2), 0x0741);
}

// The shipped module's entries, read from its bytes: whatever an entry's jumps and calls
// lead through, the first instruction it executes is CLI. A handler that calls the next
// INT 10h handler with PUSHF and CALL FAR after STI reaches the video entry with interrupts
// on; the stub's saved return address, SS and ESP are globals that an interrupt entering
// before they are pushed would overwrite.
TEST(ResidentEntries, EveryEntryTurnsInterruptsOffFirst) {
    const uint8_t* m = install::module_image.front;
    const uint16_t size = install::module_image.front_size;
    struct Case {
        const char* what;
        uint16_t offset;
    };
    const Case cases[] = {
        {"INT 10h", 0},
        {"INT 09h", 3},
    };
    for (const Case& c : cases) {
        uint16_t ip = c.offset;
        // Near JMP (E9), short JMP (EB) and near CALL (E8) are followed to their targets.
        for (int hops = 0; hops < 8; ++hops) {
            ASSERT_LT(ip + 3, size) << c.what;
            uint8_t op = m[ip];
            if (op == 0xE9 || op == 0xE8)
                ip = uint16_t(ip + 3 + (m[ip + 1] | m[ip + 2] << 8));
            else if (op == 0xEB)
                ip = uint16_t(ip + 2 + int8_t(m[ip + 1]));
            else
                break;
        }
        EXPECT_EQ(m[ip], 0xFA) << c.what << ": the first instruction at " << ip << " is not CLI";
    }
}

}  // namespace
