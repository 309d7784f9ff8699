# Checks the includes of one layer (see TolvekLayers.cmake):
#   cmake -DPARAMS=<layer parameters> -P TolvekLayersCheck.cmake
# Fails, naming every file and include, when a file of the layer includes a
# file of ROOT from a higher layer or from a sub-folder in no layer, and naming
# every file that names a FORBIDDEN identifier.
cmake_policy(VERSION 3.20)
include(${PARAMS})

# The includes that concern the check start with `prefix`: ROOT's own, or under
# the project root those of the top folders the layers name.
if(ROOT STREQUAL ".")
    set(prefix "")
    set(tops "")
    foreach(folder IN LISTS KNOWN)
        string(REGEX REPLACE "/.*" "" top "${folder}")
        list(APPEND tops "${top}")
    endforeach()
    list(REMOVE_DUPLICATES tops)
    string(REPLACE ";" "|" tops "${tops}")
    set(pattern "(${tops})/")
else()
    set(prefix "${ROOT}/")
    set(pattern "${ROOT}/")
endif()
string(LENGTH "${prefix}" prefixLength)
# The folders that hold a layer's folder (engine for engine/base): a folder in
# no layer is named below them.
set(holders "")
foreach(folder IN LISTS KNOWN)
    get_filename_component(holder "${folder}" DIRECTORY)
    while(NOT holder STREQUAL "")
        list(APPEND holders "${holder}")
        get_filename_component(holder "${holder}" DIRECTORY)
    endwhile()
endforeach()

set(errors "")
foreach(file IN LISTS FILES)
    file(STRINGS ${ROOT_DIR}/${file} includes
         REGEX "^[ \t]*#[ \t]*include[ \t]*\"${pattern}")
    foreach(line IN LISTS includes)
        string(REGEX MATCH "\"([^\"]*)\"" found "${line}")
        set(header ${CMAKE_MATCH_1})
        string(SUBSTRING "${header}" ${prefixLength} -1 relative)
        # The deepest listed folder that holds the header; ROOT's own files are ".".
        get_filename_component(folder "${relative}" DIRECTORY)
        if(folder STREQUAL "")
            if(NOT "." IN_LIST KNOWN)
                continue()
            endif()
            set(folder ".")
        endif()
        set(unplaced "${folder}")
        while(NOT folder STREQUAL "" AND NOT folder IN_LIST KNOWN)
            get_filename_component(folder "${folder}" DIRECTORY)
            if(NOT folder STREQUAL "" AND NOT folder IN_LIST holders)
                set(unplaced "${folder}")
            endif()
        endwhile()
        if(folder IN_LIST ALLOWED)
            continue()
        endif()
        if(folder IN_LIST KNOWN)
            set(why "${prefix}${folder} is a higher layer")
        else()
            set(why "${prefix}${unplaced} is in no layer")
        endif()
        string(APPEND errors "  ${file}: #include \"${header}\" (${why})\n")
    endforeach()
endforeach()

set(named "")
foreach(file IN LISTS FILES)
    foreach(name IN LISTS FORBIDDEN)
        if("${name}=${file}" IN_LIST FORBIDDEN_EXCEPT)
            continue()
        endif()
        file(STRINGS ${ROOT_DIR}/${file} lines REGEX "(^|[^A-Za-z0-9_])${name}([^A-Za-z0-9_]|$)")
        if(lines)
            string(APPEND named "  ${file}: names ${name}\n")
        endif()
    endforeach()
endforeach()
if(named)
    message(FATAL_ERROR
        "A file of ${ROOT} names what no file of it may name:\n"
        "${named}"
        "Take the part of the host that was handed in instead of its global.")
endif()

if(errors)
    set(where "${ROOT}")
    if(ROOT STREQUAL ".")
        set(where "the project's folders")
    endif()
    message(FATAL_ERROR
        "Include against the layer order of ${where} (lowest first: ${ORDER}).\n"
        "A file of layer \"${LAYER}\" may include only its own and lower layers:\n"
        "${errors}"
        "Move the class to the layer it belongs to, or call up through an interface "
        "of a lower layer.")
endif()
