# Script mode: generates one tolua++ package and post-processes it.
#   cmake -DTOLUA=<tolua++5.1> -DLUA=<lua5.1> -DPOST=<ToluaPost.lua>
#         -DPKG=<master .pkg> -DNAME=<package name> -DOUT=<generated .cpp>
#         [-DEXTRA=<value,...>] [-DPOST_OPTIONS=<option,...>] [-DTOLUA_FLAGS=<flag,...>]
#         -P ToluaGenerate.cmake
#
# Every package is read with the generator hooks of ToluaHooks.lua; EXTRA
# values reach them as -E flags, POST_OPTIONS reach ToluaPost.lua, TOLUA_FLAGS
# (such as -D) the generator itself.
#
# tolua++ exits with 0 even when it cannot parse a package, and then writes
# nothing. The old output is therefore deleted first, and the step fails when
# no new output appears or when the generator reports an error.

foreach(var TOLUA LUA POST PKG NAME OUT)
    if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
        message(FATAL_ERROR "ToluaGenerate: ${var} is not set")
    endif()
endforeach()

set(raw "${OUT}.raw")
file(REMOVE "${OUT}" "${raw}")
get_filename_component(outDir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${outDir}")
get_filename_component(pkgDir "${PKG}" DIRECTORY)

# The package is passed by path (never on standard input), and the generator
# runs in its folder, where it resolves the package's $pfile and $lfile names.
set(hooks "${CMAKE_CURRENT_LIST_DIR}/ToluaHooks.lua")
set(extraFlags "")
string(REPLACE "," ";" EXTRA "${EXTRA}")
foreach(value IN LISTS EXTRA)
    list(APPEND extraFlags -E "${value}")
endforeach()
string(REPLACE ";" "," postOptions "${POST_OPTIONS}")
string(REPLACE "," ";" toluaFlags "${TOLUA_FLAGS}")
execute_process(
    COMMAND "${TOLUA}" -L "${hooks}" ${extraFlags} ${toluaFlags} -n "${NAME}" -o "${raw}" "${PKG}"
    WORKING_DIRECTORY "${pkgDir}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR errors MATCHES "tolua[^\n]*error" OR output MATCHES "tolua[^\n]*error"
   OR NOT EXISTS "${raw}")
    file(REMOVE "${raw}")
    message(FATAL_ERROR "tolua++ could not generate ${NAME} from ${PKG}:\n${output}${errors}")
endif()

execute_process(
    COMMAND "${LUA}" "${POST}" "${raw}" "${OUT}" "${NAME}" "${postOptions}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors)
file(REMOVE "${raw}")
if(NOT result EQUAL 0 OR NOT EXISTS "${OUT}")
    file(REMOVE "${OUT}")
    message(FATAL_ERROR "The binding rules refuse package ${NAME} (${PKG}):\n${output}${errors}")
endif()
