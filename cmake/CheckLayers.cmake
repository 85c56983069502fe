# Fails when a library links across a layer boundary (run by `make test` as the "layering" test):
# - the platform layer (src/engine) links only the platform layer;
# - the network layer (src/net) never links the interface or the screens (src/ui, src/screens, src/devtools,
#   the floating texts);
# - the backend (server/) links only itself, what both sides share (src/protocol: the match wire records, map data
#   and backend records; the topic list in src/content/topics) and the
#   scene-free platform utilities, never client code (interface, screens, network client, media, content,
#   rendering, input, audio, text, video).
# Input: -DLAYERS=<file> written at configure time, lines "target|directory|linked targets".
file(STRINGS ${LAYERS} lines)
set(dirs "")
foreach(line ${lines})
  string(REPLACE "|" ";" parts "${line}")
  list(GET parts 0 t)
  list(GET parts 1 d)
  set(dir_${t} ${d})
endforeach()

set(failures "")
foreach(line ${lines})
  string(REPLACE "|" ";" parts "${line}")
  list(LENGTH parts n)
  list(GET parts 0 t)
  list(GET parts 1 d)
  set(deps "")
  if(n GREATER 2)
    list(GET parts 2 deps)
    string(REPLACE " " ";" deps "${deps}")
  endif()
  foreach(dep ${deps})
    set(dd ${dir_${dep}})
    if(d MATCHES "^src/engine" AND NOT dd MATCHES "^src/engine")
      list(APPEND failures "${t} (${d}) is in the platform layer but links ${dep} (${dd})")
    endif()
    if(d MATCHES "^src/net" AND dd MATCHES "^src/(ui|screens|devtools|services/floating_text)")
      list(APPEND failures "${t} (${d}) is in the network layer but links the interface library ${dep} (${dd})")
    endif()
    if(d MATCHES "^server" AND dd MATCHES "^src/" AND (NOT dd MATCHES "^src/(engine|protocol|content/topics$)"
       OR dd MATCHES "^src/engine/(render|ui|input|audio|text|video|content|animation|device)"))
      list(APPEND failures "${t} (${d}) is part of the backend but links client code ${dep} (${dd})")
    endif()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "Layering rules broken:\n  ${text}")
endif()
list(LENGTH lines count)
message(STATUS "Layering rules hold for ${count} targets")
