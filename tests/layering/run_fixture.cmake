# One case of the library-graph check on the fixture project (see fixture/CMakeLists.txt), run
# as `cmake -DCASE=... -DMODULE=<cmake/layering.cmake> -DWORK=<dir> -DGENERATOR=Ninja -P run_fixture.cmake`.
# CASE "edited" configures the good graph, builds, then adds an upward include to an existing
# file and builds again: the build-time re-check must refuse it without a new configure.
cmake_minimum_required(VERSION 3.25)
set(src ${WORK}/src)
file(REMOVE_RECURSE ${WORK})
file(COPY ${CMAKE_CURRENT_LIST_DIR}/fixture/ DESTINATION ${src})
set(fixture_case ${CASE})
if(CASE STREQUAL "edited")
  set(fixture_case ok)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${src} -B ${WORK}/build -G ${GENERATOR} -DBK_FIXTURE_CASE=${fixture_case}
                        -DBK_LAYERING_MODULE=${MODULE}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configure failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "build failed")
endif()
if(CASE STREQUAL "edited")
  file(APPEND ${src}/low/low.h "#include \"top/top.h\"\n")
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  message("${out}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "build failed after the edit")
  endif()
endif()
message("fixture built")
