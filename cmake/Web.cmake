# The browser build: configured through emcmake with the web preset, its
# libraries from the cache scripts/web/deps.sh builds (found through
# CMAKE_PREFIX_PATH and PKG_CONFIG_LIBDIR; scripts/web.sh sets both).
#
#   build-web/truckgame.js, .wasm, .data   the game; the data file holds the
#                                           packaged assets at /assets
#   build-web/index.html, sw.js, ...        the page, its service worker and manifest
#   build-web/truckgame-node.js, .wasm      the same game for node (headless
#                                           runs with real files: tests)
set(web_dir ${CMAKE_SOURCE_DIR}/platform/web)

# Browser pieces of the engine layer.
target_sources(engine_system PRIVATE ${web_dir}/WebStorage.cpp)
target_sources(engine_render PRIVATE ${web_dir}/WebPage.cpp)

# The physics benchmark's plain-Bullet baseline has no place here.
set_target_properties(engine_physics_baseline PROPERTIES EXCLUDE_FROM_ALL ON)

# Build-time tools run under node and write real files.
target_link_options(sfxgen PRIVATE -sENVIRONMENT=node -sNODERAWFS=1)

set(web_common_link
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  --js-library ${web_dir}/page/library_page.js)

set_target_properties(truckgame PROPERTIES SUFFIX ".js")
target_link_options(truckgame PRIVATE ${web_common_link}
  -sENVIRONMENT=web -sEXIT_RUNTIME=0 -lidbfs.js
  --pre-js ${web_dir}/page/pre.js
  --preload-file ${TRUCKGAME_PACKAGED_DIR}@/assets)
set_property(TARGET truckgame APPEND PROPERTY LINK_DEPENDS ${web_dir}/page/pre.js ${web_dir}/page/library_page.js)

# The same program for node: files are the machine's own (NODERAWFS), so a
# headless run reads build-web/assets and writes its report where it is told.
# Both link the one compile of the game's own sources.
get_target_property(game_sources truckgame SOURCES)
list(TRANSFORM game_sources PREPEND ${CMAKE_SOURCE_DIR}/app/)
get_target_property(game_libraries truckgame LINK_LIBRARIES)
add_library(truckgame_main OBJECT ${game_sources})
target_link_libraries(truckgame_main PRIVATE ${game_libraries})
set_property(TARGET truckgame PROPERTY SOURCES $<TARGET_OBJECTS:truckgame_main>)
add_executable(truckgame-node $<TARGET_OBJECTS:truckgame_main>)
target_link_libraries(truckgame-node PRIVATE ${game_libraries})
target_link_options(truckgame-node PRIVATE ${web_common_link} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
add_dependencies(truckgame-node packaged_assets)

# The page and what makes it installable and playable offline.
set(page_files index.html page.js sw.js manifest.webmanifest)
set(page_outputs "")
foreach(f IN LISTS page_files)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${web_dir}/page/${f} ${CMAKE_BINARY_DIR}/${f}
    DEPENDS ${web_dir}/page/${f} VERBATIM)
  list(APPEND page_outputs ${CMAKE_BINARY_DIR}/${f})
endforeach()
# The icons are drawn from the game's own truck model.
set(truck_model ${TRUCKGAME_ASSET_DIR}/prefabs/TruckModel.json)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/icon-192.png ${CMAKE_BINARY_DIR}/icon-512.png
  COMMAND node ${web_dir}/icons.js ${truck_model} ${CMAKE_BINARY_DIR} 192 512
  DEPENDS ${web_dir}/icons.js ${truck_model}
  COMMENT "Drawing the app icons from the truck model" VERBATIM)
list(APPEND page_outputs ${CMAKE_BINARY_DIR}/icon-192.png ${CMAKE_BINARY_DIR}/icon-512.png)
add_custom_target(web_page ALL DEPENDS ${page_outputs})
