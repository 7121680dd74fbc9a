#!/usr/bin/env python3
"""Size report of a Vesk build: segments of the transient program, library, resident module."""
import argparse
import os
import struct
import subprocess
import sys

from resident_module import symbols  # the same nm reading as the module build


def library_objects(exe):
    data = open(exe, "rb").read()
    tag, data_para, data_init_paras, settings_off, need = struct.unpack_from("<4sHHHH", data, 34)
    start = 32 + (data_para + data_init_paras) * 16
    pos, count = start, 0
    while pos + 2 <= len(data):
        n = struct.unpack_from("<H", data, pos)[0]
        if n == 0:
            break
        count += 1
        pos += 3 + n
    return len(data), start, len(data) - start, count, need


def row(label, value, limit=None, what=""):
    text = f"  {label:<28}{value:>8,} bytes"
    if limit:
        text += f"   of {limit:,}{what} ({100.0 * value / limit:.1f}%)"
    print(text)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--elf", required=True)
    ap.add_argument("--exe", required=True)
    ap.add_argument("--resident-elf", help="ELF of the resident module")
    ap.add_argument("--resident-block", help="tool that prints the shipped block's size")
    ap.add_argument("--library", help="the shipped library, for --resident-block")
    args = ap.parse_args()
    s = symbols(args.elf)
    code = s["__code_size"]
    data = s["__data_init_size"]
    bss = s["__bss_end"] - s["__bss_start"] - s["STACK_SIZE"]
    stack = s["STACK_SIZE"]
    print("Vesk size report")
    budget = s["SEGMENT_BUDGET"]
    print(f"Transient program (each segment's budget {budget:,} of 65,536 bytes)")
    row("code segment", code, budget, " budget")
    if "__overlay_region" in s:
        region, region_size = s["__overlay_region"], s["OVERLAY_REGION_SIZE"]
        row("  resident code", region)
        row("  overlay region", region_size)
        for name in sorted(k[len("__ov_"):-len("_size")] for k in s if k.startswith("__ov_") and k.endswith("_size")):
            row(f"    overlay {name}", s[f"__ov_{name}_size"], region_size, " region")
    row("initialised data", data)
    row("uninitialised data (bss)", bss)
    row("stack", stack)
    row("data segment in all", s["__bss_end"], budget, " budget")
    size, lib_off, lib_size, objects, need = library_objects(args.exe)
    print("Program file")
    row("VESK.EXE", size)
    row(f"object library ({objects} objects)", lib_size)
    print(f"  {'library offset in the file':<28}{lib_off:>#8x}")
    print(f"  {'memory needed from load':<28}{need * 16:>8,} bytes ({need:#x} paragraphs)")
    print("Resident module")
    if not args.resident_elf or not os.path.exists(args.resident_elf):
        print("  (not built)")
        return 0
    rs = symbols(args.resident_elf)
    front, stack, tail = rs["__front_end"], rs["__stack_size"], rs["__tail_size"]
    row("full: code and fixed data", front + tail, 4096)
    row("short: code and fixed data", front, 4096)
    row("transliteration part", tail)
    row("private stack", stack)
    row("full module in the block", front + stack + tail)
    row("short module in the block", front + stack)
    if args.resident_block and args.library:
        out = subprocess.run([args.resident_block, args.library], check=True, capture_output=True,
                             text=True).stdout.split()
        length, paras = int(out[0]), int(out[1])
        print(f"  {'shipped block':<28}{length:>8,} bytes ({paras} paragraphs of 660)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
