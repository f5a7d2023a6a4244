# Adds an action to the bindings' enumeration without a name for it, and compiles the header: the
# compiler must refuse it, by the check that ties the names to the actions. The header as it is
# must compile, so that the refusal is that check's and nothing else's.
file(READ ${SOURCE}/platform/input/bindings.h header)
string(REPLACE "  ACTION_COUNT\n" "  ACTION_ADDED,\n  ACTION_COUNT\n" added "${header}")
if(added STREQUAL header)
  message(FATAL_ERROR "step 1: no ACTION_COUNT line in bindings.h to add an action before")
endif()
file(WRITE ${WORK}/added/platform/input/bindings.h "${added}")
file(WRITE ${WORK}/use/use.cpp "#include \"platform/input/bindings.h\"\n")

execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only -I${SOURCE} ${WORK}/use/use.cpp
                RESULT_VARIABLE as_it_is ERROR_VARIABLE as_it_is_said)
if(NOT as_it_is EQUAL 0)
  message(FATAL_ERROR "step 2: bindings.h as it is does not compile:\n${as_it_is_said}")
endif()

execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only -I${WORK}/added -I${SOURCE}
                        ${WORK}/use/use.cpp
                RESULT_VARIABLE with_added ERROR_VARIABLE said)
if(with_added EQUAL 0)
  message(FATAL_ERROR "step 3: an action without a name compiled")
endif()
if(NOT said MATCHES "every action needs its name in ACTION_NAMES")
  message(FATAL_ERROR "step 3: refused, but not by the names' check:\n${said}")
endif()
message(STATUS "refused as it should be:\n${said}")
