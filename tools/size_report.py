#!/usr/bin/env python3
"""Size report of a Vesk build: segments of the transient program, library, resident module."""
import argparse
import os
import struct
import subprocess
import sys

import figures as doc_figures  # the figures file the documents quote
from resident_module import symbols  # the same nm reading as the module build

FIGURES = {}  # name -> value as printed, for --figures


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


def row(label, value, limit=None, what="", figure=None):
    if figure:
        FIGURES["size." + figure] = f"{value:,}"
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
    ap.add_argument("--figures", help="write the figures into this file (docs/figures.txt's format)")
    ap.add_argument("--quiet", action="store_true", help="print nothing")
    args = ap.parse_args()
    if args.quiet:
        sys.stdout = open(os.devnull, "w")
    status = report(args)
    if args.figures:
        doc_figures.write(args.figures, FIGURES)
    return status


def report(args):
    s = symbols(args.elf)
    code = s["__code_size"]
    data = s["__data_init_size"]
    bss = s["__bss_end"] - s["__bss_start"] - s["STACK_SIZE"]
    stack = s["STACK_SIZE"]
    print("Vesk size report")
    budget = s["SEGMENT_BUDGET"]
    FIGURES["size.segment_budget"] = f"{budget:,}"
    print(f"Transient program (each segment's budget {budget:,} of 65,536 bytes)")
    row("code segment", code, budget, " budget", "code_segment")
    if "__overlay_region" in s:
        region, region_size = s["__overlay_region"], s["OVERLAY_REGION_SIZE"]
        row("  resident code", region, figure="resident_code")
        row("  overlay region", region_size, figure="overlay_region")
        for name in sorted(k[len("__ov_"):-len("_size")] for k in s if k.startswith("__ov_") and k.endswith("_size")):
            row(f"    overlay {name}", s[f"__ov_{name}_size"], region_size, " region")
    row("initialised data", data, figure="initialised_data")
    row("uninitialised data (bss)", bss, figure="bss")
    row("stack", stack, figure="stack")
    row("data segment in all", s["__bss_end"], budget, " budget", "data_segment")
    size, lib_off, lib_size, objects, need = library_objects(args.exe)
    print("Program file")
    row("VESK.EXE", size, figure="exe")
    row(f"object library ({objects} objects)", lib_size, figure="library")
    print(f"  {'library offset in the file':<28}{lib_off:>#8x}")
    print(f"  {'memory needed from load':<28}{need * 16:>8,} bytes ({need:#x} paragraphs)")
    run = need * 16 + 256  # the program prefix in front of the load module
    print(f"  {'a run with its prefix':<28}{run:>8,} bytes ({run / 1024:.0f} KB of conventional memory)")
    FIGURES["size.run"] = f"{run:,}"
    FIGURES["size.run_kb"] = f"{run / 1024:.0f}"
    FIGURES["size.library_objects"] = str(objects)
    FIGURES["size.memory_needed"] = f"{need * 16:,}"
    FIGURES["size.memory_needed_kb"] = str(round(need * 16 / 1024))
    print("Resident module")
    if not args.resident_elf or not os.path.exists(args.resident_elf):
        print("  (not built)")
        return 0
    rs = symbols(args.resident_elf)
    front, stack, tail = rs["__front_end"], rs["__stack_size"], rs["__tail_size"]
    row("full: code and fixed data", front + tail, 4096, figure="module_full")
    row("short: code and fixed data", front, 4096, figure="module_short")
    row("transliteration part", tail, figure="module_tail")
    row("private stack", stack, figure="module_stack")
    row("full module in the block", front + stack + tail, figure="module_full_block")
    row("short module in the block", front + stack, figure="module_short_block")
    if args.resident_block and args.library:
        out = subprocess.run([args.resident_block, args.library], check=True, capture_output=True,
                             text=True).stdout.split()
        length, paras = int(out[0]), int(out[1])
        print(f"  {'shipped block':<28}{length:>8,} bytes ({paras} paragraphs of 660)")
        FIGURES["size.block"] = f"{length:,}"
        FIGURES["size.block_paragraphs"] = str(paras)
        FIGURES["size.block_kb"] = f"{length / 1024:.1f}"
    return 0


if __name__ == "__main__":
    sys.exit(main())
