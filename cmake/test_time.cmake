# Time limits of the tests that drive DOS machines and the browser.
#
# A test file runs under a budget of its TIMEOUT seconds times VESK_TEST_TIME_SCALE (taken
# from the environment when configuring, default 1; a loaded machine may be given more), from
# which every run's deadline and every wait inside a run is derived (tests/dos/deadline.py,
# tests/dos/run_unittest.py --budget). ctest's own TIMEOUT is the budget, rounded up, plus
# VESK_TEST_GRACE: more than run_unittest.py needs after the budget (its BUDGET_GRACE) to end
# the run in progress and report, so the harness always speaks before ctest stops it.
set(VESK_TEST_TIME_SCALE "$ENV{VESK_TEST_TIME_SCALE}")
if(VESK_TEST_TIME_SCALE STREQUAL "")
  set(VESK_TEST_TIME_SCALE 1)
endif()
if(NOT VESK_TEST_TIME_SCALE MATCHES "^[0-9]+(\\.[0-9]+)?$" OR VESK_TEST_TIME_SCALE MATCHES "^0+(\\.0*)?$")
  message(FATAL_ERROR "VESK_TEST_TIME_SCALE=${VESK_TEST_TIME_SCALE}: a positive number is needed")
endif()
string(REGEX REPLACE "\\..*" "" VESK_TEST_SCALE_CEIL "${VESK_TEST_TIME_SCALE}")
if(VESK_TEST_TIME_SCALE MATCHES "\\.0*[1-9]")
  math(EXPR VESK_TEST_SCALE_CEIL "${VESK_TEST_SCALE_CEIL} + 1")
endif()
set(VESK_TEST_GRACE 40)
# Seen by the directories whose tests add_dos_test registers (tests/resident).
set(VESK_TEST_TIME_SCALE ${VESK_TEST_TIME_SCALE} CACHE INTERNAL "test time scale")
set(VESK_TEST_SCALE_CEIL ${VESK_TEST_SCALE_CEIL} CACHE INTERNAL "test time scale, rounded up")
set(VESK_TEST_GRACE ${VESK_TEST_GRACE} CACHE INTERNAL "seconds ctest waits after a budget")

# vesk_test_timeout(OUT BUDGET): in OUT the ctest TIMEOUT for a file run with --budget BUDGET.
function(vesk_test_timeout out budget)
  math(EXPR t "${budget} * ${VESK_TEST_SCALE_CEIL} + ${VESK_TEST_GRACE}")
  set(${out} ${t} PARENT_SCOPE)
endfunction()
