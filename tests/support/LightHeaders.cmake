# Headers stay light: no header of the engine, the game or the app includes the field codecs
# (engine/core/Fields.h) or the whole JSON library; they take engine/core/FieldsFwd.h and
# nlohmann/json_fwd.hpp, and the .cpp that writes a Describe includes Fields.h. Headers named
# *Fields.h hold shared parts of Describe bodies and are included by .cpp files only.
#   cmake -DROOT=<source folder> -P LightHeaders.cmake
file(GLOB_RECURSE headers RELATIVE ${ROOT} ${ROOT}/engine/*.h ${ROOT}/game/*.h ${ROOT}/app/*.h)
set(heavy)
foreach(header ${headers})
  if(header MATCHES "Fields\\.h$")
    continue()
  endif()
  file(STRINGS ${ROOT}/${header} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](engine/core/Fields\\.h|nlohmann/json\\.hpp)[>\"]")
  if(lines)
    list(APPEND heavy "${header}: ${lines}")
  endif()
endforeach()
if(heavy)
  list(JOIN heavy "\n  " text)
  message(FATAL_ERROR "headers that include the field codecs or the JSON library (use "
                      "engine/core/FieldsFwd.h, and include Fields.h in the .cpp):\n  ${text}")
endif()
