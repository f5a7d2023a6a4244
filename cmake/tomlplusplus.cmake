# toml++ as Debian 12 ships it (3.3.0, header-only), with our fix for inputs that trip its
# assertions or reach code it marks unreachable (tomlplusplus.patch): a copy of its headers,
# patched, in the build folder. The cross builds take the host's headers, with only toml++'s own
# folder on their include path, so that they see none of the host's other headers.
# Gives the target mw_toml, which puts the patched headers on a target's include path.
find_path(TOMLPP_INCLUDE_DIR toml++/toml.h NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_program(MW_PATCH patch NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(toml_patch ${CMAKE_CURRENT_LIST_DIR}/tomlplusplus.patch)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${toml_patch})

file(STRINGS ${TOMLPP_INCLUDE_DIR}/toml++/impl/version.h toml_version REGEX "define TOML_LIB_")
string(REGEX REPLACE "[^0-9;]" "" toml_version "${toml_version}")
if(NOT toml_version STREQUAL "3;3;0")
  message(FATAL_ERROR "toml++ 3.3.0 (Debian 12's libtomlplusplus-dev) is needed; "
                      "${TOMLPP_INCLUDE_DIR} holds ${toml_version}: tomlplusplus.patch is for 3.3.0")
endif()

set(MW_TOML_INCLUDE ${CMAKE_BINARY_DIR}/toml-patched)
file(SHA256 ${toml_patch} toml_patch_sum)
set(toml_stamp "${TOMLPP_INCLUDE_DIR} ${toml_patch_sum}")
set(toml_stamp_file ${MW_TOML_INCLUDE}/patched.txt)
if(EXISTS ${toml_stamp_file})
  file(READ ${toml_stamp_file} toml_stamp_found)
endif()
if(NOT toml_stamp_found STREQUAL toml_stamp)
  file(REMOVE_RECURSE ${MW_TOML_INCLUDE})
  file(COPY ${TOMLPP_INCLUDE_DIR}/toml++ DESTINATION ${MW_TOML_INCLUDE})
  execute_process(COMMAND ${MW_PATCH} -p1 --forward --fuzz=0 --batch --quiet -i ${toml_patch}
                  WORKING_DIRECTORY ${MW_TOML_INCLUDE} RESULT_VARIABLE toml_patched)
  if(NOT toml_patched EQUAL 0)
    message(FATAL_ERROR "tomlplusplus.patch does not apply to ${TOMLPP_INCLUDE_DIR}/toml++")
  endif()
  file(WRITE ${toml_stamp_file} "${toml_stamp}")
endif()
add_library(mw_toml INTERFACE)
target_include_directories(mw_toml SYSTEM INTERFACE ${MW_TOML_INCLUDE})
