# Fails when a file outside the scene flow (src/services/flow) and the platform layer (src/engine) loads a scene
# itself (run by `make test` as the "scene_loads" test): every change of scene goes through flow::Go / GoAsync, so
# the graph of scenes is read in one place.
# Input: -DROOT=<a source tree holding src/>.
file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/src/*.cpp ${ROOT}/src/*.hpp ${ROOT}/src/*.h)
set(failures "")
foreach(f ${files})
  if(f MATCHES "^src/(engine|services/flow)/")
    continue()
  endif()
  file(STRINGS ${ROOT}/${f} hits REGEX "LoadScene(Async)?[ \t]*\\(")
  foreach(hit ${hits})
    string(STRIP "${hit}" hit)
    list(APPEND failures "${f}: ${hit}")
  endforeach()
endforeach()
if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "Scenes loaded outside src/services/flow (use flow::Go or flow::GoAsync):\n  ${text}")
endif()
list(LENGTH files count)
message(STATUS "No scene is loaded outside the scene flow (${count} files read)")
