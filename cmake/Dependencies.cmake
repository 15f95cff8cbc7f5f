# Finds every system library (Debian packages installed by scripts/install-deps.sh) and exposes
# each as an imported target named dep::<name>.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(ENET REQUIRED IMPORTED_TARGET libenet)
pkg_check_modules(HIREDIS REQUIRED IMPORTED_TARGET hiredis)
pkg_check_modules(CRYPTO REQUIRED IMPORTED_TARGET libcrypto)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_package(nlohmann_json 3 REQUIRED)
find_package(spdlog REQUIRED)
find_package(CLI11 CONFIG QUIET)
find_package(msgpack CONFIG QUIET)
find_package(glm CONFIG REQUIRED)

add_library(dep::sdl2 ALIAS PkgConfig::SDL2)
add_library(dep::sdl2_mixer ALIAS PkgConfig::SDL2_MIXER)
add_library(dep::epoxy ALIAS PkgConfig::EPOXY)
add_library(dep::imgui ALIAS PkgConfig::IMGUI)
add_library(dep::bullet ALIAS PkgConfig::BULLET)
add_library(dep::enet ALIAS PkgConfig::ENET)
add_library(dep::hiredis ALIAS PkgConfig::HIREDIS)
add_library(dep::crypto ALIAS PkgConfig::CRYPTO)
add_library(dep::httplib ALIAS PkgConfig::HTTPLIB)
# poll(), not select(): the relay raises its descriptor limit past FD_SETSIZE for its web port.
target_compile_definitions(PkgConfig::HTTPLIB INTERFACE CPPHTTPLIB_USE_POLL)

# Recast/Detour ship no pkg-config file on Debian.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
add_library(dep_recast INTERFACE)
target_include_directories(dep_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(dep_recast INTERFACE ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})
add_library(dep::recast ALIAS dep_recast)

# Header-only libraries.
add_library(dep_header_only INTERFACE)
find_path(TWEENY_INCLUDE_DIR tweeny/tweeny.h REQUIRED)
find_path(STB_INCLUDE_DIR stb_image_write.h PATH_SUFFIXES stb REQUIRED)
target_include_directories(dep_header_only SYSTEM INTERFACE ${TWEENY_INCLUDE_DIR} ${STB_INCLUDE_DIR})
add_library(dep::tweeny ALIAS dep_header_only)
add_library(dep::stb ALIAS dep_header_only)

# Boost.Beast's HTTP parser (header-only, on Asio's buffer types) reads the relay's web port's
# request heads, in one source file only.
find_package(Boost 1.74 REQUIRED)
add_library(dep_boost INTERFACE)
target_link_libraries(dep_boost INTERFACE Boost::headers Threads::Threads)
target_compile_definitions(dep_boost INTERFACE BOOST_ASIO_NO_DEPRECATED)
add_library(dep::boost ALIAS dep_boost)

# msgpack-cxx is used without Boost.
add_library(dep_msgpack INTERFACE)
target_compile_definitions(dep_msgpack INTERFACE MSGPACK_NO_BOOST)
if(TARGET msgpackc-cxx)
  target_link_libraries(dep_msgpack INTERFACE msgpackc-cxx)
endif()
add_library(dep::msgpack ALIAS dep_msgpack)
if(TARGET CLI11::CLI11)
  add_library(dep::cli11 ALIAS CLI11::CLI11)
else()
  add_library(dep_cli11 INTERFACE)
  add_library(dep::cli11 ALIAS dep_cli11)
endif()

if(SPLASH_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(SPLASH_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
