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
    elseif(TOLVEK_SANITIZE STREQUAL "tsan")
        add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
        add_link_options(-fsanitize=thread)
    elseif(NOT TOLVEK_SANITIZE STREQUAL "")
        message(FATAL_ERROR "TOLVEK_SANITIZE must be empty, asan or tsan")
    endif()
endfunction()

# Adds a library of the project. Classes register themselves with the class
# registry from static initialisers, so the libraries are OBJECT libraries:
# every object file ends up in the programs that use them, referenced or not.
function(tolvek_add_library name)
    add_library(${name} OBJECT ${ARGN})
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
