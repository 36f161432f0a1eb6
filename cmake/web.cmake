# The browser build (emscripten): the same targets as natively, over libraries web.sh built from
# Debian's sources into HR_WEB_DEPS and the header-only Debian packages. emscripten's sysroot
# replaces /usr/include, so those headers are reached through links of their own folders only.

set(HR_WEB_DEPS "" CACHE PATH "Prefix web.sh installed Bullet and SDL2 into (build-web/deps/prefix)")
if(NOT EXISTS "${HR_WEB_DEPS}/lib/libSDL2.a" OR NOT EXISTS "${HR_WEB_DEPS}/lib/libLinearMath.a")
  message(FATAL_ERROR "HR_WEB_DEPS='${HR_WEB_DEPS}' holds no Bullet and SDL2: build with scripts/web.sh")
endif()

set(HR_WEB_HEADERS ${PROJECT_BINARY_DIR}/web_headers)
file(MAKE_DIRECTORY ${HR_WEB_HEADERS})
foreach(folder glm nlohmann stb)
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} is missing: web.sh installs its Debian package")
  endif()
  if(NOT IS_SYMLINK ${HR_WEB_HEADERS}/${folder})
    file(CREATE_LINK /usr/include/${folder} ${HR_WEB_HEADERS}/${folder} SYMBOLIC)
  endif()
endforeach()

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm INTERFACE ${HR_WEB_HEADERS})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${HR_WEB_HEADERS})
set(STB_INCLUDE_DIR ${HR_WEB_HEADERS}/stb)

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET INTERFACE ${HR_WEB_DEPS}/include/bullet)
target_link_libraries(PkgConfig::BULLET INTERFACE ${HR_WEB_DEPS}/lib/libBulletDynamics.a
  ${HR_WEB_DEPS}/lib/libBulletCollision.a ${HR_WEB_DEPS}/lib/libLinearMath.a)
# Not a system folder: emscripten puts its own SDL headers on the system path, and these must
# come before them.
add_library(hr_web_sdl2 INTERFACE)
target_include_directories(hr_web_sdl2 INTERFACE ${HR_WEB_DEPS}/include/SDL2)
target_link_libraries(hr_web_sdl2 INTERFACE ${HR_WEB_DEPS}/lib/libSDL2.a)
add_library(PkgConfig::SDL2 ALIAS hr_web_sdl2)
# GLES 3 is WebGL 2: emscripten's own headers and library.
add_library(PkgConfig::GLES INTERFACE IMPORTED)

# The game throws (bad content, a bad replay); wasm's own exceptions are the smaller kind.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)
# What libc++ 13 lacks, in every file, under the standard names.
set(HR_WEB_COMPAT ${PROJECT_SOURCE_DIR}/engine/core/compat)
add_compile_options("SHELL:-include ${HR_WEB_COMPAT}/web_std.h")
include_directories(SYSTEM ${HR_WEB_COMPAT}/web_include)
# clang 14 finds the coroutine machinery through std::experimental, as web_include/coroutine
# means it to, and says so in every file that has a routine.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# hr_web_program(target folder sources...): a program written as folder/<name>.js and .wasm.
function(hr_web_program target folder)
  add_executable(${target} ${ARGN})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${folder}
                        SUFFIX .js)
endfunction()
