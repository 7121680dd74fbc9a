# Test step: a README picture must be the one the build drew (cmake -DBUILT=... -DSHOWN=... -P).
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${BUILT} ${SHOWN} RESULT_VARIABLE differ)
if(differ)
    message(FATAL_ERROR "${SHOWN} is not the picture the build drew (${BUILT}); "
                        "refresh it with: cmake --build build --target readme_pictures")
endif()
