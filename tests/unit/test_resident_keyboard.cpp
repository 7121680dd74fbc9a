// The resident keyboard hook on the simulated PC: bytes fed through a scripted port 60h
// into the hook, a small BIOS keyboard handler behind it, and what reaches the BIOS
// buffer, what is swallowed and which layout is current.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/settings_block.h"
#include "data/shipped_layouts.h"
#include "install/image_builder.h"
#include "install/module_image.h"
#include "install/resident_call.h"
#include "library/store.h"
#include "platform/host/fake_bios.h"
#include "platform/host/fake_kbc.h"
#include "platform/memory_map.h"
#include "resident/block.h"
#include "resident/module/host/host_res.h"
#include "shipped_library.h"

namespace {

constexpr uint16_t E = 0x8800, G = E + 1;
constexpr uint16_t BDA = 0x40, BUF_START = 0x1E, BUF_END = 0x3E;

// US characters by scan code 01h-35h, without and with Shift (0: none).
const char US_PLAIN[] = "\x1b" "1234567890-=" "\b\t" "qwertyuiop[]" "\r\0" "asdfghjkl;'`" "\0" "\\" "zxcvbnm,./";
const char US_SHIFT[] = "\x1b" "!@#$%^&*()_+" "\b\t" "QWERTYUIOP{}" "\r\0" "ASDFGHJKL:\"~" "\0" "|" "ZXCVBNM<>?";

struct Keyboard : ::testing::Test {
    sim::FakeBios bios;
    FarPtr store = FarPtr::at(memory_map::library_store());
    sim::FakeKbc kbc;             // answers the echo command at once
    std::vector<uint8_t> seen;    // bytes the BIOS handler was called for

    void SetUp() override {
        bios.install();
        lib::set_store(store);
        data::settings_block = data::default_settings();
        kbc = sim::FakeKbc{};
        kbc.attach();
        platform::poke16(BDA, 0x1A, BUF_START);
        platform::poke16(BDA, 0x1C, BUF_START);
        // INT 16h AH=05h: store CX at the tail unless the buffer is full.
        sim::pc().hook(0x16, [](Regs& r) {
            if (r.ah != 0x05) return;
            uint16_t tail = platform::peek16(BDA, 0x1C), next = uint16_t(tail + 2 == BUF_END ? BUF_START : tail + 2);
            if (next == platform::peek16(BDA, 0x1A)) {
                r.al = 1;
                return;
            }
            platform::poke16(BDA, tail, r.cx);
            platform::poke16(BDA, 0x1C, next);
            r.al = 0;
        });
    }

    // A BIOS keyboard handler: shift and Caps Lock state, one keystroke per make code of
    // the main block (and of the numeric pad's '*'), end of interrupt.
    void bios_keyboard() {
        uint8_t b = platform::inb(0x60);
        seen.push_back(b);
        uint8_t& flags = sim::pc().at(BDA, 0x17);
        bool release = b & 0x80;
        uint8_t code = b & 0x7F;
        if (b == 0xE0 || b == 0xEE || b == 0xFA) {
            // prefixes and answers are no keys
        } else if (code == 0x2A || code == 0x36) {
            uint8_t bit = code == 0x2A ? 2 : 1;
            flags = release ? uint8_t(flags & ~bit) : uint8_t(flags | bit);
        } else if (code == 0x3A) {
            if (!release) flags ^= 0x40;
        } else if (!release && (code <= 0x35 || code == 0x37 || code == 0x39 || code == 0x48)) {
            bool shift = flags & 3;
            uint8_t ch = code == 0x37   ? '*'
                         : code == 0x39 ? ' '
                         : code == 0x48 ? 0
                                        : uint8_t(shift ? US_SHIFT[code - 1] : US_PLAIN[code - 1]);
            bool letter = (ch | 0x20) >= 'a' && (ch | 0x20) <= 'z';
            if (letter && (flags & 0x40)) ch ^= 0x20;
            push_key(uint16_t(code << 8 | ch));
        }
        platform::outb(0x20, 0x20);
    }

    void push_key(uint16_t w) {
        uint16_t tail = platform::peek16(BDA, 0x1C), next = uint16_t(tail + 2 == BUF_END ? BUF_START : tail + 2);
        if (next == platform::peek16(BDA, 0x1A)) return;
        platform::poke16(BDA, tail, w);
        platform::poke16(BDA, 0x1C, next);
    }

    std::vector<uint16_t> keys() {
        std::vector<uint16_t> out;
        for (uint16_t p = platform::peek16(BDA, 0x1A); p != platform::peek16(BDA, 0x1C);
             p = uint16_t(p + 2 == BUF_END ? BUF_START : p + 2))
            out.push_back(platform::peek16(BDA, p));
        return out;
    }
    void clear_keys() { platform::poke16(BDA, 0x1C, platform::peek16(BDA, 0x1A)); }

    void lay(const std::vector<std::pair<uint8_t, data::LayoutBody>>& layouts, bool with_font = true) {
        FarPtr p = store;
        for (auto& [kind, body] : layouts) {
            p.write16(16 + 106);
            (p + 2).write8(kind);
            for (int i = 0; i < 16; ++i) (p + 3 + i).write8('L');
            for (int i = 0; i < 106; ++i) (p + 19 + i).write8(body.bytes[i]);
            p = p + 3 + 16 + 106;
        }
        if (with_font) {
            p.write16(18 + 256 * 16);
            (p + 2).write8(0x82);
            (p + 19).write16(16);
            p = p + 3 + 18 + 256 * 16;
        }
        p.write16(0);
    }

    void load_shipped() {
        std::vector<uint8_t> lib = shipped_library_bytes();
        ASSERT_GT(lib.size(), 1000u);
        copy_to_store(store, lib);
    }

    void install(bool enable = true) {
        install::build_resident_image(E);
        res::host_attach(G);
        res::rs().previous_video_handler = sim::pc().vector(0x10);
        res::rs().previous_keyboard_handler = sim::pc().hook(0x70, [this](Regs&) { bios_keyboard(); });
        sim::pc().set_vector(0x10, far_addr(G, 0));
        sim::pc().set_vector(0x09, far_addr(G, 3));
        if (enable) {
            ASSERT_TRUE(install::call_resident(res::Entry::ToggleDriver).called);
            ASSERT_TRUE(res::driver_enabled());
        }
        seen.clear();
        clear_keys();
    }

    uint16_t slot(int n) { return uint16_t(res::rs().layout_list + 2 + 4 * n); }
    int current() { return (res::rs().current_slot - slot(0)) / 4; }
    void make_current(int n) { res::rs().current_slot = slot(n); }

    // Feeds one byte; true when the BIOS handler saw it.
    bool feed(uint8_t b) {
        kbc.arrive(b);
        sim::pc().chips.in_service |= 2;  // the keyboard's interrupt, IRQ 1
        sim::pc().port_out.clear();
        size_t before = seen.size();
        Regs r;
        platform::init_regs(r);
        platform::int_call(0x09, r);
        // The LED refresh of the closing steps calls the BIOS handler once more, with the
        // echo reply in the port.
        for (size_t i = before; i < seen.size(); ++i)
            if (seen[i] == b) return true;
        return false;
    }
    // Feeds bytes; whether the BIOS saw the last one.
    bool feed(std::initializer_list<uint8_t> bytes) {
        bool last = false;
        for (uint8_t b : bytes) last = feed(b);
        return last;
    }
    bool acknowledged_by_us() const {
        bool pulse = false, eoi = false;
        for (auto& o : sim::pc().port_out) {
            pulse |= o.first == 0x61 && (o.second & 0x80);
            eoi |= o.first == 0x20 && o.second == 0x20;
        }
        return pulse && eoi;
    }
};

// A layout body with settings: hot key, condition, LED, text.
data::LayoutBody with_settings(data::LayoutBody b, std::initializer_list<uint8_t> hot_key, uint8_t condition,
                               uint8_t ctrl_bits = 0) {
    uint8_t hk[3] = {0, 0, 0};
    int i = 0;
    for (uint8_t k : hot_key) hk[i++] = k;
    b.bytes[0] = b.bytes[53] = 0xFF;
    b.bytes[13] = uint8_t(condition << 1);
    b.bytes[14] = 0;
    b.bytes[27] = hk[0];
    b.bytes[80] = hk[1];
    b.bytes[81] = hk[2];
    b.bytes[28] = ctrl_bits;
    b.bytes[41] = 0;
    b.bytes[66] = b.bytes[67] = b.bytes[94] = ' ';
    return b;
}

constexpr uint8_t F1 = 0x3B, F1_UP = 0xBB;

// English current, Russian on F1 (Press/Set, the key swallowed), installed and Enabled.
void install_f1_russian(Keyboard& k) {
    k.lay({{0x81, with_settings(data::layout_english.body, {}, 0)},
           {0x81, with_settings(data::layout_russian.body, {F1}, 0)}});
    data::settings_block.current_layout = 0;
    k.install();
}

TEST_F(Keyboard, ConditionEventMatrix) {
    // Layout 0 (English, no hot key) is current; layout 1 (Russian) has hot key F1 under
    // the condition of the case. "passes" tells whether the last byte reached the BIOS.
    struct Case {
        uint8_t condition;
        std::vector<uint8_t> bytes;
        int current_after;
        bool passes;
    };
    const Case cases[] = {
        {0, {F1}, 1, false},                        {0, {F1, F1}, 1, false},
        {0, {F1, F1_UP}, 1, false},                 {1, {F1}, 0, true},
        {1, {F1, F1_UP}, 1, true},                  {1, {F1, F1, F1_UP}, 0, true},
        {2, {F1}, 0, true},                         {2, {F1, F1, F1_UP}, 1, true},
        {3, {F1}, 1, true},                         {3, {F1, F1}, 0, true},
        {3, {F1, F1, F1}, 1, true},                 {4, {F1, F1_UP}, 1, true},
        {4, {F1, F1_UP, F1, F1_UP}, 0, true},       {4, {F1, F1, F1_UP}, 0, true},
        {5, {F1, F1, F1_UP}, 1, true},              {5, {F1, F1_UP, F1, F1_UP}, 0, true},
        {6, {F1}, 1, false},                        {6, {F1, F1}, 1, false},
        {6, {F1, F1_UP}, 0, false},                 {7, {F1}, 1, false},
        {7, {F1, F1}, 0, true},                     {7, {F1, F1_UP}, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "condition " << int(c.condition) << ", " << c.bytes.size() << " bytes");
        SetUp();
        lay({{0x81, with_settings(data::layout_english.body, {}, 0)},
             {0x81, with_settings(data::layout_russian.body, {F1}, c.condition)}});
        data::settings_block.current_layout = 0;
        install();
        bool passes = false;
        for (uint8_t b : c.bytes) passes = feed(b);
        EXPECT_EQ(current(), c.current_after);
        EXPECT_EQ(passes, c.passes);
        if (!c.passes) EXPECT_TRUE(acknowledged_by_us()) << "a swallowed byte is acknowledged by the hook";
    }
}

TEST_F(Keyboard, LeftShiftHoldDropSetAndShiftA) {
    load_shipped();  // English: LeftShift Hold-Drop/Set; Russian current
    install();
    ASSERT_EQ(current(), 1);
    EXPECT_TRUE(feed({0x2A, 0xAA}));
    EXPECT_EQ(current(), 0) << "LeftShift alone switches on its release";
    make_current(1);
    feed({0x2A, 0x1E, 0x9E, 0xAA});
    EXPECT_EQ(current(), 1) << "Shift+A: the A resets the buffer";
    EXPECT_EQ(keys(), std::vector<uint16_t>{0x1E94}) << "Shift+A as the Russian capital";
}

TEST_F(Keyboard, RightShiftPressDropToggle) {
    load_shipped();  // Russian: RightShift Press-Drop/Toggle
    install();
    make_current(0);
    feed({0x36, 0xB6});
    EXPECT_EQ(current(), 1) << "a tap toggles to Russian";
    feed({0x36, 0xB6});
    EXPECT_EQ(current(), 0) << "the next tap goes back";
    feed({0x36, 0x36, 0x36, 0xB6});
    EXPECT_EQ(current(), 0) << "a long hold switches nothing";
}

TEST_F(Keyboard, TwoKeyAltShift) {
    load_shipped();  // Alternate: LeftAlt, LeftShift, Press-Drop/Toggle
    install();
    make_current(0);
    EXPECT_TRUE(feed(0x38));
    EXPECT_TRUE(feed(0x2A));
    EXPECT_TRUE(feed(0xAA));
    EXPECT_EQ(current(), 2) << "press Alt, press Shift, release Shift toggles";
    EXPECT_TRUE(feed(0xB8)) << "the later release of Alt passes normally";
    EXPECT_EQ(current(), 2);
}

TEST_F(Keyboard, PressSetTwoKeysSwallowsTheSecondAndBothReleases) {
    lay({{0x81, with_settings(data::layout_english.body, {}, 0)},
         {0x81, with_settings(data::layout_russian.body, {0x1D, 0x2A}, 0)}});
    data::settings_block.current_layout = 0;
    install();
    EXPECT_TRUE(feed(0x1D)) << "the first key reaches the programs";
    EXPECT_FALSE(feed(0x2A)) << "the second does not";
    EXPECT_EQ(current(), 1);
    EXPECT_FALSE(feed(0xAA));
    EXPECT_FALSE(feed(0x9D)) << "neither release reaches them";
    EXPECT_TRUE(feed(0x1E)) << "a key outside the hot key passes again";
}

TEST_F(Keyboard, HoldInDropOutAndFixKeyboardMode) {
    // English current; Russian while F1 is held (Hold-in Drop-out).
    auto setup = [&](uint8_t condition) {
        SetUp();
        lay({{0x81, with_settings(data::layout_english.body, {}, 0)},
             {0x81, with_settings(data::layout_russian.body, {F1}, condition)}});
        data::settings_block.current_layout = 0;
        data::settings_block.hotkey(data::GlobalHotKey::FixKeyboardMode) = {{0x1D, 0x2C, 0, 0}};  // Ctrl+Z
        install();
    };
    setup(6);
    EXPECT_FALSE(feed(F1));
    EXPECT_TRUE(feed({0x10, 0x90}));
    EXPECT_EQ(keys(), std::vector<uint16_t>{0x10A9}) << "typed from the hold layout";
    EXPECT_FALSE(feed(F1)) << "the hot key's repeats never reach the programs";
    EXPECT_FALSE(feed(F1_UP));
    EXPECT_EQ(current(), 0) << "the release brings the previous layout back";
    EXPECT_EQ(res::rs().hold_key, 0);

    // Press-in Drop-out: repeats bring the previous layout back and reach the programs.
    setup(7);
    EXPECT_FALSE(feed(F1));
    EXPECT_EQ(current(), 1);
    EXPECT_TRUE(feed(F1));
    EXPECT_EQ(current(), 0);
    EXPECT_TRUE(feed(F1_UP));
    EXPECT_EQ(current(), 0);

    // Fix keyboard mode during the hold keeps the hold layout after the release.
    setup(7);
    feed(F1);
    EXPECT_TRUE(feed(0x1D));
    EXPECT_FALSE(feed(0x2C)) << "a global action is not passed on";
    EXPECT_EQ(res::rs().hold_key, 0);
    EXPECT_TRUE(feed(F1_UP));
    EXPECT_EQ(current(), 1) << "the hold layout stays current for good";
}

TEST_F(Keyboard, HoldLayoutWithTheCurrentTableDoesNotStart) {
    lay({{0x81, with_settings(data::layout_russian.body, {}, 0)},
         {0x81, with_settings(data::layout_russian.body, {F1}, 6)}});
    data::settings_block.current_layout = 0;
    install();
    EXPECT_TRUE(feed(F1)) << "not started: the key passes";
    EXPECT_EQ(res::rs().hold_key, 0);
    EXPECT_EQ(current(), 0);
}

TEST_F(Keyboard, RightAndLeftCtrl) {
    struct Case {
        uint8_t hot_key;
        std::vector<uint8_t> bytes;
        bool switches;
    };
    const Case cases[] = {
        {0x9D, {0xE0, 0x1D, 0xE0, 0x9D}, true},   // right Ctrl pressed and released
        {0x9D, {0xE0, 0x1D, 0x9D}, true},         // the left Ctrl's release matches a stored right Ctrl
        {0x1D, {0x1D, 0xE0, 0x9D}, false},        // the right Ctrl's release matches only a right Ctrl
        {0x1D, {0x1D, 0x9D}, true},
        {0x1D, {0xE0, 0x1D, 0xE0, 0x9D}, false},  // right Ctrl is not left Ctrl
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "hot key " << std::hex << int(c.hot_key));
        SetUp();
        lay({{0x81, with_settings(data::layout_english.body, {}, 0)},
             {0x81, with_settings(data::layout_russian.body, {c.hot_key}, 2)}});
        data::settings_block.current_layout = 0;
        install();
        for (uint8_t b : c.bytes) feed(b);
        EXPECT_EQ(current(), c.switches ? 1 : 0);
    }
}

TEST_F(Keyboard, GreyKeysAndShiftFillIns) {
    lay({{0x81, with_settings(data::layout_english.body, {}, 0)},
         {0x81, with_settings(data::layout_russian.body, {0x48}, 2)}});
    data::settings_block.current_layout = 0;
    install();
    EXPECT_TRUE(feed({0xE0, 0x2A})) << "the keyboard's Shift fill-in passes";
    EXPECT_EQ(res::rs().sequence_end, res::rs().sequence_base) << "and is no key";
    feed({0xE0, 0x48, 0xE0, 0xC8});
    EXPECT_EQ(current(), 1) << "grey Up is the numeric pad's Up";
}

TEST_F(Keyboard, Translation) {
    load_shipped();  // Russian current
    install();
    constexpr int RUSSIAN = 1, ALTERNATE = 2;
    struct Case {
        std::vector<uint8_t> bytes;
        uint16_t key;
        int layout = RUSSIAN;
    };
    // Russian characters from the shipped body: 'q' key 0xA9, ';' key 0xA6 / 0x86,
    // 'h' key 0xE0, Shift+'/' 0xF0. The Alternate body gives a blank for both ends of the
    // translated range, Shift+'1' ('!' 0x21) and Shift+'`' ('~' 0x7E).
    const Case cases[] = {
        {{0x10, 0x90}, 0x10A9},
        {{0x27, 0xA7}, 0x27A6},
        {{0x3A, 0xBA, 0x27, 0xA7, 0x3A, 0xBA}, 0x2786},             // Caps Lock: the case pair
        {{0x3A, 0xBA, 0x2A, 0x27, 0xA7, 0xAA, 0x3A, 0xBA}, 0x27A6},  // Caps + Shift: lower again
        {{0x23, 0xA3}, 0x00E0},                                      // 0xE0 with scan code 0
        {{0x2A, 0x35, 0xB5, 0xAA}, 0x00F0},                          // 0xF0 with scan code 0
        {{0x37, 0xB7}, 0x372A},                                      // above 35h: untranslated
        {{0x39, 0xB9}, 0x3920},                                      // space bar: untranslated
        {{0x2A, 0x02, 0x82, 0xAA}, 0x0220, ALTERNATE},               // '!': first translated
        {{0x2A, 0x29, 0xA9, 0xAA}, 0x2920, ALTERNATE},               // '~': last translated
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "first byte " << std::hex << int(c.bytes[0])
                                          << " second " << int(c.bytes[1]) << " layout " << c.layout);
        make_current(c.layout);
        clear_keys();
        for (uint8_t b : c.bytes) feed(b);
        EXPECT_EQ(keys(), std::vector<uint16_t>{c.key});
    }
    // English: no case pairs, its own characters.
    make_current(0);
    clear_keys();
    feed({0x3A, 0xBA, 0x27, 0xA7, 0x3A, 0xBA});
    EXPECT_EQ(keys(), std::vector<uint16_t>{0x273B});
    // Disabled: nothing is translated.
    install::call_resident(res::Entry::ToggleDriver);
    make_current(1);
    clear_keys();
    feed({0x10, 0x90});
    EXPECT_EQ(keys(), std::vector<uint16_t>{0x1071});
}

TEST_F(Keyboard, GlobalEnableDisableIsAnActionExit) {
    load_shipped();  // Enable/Disable: LeftShift, Esc
    install();
    feed(0x2A);
    EXPECT_FALSE(feed(0x01));
    EXPECT_TRUE(acknowledged_by_us());
    EXPECT_FALSE(res::driver_enabled());
    EXPECT_EQ(res::rs().sequence_end, res::rs().sequence_base) << "the buffer is reset";
    feed({0x81, 0xAA});
    feed(0x2A);
    feed(0x01);
    EXPECT_TRUE(res::driver_enabled()) << "the global hot keys work while Disabled";
}

TEST_F(Keyboard, LedSubstitutionSequence) {
    // Layout 1 forces the Scroll Lock LED on (LED bits 4-5 = 1, action Set).
    lay({{0x81, with_settings(data::layout_english.body, {}, 0)},
         {0x81, with_settings(data::layout_russian.body, {F1}, 2, 1 << 4)}});
    data::settings_block.current_layout = 0;
    install();
    sim::pc().at(BDA, 0x17) = 0x20;  // Num Lock on
    feed(F1);
    feed(F1_UP);  // the switch; the closing steps refresh the LEDs
    ASSERT_EQ(current(), 1);
    EXPECT_EQ(res::rs().led_operation, res::LED_SET_BITS);
    EXPECT_EQ(res::rs().led_mask, 0x10);
    EXPECT_EQ(sim::pc().at(BDA, 0x97), ((0x20 ^ 0x70) >> 4) & 7) << "every recorded LED differs";
    EXPECT_EQ(res::rs().led_refresh_pending, 0);
    // The keyboard acknowledges the BIOS's LED command: the substitution is armed.
    EXPECT_TRUE(feed(0xFA));
    EXPECT_EQ(sim::pc().at(BDA, 0x17), 0x30) << "Scroll Lock forced on while the BIOS builds the LED byte";
    EXPECT_EQ(res::rs().led_substitution, uint8_t(res::LedSubstitution::armed));
    EXPECT_TRUE(feed(0xFA)) << "a second acknowledge changes nothing";
    EXPECT_EQ(sim::pc().at(BDA, 0x17), 0x30);
    // The next passed keystroke restores the true state.
    feed(0x1E);
    EXPECT_EQ(sim::pc().at(BDA, 0x17), 0x20);
    EXPECT_EQ(sim::pc().at(BDA, 0x97), 0x02) << "the record matches the true lock states";
    EXPECT_EQ(res::rs().led_substitution, uint8_t(res::LedSubstitution::idle));
}

TEST_F(Keyboard, ShiftReleasedWhileTheSubstitutionIsArmedStaysReleased) {
    // English: LeftShift, Hold-Drop/Set. The keyboard acknowledges an LED update while
    // LeftShift is held; the release is passed on directly and switches; the restore of
    // the lock bits must not bring the held Shift back.
    load_shipped();
    install();
    sim::pc().at(BDA, 0x17) = 0x20;
    EXPECT_TRUE(feed(0x2A));
    EXPECT_EQ(sim::pc().at(BDA, 0x17), 0x22);
    EXPECT_TRUE(feed(0xFA));
    ASSERT_EQ(res::rs().led_substitution, uint8_t(res::LedSubstitution::armed));
    EXPECT_TRUE(feed(0xAA));
    EXPECT_EQ(current(), 0);
    feed({0x10, 0x90});
    EXPECT_EQ(sim::pc().at(BDA, 0x17), 0x20) << "Num Lock as it was, Shift released";
    EXPECT_EQ(keys(), std::vector<uint16_t>{0x1071}) << "a lower-case letter";
}

// Speaker pulses (port 61h written with bit 1 set) since the last feed.
int speaker_pulses() {
    int n = 0;
    for (auto& o : sim::pc().port_out)
        if (o.first == 0x61 && (o.second & 2)) ++n;
    return n;
}

TEST_F(Keyboard, SoundsAndClick) {
    // Layout 1: hot key F1 Press/Set, sound by case, click on; layout 0: nothing.
    struct Case {
        uint8_t sound;
        int pulses;  // 30 cycles for each of the three sounds, none for 0
    };
    for (const Case c : {Case{0, 0}, Case{1, 30}, Case{2, 30}, Case{3, 30}}) {
        SCOPED_TRACE(int(c.sound));
        SetUp();
        data::LayoutBody b = with_settings(data::layout_russian.body, {F1}, 0, uint8_t(c.sound << 6));
        b.bytes[41] = 1;  // click
        lay({{0x81, with_settings(data::layout_english.body, {}, 0)}, {0x81, b}});
        data::settings_block.current_layout = 0;
        install();
        feed(F1);
        EXPECT_EQ(current(), 1);
        EXPECT_EQ(speaker_pulses(), c.pulses) << "the switching sound";
        feed(F1);
        EXPECT_EQ(speaker_pulses(), c.pulses) << "a held Press/Set hot key switches and sounds again";
        feed({0x81});  // a key outside the hot key resets the buffer
        feed(0x10);
        EXPECT_EQ(speaker_pulses(), 50) << "the click of a keystroke";
        feed(0x90);
        EXPECT_EQ(speaker_pulses(), 0) << "a release stores no keystroke: no click";
        install::call_resident(res::Entry::ToggleDriver);
        feed(0x10);
        EXPECT_EQ(speaker_pulses(), 0) << "Disabled: the click is silent";
        // The port is left with the gate and speaker bits clear.
        for (auto& o : sim::pc().port_out)
            if (o.first == 0x61) EXPECT_EQ(o.second & 1, 0);
    }
}

TEST_F(Keyboard, SwitchingDrawsTheNewLayoutsIndicator) {
    data::LayoutBody shown = with_settings(data::layout_russian.body, {F1}, 0, 3);  // right bottom
    shown.bytes[66] = 'R';
    shown.bytes[67] = 'U';
    shown.bytes[94] = 'S';
    lay({{0x81, with_settings(data::layout_english.body, {0x3C}, 0)}, {0x81, shown}});
    data::settings_block.current_layout = 0;
    install();
    for (int i = 0; i < 7; ++i) platform::poke16(0xB800, uint16_t((24 * 80 + 73 + i) * 2), 0x0741);
    feed(F1);
    const char cells[] = " [RUS] ";
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(platform::peek8(0xB800, uint16_t((24 * 80 + 73 + i) * 2)), uint8_t(cells[i]));
        EXPECT_EQ(platform::peek8(0xB800, uint16_t((24 * 80 + 73 + i) * 2 + 1)), 0x70);
    }
    // Press/Set keeps its keys in the buffer until another key resets it; then F2 alone
    // brings back the layout without text, and with it the cells.
    feed({0xBB, 0x3C, 0xBC, 0x3C});
    EXPECT_EQ(current(), 0);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(platform::peek16(0xB800, uint16_t((24 * 80 + 73 + i) * 2)), 0x0741);
    // In a graphics mode nothing is drawn, but the switch and its border still apply.
    res::rs().display_class = uint8_t(res::DisplayClass::graphics);
    feed({0xBC, F1, F1_UP, F1});
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(platform::peek16(0xB800, uint16_t((24 * 80 + 74) * 2)), 0x0741);
}

TEST_F(Keyboard, AutoInsertClearsTheInsertHeldBit) {
    load_shipped();  // shipped AutoInsert ON
    install();
    sim::pc().at(BDA, 0x18) = 0x80;
    feed(0x52);
    EXPECT_EQ(sim::pc().at(BDA, 0x18), 0x00);
    res::rs().auto_insert = 0;
    sim::pc().at(BDA, 0x18) = 0x80;
    feed(0x52);
    EXPECT_EQ(sim::pc().at(BDA, 0x18), 0x80);
}

TEST_F(Keyboard, ErrorBytesNeverOverrunTheSequenceBuffer) {
    // Overrun bytes 00h stored behind a key look like the start of a hot key; the buffer
    // must still never grow past its four bytes into the hold buffer.
    load_shipped();
    install();
    res::rs().keyboard_part_present = 1;
    uint16_t hold = res::rs().hold_buffer;
    feed(0x2A);
    for (uint8_t b : {0x00, 0x1E, 0x00, 0x1F, 0x00, 0x20, 0x00, 0x21}) feed(b);
    EXPECT_LE(res::rs().sequence_end, res::rs().sequence_base + 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(*res::near_bytes(uint16_t(hold + i)), 0) << "hold buffer byte " << i;
}

// Every byte the driver writes for the keyboard (the echo command before a global action
// and in the LED refresh) waits until the controller's input buffer is empty. A controller
// that never empties it gets nothing: the key that made the driver write is handled as
// without the command, it reaches the BIOS once or not at all as its exit says (the LED
// refresh, which would hand the BIOS the byte still in the port, is given up), and the
// keyboard goes on working.
TEST_F(Keyboard, WritesForTheKeyboardWaitForTheControllersInputBuffer) {
    constexpr uint32_t FOREVER = sim::FakeKbc::FOREVER;
    enum Scenario { SWITCH_PASSED_ON, SWITCH_SWALLOWED, GLOBAL_ACTION };
    struct Case {
        const char* what;
        Scenario scenario;
        uint8_t trigger;
        int bios_sees_trigger;
        uint16_t q_after;  // the keystroke of the Q key afterwards
    };
    const Case cases[] = {
        {"LeftShift released: English (pass-direct)", SWITCH_PASSED_ON, 0xAA, 1, 0x1071},
        {"F1: Russian (Press/Set, swallowed)", SWITCH_SWALLOWED, F1, 0, 0x10A9},
        {"LeftShift, Esc: Enable/Disable", GLOBAL_ACTION, 0x01, 0, 0x1071},
    };
    for (const Case& c : cases) {
        for (uint32_t busy : {0u, 40u, FOREVER}) {
            SCOPED_TRACE(::testing::Message() << c.what << ", input buffer full for " << busy << " status reads");
            SetUp();
            if (c.scenario == SWITCH_SWALLOWED) {
                install_f1_russian(*this);
            } else {
                load_shipped();  // Russian current; English on LeftShift, Enable/Disable LeftShift, Esc
                install();
                feed(0x2A);
            }
            kbc.input_busy = busy;
            kbc.taken.clear();
            uint32_t reads_before = kbc.status_reads;
            size_t seen_before = seen.size();
            feed(c.trigger);
            int trigger_seen = 0;
            for (size_t i = seen_before; i < seen.size(); ++i) trigger_seen += seen[i] == c.trigger;

            EXPECT_TRUE(kbc.lost.empty()) << "nothing written while the input buffer was full";
            if (busy == FOREVER) {
                EXPECT_TRUE(kbc.taken.empty());
                EXPECT_LE(kbc.status_reads - reads_before, 2u * 65536) << "each wait gives up after 65,536 polls";
            } else {
                ASSERT_FALSE(kbc.taken.empty());
                EXPECT_EQ(kbc.taken[0].byte, 0xEE);
                EXPECT_GT(kbc.taken[0].after_reads - reads_before, busy) << "written once the buffer was empty";
            }
            EXPECT_EQ(trigger_seen, c.bios_sees_trigger);
            if (c.scenario == GLOBAL_ACTION)
                EXPECT_FALSE(res::driver_enabled());
            else
                EXPECT_EQ(current(), c.scenario == SWITCH_SWALLOWED ? 1 : 0);
            if (c.scenario == SWITCH_SWALLOWED) feed(F1_UP);
            if (c.scenario == GLOBAL_ACTION) feed({0x81, 0xAA});
            clear_keys();
            EXPECT_TRUE(feed({0x10, 0x90}));
            EXPECT_EQ(keys(), std::vector<uint16_t>{c.q_after}) << "the keyboard goes on working";
        }
    }
}

// The keyboard interrupt ends once, whichever exit the key takes: the LED refresh's
// provoked INT 09h runs the BIOS's handler, which sends its own end of interrupt, and a
// second non-specific one would end the handler that IRQ 1 interrupted (here the serial
// port's, IRQ 4).
TEST_F(Keyboard, EachKeyboardInterruptEndsOnce) {
    enum Scenario { PASSED, SWITCH_SWALLOWED, GLOBAL_ACTION };
    struct Case {
        const char* what;
        Scenario scenario;
        uint8_t trigger;
    };
    const Case cases[] = {
        {"Q, passed on", PASSED, 0x10},
        {"F1: Russian (Press/Set, swallowed), LED refresh", SWITCH_SWALLOWED, F1},
        {"LeftShift, Esc: Enable/Disable, LED refresh", GLOBAL_ACTION, 0x01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (c.scenario == SWITCH_SWALLOWED) {
            install_f1_russian(*this);
        } else {
            load_shipped();
            install();
            if (c.scenario == GLOBAL_ACTION) feed(0x2A);
        }
        sim::Chips& pic = sim::pc().chips;
        pic.in_service = 0x10;
        unsigned before = pic.end_of_interrupts;
        feed(c.trigger);
        EXPECT_EQ(pic.end_of_interrupts - before, 1u);
        EXPECT_EQ(pic.in_service, 0x10) << "the serial port's handler is still in service";
        EXPECT_FALSE(pic.read_in_service) << "port 20h reads the request register again";
        if (c.scenario == SWITCH_SWALLOWED) EXPECT_EQ(current(), 1);
        if (c.scenario == GLOBAL_ACTION) EXPECT_FALSE(res::driver_enabled());
    }
}

// On a machine with a PS/2 mouse its bytes reach port 60h too, marked by status bit 5. A
// mouse packet on its way when the driver sends the echo command comes before the answer:
// the wait leaves it for the mouse interrupt (reading it would break the packet: a jumping
// pointer, a phantom click) and ends, and the LED refresh, whose provoked INT 09h would
// hand the mouse byte to the BIOS as a key, is given up.
TEST_F(Keyboard, MouseBytesAreLeftForTheMouseInterrupt) {
    install_f1_russian(*this);
    kbc.mouse_before_answer = {0x09, 0x02, 0xFE};  // left button down, moved right and down
    uint32_t reads = kbc.data_reads;
    EXPECT_FALSE(feed(F1));
    EXPECT_EQ(current(), 1) << "the switch itself happens";
    EXPECT_EQ(kbc.data_reads - reads, 1u) << "only the hook's own read of the key";
    EXPECT_TRUE(kbc.output_full && kbc.aux_full);
    EXPECT_EQ(kbc.data, 0x09) << "the packet's first byte waits for the mouse interrupt";
    EXPECT_EQ(kbc.queue.size(), 3u) << "the rest of the packet and the answer behind it";
    EXPECT_TRUE(seen.empty()) << "the BIOS was not handed a mouse byte";
}

// Keys typed just before the echo command reached the keyboard come in front of its answer.
// The wait has to read each byte to know it is no answer; a key it read is handed to the
// BIOS at once, while the data port still holds it, so no key and no release is lost (a
// lost Shift release leaves Shift held in the BIOS's flags), and the wait goes on for the
// answer.
TEST_F(Keyboard, KeysArrivingDuringTheEchoWaitReachTheBiosOnce) {
    enum Scenario { SWITCH_SWALLOWED, GLOBAL_ACTION };
    struct Case {
        const char* what;
        Scenario scenario;
        uint8_t trigger;
        std::vector<uint8_t> typed;     // ahead of the answer
        std::vector<uint16_t> keys;     // keystrokes the BIOS stored
        uint8_t shift_flags;            // 0040:0017 afterwards, Shift bits
    };
    const Case cases[] = {
        {"F1: Russian, LED refresh; Q typed", SWITCH_SWALLOWED, F1, {0x10}, {0x10A9}, 0},
        {"F1: Russian, LED refresh; Q pressed and released", SWITCH_SWALLOWED, F1, {0x10, 0x90}, {0x10A9}, 0},
        {"LeftShift, Esc: Enable/Disable; LeftShift released", GLOBAL_ACTION, 0x01, {0xAA}, {}, 0},
        // Typed before the action took effect: still the Russian capital.
        {"LeftShift, Esc: Enable/Disable; Q with Shift still held", GLOBAL_ACTION, 0x01, {0x10}, {0x1089}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (c.scenario == SWITCH_SWALLOWED) {
            install_f1_russian(*this);
        } else {
            load_shipped();  // Russian current; Enable/Disable on LeftShift, Esc
            install();
            feed(0x2A);
        }
        kbc.keys_before_answer = c.typed;
        size_t seen_before = seen.size();
        feed(c.trigger);
        std::vector<uint8_t> typed_seen;
        for (size_t i = seen_before; i < seen.size(); ++i)
            if (seen[i] != c.trigger && seen[i] != 0xEE && seen[i] != 0xFA) typed_seen.push_back(seen[i]);
        EXPECT_EQ(typed_seen, c.typed) << "each typed byte reached the BIOS once, in order";
        EXPECT_EQ(keys(), c.keys);
        EXPECT_EQ(sim::pc().at(0x40, 0x17) & 3, c.shift_flags);
        EXPECT_TRUE(kbc.queue.empty() && !kbc.output_full) << "the wait went on to the answer and read it";
        if (c.scenario == SWITCH_SWALLOWED) EXPECT_EQ(current(), 1);
        if (c.scenario == GLOBAL_ACTION) EXPECT_FALSE(res::driver_enabled());
    }
}

// A video call is inside the BIOS when the keyboard interrupt comes: a text program's
// printing through AH=0Eh, or the driver's own font load after a program's mode set. The
// ROM BIOS is not re-entrant: an attribute controller write it had begun would take our
// border call's data as an index. The keyboard side of the hot key (the switch, its LED
// refresh) happens at once; the video work (border, font, the BIOS font back) and the
// mouse calls around the indicator wait until the program's call has come back through
// the hook.
TEST_F(Keyboard, VideoWorkOfTheKeyboardWaitsForTheProgramsVideoCall) {
    constexpr uint8_t CTRL = 0x1D, F_KEY = 0x21, RSHIFT = 0x36, LSHIFT = 0x2A, ESC = 0x01;
    enum Expect { BORDER_RUSSIAN, FONT_LOAD, BIOS_FONT_BACK };
    struct Case {
        const char* what;
        bool enabled;
        uint16_t program_ax;          // the program's video call
        uint16_t interrupted_ax;      // the call inside which the keyboard interrupt comes
        std::vector<uint8_t> before;  // bytes fed before the program's call
        uint8_t during;               // the byte of the interrupt inside it
        Expect expect;
        int layout_inside;            // current layout right after that interrupt
        bool enabled_inside;
    };
    const Case cases[] = {
        {"RightShift released: Russian, border 01", true, 0x0E41, 0x0E41, {RSHIFT}, 0xB6, BORDER_RUSSIAN, 1, true},
        {"Ctrl+F: Select Font", true, 0x0E41, 0x0E41, {CTRL}, F_KEY, FONT_LOAD, 0, true},
        {"LeftShift, Esc: Disable", true, 0x0E41, 0x0E41, {LSHIFT}, ESC, BIOS_FONT_BACK, 0, false},
        {"LeftShift, Esc: Enable", false, 0x0E41, 0x0E41, {LSHIFT}, ESC, FONT_LOAD, 0, true},
        {"RightShift released inside the font load after a mode set", true, 0x0003, 0x1110, {RSHIFT}, 0xB6,
         BORDER_RUSSIAN, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        load_shipped();  // English on LeftShift, Russian on RightShift (border 01), Enable/Disable LeftShift, Esc
        data::settings_block.hotkey(data::GlobalHotKey::SelectFont) = {{CTRL, F_KEY, 0, 0}};
        install(c.enabled);
        make_current(0);
        for (int n = 0; n < 2; ++n) std::memcpy(res::record(slot(n)).text, n ? "RUS" : "ENG", 3);
        for (uint8_t b : c.before) feed(b);

        FarAddr bios = res::rs().previous_video_handler;
        int inside = 0;
        bool interrupt_pending = true, returned = false;  // returned: the interrupted call left the BIOS
        std::vector<uint16_t> reentered;
        std::vector<std::pair<uint16_t, uint16_t>> after;  // AX, BX
        int mouse_calls_inside = 0, mouse_calls_after = 0;
        int layout_inside = -1;
        bool enabled_inside = false;
        size_t echoes_inside = 0;
        sim::pc().hook(0x33, [&](Regs&) {
            if (inside) ++mouse_calls_inside;
            if (returned) ++mouse_calls_after;
        });
        FarAddr previous = far_addr(0xF000, 0x9000);
        sim::pc().place(previous, [&](Regs& r) {
            if (inside) reentered.push_back(r.ax);
            if (returned) after.push_back({r.ax, r.bx});
            ++inside;
            bool interrupted = r.ax == c.interrupted_ax && interrupt_pending;
            if (interrupted) {
                interrupt_pending = false;
                kbc.taken.clear();
                feed(c.during);
                layout_inside = current();
                enabled_inside = res::driver_enabled();
                echoes_inside = kbc.taken.size();
            }
            platform::far_int_call(bios, r);
            --inside;
            returned |= interrupted;
        });
        res::rs().previous_video_handler = previous;

        Regs r;
        platform::init_regs(r);
        r.ax = c.program_ax;
        platform::int_call(0x10, r);

        EXPECT_FALSE(interrupt_pending);
        EXPECT_TRUE(reentered.empty()) << "the video BIOS entered again from inside, first AX "
                                       << std::hex << (reentered.empty() ? 0 : reentered[0]);
        EXPECT_EQ(mouse_calls_inside, 0) << "the mouse driver called from inside a video call";
        EXPECT_EQ(layout_inside, c.layout_inside) << "the switch itself is at once";
        EXPECT_EQ(enabled_inside, c.enabled_inside) << "Enable/Disable itself is at once";
        EXPECT_GE(echoes_inside, 1u) << "the LED refresh's echo is at once";
        auto called = [&](uint16_t ax, int bh = -1) {
            for (auto& [a, b] : after)
                if (a == ax && (bh < 0 || b >> 8 == bh)) return true;
            return false;
        };
        switch (c.expect) {
            case BORDER_RUSSIAN:
                EXPECT_TRUE(called(0x1001, 0x01)) << "Russian's border colour after the call";
                break;
            case FONT_LOAD:
                EXPECT_TRUE(called(0x1100)) << "the font load after the call";
                break;
            case BIOS_FONT_BACK:
                EXPECT_TRUE(called(0x0083)) << "mode 3 again with bit 7 after the call";
                break;
        }
        if (c.expect != BIOS_FONT_BACK) EXPECT_GT(mouse_calls_after, 0) << "the indicator drawn after the call";
        EXPECT_EQ(res::res_video_depth, 0) << "nothing left waiting";
    }
}

struct Transliteration : Keyboard {
    void SetUp() override {
        Keyboard::SetUp();
        load_shipped();
        data::settings_block.hotkey(data::GlobalHotKey::NoFontRussian) = {{0x1D, 0x13, 0, 0}};
        install();
        ASSERT_GT(install::module_image.tail_size, 0);
        // Ctrl+R switches the mode on.
        feed(0x1D);
        EXPECT_FALSE(feed(0x13));
        EXPECT_EQ(res::rs().transliteration, 1);
        feed({0x93, 0x9D});
        clear_keys();
    }
    std::string typed() {
        std::string s;
        for (uint16_t k : keys()) s += char(k & 0xFF);
        return s;
    }
};

TEST_F(Transliteration, KeysOfTheRussianLayoutTypeLatin) {
    // g h b d t n -> p r i v e t
    for (uint8_t sc : {0x22, 0x23, 0x30, 0x20, 0x14, 0x31}) feed({sc, uint8_t(sc | 0x80)});
    EXPECT_EQ(typed(), "privet");
    clear_keys();
    feed({0x17, 0x97});
    EXPECT_EQ(typed(), "sh") << "the key that gives i";
    clear_keys();
    feed({0x3A, 0xBA, 0x35, 0xB5, 0x3A, 0xBA});
    EXPECT_EQ(typed(), "Yo") << "Caps Lock with /";
    clear_keys();
    for (uint8_t sc : {0x02, 0x39, 0x37}) feed({sc, uint8_t(sc | 0x80)});
    EXPECT_EQ(typed(), "1 *") << "digits, space and the numeric pad unchanged";
}

TEST_F(Transliteration, WaitingKeystrokeStaysFirst) {
    push_key(0x1E61);
    feed({0x17, 0x97});
    EXPECT_EQ(keys(), (std::vector<uint16_t>{0x1E61, 0x0073, 0x0068}));
}

TEST_F(Transliteration, WorksWhileDisabledAndDropsWhatDoesNotFit) {
    install::call_resident(res::Entry::ToggleDriver);
    ASSERT_FALSE(res::driver_enabled());
    // 15 words fit; with 14 waiting, the group's keystroke itself fills the buffer, leaves
    // it again, and one letter of the group fits.
    for (int i = 0; i < 14; ++i) push_key(0x1E61);
    feed({0x2D, 0xAD});  // x: "ch", only "c" fits
    std::vector<uint16_t> k = keys();
    ASSERT_EQ(k.size(), 15u);
    EXPECT_EQ(k.back(), 0x0063);
}

// The echo wait against a scripted keyboard controller: bytes arrive in the data port at
// given polls of the status port, whose bit 0 reports a byte not read yet; before the first
// arrival the data port holds a byte from earlier.
TEST(EchoWait, EndsOnTheAnswerThatArrivedAfterTheCommand) {
    struct Arrival {
        uint32_t at_poll;
        uint8_t byte;
    };
    struct Case {
        const char* what;
        uint8_t earlier;                 // what the data port holds before the command
        std::vector<Arrival> arrivals;
        uint32_t polls;                  // status reads until the wait ends
        uint32_t data_reads;
    };
    const Case cases[] = {
        {"the keyboard echoes", 0x2A, {{10, 0xEE}}, 11, 1},
        {"the controller acknowledges instead", 0x2A, {{10, 0xFA}}, 11, 1},
        {"an answer left in the data port does not count", 0xEE, {{300, 0xFA}}, 301, 1},
        {"an acknowledge left in the data port does not count", 0xFA, {{300, 0xEE}}, 301, 1},
        {"no answer: 65,536 polls", 0xEE, {}, 65536, 0},
    };
    for (const Case& c : cases) {
        sim::FakeBios bios;
        bios.install();
        uint32_t polls = 0, data_reads = 0;
        size_t next = 0;
        uint8_t data = c.earlier;
        sim::pc().port_in = [&](uint16_t p) -> uint8_t {
            bool waiting = next < c.arrivals.size() && c.arrivals[next].at_poll < polls + (p == 0x64);
            if (p == 0x64) {
                ++polls;
                return waiting ? 0x1D : 0x1C;
            }
            EXPECT_EQ(p, 0x60) << c.what;
            ++data_reads;
            if (waiting) data = c.arrivals[next++].byte;
            return data;
        };
        res::keyboard_echo();
        EXPECT_EQ(sim::pc().port_out, (std::vector<std::pair<uint16_t, uint8_t>>{{0x60, 0xEE}})) << c.what;
        EXPECT_EQ(polls, c.polls) << c.what;
        EXPECT_EQ(data_reads, c.data_reads) << c.what;
    }
}

// The echo wait against a mouse byte ahead of the answer: not read, and the wait ends with
// no answer.
TEST(EchoWait, EndsAtAMouseByteWithoutReadingIt) {
    sim::FakeBios bios;
    bios.install();
    sim::FakeKbc kbc;
    kbc.attach();
    kbc.mouse_before_answer = {0x08};
    EXPECT_FALSE(res::keyboard_echo());
    EXPECT_EQ(kbc.data_reads, 0u);
    EXPECT_TRUE(kbc.output_full && kbc.aux_full);
    EXPECT_EQ(kbc.data, 0x08);
}

// The echo command against the simulated controller: it is written only once the input
// buffer is empty, and the polls for that count towards the wait's 65,536.
TEST(EchoWait, TheCommandWaitsForTheControllersInputBuffer) {
    constexpr uint32_t FOREVER = sim::FakeKbc::FOREVER;
    struct Case {
        const char* what;
        uint32_t busy;
        bool keyboard_echoes;
        bool sent;
        uint32_t written_after;  // status reads before the command was written
        uint32_t reads;          // status reads in all
    };
    const Case cases[] = {
        {"an empty input buffer: one poll, then the answer", 0, true, true, 1, 2},
        {"busy for 25 polls", 25, true, true, 26, 27},
        {"busy, and no answer: 65,536 polls in all", 25, false, true, 26, 65536},
        {"never empty: not written", FOREVER, true, false, 0, 65536},
    };
    for (const Case& c : cases) {
        sim::FakeBios bios;
        bios.install();
        sim::FakeKbc kbc;
        kbc.attach();
        kbc.input_busy = c.busy;
        kbc.keyboard_echoes = c.keyboard_echoes;
        EXPECT_EQ(res::keyboard_echo(), c.sent) << c.what;
        EXPECT_TRUE(kbc.lost.empty()) << c.what;
        if (c.sent) {
            ASSERT_EQ(kbc.taken.size(), 1u) << c.what;
            EXPECT_EQ(kbc.taken[0].byte, 0xEE) << c.what;
            EXPECT_EQ(kbc.taken[0].after_reads, c.written_after) << c.what;
        } else {
            EXPECT_TRUE(kbc.taken.empty()) << c.what;
        }
        EXPECT_EQ(kbc.status_reads, c.reads) << c.what;
    }
}

}  // namespace
