# Script mode: generates a package that the binding rules must refuse and
# checks that the generation fails for the expected reason.
#   cmake -DGENERATE=<ToluaGenerate.cmake> -DTOLUA=... -DLUA=... -DPOST=...
#         -DPKG=<package> -DOUT=<output .cpp> -DEXPECT=<regular expression>
#         [-DPOST_OPTIONS=<option,...>] -P ToluaRejectTest.cmake

# A stale output must not survive a failed generation.
file(WRITE "${OUT}" "stale")
execute_process(
    COMMAND "${CMAKE_COMMAND}" "-DTOLUA=${TOLUA}" "-DLUA=${LUA}" "-DPOST=${POST}"
        "-DPKG=${PKG}" "-DNAME=Rejected" "-DOUT=${OUT}" "-DPOST_OPTIONS=${POST_OPTIONS}"
        -P "${GENERATE}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors)
if(result EQUAL 0)
    message(FATAL_ERROR "${PKG} was generated, but must be refused")
endif()
if(EXISTS "${OUT}")
    message(FATAL_ERROR "${PKG} was refused, but ${OUT} is still there")
endif()
if(NOT "${output}${errors}" MATCHES "${EXPECT}")
    message(FATAL_ERROR "${PKG} was refused for another reason:\n${output}${errors}")
endif()
