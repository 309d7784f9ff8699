# Build helpers shared by every folder of the project.

# Compiler flags for the whole tree: warnings, and the sanitizer selected by
# TOLVEK_SANITIZE.
function(tolvek_setup_flags)
    add_compile_options(-Wall -Wextra)
    if(TOLVEK_WERROR)
        add_compile_options(-Werror)
    endif()
    if(TOLVEK_SANITIZE STREQUAL "asan")
        add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                            -fno-sanitize-recover=undefined)
        add_link_options(-fsanitize=address,undefined)
        # Code that must know it runs under a sanitizer asks this, whatever the compiler
        # calls it.
        add_compile_definitions(TOLVEK_SANITIZE_ADDRESS=1)
    elseif(TOLVEK_SANITIZE STREQUAL "tsan")
        add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
        add_link_options(-fsanitize=thread)
        add_compile_definitions(TOLVEK_SANITIZE_THREAD=1)
    elseif(NOT TOLVEK_SANITIZE STREQUAL "")
        message(FATAL_ERROR "TOLVEK_SANITIZE must be empty, asan or tsan")
    endif()
    if(NOT TOLVEK_SANITIZE STREQUAL "")
        # A sanitizer's report needs file and line of each frame, not types or
        # variables: line tables make the objects a fraction of the size and
        # the links several times faster.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
            add_compile_options(-gline-tables-only)
        else()
            add_compile_options(-g1)
        endif()
        # Every test program links the objects of its whole closure, and the
        # sanitizers' own data (a check's source location, a global's redzone)
        # needs a dynamic relocation per pointer in a position-independent
        # program: without PIE and with compressed debug sections, the two
        # sanitizer builds take about a third less disk, which a CI machine's
        # small disk needs. The sanitizer runtimes read both.
        add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
    endif()
    add_link_options(-Wl,--compress-debug-sections=zlib)
    # The LLVM linker links the large test programs in a fraction of the time
    # of the default one; it is used where it is installed.
    find_program(TOLVEK_LLD ld.lld)
    if(TOLVEK_LLD)
        add_link_options(-fuse-ld=lld)
    endif()
    if(TOLVEK_FUZZ)
        # Every library gets libFuzzer's coverage hooks and the address and
        # undefined-behaviour checks; only the fuzz programs link libFuzzer's
        # main (tests/fuzz).
        if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR NOT TOLVEK_SANITIZE STREQUAL "")
            message(FATAL_ERROR "TOLVEK_FUZZ needs clang (CC=clang CXX=clang++) and no TOLVEK_SANITIZE")
        endif()
        add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                            -fno-sanitize-recover=undefined -O1 -gline-tables-only)
        add_link_options(-fsanitize=address,undefined)
    endif()
endfunction()

# Settings that only make compiling faster: ccache when it is installed (it
# keeps its own cache; a cold one costs little), and unity builds, which
# compile each target's sources in batches so that shared headers are parsed
# once per batch instead of once per file. Unity builds need file-local names
# (static functions, anonymous namespaces, macros) that do not clash between
# the sources of one target.
function(tolvek_setup_compile_speed)
    if(TOLVEK_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
        find_program(TOLVEK_CCACHE_PROGRAM ccache)
        if(TOLVEK_CCACHE_PROGRAM)
            # Precompiled headers are only cached with these sloppiness
            # settings; base_dir lets worktrees and clones share the cache.
            set(launcher ${CMAKE_COMMAND} -E env
                "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
                "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}" ${TOLVEK_CCACHE_PROGRAM})
            set(CMAKE_C_COMPILER_LAUNCHER ${launcher} PARENT_SCOPE)
            set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher} PARENT_SCOPE)
        endif()
    endif()
    if(TOLVEK_UNITY_BUILD)
        # A batch includes its sources, so GCC takes their anonymous-namespace
        # types for types of a header and would warn of every class built on one.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
        endif()
        set(CMAKE_UNITY_BUILD ON PARENT_SCOPE)
        set(CMAKE_UNITY_BUILD_BATCH_SIZE ${TOLVEK_UNITY_BATCH_SIZE} PARENT_SCOPE)
    endif()
endfunction()

# Adds a library of the project. Classes register themselves with the class
# registry from static initialisers, so the libraries are OBJECT libraries:
# every object file ends up in the programs that use them, referenced or not.
function(tolvek_add_library name)
    # The ThreadSanitizer build runs only the `threads` tests: it builds only
    # the libraries those programs link.
    if(TOLVEK_SANITIZE STREQUAL "tsan")
        add_library(${name} OBJECT EXCLUDE_FROM_ALL ${ARGN})
    else()
        add_library(${name} OBJECT ${ARGN})
    endif()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    set_property(TARGET ${name} PROPERTY TOLVEK_PROJECT_DEPS "")
endfunction()

# Collects a project library and every project library it depends on.
function(tolvek_collect_deps lib out)
    set(seen ${${out}})
    if(lib IN_LIST seen)
        return()
    endif()
    list(APPEND seen ${lib})
    get_property(deps TARGET ${lib} PROPERTY TOLVEK_PROJECT_DEPS)
    foreach(dep IN LISTS deps)
        tolvek_collect_deps(${dep} seen)
    endforeach()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Links project libraries into a target:
#   tolvek_link(target PUBLIC|PRIVATE lib...)
# A library records its project dependencies; an executable links the objects
# of the whole closure, since OBJECT libraries do not pass their objects on.
function(tolvek_link target scope)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        set(closure "")
        foreach(lib IN LISTS ARGN)
            tolvek_collect_deps(${lib} closure)
        endforeach()
        target_link_libraries(${target} ${scope} ${closure})
    else()
        target_link_libraries(${target} ${scope} ${ARGN})
        set_property(TARGET ${target} APPEND PROPERTY TOLVEK_PROJECT_DEPS ${ARGN})
    endif()
endfunction()
