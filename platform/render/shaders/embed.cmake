# Build step: turns every .vert/.frag in SHADER_DIR into one C++ header of string constants,
# so the binary draws with exactly the sources that validate-shaders.sh checks.
# Usage: cmake -DSHADER_DIR=... -DOUTPUT=... -P embed.cmake
file(GLOB shaders ${SHADER_DIR}/*.vert ${SHADER_DIR}/*.frag)
list(SORT shaders)
set(out "// Generated from platform/render/shaders by embed.cmake; do not edit.\n#pragma once\n\nnamespace eng::shaders {\n")
foreach(path ${shaders})
  get_filename_component(name ${path} NAME)
  string(REPLACE "." "_" ident ${name})
  file(READ ${path} text)
  string(APPEND out "inline constexpr const char* ${ident} = R\"BKSHADER(${text})BKSHADER\";\n")
endforeach()
string(APPEND out "}  // namespace eng::shaders\n")
# Only touch the header when it changes, so unrelated rebuilds stay incremental.
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
  if(old STREQUAL out)
    return()
  endif()
endif()
file(WRITE ${OUTPUT} "${out}")
