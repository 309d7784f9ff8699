# The layer order of a folder's sub-folders, checked at build time.
#
# Every include in the project is written from the project root, so any file
# can reach any header: linking the sub-folders' libraries in order does not
# stop an include that runs back up. The check below reads the includes of
# each sub-folder and fails the build on one that names a higher layer.
#
#   tolvek_check_layers(NAME <target> ROOT <folder> LAYERS <layer>... [ABOVE <folder>...]
#                       [FORBID <name>...] [FORBID_EXCEPT <name>=<file>...])
#
# ROOT is a folder relative to the project root (e.g. client/logic), or "."
# for the project root itself; LAYERS lists its sub-folders lowest first. A
# file of a layer may include files of its own layer and of every lower one.
# Sub-folders that are truly peers share one layer: give them as one argument,
# names separated by spaces ("world task"); each may then include the other.
# A sub-folder may be a path (engine/base): an include belongs to the deepest
# listed folder that holds it, so engine/base can be a layer below platform
# while engine/graphic is one above it. The folder "." is ROOT's own files
# (not those of its sub-folders), to be given as the lowest layer.
# ABOVE names folders above every layer that no layer may include (client
# and ui above the engine); their own files are not checked.
# FORBID names identifiers no file of the layers may name, as a whole word,
# even in a comment (a global of the host the folder is handed parts of).
# FORBID_EXCEPT lets one file (relative to the project root) name one of them:
# the one place that must read the global, which says why.
#
# Under a ROOT other than ".", an include of a sub-folder of ROOT that is in no
# layer fails too, so a new sub-folder must be placed. Under ".", the same holds
# for the includes of the top folders the layers name (engine/newfolder while
# engine/base is listed); other includes (tests/, third-party headers) pass.
#
# Creates the custom target <target>, which checks each layer again when one
# of its files changes (one stamp file per layer). Make the libraries of the
# layers depend on it (add_dependencies) so that a bad include stops their
# build before they compile.
set(TOLVEK_LAYERS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TolvekLayersCheck.cmake)

function(tolvek_check_layers)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;ROOT" "LAYERS;ABOVE;FORBID;FORBID_EXCEPT")
    if(NOT arg_NAME OR NOT arg_ROOT OR NOT arg_LAYERS)
        message(FATAL_ERROR "tolvek_check_layers needs NAME, ROOT and LAYERS")
    endif()
    set(work ${CMAKE_CURRENT_BINARY_DIR}/${arg_NAME})
    if(arg_ROOT STREQUAL ".")
        set(base ${PROJECT_SOURCE_DIR})
    else()
        set(base ${PROJECT_SOURCE_DIR}/${arg_ROOT})
    endif()
    # The order as the messages show it: "core < config < (world task) < ...".
    set(order "")
    foreach(layer IN LISTS arg_LAYERS)
        if(layer MATCHES " ")
            set(layer "(${layer})")
        endif()
        list(APPEND order "${layer}")
    endforeach()
    string(REPLACE ";" " < " order "${order}")
    if(arg_ABOVE)
        string(REPLACE ";" " " above "${arg_ABOVE}")
        string(APPEND order " < (${above})")
    endif()
    set(placed "")
    foreach(layer IN LISTS arg_LAYERS arg_ABOVE)
        string(REPLACE " " ";" folders "${layer}")
        foreach(folder IN LISTS folders)
            if(folder IN_LIST placed)
                message(FATAL_ERROR "tolvek_check_layers(${arg_NAME}): ${folder} is in two layers")
            endif()
            if(NOT IS_DIRECTORY ${base}/${folder})
                message(FATAL_ERROR
                    "tolvek_check_layers(${arg_NAME}): ${arg_ROOT}/${folder} is not a folder")
            endif()
            list(APPEND placed ${folder})
        endforeach()
    endforeach()
    list(GET arg_LAYERS 0 lowest)
    if(NOT lowest STREQUAL "." AND "." IN_LIST placed)
        message(FATAL_ERROR "tolvek_check_layers(${arg_NAME}): \".\" must be the lowest layer")
    endif()
    set(allowed "")
    set(stamps "")
    foreach(layer IN LISTS arg_LAYERS)
        string(REPLACE " " ";" folders "${layer}")
        list(APPEND allowed ${folders})
        # CONFIGURE_DEPENDS: a file added to the layer re-runs the configure
        # step, so the new file is checked as well.
        set(files "")
        foreach(folder IN LISTS folders)
            set(dir ${base}/${folder})
            if(folder STREQUAL ".")
                set(dir ${base})
            endif()
            set(patterns "")
            foreach(extension h hpp inl c cpp)
                list(APPEND patterns ${dir}/*.${extension})
            endforeach()
            if(folder STREQUAL ".")
                file(GLOB found CONFIGURE_DEPENDS LIST_DIRECTORIES false
                     RELATIVE ${PROJECT_SOURCE_DIR} ${patterns})
            else()
                file(GLOB_RECURSE found CONFIGURE_DEPENDS LIST_DIRECTORIES false
                     RELATIVE ${PROJECT_SOURCE_DIR} ${patterns})
            endif()
            list(APPEND files ${found})
        endforeach()
        list(SORT files)
        string(REGEX REPLACE "[ /]" "_" tag "${layer}")
        if(tag STREQUAL ".")
            set(tag "own_files")
        endif()
        set(params ${work}/${tag}.cmake)
        set(stamp ${work}/${tag}.stamp)
        # The layer's files and rules for the check script; written only when
        # they change, so a configure alone does not re-run the checks.
        file(CONFIGURE OUTPUT ${params} CONTENT [==[
set(ROOT_DIR "@PROJECT_SOURCE_DIR@")
set(ROOT "@arg_ROOT@")
set(LAYER "@layer@")
set(ALLOWED "@allowed@")
set(KNOWN "@placed@")
set(ORDER "@order@")
set(FORBIDDEN "@arg_FORBID@")
set(FORBIDDEN_EXCEPT "@arg_FORBID_EXCEPT@")
set(FILES "@files@")
]==] @ONLY)
        list(TRANSFORM files PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE depends)
        add_custom_command(
            OUTPUT ${stamp}
            COMMAND ${CMAKE_COMMAND} -DPARAMS=${params} -P ${TOLVEK_LAYERS_SCRIPT}
            COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
            DEPENDS ${depends} ${params} ${TOLVEK_LAYERS_SCRIPT}
            COMMENT "Checking the includes of ${arg_ROOT} layer ${layer}"
            VERBATIM)
        list(APPEND stamps ${stamp})
    endforeach()
    add_custom_target(${arg_NAME} DEPENDS ${stamps})
endfunction()

# Makes every library and executable defined under the given folders (their
# sub-folders too) wait for the layer check `check`, so that an include against
# its order stops their build before they compile:
#   tolvek_guard_with_layers(<check> <folder>...)
# Call it after the folders were added.
function(tolvek_guard_with_layers check)
    set(pending ${PROJECT_SOURCE_DIR})
    while(pending)
        list(POP_FRONT pending dir)
        get_property(sub DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
        list(APPEND pending ${sub})
        file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${dir})
        set(guarded FALSE)
        foreach(folder IN LISTS ARGN)
            if(relative STREQUAL folder OR relative MATCHES "^${folder}/")
                set(guarded TRUE)
            endif()
        endforeach()
        if(NOT guarded)
            continue()
        endif()
        get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(type ${target} TYPE)
            if(type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|SHARED_LIBRARY|EXECUTABLE)$")
                add_dependencies(${target} ${check})
            endif()
        endforeach()
    endwhile()
endfunction()

# One name for a folder's layer libraries, for everything that links the whole
# folder:  tolvek_add_aggregate(<name> <top layer library>...)
# An interface library that records the layers as its project dependencies, so
# tolvek_link gives an executable the objects of every layer beneath.
function(tolvek_add_aggregate name)
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARGN})
    set_property(TARGET ${name} PROPERTY TOLVEK_PROJECT_DEPS ${ARGN})
endfunction()
