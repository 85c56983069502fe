# The layering check on small planted trees. Included by the top CMakeLists it only names the cases (one ctest
# each); run as `cmake -DCASE=<case> -DWORK=<dir> -P CheckLayersTest.cmake` it writes that case's layers file and
# order, runs cmake/CheckLayers.cmake on them and fails unless the check passes or fails as the case says, with the
# message the case expects.
set(TARKAMON_LAYER_CASES
    sound_tree upward_edge known_cycle cycle_outside_order self_link missing_library unknown_name
    links_a_test_library platform_links_up backend_links_client duplicate_name)
if(NOT CMAKE_SCRIPT_MODE_FILE)
  return()
endif()
cmake_minimum_required(VERSION 3.25)

# A tree shaped like ours: a feedback interface below the game, media above the interface kit, a backend linked
# only by the application, a program and a test above everything.
set(order [[
tarkamon_layer(platform engine_core engine_render)
tarkamon_layer(protocol protocol_wire)
tarkamon_layer(service_interfaces services_feedback)
tarkamon_layer(game game_session)
tarkamon_layer(ui ui_motion)
tarkamon_layer(services services_media)
tarkamon_layer(backend server_match)
tarkamon_layer(app app)
]])
set(tree
    "engine_core|library|src/engine/core|"
    "engine_render|library|src/engine/render|engine_core"
    "protocol_wire|library|src/protocol/wire|engine_core"
    "services_feedback|library|src/services/feedback|engine_core"
    "game_session|library|src/game/session|protocol_wire engine_core"
    "ui_motion|library|src/ui/motion|engine_render services_feedback"
    "services_media|library|src/services/media|engine_core game_session"
    "server_match|library|server/match|protocol_wire engine_core"
    "app|library|src/app|ui_motion services_media server_match"
    "tarkamon|program|src/app|app"
    "test_support|library|tests|engine_core"
    "ui_motion_test|program|tests/ui/motion|ui_motion test_support engine_core")

# Replaces the links of one target of the tree, or adds the target.
macro(plant target kind dir links)
  list(FILTER tree EXCLUDE REGEX "^${target}\\|")
  list(APPEND tree "${target}|${kind}|${dir}|${links}")
endmacro()

set(expect_pass FALSE)
set(expected "")
set(unexpected "")
if(CASE STREQUAL "sound_tree")
  set(expect_pass TRUE)
  list(APPEND expected "Layering holds: 9 libraries in 8 layers link only downward, no cycle; 3 programs and tests")
elseif(CASE STREQUAL "upward_edge")
  # The game reaching the interface kit: up, though no cycle.
  plant(game_session library src/game/session "protocol_wire ui_motion")
  list(APPEND expected "Links that go up"
       "game_session \\(src/game/session, game\\) links ui_motion \\(src/ui/motion, ui\\), listed after it")
  list(APPEND unexpected "Cycles")
elseif(CASE STREQUAL "known_cycle")
  # Our remaining cycle's shape: the game links the interface kit, whose feedback interface links the media above it.
  plant(game_session library src/game/session "protocol_wire ui_motion")
  plant(services_feedback library src/services/feedback "engine_core services_media")
  list(APPEND expected "game_session \\(src/game/session, game\\) links ui_motion"
       "services_feedback \\(src/services/feedback, service_interfaces\\) links services_media"
       "Cycles \\(libraries that link themselves through others\\)"
       "services_feedback -> services_media -> game_session -> ui_motion -> services_feedback \\(the cycle's members: game_session, services_feedback, services_media, ui_motion\\)")
elseif(CASE STREQUAL "cycle_outside_order")
  # Two test libraries linking each other: no order holds them, the cycle is still found.
  plant(test_fakes library tests/support "test_support")
  plant(test_support library tests "engine_core test_fakes")
  list(APPEND expected "test_fakes -> test_support -> test_fakes \\(the cycle's members: test_fakes, test_support\\)")
  list(APPEND unexpected "Links that go up")
elseif(CASE STREQUAL "self_link")
  plant(engine_render library src/engine/render "engine_core engine_render")
  list(APPEND expected "engine_render \\(src/engine/render, platform\\) links itself"
       "engine_render -> engine_render \\(it links itself\\)")
elseif(CASE STREQUAL "missing_library")
  plant(ui_layout library src/ui/layout "engine_core")
  list(APPEND expected "Libraries missing from the order"
       "ui_layout \\(src/ui/layout\\) has no place in the order: add it to [^\n]*order.cmake on the line of its layer \\(src/ui/motion is in \"ui\", as ui_motion\\)")
elseif(CASE STREQUAL "unknown_name")
  string(APPEND order "tarkamon_layer(tools mapmaker_gone)\n")
  list(APPEND expected "mapmaker_gone \\(layer tools\\) is in [^\n]*order.cmake but no library has that name")
elseif(CASE STREQUAL "links_a_test_library")
  plant(services_media library src/services/media "engine_core test_support")
  list(APPEND expected "services_media \\(src/services/media, services\\) links test_support \\(tests\\), a program or a test's library")
elseif(CASE STREQUAL "platform_links_up")
  plant(engine_render library src/engine/render "engine_core protocol_wire")
  list(APPEND expected "engine_render \\(src/engine/render, platform\\) is in the platform layer but links protocol_wire")
elseif(CASE STREQUAL "backend_links_client")
  # Below the backend in the order, so only the backend's own rule sees it.
  plant(server_match library server/match "protocol_wire engine_render")
  list(APPEND expected "The backend links no client code"
       "server_match \\(server/match, backend\\) is part of the backend but links client code engine_render")
  list(APPEND unexpected "Links that go up")
elseif(CASE STREQUAL "duplicate_name")
  string(APPEND order "tarkamon_layer(tools ui_motion)\n")
  list(APPEND expected "ui_motion is listed twice \\(layers ui and tools\\)")
else()
  message(FATAL_ERROR "No layering case '${CASE}'")
endif()

set(dir "${WORK}/${CASE}")
file(REMOVE_RECURSE "${dir}")
list(JOIN tree "\n" text)
file(WRITE "${dir}/layers.txt" "${text}\n")
file(WRITE "${dir}/order.cmake" "${order}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -DLAYERS=${dir}/layers.txt -DORDER=${dir}/order.cmake -P
          ${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(out "${out}${err}")
set(wrong "")
if(expect_pass AND NOT rc EQUAL 0)
  list(APPEND wrong "the check failed on a sound tree")
elseif(NOT expect_pass AND rc EQUAL 0)
  list(APPEND wrong "the check passed")
endif()
foreach(pattern ${expected})
  if(NOT out MATCHES "${pattern}")
    list(APPEND wrong "no line matches: ${pattern}")
  endif()
endforeach()
foreach(pattern ${unexpected})
  if(out MATCHES "${pattern}")
    list(APPEND wrong "a line matches what this case must not report: ${pattern}")
  endif()
endforeach()
if(wrong)
  list(JOIN wrong "\n  " why)
  message(FATAL_ERROR "Layering case ${CASE}:\n  ${why}\nThe check said (exit ${rc}):\n${out}")
endif()
message(STATUS "Layering case ${CASE} (exit ${rc}) as expected:\n${out}")
