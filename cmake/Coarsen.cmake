# Build rules shared by every folder. The flags come from flags.txt and the
# modules from modules.txt (cmake/Manifest.cmake reads both).
include(${CMAKE_CURRENT_LIST_DIR}/Manifest.cmake)
coarsen_read_manifest(${CMAKE_SOURCE_DIR})

set(COARSEN_FLAGS ${COARSEN_FLAGS_CXX} ${COARSEN_FLAGS_WARNINGS})
set(COARSEN_SANITIZE_FLAGS ${COARSEN_FLAGS_SANITIZE})
string(JOIN " " CMAKE_CXX_FLAGS_RELEASE ${COARSEN_FLAGS_OPTIMIZE} -DNDEBUG)

# coarsen_library(NAME SOURCES ... [DEPENDS ...] [INCLUDES dir ...])
# A static library, and NAME_asan, its sanitised twin. The INCLUDES folders
# (by default the calling folder) are on the include path of whoever links it.
function(coarsen_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;INCLUDES" ${ARGN})
  if(NOT ARG_INCLUDES)
    set(ARG_INCLUDES ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  foreach(variant "" "_asan")
    if(variant STREQUAL "_asan" AND NOT COARSEN_WITH_SANITIZERS)
      continue()
    endif()
    set(target ${name}${variant})
    add_library(${target} STATIC ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC ${ARG_INCLUDES})
    target_compile_options(${target} PRIVATE ${COARSEN_FLAGS})
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    foreach(dep ${ARG_DEPENDS})
      target_link_libraries(${target} PUBLIC ${dep}${variant})
    endforeach()
    if(variant STREQUAL "_asan")
      target_compile_options(${target} PUBLIC ${COARSEN_SANITIZE_FLAGS})
      target_link_options(${target} PUBLIC ${COARSEN_SANITIZE_FLAGS})
    endif()
  endforeach()
endfunction()

# The core library of a folder of host-free code: every .cpp in it.
function(coarsen_core_library_name folder out)
  string(MAKE_C_IDENTIFIER "coarsen_${folder}" name)
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# One core library per core folder of the manifest, linked with the
# libraries of the folders listed before it.
function(coarsen_core_libraries)
  foreach(folder IN LISTS COARSEN_CORE_FOLDERS)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    coarsen_core_library_name(${folder} name)
    set(depends "")
    foreach(before IN LISTS COARSEN_CORE_${folder}_DEPENDS)
      coarsen_core_library_name(${before} library)
      list(APPEND depends ${library})
    endforeach()
    coarsen_library(${name} SOURCES ${sources} DEPENDS ${depends}
                    INCLUDES ${CMAKE_SOURCE_DIR}/${folder})
  endforeach()
endfunction()

# The core libraries a module of the manifest is linked with.
function(coarsen_module_libraries module out)
  if(NOT module IN_LIST COARSEN_MODULES)
    message(FATAL_ERROR "no module ${module} in modules.txt")
  endif()
  set(libraries "")
  foreach(folder IN LISTS COARSEN_MODULE_${module}_FOLDERS)
    coarsen_core_library_name(${folder} library)
    list(APPEND libraries ${library})
  endforeach()
  set(${out} ${libraries} PARENT_SCOPE)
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

# coarsen_gateway_test(NAME MODULE module SOURCES tests.cpp [LIBRARIES ...])
# The module's gateway (as modules.txt gives it) linked with the stand-in
# host, in both mwSize configurations (32-bit: NAME_32, 64-bit: NAME_64),
# plain and sanitised. LIBRARIES are linked beside the module's core.
function(coarsen_gateway_test name)
  cmake_parse_arguments(ARG "" "MODULE" "SOURCES;LIBRARIES" ${ARGN})
  coarsen_module_libraries(${ARG_MODULE} core)
  foreach(width 32 64)
    foreach(variant "" "_asan")
      if(variant STREQUAL "_asan" AND NOT COARSEN_WITH_SANITIZERS)
        continue()
      endif()
      set(target ${name}_${width}${variant})
      add_executable(${target} ${COARSEN_MODULE_${ARG_MODULE}_GATEWAY} ${COARSEN_HOST_SOURCES}
                     ${ARG_SOURCES})
      target_compile_options(${target} PRIVATE ${COARSEN_FLAGS})
      target_include_directories(${target} PRIVATE ${COARSEN_GATEWAY_DIR}
                                 ${CMAKE_SOURCE_DIR}/tests/support)
      target_link_libraries(${target} PRIVATE standin${width}${variant})
      foreach(lib ${core} ${ARG_LIBRARIES})
        target_link_libraries(${target} PRIVATE ${lib}${variant})
      endforeach()
      target_link_libraries(${target} PRIVATE GTest::gtest_main)
      _coarsen_register_test(${target} gateway)
    endforeach()
  endforeach()
endfunction()
