# The browser build's programs: the game for the page, the same game for node (tests on the
# real filesystem), and the float-text printer whose output must equal the native one.

set(HR_WEB_GL_LINK -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
# SDL's audio backend calls two of emscripten's JavaScript helpers from inline JavaScript, which
# cannot name what it needs: without them the first sound stops the page ("autoResumeAudioContext
# is not defined"). Their names start with '$', so they come from a file rather than through the
# shell and make.
set(HR_WEB_AUDIO_LINK
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/web/sdl_audio_library_funcs.json")

# The page's game. It does not run by itself: the page mounts the data folder first and then
# calls callMain with the flags from its query string. content/ is preloaded at /content, the
# working folder, so the default content path works. FS and IDBFS are for the page's saves.
hr_web_program(hammer-run-web web app/main.cpp)
set_target_properties(hammer-run-web PROPERTIES OUTPUT_NAME hammer-run)
target_link_libraries(hammer-run-web PRIVATE hr_app)
target_link_options(hammer-run-web PRIVATE ${HR_WEB_GL_LINK} ${HR_WEB_AUDIO_LINK} -sENVIRONMENT=web -sINVOKE_RUN=0
  -sEXIT_RUNTIME=0 -lidbfs.js
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content"
  -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,callMain,addRunDependency,removeRunDependency)
# The data package is made at link time: any content file changed means a new one.
file(GLOB_RECURSE HR_WEB_CONTENT CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*)
set_property(TARGET hammer-run-web APPEND PROPERTY LINK_DEPENDS ${HR_WEB_CONTENT})

# This emscripten fetches the wasm wherever fetch exists, and node's fetch takes no file paths:
# node programs compile their wasm at start instead.
set(HR_WEB_NODE_LINK -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0)

# The same game in node, on the real filesystem: --data-dir, --events and content/ as natively.
hr_web_program(hammer-run-node node app/main.cpp)
set_target_properties(hammer-run-node PROPERTIES OUTPUT_NAME hammer-run)
target_link_libraries(hammer-run-node PRIVATE hr_app)
target_link_options(hammer-run-node PRIVATE ${HR_WEB_GL_LINK} ${HR_WEB_NODE_LINK})

add_library(hr_float_text_values STATIC tools/float_text/float_text_values.cpp)
target_include_directories(hr_float_text_values PUBLIC ${PROJECT_SOURCE_DIR}/tools/float_text)
hr_web_program(float-text-node node tools/float_text/float_text_main.cpp)
set_target_properties(float-text-node PROPERTIES OUTPUT_NAME float_text)
# engine core holds the formatting the compatibility header forwards to.
target_link_libraries(float-text-node PRIVATE hr_float_text_values hr_engine_core)
target_link_options(float-text-node PRIVATE ${HR_WEB_NODE_LINK})
