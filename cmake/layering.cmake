# The library graph: every library of the project is declared with bk_library (or the program
# with bk_program), naming the folder it is built from, its tier and the project libraries it
# depends on. At the end of configuration bk_check_layering() runs cmake/check_layering.py over
# every source and header of every library, resolving each include as the compiler does, and
# fails on an include that the library's dependencies do not cover, an outside package's header
# outside platform/, a dependency on a higher tier, a cycle, or a declared dependency that no
# file uses. The same check runs again as a build step whenever a source changes (then with the
# compile database's include paths), so an edit cannot slip past an incremental build.
#
#   bk_tiers(tier...)
#     The tiers from the bottom up; call once, before the first bk_library.
#   bk_library(NAME TIER tier [DIR dir...] [EXCLUDE subdir...] [DEPS lib...]
#              [PUBLIC_PACKAGES target...] [PRIVATE_PACKAGES target...])
#     A static library from every .cpp under DIR (default: the current folder; several folders
#     give one library), recursively, minus the EXCLUDEd subfolders of the first (which belong to
#     libraries of their own). A folder without sources yet gives a header-only library, so
#     dependants can name it from the start.
#     TIER: its tier; DEPS may name libraries of this tier or lower ones only.
#     DEPS: the project libraries whose headers this one includes (linked PUBLIC; list each one
#       this library includes directly, even when another dependency already pulls it in, and
#       none it does not include).
#     PUBLIC_PACKAGES: outside packages that appear in this library's own headers.
#     PRIVATE_PACKAGES: outside packages used only by its .cpp files (kept off dependants' paths).
#   bk_program(NAME TIER tier [DIR dir] DEPS lib... [PRIVATE_PACKAGES target...])
#     An executable from the .cpp files of DIR (not recursive), checked like a library.
include_guard(GLOBAL)

set(BK_LAYERING_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/check_layering.py)
# Debian's python3 (scripts/install-deps.sh) before any shim earlier on the PATH: the check runs
# on every configure and after every source change, so an interpreter's start-up counts.
if(NOT Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
  set(Python3_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "Python 3 interpreter")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)

function(bk_tiers)
  set_property(GLOBAL PROPERTY BK_TIERS ${ARGN})
endfunction()

function(_bk_register name kind dirs)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "TIER" "EXCLUDE;DEPS")
  set(rels "")
  foreach(dir ${dirs})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
    list(APPEND rels ${rel})
  endforeach()
  list(GET rels 0 rel)
  set(excluded "")
  foreach(sub ${arg_EXCLUDE})
    list(APPEND excluded ${rel}/${sub})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY BK_LIBRARIES ${name})
  set_property(GLOBAL PROPERTY BK_LIB_${name}_DIR "${rels}")
  set_property(GLOBAL PROPERTY BK_LIB_${name}_TIER "${arg_TIER}")
  set_property(GLOBAL PROPERTY BK_LIB_${name}_EXCLUDE "${excluded}")
  set_property(GLOBAL PROPERTY BK_LIB_${name}_DEPS "${arg_DEPS}")
  set_property(GLOBAL PROPERTY BK_LIB_${name}_KIND ${kind})
  file(RELATIVE_PATH cmake_file ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_FILE})
  set_property(GLOBAL PROPERTY BK_LIB_${name}_CMAKE ${cmake_file})
endfunction()

# Every .cpp (recursive unless `flat`) under `dir` minus the excluded subfolders, in `out`.
function(_bk_sources out dir flat exts)
  set(globs "")
  foreach(ext ${exts})
    list(APPEND globs ${dir}/*.${ext})
  endforeach()
  if(flat)
    file(GLOB srcs CONFIGURE_DEPENDS ${globs})
  else()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${globs})
  endif()
  foreach(sub ${ARGN})
    list(FILTER srcs EXCLUDE REGEX "^${dir}/${sub}/")
  endforeach()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

function(bk_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TIER" "DIR;EXCLUDE;DEPS;PUBLIC_PACKAGES;PRIVATE_PACKAGES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "bk_library(${name}): unexpected arguments ${arg_UNPARSED_ARGUMENTS}; "
                        "project libraries go after DEPS, outside packages after PUBLIC_PACKAGES or PRIVATE_PACKAGES")
  endif()
  if(NOT arg_DIR)
    set(arg_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  _bk_register(${name} library "${arg_DIR}" TIER "${arg_TIER}" EXCLUDE ${arg_EXCLUDE} DEPS ${arg_DEPS})
  set(srcs "")
  foreach(dir ${arg_DIR})
    _bk_sources(dir_srcs ${dir} FALSE "cpp" ${arg_EXCLUDE})
    list(APPEND srcs ${dir_srcs})
  endforeach()
  if(NOT srcs)  # a folder still being started: headers only
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${arg_DEPS} ${arg_PUBLIC_PACKAGES} ${arg_PRIVATE_PACKAGES})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(BK_UNITY AND NOT name IN_LIST BRIKORA_UNITY_SKIP)  # batches of files, see BRIKORA_UNITY in the top CMakeLists.txt
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON)
  endif()
  target_link_libraries(${name} PUBLIC ${arg_DEPS} ${arg_PUBLIC_PACKAGES} PRIVATE ${arg_PRIVATE_PACKAGES})
  if(TARGET bk_layering)
    add_dependencies(${name} bk_layering)
  endif()
endfunction()

function(bk_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DIR;TIER" "DEPS;PRIVATE_PACKAGES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "bk_program(${name}): unexpected arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_DIR)
    set(arg_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  _bk_register(${name} program ${arg_DIR} TIER "${arg_TIER}" DEPS ${arg_DEPS})
  _bk_sources(srcs ${arg_DIR} TRUE "cpp")
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  if(BK_UNITY AND NOT name IN_LIST BRIKORA_UNITY_SKIP)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON)
  endif()
  target_link_libraries(${name} PRIVATE ${arg_DEPS} ${arg_PRIVATE_PACKAGES})
  if(TARGET bk_layering)
    add_dependencies(${name} bk_layering)
  endif()
endfunction()

# Declares the build-time re-check; call before the first bk_library.
function(bk_layering_target)
  set(manifest ${PROJECT_BINARY_DIR}/layering_manifest.cmake)
  set(stamp ${PROJECT_BINARY_DIR}/layering.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${Python3_EXECUTABLE} ${BK_LAYERING_SCRIPT} --manifest ${manifest} --stamp ${stamp}
            --compile-db ${PROJECT_BINARY_DIR}/compile_commands.json --binary-dir ${PROJECT_BINARY_DIR}
    DEPENDS ${manifest} ${BK_LAYERING_SCRIPT}
    COMMENT "Checking the library graph")
  add_custom_target(bk_layering DEPENDS ${stamp})
endfunction()

# Writes the declared graph and every library's files to the manifest and checks it now.
function(bk_check_layering)
  get_property(libs GLOBAL PROPERTY BK_LIBRARIES)
  set(text "# Generated at configure time by cmake/layering.cmake: the declared library graph.\n")
  get_property(tiers GLOBAL PROPERTY BK_TIERS)
  string(APPEND text "set(BK_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")\nset(BK_LIBRARIES \"${libs}\")\n")
  string(APPEND text "set(BK_TIERS \"${tiers}\")\n")
  set(all_files "")
  foreach(lib ${libs})
    foreach(field DIR EXCLUDE DEPS KIND CMAKE TIER)
      get_property(v GLOBAL PROPERTY BK_LIB_${lib}_${field})
      string(APPEND text "set(BK_LIB_${lib}_${field} \"${v}\")\n")
    endforeach()
    get_property(dirs GLOBAL PROPERTY BK_LIB_${lib}_DIR)
    get_property(excluded GLOBAL PROPERTY BK_LIB_${lib}_EXCLUDE)
    get_property(kind GLOBAL PROPERTY BK_LIB_${lib}_KIND)
    list(GET dirs 0 dir)
    set(subs "")
    foreach(e ${excluded})
      string(REPLACE "${dir}/" "" e ${e})
      list(APPEND subs ${e})
    endforeach()
    set(flat FALSE)
    if(kind STREQUAL "program")
      set(flat TRUE)
    endif()
    set(files "")
    foreach(d ${dirs})
      _bk_sources(dir_files ${PROJECT_SOURCE_DIR}/${d} ${flat} "cpp;h;hpp;inl" ${subs})
      list(APPEND files ${dir_files})
    endforeach()
    string(APPEND text "set(BK_LIB_${lib}_FILES \"${files}\")\n")
    list(APPEND all_files ${files})
  endforeach()
  set(manifest ${PROJECT_BINARY_DIR}/layering_manifest.cmake)
  file(CONFIGURE OUTPUT ${manifest} CONTENT "${text}")
  # The compile database of the previous configure, when there is one, gives the include paths;
  # the build-time run always has the current one.
  execute_process(COMMAND ${Python3_EXECUTABLE} ${BK_LAYERING_SCRIPT} --manifest ${manifest}
                          --compile-db ${PROJECT_BINARY_DIR}/compile_commands.json --binary-dir ${PROJECT_BINARY_DIR}
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${err}")
  endif()
  if(TARGET bk_layering)
    # Re-run the check on the build whenever one of the files changes.
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/layering.stamp APPEND DEPENDS ${all_files})
  endif()
endfunction()
