# Runs the layer check on a small tree of three folders, lowest first: low < (mid side) < high,
# plus a folder "stray" in no layer; then on orders the build declares, with the rules the build
# wrote for them. Each case gives the layer a file sits in and what it includes, and whether the
# check must pass; a failing check must name the file, the include and why it is refused.
#   cmake -DCHECK_SCRIPT=<TolvekLayersCheck.cmake> -DWORK=<empty folder> -DBUILD=<build tree>
#         -P TolvekLayersCheckTest.cmake
cmake_policy(VERSION 3.20)

file(REMOVE_RECURSE ${WORK})
set(failures "")
set(index 0)

# Checks the file `source` (under WORK), which includes `include`, with the rules that `rules`
# sets (ROOT, LAYER, ALLOWED, KNOWN, ORDER); `expected` is "pass" or the reason printed.
function(check_case rules source include expected)
    math(EXPR index "${index} + 1")
    set(index ${index} PARENT_SCOPE)
    file(WRITE ${WORK}/${source} "#include \"${include}\"\n")
    file(WRITE ${WORK}/case${index}.cmake
         "include(\"${rules}\")\nset(ROOT_DIR \"${WORK}\")\nset(FILES \"${source}\")\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -DPARAMS=${WORK}/case${index}.cmake -P ${CHECK_SCRIPT}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    # CMake folds long messages: compare with the line breaks taken out.
    string(REGEX REPLACE "[ \n]+" " " out "${out}")
    set(what "case ${index} (${source} includes ${include})")
    if(expected STREQUAL "pass")
        if(NOT status EQUAL 0)
            string(APPEND failures "${what} failed: ${out}\n")
        endif()
    else()
        set(line "${source}: #include \"${include}\" (${expected})")
        string(FIND "${out}" "${line}" at)
        if(status EQUAL 0)
            string(APPEND failures "${what} passed\n")
        elseif(at EQUAL -1)
            string(APPEND failures "${what} did not say \"${line}\": ${out}\n")
        endif()
    endif()
    set(failures "${failures}" PARENT_SCOPE)
endfunction()

# The small tree.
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
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 layer)
    list(GET fields 1 allowed)
    list(GET fields 2 include)
    list(GET fields 3 expected)
    string(REPLACE "," ";" allowed "${allowed}")
    set(rules ${WORK}/rules${index}.cmake)
    file(WRITE ${rules} "set(ROOT \"tree\")\nset(LAYER \"${layer}\")\nset(ALLOWED \"${allowed}\")\n"
         "set(KNOWN \"low;mid;side;high\")\nset(ORDER \"low < (mid side) < high\")\n")
    check_case(${rules} tree/${layer}/Case${index}.cpp "${include}" "${expected}")
endforeach()

# The orders the build declares, each layer's rules as the build wrote them: an include against
# the order fails the check that stops the build.
# the layer's rules in the build tree | the layer's folder | the file's include | expected
set(cases
    "tolvek_gameios_layers/transfer|client/gameios/transfer|client/gameios/updater/SUpdateEvent.h|client/gameios/updater is a higher layer"
    "tolvek_gameios_layers/updater_voice|client/gameios/voice|client/gameios/transfer/SHttpOptions.h|pass"
    "tolvek_gameios_layers/updater_voice|client/gameios/voice|client/gameios/host/SIOSApp.h|client/gameios/host is a higher layer"
    "tolvek_gameios_layers/launcher|client/gameios/launcher|client/gameios/updater/IAutoUpdater.h|pass"
    "tolvek_gameios_layers/launcher|client/gameios/launcher|client/gameios/host/SAppDelegate.h|client/gameios/host is a higher layer"
    "tolvek_gameios_layers/launcher|client/gameios/launcher|client/gameios/view/SViewController.h|client/gameios/view is a higher layer"
    "tolvek_gameios_layers/host|client/gameios/host|client/gameios/launcher/ILauncherHost.h|pass"
    "tolvek_gameios_layers/host|client/gameios/host|client/gameios/view/SViewController.h|client/gameios/view is a higher layer"
    "tolvek_gameios_layers/host|client/gameios/host|client/gameios/newfolder/Header.h|client/gameios/newfolder is in no layer"
    "tolvek_gameios_layers/view|client/gameios/view|client/gameios/host/SIOSApp.h|pass"
    "tolvek_gameios_layers/view|client/gameios/view|client/gameios/program/Header.h|client/gameios/program is a higher layer"
    "tolvek_gameios_layers/program|client/gameios/program|client/gameios/view/SViewController.h|pass"
    "tolvek_gameui_layers/xml_log|ui/gameui/xml|ui/gameui/config/SConfigTree.h|ui/gameui/config is a higher layer"
    "tolvek_gameui_layers/xml_log|ui/gameui/log|ui/gameui/manager/SUILogger.h|ui/gameui/manager is a higher layer"
    "tolvek_gameui_layers/config_layout_render|ui/gameui/config|ui/gameui/xml/SXMLFile.h|pass"
    "tolvek_gameui_layers/config_layout_render|ui/gameui/render|ui/gameui/widgets/slot/SGameObject.h|ui/gameui/widgets is a higher layer"
    "tolvek_gameui_layers/widgets|ui/gameui/widgets/scene|ui/gameui/log/IUiLogger.h|pass"
    "tolvek_gameui_layers/widgets|ui/gameui/widgets/scene|ui/gameui/manager/SUILogger.h|ui/gameui/manager is a higher layer"
    "tolvek_gameui_layers/widgets|ui/gameui/widgets/text|ui/gameui/layout/ILayout.h|pass"
    "tolvek_gameui_layers/manager|ui/gameui/manager|ui/gameui/widgets/scene/SBillBoard.h|pass"
    "tolvek_gameui_layers/manager|ui/gameui/manager|ui/gameui/scriptapi/GameUIOpen.h|ui/gameui/scriptapi is a higher layer"
    "tolvek_gameui_layers/manager|ui/gameui/manager|ui/gameui/newfolder/Header.h|ui/gameui/newfolder is in no layer"
    "tolvek_gameui_layers/scriptapi|ui/gameui/scriptapi/services|ui/gameui/manager/SUIManager.h|pass")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 rules)
    list(GET fields 1 folder)
    list(GET fields 2 include)
    list(GET fields 3 expected)
    if(NOT EXISTS ${BUILD}/${rules}.cmake)
        string(APPEND failures "the build declares no layer ${rules}\n")
        continue()
    endif()
    check_case(${BUILD}/${rules}.cmake ${folder}/Case${index}.cpp "${include}" "${expected}")
endforeach()

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
message(STATUS "${index} cases as expected")
