# Runs the layer check on a small tree of three folders, lowest first: low < (mid side) < high,
# plus a folder "stray" in no layer. Each case gives the layer a file sits in and what it
# includes, and whether the check must pass; a failing check must name the file, the include and
# why it is refused.
#   cmake -DCHECK_SCRIPT=<TolvekLayersCheck.cmake> -DWORK=<empty folder> -P TolvekLayersCheckTest.cmake
cmake_policy(VERSION 3.20)

set(ROOT "tree")
set(KNOWN "low;mid;side;high")
set(ORDER "low < (mid side) < high")
file(REMOVE_RECURSE ${WORK})
foreach(folder low mid side high stray)
    file(WRITE ${WORK}/${ROOT}/${folder}/Header.h "#pragma once\n")
endforeach()

# layer | allowed folders | the file's include | expected: pass, or the reason printed
set(cases
    "low|low|tree/low/Header.h|pass"
    "mid|low,mid,side|tree/low/Header.h|pass"
    "mid|low,mid,side|tree/side/Header.h|pass"
    "high|low,mid,side,high|tree/mid/Header.h|pass"
    "low|low|tree/high/Header.h|tree/high is a higher layer"
    "mid|low,mid,side|tree/high/Header.h|tree/high is a higher layer"
    "mid|low,mid,side|tree/stray/Header.h|tree/stray is in no layer"
    "low|low|other/high/Header.h|pass")

set(failures "")
set(index 0)
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 layer)
    list(GET fields 1 allowed)
    list(GET fields 2 include)
    list(GET fields 3 expected)
    string(REPLACE "," ";" allowed "${allowed}")
    math(EXPR index "${index} + 1")
    set(source ${ROOT}/${layer}/Case${index}.cpp)
    file(WRITE ${WORK}/${source} "#include \"${ROOT}/${layer}/Header.h\"\n#include \"${include}\"\n")
    file(WRITE ${WORK}/case${index}.cmake
         "set(ROOT_DIR \"${WORK}\")\nset(ROOT \"${ROOT}\")\nset(LAYER \"${layer}\")\n"
         "set(ALLOWED \"${allowed}\")\nset(KNOWN \"${KNOWN}\")\nset(ORDER \"${ORDER}\")\n"
         "set(FILES \"${source}\")\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -DPARAMS=${WORK}/case${index}.cmake -P ${CHECK_SCRIPT}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    # CMake folds long messages: compare with the line breaks taken out.
    string(REGEX REPLACE "[ \n]+" " " out "${out}")
    if(expected STREQUAL "pass")
        if(NOT status EQUAL 0)
            string(APPEND failures "case ${index} (${case}) failed: ${out}\n")
        endif()
    else()
        set(line "${source}: #include \"${include}\" (${expected})")
        string(FIND "${out}" "${line}" at)
        if(status EQUAL 0)
            string(APPEND failures "case ${index} (${case}) passed\n")
        elseif(at EQUAL -1)
            string(APPEND failures "case ${index} (${case}) did not say \"${line}\": ${out}\n")
        endif()
    endif()
endforeach()

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
message(STATUS "${index} cases as expected")
