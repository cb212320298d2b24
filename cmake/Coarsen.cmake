# Build rules shared by every folder.
#
# Results must be the same bits on every x86-64 machine: no fast-math, no
# fused multiply-add contraction, no -march=native.
set(COARSEN_FLAGS -ffp-contract=off -fno-fast-math -Wall -Wextra -Wshadow)
set(COARSEN_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
    -fno-omit-frame-pointer -g)

find_package(GTest REQUIRED)

# coarsen_library(NAME SOURCES ... [DEPENDS ...] [INCLUDES dir ...])
# A static core library, and NAME_asan, its sanitised twin. Its own folder
# and the INCLUDES folders are on the include path of whoever links it.
function(coarsen_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;INCLUDES" ${ARGN})
  foreach(variant "" "_asan")
    if(variant STREQUAL "_asan" AND NOT COARSEN_WITH_SANITIZERS)
      continue()
    endif()
    set(target ${name}${variant})
    add_library(${target} STATIC ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${ARG_INCLUDES})
    target_compile_options(${target} PRIVATE ${COARSEN_FLAGS})
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    foreach(dep ${ARG_DEPENDS})
      target_link_libraries(${target} PUBLIC ${dep}${variant})
    endforeach()
    if(variant STREQUAL "_asan")
      target_compile_options(${target} PUBLIC ${COARSEN_SANITIZE_FLAGS})
      target_link_options(${target} PUBLIC -fsanitize=address,undefined)
    endif()
  endforeach()
endfunction()

function(_coarsen_register_test target label)
  add_test(NAME ${target} COMMAND ${target})
  set_tests_properties(${target} PROPERTIES LABELS ${label}
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()

# coarsen_unit_test(NAME SOURCES ... LIBRARIES ...)
# A host-free GoogleTest program, plain and sanitised.
function(coarsen_unit_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  foreach(variant "" "_asan")
    if(variant STREQUAL "_asan" AND NOT COARSEN_WITH_SANITIZERS)
      continue()
    endif()
    set(target ${name}${variant})
    add_executable(${target} ${ARG_SOURCES})
    target_compile_options(${target} PRIVATE ${COARSEN_FLAGS})
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
    foreach(lib ${ARG_LIBRARIES})
      target_link_libraries(${target} PRIVATE ${lib}${variant})
    endforeach()
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
    _coarsen_register_test(${target} unit)
  endforeach()
endfunction()

# coarsen_gateway_test(NAME GATEWAY gateway.cpp SOURCES tests.cpp LIBRARIES core...)
# The gateway linked with the stand-in host, in both mwSize configurations
# (32-bit: NAME_32, 64-bit: NAME_64), plain and sanitised.
function(coarsen_gateway_test name)
  cmake_parse_arguments(ARG "" "GATEWAY" "SOURCES;LIBRARIES" ${ARGN})
  foreach(width 32 64)
    foreach(variant "" "_asan")
      if(variant STREQUAL "_asan" AND NOT COARSEN_WITH_SANITIZERS)
        continue()
      endif()
      set(target ${name}_${width}${variant})
      add_executable(${target} ${ARG_GATEWAY} ${CMAKE_SOURCE_DIR}/common/gateway.cpp
                     ${ARG_SOURCES})
      target_compile_options(${target} PRIVATE ${COARSEN_FLAGS})
      target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
      target_link_libraries(${target} PRIVATE standin${width}${variant})
      foreach(lib ${ARG_LIBRARIES})
        target_link_libraries(${target} PRIVATE ${lib}${variant})
      endforeach()
      target_link_libraries(${target} PRIVATE GTest::gtest_main)
      _coarsen_register_test(${target} gateway)
    endforeach()
  endforeach()
endfunction()
