# Lua 5.1, the tolua++ runtime and the generation of script packages.
#
# Bindings are written as .pkg files; tolua++5.1 turns each master .pkg into
# tolua_<name>_open at build time, and ToluaPost.lua then makes the generated
# code follow the project's binding rules (saturating number conversions, the
# Lua name in null-self messages, collectors for declared-only types returned
# by value, no Lua booleans, read-only variables that refuse assignments, object checks and
# method lookups that compare metatables instead of names). Generated
# code lives in the build tree only.

find_package(PkgConfig REQUIRED)
pkg_check_modules(LUA51 REQUIRED IMPORTED_TARGET lua5.1)
find_library(TOLUA_LIBRARY NAMES tolua++5.1 REQUIRED)
find_path(TOLUA_INCLUDE_DIR tolua++.h REQUIRED)
find_program(TOLUA_GENERATOR tolua++5.1 REQUIRED)
find_program(LUA_INTERPRETER lua5.1 REQUIRED)

# Lua is linked from its static archive. A bound call makes a few dozen calls
# into the Lua API; into the shared library each one goes through the
# procedure linkage table, and the library's own calls and data through its
# global offset table, which made those calls about a quarter of a toolkit
# getter's time. Linked into the program, every one is a direct call. Nothing
# in the process loads the shared library beside it (the script states load no
# C modules).
find_library(TOLVEK_LUA51_ARCHIVE NAMES liblua5.1.a HINTS ${LUA51_LIBRARY_DIRS} REQUIRED)

# Lua and the tolua++ runtime, for every target that includes lua.h or
# tolua++.h.
if(NOT TARGET tolvek_lua)
    add_library(tolvek_lua INTERFACE)
    target_include_directories(tolvek_lua INTERFACE ${TOLUA_INCLUDE_DIR})
    target_include_directories(tolvek_lua SYSTEM INTERFACE ${LUA51_INCLUDE_DIRS})
    target_compile_options(tolvek_lua INTERFACE ${LUA51_CFLAGS_OTHER})
    target_link_libraries(tolvek_lua INTERFACE ${TOLUA_LIBRARY} ${TOLVEK_LUA51_ARCHIVE} m
        ${CMAKE_DL_LIBS})
endif()

set(TOLVEK_TOLUA_GENERATE ${CMAKE_CURRENT_LIST_DIR}/ToluaGenerate.cmake)
set(TOLVEK_TOLUA_POST ${CMAKE_CURRENT_LIST_DIR}/ToluaPost.lua)
set(TOLVEK_TOLUA_HOOKS ${CMAKE_CURRENT_LIST_DIR}/ToluaHooks.lua)

# Collects the files a .pkg pulls in with $pfile, $cfile, $hfile, $ifile and
# $lfile, recursively. tolua++ opens them relative to its working directory,
# which is the folder of the master .pkg, so every name resolves against
# `base`.
function(tolvek_tolua_scan file base out)
    set(found ${${out}})
    file(STRINGS "${file}" lines REGEX "^[ \t]*\\$[pchil]file[ \t]")
    foreach(line IN LISTS lines)
        if(line MATCHES "^[ \t]*\\$([pchil])file[ \t]*\"([^\"]+)\"")
            set(kind ${CMAKE_MATCH_1})
            get_filename_component(dep "${CMAKE_MATCH_2}" ABSOLUTE BASE_DIR "${base}")
            if(NOT dep IN_LIST found)
                list(APPEND found "${dep}")
                if(kind STREQUAL "p" AND EXISTS "${dep}")
                    tolvek_tolua_scan("${dep}" "${base}" found)
                endif()
            endif()
        endif()
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# tolvek_tolua_package(target name pkg [BOOLEANS LUA|ARGUMENTS] [NATIVE_SELF_NAMES]
#                      [GUARD_ALL] [CLASS_TESTS] [GROWS class...] [DEPENDS file...])
# Generates tolua_<name>_open from the master package `pkg` at build time and
# compiles it into `target`. Files the package includes are found by scanning
# it; DEPENDS adds more (headers named by $#include, for example).
# Per-package rules (ToluaHooks.lua, ToluaPost.lua):
#   BOOLEANS LUA        bool arguments take Lua booleans, bool results push them;
#   BOOLEANS ARGUMENTS  bool arguments take Lua booleans, no Lua boolean is pushed;
#                       without BOOLEANS the package may not use bool at all;
#   NATIVE_SELF_NAMES   null-self messages keep the C++ name tolua++ writes;
#   GUARD_ALL           every function wrapper turns an exception its guard
#                       list does not name into the "Unknown exception" error;
#   NO_AUTO_DELETE      a class gets `delete` only where the package declares
#                       its destructor (tolua++ -D);
#   CLASS_TESTS         every class registered with a base gets the class test by
#                       which tolua.cast takes an object of the base down to it
#                       (its header must be complete where the package is compiled);
#                       without it, casts never go down to a derived class;
#   GROWS class...      every wrapper of these classes (C++ names; guarded ones only) runs
#                       inside a growth of the calling state: what it allocates for the
#                       script counts against the state's memory limit.
function(tolvek_tolua_package target name pkg)
    cmake_parse_arguments(ARG "NATIVE_SELF_NAMES;GUARD_ALL;NO_AUTO_DELETE;CLASS_TESTS" "BOOLEANS"
        "DEPENDS;GROWS"
        ${ARGN})
    set(postOptions "")
    if(ARG_BOOLEANS STREQUAL "LUA")
        list(APPEND postOptions booleans=lua)
    elseif(ARG_BOOLEANS STREQUAL "ARGUMENTS")
        list(APPEND postOptions booleans=arguments)
    elseif(ARG_BOOLEANS)
        message(FATAL_ERROR "tolvek_tolua_package(${name}): BOOLEANS is LUA or ARGUMENTS")
    endif()
    if(ARG_NATIVE_SELF_NAMES)
        list(APPEND postOptions selfnames=native)
    endif()
    if(ARG_CLASS_TESTS)
        list(APPEND postOptions classtests=on)
    endif()
    set(extra "")
    if(ARG_GUARD_ALL)
        list(APPEND extra guard_all)
    endif()
    if(ARG_GROWS)
        string(JOIN " " grows ${ARG_GROWS})
        list(APPEND extra "grows=${grows}")
    endif()
    set(flags "")
    if(ARG_NO_AUTO_DELETE)
        set(flags "-D")
    endif()
    string(REPLACE ";" "," postOptions "${postOptions}")
    string(REPLACE ";" "," extra "${extra}")
    get_filename_component(pkg "${pkg}" ABSOLUTE)
    get_filename_component(pkgDir "${pkg}" DIRECTORY)
    set(deps "")
    tolvek_tolua_scan("${pkg}" "${pkgDir}" deps)
    # A new include line in any package file must rescan.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${pkg}" ${deps})

    set(out "${CMAKE_CURRENT_BINARY_DIR}/tolua/tolua_${name}.cpp")
    add_custom_command(
        OUTPUT "${out}"
        COMMAND ${CMAKE_COMMAND}
            "-DTOLUA=${TOLUA_GENERATOR}" "-DLUA=${LUA_INTERPRETER}"
            "-DPOST=${TOLVEK_TOLUA_POST}" "-DPKG=${pkg}" "-DNAME=${name}" "-DOUT=${out}"
            "-DEXTRA=${extra}" "-DPOST_OPTIONS=${postOptions}" "-DTOLUA_FLAGS=${flags}"
            -P "${TOLVEK_TOLUA_GENERATE}"
        DEPENDS "${pkg}" ${deps} ${ARG_DEPENDS} "${TOLVEK_TOLUA_GENERATE}" "${TOLVEK_TOLUA_POST}"
            "${TOLVEK_TOLUA_HOOKS}"
        COMMENT "Generating tolua_${name}_open from ${name}.pkg"
        VERBATIM)
    target_sources(${target} PRIVATE "${out}")
    # Generated bindings define the same file-local helpers in every package.
    set_source_files_properties("${out}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    target_link_libraries(${target} PUBLIC tolvek_lua)
endfunction()
