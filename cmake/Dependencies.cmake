# Every outside library comes from a Debian package (tools/debian-packages.txt).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
# Debian's libsquish.pc names an include folder that does not exist; find the library by hand under
# the same target name.
find_path(SQUISH_INCLUDE_DIR squish.h REQUIRED)
find_library(SQUISH_LIBRARY squish REQUIRED)
add_library(PkgConfig::SQUISH UNKNOWN IMPORTED)
set_target_properties(PkgConfig::SQUISH PROPERTIES
    IMPORTED_LOCATION "${SQUISH_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${SQUISH_INCLUDE_DIR}")
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(KISSFFT REQUIRED IMPORTED_TARGET kissfft-float)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
