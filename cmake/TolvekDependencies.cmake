# The Debian libraries that more than one folder links, each looked up once
# here (setup.sh installs them from tools/packages.txt) and used everywhere as
# one imported target. Included once, from the top CMakeLists, so that every
# folder sees the same targets.

find_package(PkgConfig REQUIRED)

# OpenAL Soft (libopenal-dev): the audio system and the platform's audio.
find_path(TOLVEK_OPENAL_INCLUDE_DIR AL/al.h REQUIRED)
find_library(TOLVEK_OPENAL_LIBRARY openal REQUIRED)
add_library(Tolvek::OpenAL INTERFACE IMPORTED)
target_include_directories(Tolvek::OpenAL INTERFACE ${TOLVEK_OPENAL_INCLUDE_DIR})
target_link_libraries(Tolvek::OpenAL INTERFACE ${TOLVEK_OPENAL_LIBRARY})

# Ogg (libogg-dev): the container of the sound files and of the voice messages.
find_path(TOLVEK_OGG_INCLUDE_DIR ogg/ogg.h REQUIRED)
find_library(TOLVEK_OGG_LIBRARY ogg REQUIRED)
add_library(Tolvek::Ogg INTERFACE IMPORTED)
target_include_directories(Tolvek::Ogg INTERFACE ${TOLVEK_OGG_INCLUDE_DIR})
target_link_libraries(Tolvek::Ogg INTERFACE ${TOLVEK_OGG_LIBRARY})

# Vorbis (libvorbis-dev): vorbisfile decodes the sound files; vorbisenc makes
# the audio tests' fixtures.
find_path(TOLVEK_VORBIS_INCLUDE_DIR vorbis/vorbisfile.h REQUIRED)
find_library(TOLVEK_VORBISFILE_LIBRARY vorbisfile REQUIRED)
find_library(TOLVEK_VORBIS_LIBRARY vorbis REQUIRED)
find_library(TOLVEK_VORBISENC_LIBRARY vorbisenc REQUIRED)
add_library(Tolvek::VorbisFile INTERFACE IMPORTED)
target_include_directories(Tolvek::VorbisFile INTERFACE ${TOLVEK_VORBIS_INCLUDE_DIR})
target_link_libraries(Tolvek::VorbisFile INTERFACE
    ${TOLVEK_VORBISFILE_LIBRARY} ${TOLVEK_VORBIS_LIBRARY} Tolvek::Ogg)
add_library(Tolvek::VorbisEnc INTERFACE IMPORTED)
target_link_libraries(Tolvek::VorbisEnc INTERFACE ${TOLVEK_VORBISENC_LIBRARY} Tolvek::VorbisFile)

# Speex (libspeex-dev): the codec of the voice messages.
find_path(TOLVEK_SPEEX_INCLUDE_DIR speex/speex.h REQUIRED)
find_library(TOLVEK_SPEEX_LIBRARY speex REQUIRED)
add_library(Tolvek::Speex INTERFACE IMPORTED)
target_include_directories(Tolvek::Speex INTERFACE ${TOLVEK_SPEEX_INCLUDE_DIR})
target_link_libraries(Tolvek::Speex INTERFACE ${TOLVEK_SPEEX_LIBRARY})

# libpng (libpng-dev): screenshots, the host's image decoder and the sample
# data: PNG::PNG.
find_package(PNG REQUIRED)

# SDL 2 (libsdl2-dev): the window driver (PkgConfig::TOLVEK_SDL2); its tests
# take only the headers (TOLVEK_SDL2_INCLUDE_DIRS).
pkg_check_modules(TOLVEK_SDL2 REQUIRED IMPORTED_TARGET sdl2)

# minizip (libminizip-dev): the host's crash and report archives and the tests
# that read them back (PkgConfig::TOLVEK_MINIZIP).
pkg_check_modules(TOLVEK_MINIZIP REQUIRED IMPORTED_TARGET minizip)
