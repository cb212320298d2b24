# Reads the module manifest (modules.txt) and the compiler flags (flags.txt)
# at the top of the tree. Used by the project and by the fuzz build.
#
# coarsen_read_manifest(ROOT) sets, in the caller's scope:
#   COARSEN_FLAGS_<KEY>             the flags of each key of flags.txt (CXX,
#                                   MSVC, OPTIMIZE, WARNINGS, SANITIZE)
#   COARSEN_HOST_SOURCES            host-side sources every module is compiled with
#   COARSEN_GATEWAY_DIR             the folder of the gateways and their helpers
#   COARSEN_MODULES                 the module names, in manifest order
#   COARSEN_MODULE_<NAME>_GATEWAY   its gateway source
#   COARSEN_MODULE_<NAME>_SOURCES   its core sources
#   COARSEN_MODULE_<NAME>_FOLDERS   the core folders its sources lie in
#   COARSEN_CORE_FOLDERS            every core folder, in order of first use
#   COARSEN_CORE_<FOLDER>_DEPENDS   the core folders listed before it
# A line the reader does not know, or a file or folder that does not exist,
# stops the configuration.

# The words of each line of FILE that is not blank or a comment, each line
# as one string of words joined by "|".
function(_coarsen_manifest_lines file out)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${file} is missing")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(STRINGS ${file} raw)
  set(lines "")
  foreach(line IN LISTS raw)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    string(REGEX REPLACE "[ \t]+" "|" line "${line}")
    list(APPEND lines "${line}")
  endforeach()
  set(${out} ${lines} PARENT_SCOPE)
endfunction()

function(_coarsen_require_file root path)
  if(NOT EXISTS ${root}/${path} OR IS_DIRECTORY ${root}/${path})
    message(FATAL_ERROR "modules.txt names ${path}, which does not exist")
  endif()
endfunction()

macro(coarsen_read_manifest root)
  _coarsen_manifest_lines(${root}/flags.txt _coarsen_flag_lines)
  foreach(_line IN LISTS _coarsen_flag_lines)
    string(REPLACE "|" ";" _words "${_line}")
    list(POP_FRONT _words _key)
    string(TOUPPER "${_key}" _key)
    set(COARSEN_FLAGS_${_key} ${_words})
  endforeach()

  set(COARSEN_GATEWAY_DIR ${root}/gateways)
  set(COARSEN_HOST_SOURCES "")
  set(COARSEN_MODULES "")
  set(COARSEN_CORE_FOLDERS "")
  _coarsen_manifest_lines(${root}/modules.txt _coarsen_module_lines)
  foreach(_line IN LISTS _coarsen_module_lines)
    string(REPLACE "|" ";" _words "${_line}")
    list(POP_FRONT _words _key)
    if(_key STREQUAL "host")
      foreach(_source IN LISTS _words)
        _coarsen_require_file(${root} ${_source})
        list(APPEND COARSEN_HOST_SOURCES ${root}/${_source})
      endforeach()
    elseif(_key STREQUAL "module")
      list(POP_FRONT _words _name _gateway)
      _coarsen_require_file(${root} ${_gateway})
      list(APPEND COARSEN_MODULES ${_name})
      set(COARSEN_MODULE_${_name}_GATEWAY ${root}/${_gateway})
      set(COARSEN_MODULE_${_name}_SOURCES "")
      set(COARSEN_MODULE_${_name}_FOLDERS "")
      foreach(_item IN LISTS _words)
        if(_item MATCHES "\\.cpp$")
          _coarsen_require_file(${root} ${_item})
          get_filename_component(_folder ${_item} DIRECTORY)
          list(APPEND COARSEN_MODULE_${_name}_SOURCES ${root}/${_item})
        else()
          set(_folder ${_item})
          file(GLOB _found CONFIGURE_DEPENDS ${root}/${_folder}/*.cpp)
          if(NOT _found)
            message(FATAL_ERROR "modules.txt names the folder ${_folder}, which holds no .cpp file")
          endif()
          list(APPEND COARSEN_MODULE_${_name}_SOURCES ${_found})
        endif()
        if(NOT _folder IN_LIST COARSEN_CORE_FOLDERS)
          list(APPEND COARSEN_CORE_FOLDERS ${_folder})
          set(COARSEN_CORE_${_folder}_DEPENDS "")
        endif()
        foreach(_before IN LISTS COARSEN_MODULE_${_name}_FOLDERS)
          if(NOT _before IN_LIST COARSEN_CORE_${_folder}_DEPENDS AND NOT _before STREQUAL _folder)
            list(APPEND COARSEN_CORE_${_folder}_DEPENDS ${_before})
          endif()
        endforeach()
        if(NOT _folder IN_LIST COARSEN_MODULE_${_name}_FOLDERS)
          list(APPEND COARSEN_MODULE_${_name}_FOLDERS ${_folder})
        endif()
      endforeach()
    else()
      message(FATAL_ERROR "modules.txt: unknown line kind '${_key}'")
    endif()
  endforeach()
endmacro()
