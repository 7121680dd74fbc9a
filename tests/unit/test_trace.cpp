// Interrupt chain tracing: the decoder of the last far call or jump, and trace_chain driven by
// scripted traps over handler code placed in the simulated PC.
#include <gtest/gtest.h>

#include <functional>

#include <cstring>
#include <vector>

#include "data/settings_block.h"
#include "install/trace.h"
#include "platform/host/fake_bios.h"

namespace {

using platform::TrapFrame;

constexpr uint16_t CODE_SEG = 0x1234, CODE_OFF = 0x0100;

void put_bytes(uint16_t seg, uint16_t off, std::vector<uint8_t> bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) sim::pc().at(seg, uint16_t(off + i)) = bytes[i];
}

void put_far(uint16_t seg, uint16_t off, FarAddr a) {
    std::memcpy(&sim::pc().at(seg, off), &a, 4);
}

FarAddr get_far(uint16_t seg, uint16_t off) {
    FarAddr a;
    std::memcpy(&a, &sim::pc().at(seg, off), 4);
    return a;
}

// ---------------------------------------------------------------------------------------
// Decoding: expected addresses follow the 8086 ModR/M rules (base and index registers,
// 8-bit displacements sign-extended, 16-bit wrap; BP-based forms default to SS).

struct DecodeCase {
    const char* what;
    std::vector<uint8_t> bytes;
    bool found;
    uint16_t seg, off;
};

TrapFrame decode_regs() {
    TrapFrame f{};
    f.ebx = 0xAB001000;  // the upper halves must not leak into 16-bit addressing
    f.ebp = 0x00002000;
    f.esi = 0x00000030;
    f.edi = 0x00000005;
    f.ds = 0x1111;
    f.es = 0x2222;
    f.ss = 0x3333;
    f.fs = 0x4444;
    f.gs = 0x5555;
    return f;
}

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {
  protected:
    void SetUp() override { sim::pc().reset(); }
};

TEST_P(DecodeTest, FindsThePointerLocation) {
    const DecodeCase& c = GetParam();
    put_bytes(CODE_SEG, CODE_OFF, c.bytes);
    install::PointerLocation loc = install::decode_far_transfer(far_addr(CODE_SEG, CODE_OFF), decode_regs());
    ASSERT_EQ(loc.found, c.found) << c.what;
    if (c.found) {
        EXPECT_EQ(far_seg(loc.at), c.seg) << c.what;
        EXPECT_EQ(far_off(loc.at), c.off) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, DecodeTest,
    ::testing::Values(
        DecodeCase{"call far immediate", {0x9A, 0x00, 0x13, 0x00, 0xF0}, true, CODE_SEG, CODE_OFF + 1},
        DecodeCase{"jmp far immediate", {0xEA, 0x00, 0x13, 0x00, 0xF0}, true, CODE_SEG, CODE_OFF + 1},
        DecodeCase{"jmp far immediate behind a lock prefix", {0xF0, 0xEA, 0, 0, 0, 0}, true, CODE_SEG, CODE_OFF + 2},
        DecodeCase{"call far [disp16]", {0xFF, 0x1E, 0x34, 0x12}, true, 0x1111, 0x1234},
        DecodeCase{"jmp far [disp16]", {0xFF, 0x2E, 0x34, 0x12}, true, 0x1111, 0x1234},
        DecodeCase{"jmp far cs:[disp16]", {0x2E, 0xFF, 0x2E, 0x34, 0x12}, true, CODE_SEG, 0x1234},
        DecodeCase{"call far [bx+si]", {0xFF, 0x18}, true, 0x1111, 0x1030},
        DecodeCase{"call far [bx+di]", {0xFF, 0x19}, true, 0x1111, 0x1005},
        DecodeCase{"call far [bp+si]", {0xFF, 0x1A}, true, 0x3333, 0x2030},
        DecodeCase{"call far [bp+di]", {0xFF, 0x1B}, true, 0x3333, 0x2005},
        DecodeCase{"jmp far [si]", {0xFF, 0x2C}, true, 0x1111, 0x0030},
        DecodeCase{"jmp far [di]", {0xFF, 0x2D}, true, 0x1111, 0x0005},
        DecodeCase{"jmp far [bx]", {0xFF, 0x2F}, true, 0x1111, 0x1000},
        DecodeCase{"call far [bp+4] (disp8)", {0xFF, 0x5E, 0x04}, true, 0x3333, 0x2004},
        DecodeCase{"call far [bp-4] (disp8 negative)", {0xFF, 0x5E, 0xFC}, true, 0x3333, 0x1FFC},
        DecodeCase{"jmp far [bp+di+1] (disp8)", {0xFF, 0x6B, 0x01}, true, 0x3333, 0x2006},
        DecodeCase{"call far [bx+0x0100] (disp16)", {0xFF, 0x9F, 0x00, 0x01}, true, 0x1111, 0x1100},
        DecodeCase{"jmp far [bp+si+0x8000] (disp16)", {0xFF, 0xAA, 0x00, 0x80}, true, 0x3333, 0xA030},
        DecodeCase{"call far [bx+si-2] (disp8)", {0xFF, 0x58, 0xFE}, true, 0x1111, 0x102E},
        DecodeCase{"es: jmp far [bx]", {0x26, 0xFF, 0x2F}, true, 0x2222, 0x1000},
        DecodeCase{"ss: jmp far [bx]", {0x36, 0xFF, 0x2F}, true, 0x3333, 0x1000},
        DecodeCase{"ds: jmp far [bp+0]", {0x3E, 0xFF, 0x6E, 0x00}, true, 0x1111, 0x2000},
        DecodeCase{"fs: call far [si]", {0x64, 0xFF, 0x1C}, true, 0x4444, 0x0030},
        DecodeCase{"gs: call far [di]", {0x65, 0xFF, 0x1D}, true, 0x5555, 0x0005},
        DecodeCase{"the last of two overrides wins", {0x26, 0x2E, 0xFF, 0x2F}, true, CODE_SEG, 0x1000},
        DecodeCase{"rep and cs: before jmp far [disp16]", {0xF3, 0x2E, 0xFF, 0x2E, 0x00, 0x02}, true, CODE_SEG, 0x0200},
        DecodeCase{"near call through memory", {0xFF, 0x16, 0x00, 0x02}, false, 0, 0},
        DecodeCase{"near jmp through memory", {0xFF, 0x26, 0x00, 0x02}, false, 0, 0},
        DecodeCase{"call far with a register operand", {0xFF, 0xDB}, false, 0, 0},
        DecodeCase{"far return", {0xCB}, false, 0, 0},
        DecodeCase{"iret", {0xCF}, false, 0, 0},
        DecodeCase{"near jump", {0xE9, 0x00, 0x10}, false, 0, 0}));

TEST(DecodeWrap, EffectiveAddressWrapsAt64K) {
    sim::pc().reset();
    put_bytes(CODE_SEG, CODE_OFF, {0xFF, 0x18});  // call far [bx+si]
    TrapFrame f = decode_regs();
    f.ebx = 0xFFFF;
    f.esi = 0x0002;
    install::PointerLocation loc = install::decode_far_transfer(far_addr(CODE_SEG, CODE_OFF), f);
    ASSERT_TRUE(loc.found);
    EXPECT_EQ(far_off(loc.at), 0x0001);
}

// ---------------------------------------------------------------------------------------
// trace_chain: the "processor" is a script of the positions the traced code passes through.
// Each position becomes one trap frame on a traced stack; the script stops feeding traps as
// soon as the step handler takes the trap flag away (the rest of the chain runs untraced).

constexpr uint16_t CALL_SEG = 0x0800, CALL_OFF = 0x0040;  // the traced call's own instruction
constexpr uint16_t STACK_SEG = 0x0900, STACK_SP = 0x0F00;
constexpr uint16_t FIRST_MCB = 0x0100, FIRST_MCB_SIZE = 0x0200;  // system block 0100..0300
constexpr uint8_t VEC = 0x10;
constexpr FarAddr ROM_ENTRY = far_addr(0xF000, 0x1300);

struct Position {
    uint16_t cs, ip;
};

class TraceTest : public ::testing::Test {
  protected:
    sim::FakeBios bios;
    data::SettingsBlock saved_settings;
    std::vector<Position> script;
    size_t traps = 0;             // traps delivered
    int stopped_at = -1;          // index of the position at which TF was taken away
    std::vector<uint16_t> multiplex;
    std::vector<uint16_t> keys;
    FarAddr int01_during = 0;
    uint8_t traced_vector = VEC;
    // The handler at the stop point, run at full speed when the trap returns to it.
    std::function<void()> rest_of_chain;

    void SetUp() override {
        saved_settings = data::settings_block;
        data::settings_block.int_trace = data::option::ON_FIRST_ON;
        data::settings_block.release_info = data::option::RELEASE_INFO_DELETE;
        bios.install();
        auto& pc = sim::pc();
        pc.rom.push_back({0xF0000, 0x100000});
        // List of lists at 0070:0026, the first MCB's segment in the word before it.
        pc.at(0x0070, 0x0024) = uint8_t(FIRST_MCB);
        pc.at(0x0070, 0x0025) = uint8_t(FIRST_MCB >> 8);
        pc.at(FIRST_MCB, 0) = 'M';
        pc.at(FIRST_MCB, 3) = uint8_t(FIRST_MCB_SIZE);
        pc.at(FIRST_MCB, 4) = uint8_t(FIRST_MCB_SIZE >> 8);
        // The traced call: es: call far [bx] with ES = 0, BX = the vector's offset.
        put_bytes(CALL_SEG, CALL_OFF, {0x26, 0xFF, 0x1F});
        pc.hook(0x2F, [this](Regs& r) { multiplex.push_back(r.ax); });
        pc.hook(0x16, [this](Regs& r) {
            if (r.ah == 0x01) {
                if (keys.empty())
                    r.eflags |= FLAG_ZF;
                else
                    r.eflags &= ~FLAG_ZF;
            } else if (r.ah == 0x00 && !keys.empty()) {
                r.ax = keys.front();
                keys.erase(keys.begin());
            }
        });
        pc.traced_call = [this](uint16_t vector_off, platform::StepFunction step) { run(vector_off, step); };
    }
    void TearDown() override { data::settings_block = saved_settings; }

    void run(uint16_t vector_off, platform::StepFunction step) {
        EXPECT_EQ(vector_off, traced_vector * 4);
        int01_during = sim::pc().vector(0x01);
        std::vector<Position> all{{CALL_SEG, CALL_OFF}};
        all.insert(all.end(), script.begin(), script.end());
        // Registers carry over from step to step, as the traced instructions here leave
        // them alone; the first are those of the traced call itself.
        TrapFrame f{};
        f.ebx = vector_off;
        for (size_t i = 0; i < all.size(); ++i) {
            f.ss = STACK_SEG;
            f.esp = STACK_SP;
            auto& pc = sim::pc();
            auto w16 = [&](uint16_t off, uint16_t v) {
                pc.at(STACK_SEG, off) = uint8_t(v);
                pc.at(STACK_SEG, uint16_t(off + 1)) = uint8_t(v >> 8);
            };
            w16(STACK_SP, all[i].ip);
            w16(STACK_SP + 2, all[i].cs);
            w16(STACK_SP + 4, uint16_t(FLAG_TF | FLAG_IF));
            ++traps;
            step(f);
            if (!(platform::peek16(STACK_SEG, STACK_SP + 4) & FLAG_TF)) {
                stopped_at = int(i);
                FarAddr back = far_addr(platform::peek16(STACK_SEG, STACK_SP + 2), platform::peek16(STACK_SEG, STACK_SP));
                if (rest_of_chain && back != sim::pc().iret_entry) rest_of_chain();
                return;
            }
        }
    }
};

TEST_F(TraceTest, VectorStraightAtRomIsItsOwnPointerLocation) {
    sim::pc().set_vector(VEC, ROM_ENTRY);
    script = {{0xF000, 0x1300}};
    install::TraceResult r = install::trace_chain(VEC);
    EXPECT_EQ(stopped_at, 1);
    ASSERT_TRUE(r.location.found);
    EXPECT_EQ(r.location.at, far_addr(0, VEC * 4));
    EXPECT_FALSE(r.reached_target);
    EXPECT_EQ(sim::pc().vector(VEC), ROM_ENTRY);
}

// Two resident programs: A (installed last) passes on through its stored pointer with
// JMP FAR after some work, B likewise into ROM.
struct TwoPrograms {
    static constexpr uint16_t A = 0x2000, B = 0x3000;
    static void place(FarAddr b_target) {
        put_bytes(A, 0x0100, {0x50, 0x58, 0x2E, 0xFF, 0x2E, 0x00, 0x02});  // push ax; pop ax; jmp far cs:[0200]
        put_far(A, 0x0200, far_addr(B, 0x0100));
        put_bytes(B, 0x0100, {0x2E, 0xFF, 0x2E, 0x10, 0x02});  // jmp far cs:[0210]
        put_far(B, 0x0210, b_target);
        sim::pc().set_vector(VEC, far_addr(A, 0x0100));
    }
    static std::vector<Position> path(Position end) { return {{A, 0x0100}, {A, 0x0101}, {A, 0x0102}, {B, 0x0100}, end}; }
};

TEST_F(TraceTest, ResetModeSetsTheVectorToTheBiosAndReturnsTheLastStoredPointer) {
    TwoPrograms::place(ROM_ENTRY);
    script = TwoPrograms::path({0xF000, 0x1300});
    install::TraceResult r = install::trace_chain(VEC);
    EXPECT_EQ(stopped_at, 5);
    ASSERT_TRUE(r.location.found);
    EXPECT_EQ(r.location.at, far_addr(TwoPrograms::B, 0x0210));
    EXPECT_FALSE(r.reached_target);
    EXPECT_EQ(sim::pc().vector(VEC), ROM_ENTRY);
    // The writability probe gave every traced byte back.
    EXPECT_EQ(sim::pc().at(TwoPrograms::A, 0x0100), 0x50);
    EXPECT_EQ(sim::pc().at(TwoPrograms::B, 0x0100), 0x2E);
}

struct StopCase {
    const char* what;
    FarAddr end;            // where B passes control
    std::vector<uint8_t> code_there;
    bool reached;
};

class TraceStopTest : public TraceTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(TraceStopTest, StopsAtTheFirstStopPoint) {
    const StopCase& c = GetParam();
    TwoPrograms::place(c.end);
    put_bytes(far_seg(c.end), far_off(c.end), c.code_there);
    // Two more positions behind the stop point that must never be reached.
    script = TwoPrograms::path({far_seg(c.end), far_off(c.end)});
    script.push_back({far_seg(c.end), uint16_t(far_off(c.end) + 1)});
    install::TraceResult r = install::trace_chain(VEC);
    EXPECT_EQ(stopped_at, 5) << c.what;
    ASSERT_TRUE(r.location.found) << c.what;
    EXPECT_EQ(r.location.at, far_addr(TwoPrograms::B, 0x0210)) << c.what;
    EXPECT_EQ(r.reached_target, c.reached) << c.what;
    EXPECT_EQ(sim::pc().vector(VEC), c.end) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    StopPoints, TraceStopTest,
    ::testing::Values(StopCase{"DOS in the high memory area", far_addr(0xFFFF, 0x0010), {0x90, 0x90}, true},
                      StopCase{"inside the system block", far_addr(FIRST_MCB + 0x0150, 0x0000), {0x90, 0x90}, false},
                      StopCase{"at the system block's last paragraph", far_addr(FIRST_MCB + FIRST_MCB_SIZE, 0x0000), {0x90, 0x90}, false},
                      StopCase{"an INT 3 / IRET stub in RAM", far_addr(0x5000, 0x0000), {0xCC, 0xCF}, false},
                      StopCase{"ROM", far_addr(0xF000, 0x2000), {}, false}));

TEST_F(TraceTest, JustPastTheSystemBlockIsNoStopPoint) {
    TwoPrograms::place(far_addr(FIRST_MCB + FIRST_MCB_SIZE + 1, 0x0000));
    put_bytes(FIRST_MCB + FIRST_MCB_SIZE + 1, 0, {0xCB});
    script = TwoPrograms::path({FIRST_MCB + FIRST_MCB_SIZE + 1, 0x0000});
    script.push_back({0xF000, 0x1300});  // a far return into ROM: no pointer to find
    FarAddr before = sim::pc().vector(VEC);
    install::TraceResult r = install::trace_chain(VEC);
    EXPECT_EQ(stopped_at, 6);
    EXPECT_FALSE(r.location.found);
    EXPECT_EQ(sim::pc().vector(VEC), before);
}

TEST_F(TraceTest, UnlinkModeStopsAtTheTargetAndLeavesTheVector) {
    TwoPrograms::place(ROM_ENTRY);
    script = TwoPrograms::path({0xF000, 0x1300});
    install::TraceResult r = install::trace_chain(VEC, TwoPrograms::B);
    EXPECT_EQ(stopped_at, 4);
    ASSERT_TRUE(r.location.found);
    EXPECT_EQ(r.location.at, far_addr(TwoPrograms::A, 0x0200));
    EXPECT_TRUE(r.reached_target);
    EXPECT_EQ(sim::pc().vector(VEC), far_addr(TwoPrograms::A, 0x0100));
}

TEST_F(TraceTest, UnlinkModeTargetFirstInTheChainIsReachedThroughTheVector) {
    TwoPrograms::place(ROM_ENTRY);
    script = TwoPrograms::path({0xF000, 0x1300});
    install::TraceResult r = install::trace_chain(VEC, TwoPrograms::A);
    EXPECT_EQ(stopped_at, 1);
    ASSERT_TRUE(r.location.found);
    EXPECT_EQ(r.location.at, far_addr(0, VEC * 4));
    EXPECT_TRUE(r.reached_target);
}

TEST_F(TraceTest, UnlinkModeChainThatMissesTheTargetIsNotReached) {
    TwoPrograms::place(ROM_ENTRY);
    script = TwoPrograms::path({0xF000, 0x1300});
    install::TraceResult r = install::trace_chain(VEC, 0x6000);
    EXPECT_EQ(stopped_at, 5);
    EXPECT_FALSE(r.reached_target);
    EXPECT_EQ(sim::pc().vector(VEC), far_addr(TwoPrograms::A, 0x0100));
}

TEST_F(TraceTest, LastHopByFarReturnFindsNoLocationAndKeepsTheVector) {
    // A passes on with PUSH/PUSH/RETF: nothing to decode.
    put_bytes(TwoPrograms::A, 0x0100, {0xCB});
    sim::pc().set_vector(VEC, far_addr(TwoPrograms::A, 0x0100));
    script = {{TwoPrograms::A, 0x0100}, {0xF000, 0x1300}};
    install::TraceResult r = install::trace_chain(VEC);
    EXPECT_EQ(stopped_at, 2);
    EXPECT_FALSE(r.location.found);
    EXPECT_EQ(sim::pc().vector(VEC), far_addr(TwoPrograms::A, 0x0100));
}

TEST_F(TraceTest, ChainThatNeverLeavesWritableMemoryChangesNothing) {
    TwoPrograms::place(far_addr(0x6000, 0));
    script = TwoPrograms::path({0x6000, 0x0000});
    install::TraceResult r = install::trace_chain(VEC);
    EXPECT_EQ(stopped_at, -1);
    EXPECT_EQ(traps, script.size() + 1);
    EXPECT_FALSE(r.location.found);
    EXPECT_EQ(sim::pc().vector(VEC), far_addr(TwoPrograms::A, 0x0100));
}

TEST_F(TraceTest, PopfAndIretKeepTheTrapFlagOnTheTracedStack) {
    // A: popf at 0100, iret at 0101; the traced stack lies behind the 6-byte trap frame.
    put_bytes(TwoPrograms::A, 0x0100, {0x9D, 0xCF});
    sim::pc().set_vector(VEC, far_addr(TwoPrograms::A, 0x0100));
    std::vector<uint16_t> popf_word, iret_word;
    auto& pc = sim::pc();
    pc.traced_call = [&](uint16_t, platform::StepFunction step) {
        auto stack16 = [&](uint16_t off) { return platform::peek16(STACK_SEG, off); };
        const Position at[] = {{CALL_SEG, CALL_OFF}, {TwoPrograms::A, 0x0100}, {TwoPrograms::A, 0x0101}};
        for (const Position& p : at) {
            for (uint16_t off = STACK_SP + 6; off < STACK_SP + 12; off += 2) platform::poke16(STACK_SEG, off, 0x0002);
            platform::poke16(STACK_SEG, STACK_SP, p.ip);
            platform::poke16(STACK_SEG, STACK_SP + 2, p.cs);
            platform::poke16(STACK_SEG, STACK_SP + 4, uint16_t(FLAG_TF));
            TrapFrame f{};
            f.ss = STACK_SEG;
            f.esp = STACK_SP;
            step(f);
            if (p.ip == 0x0100) popf_word = {stack16(STACK_SP + 6), stack16(STACK_SP + 10)};
            if (p.ip == 0x0101) iret_word = {stack16(STACK_SP + 6), stack16(STACK_SP + 10)};
        }
    };
    install::trace_chain(VEC);
    ASSERT_EQ(popf_word.size(), 2u);
    ASSERT_EQ(iret_word.size(), 2u);
    EXPECT_EQ(popf_word[0], 0x0002 | FLAG_TF);  // POPF's word: the top of the traced stack
    EXPECT_EQ(popf_word[1], 0x0002);
    EXPECT_EQ(iret_word[0], 0x0002);
    EXPECT_EQ(iret_word[1], 0x0002 | FLAG_TF);  // IRET's flags: behind IP and CS
}

TEST_F(TraceTest, BorrowsInt01AndTheCriticalSectionAndEmptiesTheKeyboardBuffer) {
    FarAddr int01 = far_addr(0x0123, 0x4567);
    sim::pc().set_vector(0x01, int01);
    sim::pc().set_vector(VEC, ROM_ENTRY);
    keys = {0x1E61, 0x3062, 0x2E63};
    script = {{0xF000, 0x1300}};
    multiplex.clear();
    install::trace_chain(VEC);
    EXPECT_EQ(int01_during, sim::pc().step_entry);
    EXPECT_EQ(sim::pc().vector(0x01), int01);
    EXPECT_EQ(multiplex, (std::vector<uint16_t>{0x1681, 0x1682}));
    EXPECT_TRUE(keys.empty());
}

// Tracing a hardware interrupt's chain hands its handlers an old byte in port 60h (here
// Left Alt's make code) or a tick that never came. The keyboard flags and the BIOS buffer
// come back as they were, and the BIOS's handler at the stop point does not run: it would
// send an end of interrupt for an interrupt that was never raised. A software interrupt's
// chain still runs to its end.
TEST_F(TraceTest, HardwareInterruptChainsLeaveTheKeyboardStateAndSendNoEndOfInterrupt) {
    struct Case {
        const char* what;
        uint8_t vector;
        bool bios_runs;
    };
    const Case cases[] = {
        {"INT 09h", 0x09, false},
        {"INT 08h", 0x08, false},
        {"INT 10h", 0x10, true},
    };
    const uint16_t FLAGS_OFF[] = {0x17, 0x18, 0x96, 0x97};
    const uint8_t FLAGS[] = {0x20, 0x00, 0x10, 0x02};  // Num Lock; enhanced keyboard; Num Lock LED
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 4; ++i) sim::pc().at(0x40, FLAGS_OFF[i]) = FLAGS[i];
        platform::poke16(0x40, 0x1A, 0x1E);
        platform::poke16(0x40, 0x1C, 0x20);  // one key waiting
        platform::poke16(0x40, 0x1E, 0x1E61);
        traced_vector = c.vector;
        sim::pc().set_vector(c.vector, far_addr(0x2000, 0x0100));
        script = {{0x2000, 0x0100}, {0xF000, 0x1300}};
        bool ran = false;
        rest_of_chain = [&] {
            // A BIOS keyboard handler on Left Alt's make code: Alt held (0040:0017 bit 3,
            // 0040:0018 bit 1), an LED update asked for, a key stored, end of interrupt.
            ran = true;
            sim::pc().at(0x40, 0x17) |= 0x08;
            sim::pc().at(0x40, 0x18) |= 0x02;
            sim::pc().at(0x40, 0x97) |= 0x40;
            platform::poke16(0x40, 0x20, 0x3800);
            platform::poke16(0x40, 0x1C, 0x22);
            platform::outb(0x20, 0x20);
        };
        unsigned eoi = sim::pc().chips.end_of_interrupts;
        install::trace_chain(c.vector);
        EXPECT_EQ(ran, c.bios_runs);
        EXPECT_EQ(sim::pc().chips.end_of_interrupts - eoi, c.bios_runs ? 1u : 0u);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(sim::pc().at(0x40, FLAGS_OFF[i]), FLAGS[i]) << "0040:" << std::hex << FLAGS_OFF[i];
        EXPECT_EQ(platform::peek16(0x40, 0x1A), 0x1E);
        EXPECT_EQ(platform::peek16(0x40, 0x1C), 0x20) << "the key waiting before, and no other";
    }
}

struct OffCase {
    const char* what;
    uint8_t int_trace, release_info;
};

class TraceOffTest : public TraceTest, public ::testing::WithParamInterface<OffCase> {};

TEST_P(TraceOffTest, DoesNothing) {
    const OffCase& c = GetParam();
    data::settings_block.int_trace = c.int_trace;
    data::settings_block.release_info = c.release_info;
    TwoPrograms::place(ROM_ENTRY);
    script = TwoPrograms::path({0xF000, 0x1300});
    keys = {0x1E61};
    multiplex.clear();
    install::TraceResult r = install::trace_chain(VEC);
    EXPECT_EQ(traps, 0u) << c.what;
    EXPECT_FALSE(r.location.found) << c.what;
    EXPECT_FALSE(r.reached_target) << c.what;
    EXPECT_EQ(sim::pc().vector(VEC), far_addr(TwoPrograms::A, 0x0100)) << c.what;
    EXPECT_TRUE(multiplex.empty()) << c.what;
    EXPECT_EQ(keys.size(), 1u) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, TraceOffTest,
    ::testing::Values(OffCase{"IntTrace OFF", data::option::ON_FIRST_OFF, data::option::RELEASE_INFO_DELETE},
                      OffCase{"Release Info Leave", data::option::ON_FIRST_ON, data::option::RELEASE_INFO_LEAVE}));

}  // namespace
