# The resident module: linked on its own at origin 0 (tiny model), from src/resident/module
# with the DOS flags and size options of its own; checked for instructions above the 386;
# turned into the data the transient program carries (generated/module_image.cpp) and into
# the full and short modules as a block holds them. A host library compiles the same
# sources over the simulated PC for the unit tests.

# Measured on this module: -Oz with -mregparm=3 is the smallest (see docs/resident.md).
# The far accessors address small constant offsets (BIOS data, vectors) as objects, which
# GCC's bounds warning mistakes for null-pointer arithmetic.
# The options below were each measured on this module and kept where they made it
# smaller: loop-invariant motion and hoisting make longer -m16 code here, compare chains
# beat jump tables; the "expensive" RTL passes, shrink-wrapping, inlining of functions
# called once, full and partial redundancy elimination, forward propagation and RTL
# if-conversion (SETcc chains instead of branches) widen registers to 32 bits or
# duplicate saves here; the simple block reordering and no PHI optimisation gave 16 bytes,
# no caller-saves and no early inlining 3 more.
# -fcall-used-esi and -fcall-used-edi let functions use ESI and EDI
# without saving them (60 and 8 bytes; EBX the same way made it 144 bytes larger): the
# module's assembly helpers do not expect them kept, and the entry stubs give the
# caller's registers back from the record they pushed.
set(VESK_RESIDENT_FLAGS ${VESK_DOS_FLAGS} -Oz -Wno-array-bounds
    -fno-tree-loop-im -fno-jump-tables -fno-move-loop-invariants -fno-code-hoisting
    -fno-expensive-optimizations -fno-shrink-wrap -fno-inline-functions-called-once
    -fno-tree-pre -fno-forward-propagate -fcall-used-esi -fcall-used-edi
    -fno-if-conversion -freorder-blocks-algorithm=simple -fno-ssa-phiopt -fno-caller-saves -fno-early-inlining
    -fira-region=all -fno-tree-coalesce-vars)

file(GLOB VESK_RESIDENT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/resident/module/*.cpp)
file(GLOB VESK_RESIDENT_DOS_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/resident/module/dos/*.cpp)
set(VESK_RESIDENT_DIR ${CMAKE_BINARY_DIR}/resident)

add_library(vesk_resident_objs OBJECT ${VESK_RESIDENT_SOURCES} ${VESK_RESIDENT_DOS_SOURCES}
            ${CMAKE_SOURCE_DIR}/src/platform/dos/mem.cpp)
target_include_directories(vesk_resident_objs PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_options(vesk_resident_objs PRIVATE ${VESK_RESIDENT_FLAGS})
set_target_properties(vesk_resident_objs PROPERTIES COMPILE_OPTIONS_Debug "")

set(VESK_RESIDENT_ASM_OBJS)
foreach(src ${CMAKE_SOURCE_DIR}/src/resident/module/dos/entry.asm)
  get_filename_component(name ${src} NAME_WE)
  set(obj ${VESK_RESIDENT_DIR}/${name}.o)
  add_custom_command(OUTPUT ${obj}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VESK_RESIDENT_DIR}
    COMMAND ${NASM} -f elf32 -i ${CMAKE_SOURCE_DIR}/src/platform/dos/ -o ${obj} ${src}
    DEPENDS ${src} ${CMAKE_SOURCE_DIR}/src/platform/dos/regs_call.inc
    COMMENT "nasm ${name}.asm (resident)")
  list(APPEND VESK_RESIDENT_ASM_OBJS ${obj})
endforeach()

set(VESK_RESIDENT_LD ${CMAKE_SOURCE_DIR}/src/resident/module/dos/resident.ld)
set(VESK_RESIDENT_ELF ${VESK_RESIDENT_DIR}/resident.elf)
set(VESK_RESIDENT_BIN ${VESK_RESIDENT_DIR}/resident.bin)
set(VESK_RESIDENT_FULL ${VESK_RESIDENT_DIR}/resident_full.bin)
set(VESK_RESIDENT_SHORT ${VESK_RESIDENT_DIR}/resident_short.bin)
set(VESK_MODULE_IMAGE_CPP ${CMAKE_BINARY_DIR}/generated/module_image.cpp)

add_custom_command(OUTPUT ${VESK_RESIDENT_ELF}
  COMMAND ${LD_PROGRAM} -m elf_i386 --gc-sections --no-warn-rwx-segments -T ${VESK_RESIDENT_LD}
          -Map ${VESK_RESIDENT_DIR}/resident.map -o ${VESK_RESIDENT_ELF}
          ${VESK_RESIDENT_ASM_OBJS} $<TARGET_OBJECTS:vesk_resident_objs>
  DEPENDS ${VESK_RESIDENT_ASM_OBJS} vesk_resident_objs $<TARGET_OBJECTS:vesk_resident_objs> ${VESK_RESIDENT_LD}
  COMMAND_EXPAND_LISTS
  COMMENT "Linking the resident module")

add_custom_command(OUTPUT ${VESK_RESIDENT_BIN} ${VESK_RESIDENT_FULL} ${VESK_RESIDENT_SHORT} ${VESK_MODULE_IMAGE_CPP}
  COMMAND ${OBJCOPY} -O binary ${VESK_RESIDENT_ELF} ${VESK_RESIDENT_BIN}
  COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${OBJDUMP} -DIMAGE=${VESK_RESIDENT_BIN} -DELF=${VESK_RESIDENT_ELF}
          "-DSECTIONS=.module\;.tail" -P ${CMAKE_SOURCE_DIR}/cmake/check_i386.cmake
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/resident_module.py --elf ${VESK_RESIDENT_ELF}
          --bin ${VESK_RESIDENT_BIN} --cpp ${VESK_MODULE_IMAGE_CPP}
          --full ${VESK_RESIDENT_FULL} --short ${VESK_RESIDENT_SHORT}
  DEPENDS ${VESK_RESIDENT_ELF} ${CMAKE_SOURCE_DIR}/tools/resident_module.py ${CMAKE_SOURCE_DIR}/cmake/check_i386.cmake
  COMMENT "Resident module image and build stamp")
add_custom_target(resident_module ALL DEPENDS ${VESK_MODULE_IMAGE_CPP})
# Only this target runs the commands above; the targets that compile the generated source
# wait for it.
add_dependencies(vesk_dos_objs resident_module)

# Host build of the module over the simulated PC.
file(GLOB VESK_RESIDENT_HOST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/resident/module/host/*.cpp)
add_library(vesk_resident_host STATIC ${VESK_RESIDENT_SOURCES} ${VESK_RESIDENT_HOST_SOURCES})
target_include_directories(vesk_resident_host PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(vesk_resident_host PUBLIC VESK_RESIDENT_HOST)
target_compile_options(vesk_resident_host PRIVATE -Wall -Wextra)
target_link_libraries(vesk_resident_host PUBLIC vesk_host)

# Size of the resident block of the shipped configuration, for the size report.
add_executable(resident_block ${CMAKE_SOURCE_DIR}/tools/resident_block/main.cpp)
target_link_libraries(resident_block PRIVATE vesk_host)
