# DOS build of VESK.EXE: the portable sources and the DOS platform compiled with g++ -m16,
# linked to a flat load module, checked for instructions above the 386, wrapped into the MZ
# program file with the shipped library behind it.

set(VESK_DOS_FLAGS
  -m16 -march=i386 -Os -ffreestanding -fno-exceptions -fno-rtti -fno-pic
  -fno-asynchronous-unwind-tables -fno-threadsafe-statics -fno-use-cxa-atexit
  -ffunction-sections -fdata-sections -fno-stack-protector -fno-builtin
  -mpreferred-stack-boundary=2 -fomit-frame-pointer -malign-data=abi -mregparm=3 -Wall -Wextra)

# The transient program's size options, each measured on the whole program (code plus
# initialised data) and kept only where it made it smaller: -Oz 1,009 bytes less than -Os;
# then jump tables off 22, loop-invariant motion off 74 and 177, the "expensive" RTL
# passes off 335, shrink-wrapping off 40, inlining of functions called once off 86. Not
# kept: code hoisting, full and partial redundancy elimination, forward propagation, loop
# header copying, value-range propagation and -fcall-used-esi (each larger), -fno-gcse
# (the inline asm then no longer compiles). Hot loops that need speed over size can ask for
# it per function with __attribute__((optimize("O2"))).
set(VESK_PROGRAM_FLAGS ${VESK_DOS_FLAGS} -Oz -fno-jump-tables -fno-tree-loop-im
    -fno-move-loop-invariants -fno-expensive-optimizations -fno-shrink-wrap
    -fno-inline-functions-called-once)

file(GLOB VESK_DOS_PLATFORM CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/dos/*.cpp)
file(GLOB VESK_DOS_ASM CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/dos/*.asm)

add_library(vesk_dos_objs OBJECT ${VESK_PORTABLE_SOURCES} ${VESK_DOS_PLATFORM})
target_include_directories(vesk_dos_objs PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_options(vesk_dos_objs PRIVATE ${VESK_PROGRAM_FLAGS})
# The build type's host flags (-g, -O0) do not belong in the DOS objects.
set_target_properties(vesk_dos_objs PROPERTIES COMPILE_OPTIONS_Debug "")
add_dependencies(vesk_dos_objs check_layers)

set(VESK_ASM_OBJS)
foreach(src ${VESK_DOS_ASM})
  get_filename_component(name ${src} NAME_WE)
  set(obj ${CMAKE_BINARY_DIR}/dos/${name}.o)
  add_custom_command(OUTPUT ${obj}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/dos
    COMMAND ${NASM} -f elf32 -i ${CMAKE_SOURCE_DIR}/src/platform/dos/ -o ${obj} ${src}
    DEPENDS ${src} ${CMAKE_SOURCE_DIR}/src/platform/dos/regs_call.inc
    COMMENT "nasm ${name}.asm")
  list(APPEND VESK_ASM_OBJS ${obj})
endforeach()

# Other directories link the start-up stubs too; they order themselves after this target.
add_custom_target(vesk_dos_asm DEPENDS ${VESK_ASM_OBJS})

set(VESK_LD_SCRIPT ${CMAKE_SOURCE_DIR}/src/platform/dos/vesk.ld)
# The overlays are declared once (src/platform/overlay_table.h); vesk.ld includes the
# fragments written from it, found through -L (given before -T). Every link with vesk.ld depends on them.
set(VESK_OVERLAY_TABLE ${CMAKE_SOURCE_DIR}/src/platform/overlay_table.h)
set(VESK_LD_FRAGMENT_DIR ${CMAKE_BINARY_DIR}/dos/ld)
set(VESK_LD_FRAGMENTS ${VESK_LD_FRAGMENT_DIR}/overlay_exclude.ld ${VESK_LD_FRAGMENT_DIR}/overlay_sections.ld
    ${VESK_LD_FRAGMENT_DIR}/overlay_checks.ld)
add_custom_command(OUTPUT ${VESK_LD_FRAGMENTS}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/overlay_script.py ${VESK_OVERLAY_TABLE}
          --src ${CMAKE_SOURCE_DIR}/src --out ${VESK_LD_FRAGMENT_DIR}
  DEPENDS ${VESK_OVERLAY_TABLE} ${CMAKE_SOURCE_DIR}/tools/overlay_script.py
  COMMENT "Linker script fragments of the overlay table")
add_custom_target(vesk_ld_fragments DEPENDS ${VESK_LD_FRAGMENTS})
set(VESK_ELF ${CMAKE_BINARY_DIR}/dos/vesk.elf)
set(VESK_IMG ${CMAKE_BINARY_DIR}/dos/vesk.img)
set(VESK_MAP ${CMAKE_BINARY_DIR}/dos/vesk.map)
set(VESK_EXE ${CMAKE_BINARY_DIR}/VESK.EXE)

add_custom_command(OUTPUT ${VESK_ELF} ${VESK_MAP}
  COMMAND ${LD_PROGRAM} -m elf_i386 --no-check-sections --gc-sections --emit-relocs
          -L ${VESK_LD_FRAGMENT_DIR} -T ${VESK_LD_SCRIPT} -Map ${VESK_MAP} -o ${VESK_ELF} ${VESK_ASM_OBJS} $<TARGET_OBJECTS:vesk_dos_objs>
  # Nothing may enter an overlay but through a gate (the relocations kept by --emit-relocs).
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/check_overlays.py --elf ${VESK_ELF} --map ${VESK_MAP}
  DEPENDS ${VESK_ASM_OBJS} vesk_dos_objs $<TARGET_OBJECTS:vesk_dos_objs> ${VESK_LD_SCRIPT} ${VESK_LD_FRAGMENTS}
          ${CMAKE_SOURCE_DIR}/tools/check_overlays.py
  COMMAND_EXPAND_LISTS
  COMMENT "Linking the DOS load module")

add_custom_command(OUTPUT ${VESK_IMG}
  COMMAND ${OBJCOPY} -O binary ${VESK_ELF} ${VESK_IMG}
  COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${OBJDUMP} -DIMAGE=${VESK_IMG} -DELF=${VESK_ELF}
          -P ${CMAKE_SOURCE_DIR}/cmake/check_i386.cmake
  DEPENDS ${VESK_ELF} ${CMAKE_SOURCE_DIR}/cmake/check_i386.cmake
  COMMENT "Flat load module, checked for instructions above the 386")

add_custom_command(OUTPUT ${VESK_EXE}
  COMMAND mkexe ${VESK_IMG} ${CMAKE_BINARY_DIR}/library.bin ${VESK_EXE}
  DEPENDS ${VESK_IMG} mkexe shipped_library ${CMAKE_BINARY_DIR}/library.bin
  COMMENT "VESK.EXE")

add_custom_target(vesk_exe ALL DEPENDS ${VESK_EXE})
add_dependencies(vesk_exe vesk_dos_asm)

add_custom_target(size_report
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/size_report.py --elf ${VESK_ELF} --exe ${VESK_EXE}
          --resident-elf ${CMAKE_BINARY_DIR}/resident/resident.elf
          --resident-block $<TARGET_FILE:resident_block> --library ${CMAKE_BINARY_DIR}/library.bin
  DEPENDS vesk_exe resident_block
  USES_TERMINAL)

# The figures the documents quote (tools/figures.py): every build writes the size report's
# into build/figures.txt; the test doc_figures compares them and every document's quotes
# with docs/figures.txt, and the target figures rewrites both from the current build.
set(VESK_SIZE_REPORT_ARGS --elf ${VESK_ELF} --exe ${VESK_EXE}
    --resident-elf ${CMAKE_BINARY_DIR}/resident/resident.elf
    --resident-block $<TARGET_FILE:resident_block> --library ${CMAKE_BINARY_DIR}/library.bin)
set(VESK_BUILD_FIGURES ${CMAKE_BINARY_DIR}/figures.txt)
file(GLOB VESK_DOCS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/*.md)
add_custom_target(size_figures ALL
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/size_report.py ${VESK_SIZE_REPORT_ARGS} --quiet
          --figures ${VESK_BUILD_FIGURES}
  DEPENDS vesk_exe resident_block
  COMMENT "Size figures of this build (figures.txt)")
add_dependencies(size_figures resident_module)
add_custom_target(figures
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/figures.py update --figures ${CMAKE_SOURCE_DIR}/docs/figures.txt
          --current ${VESK_BUILD_FIGURES} ${VESK_DOCS}
  DEPENDS size_figures
  COMMENT "Rewriting docs/figures.txt and the documents' figures from this build")
add_test(NAME doc_figures
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/figures.py check --figures ${CMAKE_SOURCE_DIR}/docs/figures.txt
          --current ${VESK_BUILD_FIGURES} ${VESK_DOCS})
