# Fails the build when the code segment holds an instruction DOSBox's 386 cannot run
# (GCC emits CMOV unless told -march=i386, and DOSBox 0.74 hangs on it).
# SECTIONS: the code sections to check (default: every code section of the ELF, the
# overlays included).
set(section_args)
foreach(s ${SECTIONS})
  list(APPEND section_args -j ${s})
endforeach()
execute_process(COMMAND ${OBJDUMP} -d ${section_args} -Maddr16,data16 ${ELF}
                OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${ELF}")
endif()
string(REGEX MATCHALL "\t(cmov[a-z]*|fcmov[a-z]*|rdtsc|cpuid|bswap|cmpxchg[a-z0-9]*|xadd|invlpg|sysenter|syscall)[ \t\n]" bad "${listing}")
if(bad)
  list(REMOVE_DUPLICATES bad)
  message(FATAL_ERROR "instructions above the 386 in the DOS code: ${bad}")
endif()
