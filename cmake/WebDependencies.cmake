# The browser build's libraries, under the same dep::<name> targets as the desktop build:
# SDL2, SDL2_mixer, Bullet and Dear ImGui built with emcmake by scripts/build-web.sh into
# SPLASH_WEB_PREFIX, and the header-only libraries of the Debian packages, seen through a staged
# folder of their own so that no system C header reaches the WebAssembly compiler.
# Routines resume each other by symmetric transfer, which needs WebAssembly tail calls; this
# libc++ has coroutines only as <experimental/coroutine> (engine/core/coroutine.h), which clang
# warns about on every routine.
add_compile_options(-mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-mtail-call)

set(SPLASH_WEB_PREFIX "" CACHE PATH "Install prefix of the libraries built for the browser")
if(NOT EXISTS ${SPLASH_WEB_PREFIX}/lib/libSDL2.a)
  message(FATAL_ERROR "SPLASH_WEB_PREFIX (${SPLASH_WEB_PREFIX}) holds no browser libraries: "
                      "build through scripts/build-web.sh")
endif()

set(stage ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${stage})
foreach(entry nlohmann glm tweeny spdlog fmt CLI msgpack msgpack.hpp stb/stb_image_write.h)
  get_filename_component(name ${entry} NAME)
  if(NOT EXISTS ${stage}/${name})
    file(CREATE_LINK /usr/include/${entry} ${stage}/${name} SYMBOLIC)
  endif()
endforeach()

function(web_library name)
  cmake_parse_arguments(ARG "" "" "INCLUDE;LIBS;DEFINES" ${ARGN})
  add_library(${name} INTERFACE)
  target_include_directories(${name} SYSTEM INTERFACE ${ARG_INCLUDE})
  target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  target_compile_definitions(${name} INTERFACE ${ARG_DEFINES})
endfunction()

set(lib ${SPLASH_WEB_PREFIX}/lib)
web_library(dep_sdl2 INCLUDE ${SPLASH_WEB_PREFIX}/include/SDL2 LIBS ${lib}/libSDL2.a)
web_library(dep_sdl2_mixer INCLUDE ${SPLASH_WEB_PREFIX}/include/SDL2 LIBS ${lib}/libSDL2_mixer.a dep_sdl2)
web_library(dep_imgui INCLUDE ${SPLASH_WEB_PREFIX}/include/imgui LIBS ${lib}/libimgui.a dep_sdl2)
web_library(dep_bullet INCLUDE ${SPLASH_WEB_PREFIX}/include/bullet
  LIBS ${lib}/libBulletDynamics.a ${lib}/libBulletCollision.a ${lib}/libLinearMath.a)
web_library(dep_headers INCLUDE ${stage})
web_library(dep_log INCLUDE ${stage} DEFINES SPDLOG_HEADER_ONLY FMT_HEADER_ONLY)
web_library(dep_msgpack INCLUDE ${stage} DEFINES MSGPACK_NO_BOOST)
# WebGL 2 is OpenGL ES 3.0 (engine/render includes <GLES3/gl3.h> there); no loader library.
web_library(dep_gl)

add_library(dep::sdl2 ALIAS dep_sdl2)
add_library(dep::sdl2_mixer ALIAS dep_sdl2_mixer)
add_library(dep::imgui ALIAS dep_imgui)
add_library(dep::bullet ALIAS dep_bullet)
add_library(dep::epoxy ALIAS dep_gl)
add_library(dep::tweeny ALIAS dep_headers)
add_library(dep::stb ALIAS dep_headers)
add_library(dep::cli11 ALIAS dep_headers)
add_library(dep::msgpack ALIAS dep_msgpack)
add_library(glm::glm ALIAS dep_headers)
add_library(nlohmann_json::nlohmann_json ALIAS dep_headers)
add_library(spdlog::spdlog ALIAS dep_log)
