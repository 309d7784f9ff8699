# Checks the includes of one layer (see TolvekLayers.cmake):
#   cmake -DPARAMS=<layer parameters> -P TolvekLayersCheck.cmake
# Fails, naming every file and include, when a file of the layer includes a
# file of ROOT from a higher layer or from a sub-folder in no layer.
cmake_policy(VERSION 3.20)
include(${PARAMS})

set(errors "")
foreach(file IN LISTS FILES)
    file(STRINGS ${ROOT_DIR}/${file} includes
         REGEX "^[ \t]*#[ \t]*include[ \t]*\"${ROOT}/[^/\"]+/")
    foreach(line IN LISTS includes)
        string(REGEX MATCH "\"(${ROOT}/([^/\"]+)/[^\"]*)\"" found "${line}")
        set(header ${CMAKE_MATCH_1})
        set(folder ${CMAKE_MATCH_2})
        if(folder IN_LIST ALLOWED)
            continue()
        endif()
        if(folder IN_LIST KNOWN)
            set(why "${ROOT}/${folder} is a higher layer")
        else()
            set(why "${ROOT}/${folder} is in no layer")
        endif()
        string(APPEND errors "  ${file}: #include \"${header}\" (${why})\n")
    endforeach()
endforeach()

if(errors)
    message(FATAL_ERROR
        "Include against the layer order of ${ROOT} (lowest first: ${ORDER}).\n"
        "A file of layer \"${LAYER}\" may include only its own and lower layers:\n"
        "${errors}"
        "Move the class to the layer it belongs to, or call up through an interface "
        "of a lower layer.")
endif()
