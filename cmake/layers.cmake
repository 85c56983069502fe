# The order of our libraries, bottom to top. A library links only libraries listed before it: on an earlier line, or
# earlier on its own line. Programs (the game, the backend's command line, the tools' commands) and everything under
# tests/ and bench/ sit above the whole order and may link any library. cmake/CheckLayers.cmake holds the tree to
# this order (the "layering" test); a new library gets its place here, on the line of its layer.

# The platform layer (namespace engine): our code over real libraries, from clocks to video.
tarkamon_layer(platform engine_time engine_log engine_unicode engine_json engine_store engine_core engine_async
               engine_tween engine_animation engine_device engine_analytics engine_http engine_websocket engine_text
               engine_render engine_input engine_ui engine_content engine_audio engine_video)
# What client, backend and load client share: wire records, backend records, map data.
tarkamon_layer(protocol protocol_wire protocol_records protocol_map)
# The game's content: the topic list (shared with the backend) and the catalogue of items and their pictures.
tarkamon_layer(content content_topics content_catalogue)
# The services every layer above reports to or asks for: analytics events, the scene flow, the feedback interface.
tarkamon_layer(service_interfaces services_analytics services_flow services_feedback)
# The network client: the REST request layer with its cache and endpoint groups, the match socket.
tarkamon_layer(network net_rest_cache net_rest net_rest_api net_socket)
# The match's logic without pixels.
tarkamon_layer(game game_api game_session game_record game_actions game_dispatch game_replay)
# The interface kit.
tarkamon_layer(ui ui_numbers ui_art ui_view_stack ui_layout ui_effects ui_motion ui_templates ui_theme ui_error_panel)
# What screens use and the application owns: sounds and music, floating texts, the session object.
tarkamon_layer(services services_media services_floating_text services_session services_history)
# The screens, each building its own scene; the menu's pages below the menu that holds them.
tarkamon_layer(screens match_camera screen_review screen_loading screen_auth screen_tutorial menu_pager menu_scroll menu_info
               menu_search menu_shell menu_inventory menu_leaderboard menu_shop menu_packages screen_menu screen_match
               screen_replay)
# Developer tools inside the game: the gallery, the page previews, the canned match.
tarkamon_layer(devtools devtools_gallery devtools_previews devtools_match)
# The stand-in backend, on top of what it shares with the client (it links no client code: see CheckLayers).
tarkamon_layer(backend server_storage server_common server_http server_catalogue server_player server_auth server_shop
               server_questions server_maps server_match server_ws server_live server_api server_app)
# The application: its persistent services and the start-up that registers every scene and embeds the backend.
tarkamon_layer(app app_services app)
# The tools' libraries: the load client, the map tool with its hex authoring tools.
tarkamon_layer(tools loadclient_core mapmaker_hex mapmaker_core)
