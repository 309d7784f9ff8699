# Runs the layer check on small trees, then on the orders the build declares.
#   cmake -DCHECK_SCRIPT=<TolvekLayersCheck.cmake> -DWORK=<empty folder> -DBUILD=<build tree>
#         -P TolvekLayersCheckTest.cmake
# Each case gives the layer a file sits in and what it includes, and whether the check must
# pass; a failing check must name the file, the include and why it is refused.
cmake_policy(VERSION 3.20)

file(REMOVE_RECURSE ${WORK})
set(failures "")
set(index 0)

# Checks one file of `layerFolder` whose one line is `text` with the rules of `params` (a file
# that sets ROOT, LAYER, ALLOWED, KNOWN and ORDER); `description` says what the file holds in a
# failure, `refusal` is "pass" or the line the check must print about the file.
function(run_case params layerFolder text description refusal)
    math(EXPR index "${index} + 1")
    set(index ${index} PARENT_SCOPE)
    set(source ${layerFolder}/Case${index}.cpp)
    file(WRITE ${WORK}/${source} "${text}\n")
    file(WRITE ${WORK}/case${index}.cmake
         "include(\"${params}\")\nset(ROOT_DIR \"${WORK}\")\nset(FILES \"${source}\")\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -DPARAMS=${WORK}/case${index}.cmake -P ${CHECK_SCRIPT}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    # CMake folds long messages: compare with the line breaks taken out.
    string(REGEX REPLACE "[ \n]+" " " out "${out}")
    set(what "case ${index} (${source} ${description})")
    if(refusal STREQUAL "pass")
        if(NOT status EQUAL 0)
            string(APPEND failures "${what} failed: ${out}\n")
        endif()
    else()
        set(line "${source}: ${refusal}")
        string(FIND "${out}" "${line}" at)
        if(status EQUAL 0)
            string(APPEND failures "${what} passed\n")
        elseif(at EQUAL -1)
            string(APPEND failures "${what} did not say \"${line}\": ${out}\n")
        endif()
    endif()
    set(failures "${failures}" PARENT_SCOPE)
endfunction()

# Checks one file of `layerFolder` that includes `include`; `expected` is "pass" or the reason
# printed.
function(check_case params layerFolder include expected)
    set(refusal "${expected}")
    if(NOT expected STREQUAL "pass")
        set(refusal "#include \"${include}\" (${expected})")
    endif()
    run_case(${params} ${layerFolder} "#include \"${include}\"" "includes ${include}" "${refusal}")
    set(index ${index} PARENT_SCOPE)
    set(failures "${failures}" PARENT_SCOPE)
endfunction()

# Checks one file of `layerFolder` whose one line is `text`; `expected` is "pass" or the name the
# check must say the file names.
function(check_text params layerFolder text expected)
    set(refusal "${expected}")
    if(NOT expected STREQUAL "pass")
        set(refusal "names ${expected}")
    endif()
    run_case(${params} ${layerFolder} "${text}" "holds \"${text}\"" "${refusal}")
    set(index ${index} PARENT_SCOPE)
    set(failures "${failures}" PARENT_SCOPE)
endfunction()

# Writes the rules of one layer as the build would.
function(write_rules file root layer allowed known order)
    string(REPLACE "," ";" allowed "${allowed}")
    string(REPLACE "," ";" known "${known}")
    file(WRITE ${file} "set(ROOT \"${root}\")\nset(LAYER \"${layer}\")\n"
         "set(ALLOWED \"${allowed}\")\nset(KNOWN \"${known}\")\nset(ORDER \"${order}\")\n")
endfunction()

# A folder's sub-folders: low < (mid side) < high, plus a folder "stray" in no layer.
# layer | allowed folders | the file's include | expected: pass, or the reason printed
set(cases
    "low|low|tree/low/Header.h|pass"
    "mid|low,mid,side|tree/low/Header.h|pass"
    "mid|low,mid,side|tree/side/Header.h|pass"
    "high|low,mid,side,high|tree/mid/Header.h|pass"
    "low|low|tree/low/deeper/Header.h|pass"
    "low|low|tree/high/Header.h|tree/high is a higher layer"
    "mid|low,mid,side|tree/high/Header.h|tree/high is a higher layer"
    "mid|low,mid,side|tree/stray/Header.h|tree/stray is in no layer"
    "mid|low,mid,side|tree/stray/deeper/Header.h|tree/stray is in no layer"
    "low|low|tree/Header.h|pass"
    "low|low|other/high/Header.h|pass")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 layer)
    list(GET fields 1 allowed)
    list(GET fields 2 include)
    list(GET fields 3 expected)
    write_rules(${WORK}/rules-${layer}-${index}.cmake tree ${layer} "${allowed}"
                "low,mid,side,high" "low < (mid side) < high")
    check_case(${WORK}/rules-${layer}-${index}.cmake tree/${layer} "${include}" "${expected}")
endforeach()

# A folder's own files below its sub-folders: . < low < high.
# layer folder | allowed folders | the file's include | expected
set(cases
    ".|tree|.|tree/Other.h|pass"
    ".|tree|.|tree/low/Header.h|tree/low is a higher layer"
    "low|tree/low|.,low|tree/Other.h|pass"
    "high|tree/high|.,low,high|tree/low/Header.h|pass")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 layer)
    list(GET fields 1 folder)
    list(GET fields 2 allowed)
    list(GET fields 3 include)
    list(GET fields 4 expected)
    write_rules(${WORK}/rules-own-${index}.cmake tree ${layer} "${allowed}" ".,low,high"
                ". < low < high")
    check_case(${WORK}/rules-own-${index}.cmake ${folder} "${include}" "${expected}")
endforeach()

# The project root with nested layers and folders above them all:
# lib/base < plat < (lib/dev lib/top) < (app gui).
# layer folder | allowed folders | the file's include | expected
set(cases
    "lib/base|lib/base|lib/base/io/Header.h|pass"
    "lib/base|lib/base|plat/Header.h|plat is a higher layer"
    "plat|lib/base,plat|lib/base/Header.h|pass"
    "plat|lib/base,plat|plat/voice/Header.h|pass"
    "plat|lib/base,plat|lib/dev/Header.h|lib/dev is a higher layer"
    "plat|lib/base,plat|app/Header.h|app is a higher layer"
    "lib/dev|lib/base,plat,lib/dev,lib/top|plat/Header.h|pass"
    "lib/dev|lib/base,plat,lib/dev,lib/top|gui/widgets/Header.h|gui is a higher layer"
    "lib/dev|lib/base,plat,lib/dev,lib/top|lib/stray/Header.h|lib/stray is in no layer"
    "lib/dev|lib/base,plat,lib/dev,lib/top|tests/lib/Header.h|pass"
    "lib/dev|lib/base,plat,lib/dev,lib/top|Header.h|pass")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 folder)
    list(GET fields 1 allowed)
    list(GET fields 2 include)
    list(GET fields 3 expected)
    write_rules(${WORK}/rules-top-${index}.cmake . ${folder} "${allowed}"
                "lib/base,plat,lib/dev,lib/top,app,gui" "lib/base < plat < (lib/dev lib/top) < (app gui)")
    check_case(${WORK}/rules-top-${index}.cmake ${folder} "${include}" "${expected}")
endforeach()

# The orders the build declares, each layer's rules as the build wrote them: an include
# against the order fails the check that stops the build.
# the layer's rules in the build tree | a folder of the layer | the include | expected
set(cases
    "tolvek_top_layers/engine_base|engine/base/io|platform/SPlatformView.h|platform is a higher layer"
    "tolvek_top_layers/platform|platform/device|engine/base/system/STime.h|pass"
    "tolvek_top_layers/platform|platform/launcher|engine/graphic/facade/SGraphic.h|engine/graphic is a higher layer"
    "tolvek_top_layers/platform|platform/voice|engine/audio/SAudioSystem.h|engine/audio is a higher layer"
    "tolvek_top_layers/engine_script_engine_audio|engine/audio|platform/audio/SPlatformALError.h|pass"
    "tolvek_top_layers/engine_graphic|engine/graphic/device|client/logic/core/SLogic.h|client is a higher layer"
    "tolvek_top_layers/engine_scene|engine/scene/node|ui/gameui/SUiManager.h|ui is a higher layer"
    "tolvek_top_layers/engine_sceneapi|engine/sceneapi|engine/scene/node/SSceneNode.h|engine/scene is a higher layer"
    "tolvek_top_layers/engine_scene|engine/scene/map|engine/newfolder/Header.h|engine/newfolder is in no layer"
    "platform/tolvek_platform_layers/own_files|platform|platform/driver/IPlatformDriver.h|platform/driver is a higher layer"
    "platform/tolvek_platform_layers/driver|platform/driver|platform/launcher/SPlatformDrawnLauncherView.h|platform/launcher is a higher layer"
    "platform/tolvek_platform_layers/driver|platform/driver|platform/canvas/SPlatformCanvas.h|pass"
    "platform/tolvek_platform_layers/launcher|platform/launcher|platform/driver/IPlatformDriver.h|pass"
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
    "tolvek_gameui_layers/scriptapi|ui/gameui/scriptapi/services|ui/gameui/manager/SUIManager.h|pass"
    "tolvek_ui_layers/ui_third|ui/third/cegui/base|ui/gameui/manager/SUIManager.h|ui/gameui is a higher layer"
    "tolvek_ui_layers/ui_gameui|ui/gameui/widgets/text|client/logic/core/SCommunication.h|client is a higher layer"
    "tolvek_ui_layers/ui_gameui|ui/gameui/manager|client/gameios/host/SIOSApp.h|client is a higher layer"
    "tolvek_ui_layers/ui_gameui|ui/gameui/widgets/text|ui/third/cegui/base/Base.h|pass"
    "tolvek_ui_layers/ui_gameui|ui/gameui/widgets/text|ui/newfolder/Header.h|ui/newfolder is in no layer"
    "tolvek_client_layers/ui_gameui_xml|ui/gameui/xml|ui/gameui/config/SConfigTree.h|ui/gameui is a higher layer"
    "tolvek_client_layers/client_logic|client/logic/core|client/gameios/host/SIOSApp.h|client/gameios is a higher layer"
    "tolvek_client_layers/client_logic|client/logic/core|ui/gameui/manager/SUIManager.h|ui/gameui is a higher layer"
    "tolvek_client_layers/client_logic|client/logic/world|ui/third/cegui/base/Base.h|ui/third is a higher layer"
    "tolvek_client_layers/client_logic|client/logic/world|client/scriptapi/SFileBinding.h|client/scriptapi is a higher layer"
    "tolvek_client_layers/client_logic|client/logic/world|ui/gameui/xml/SXMLFile.h|pass"
    "tolvek_client_layers/client_scriptapi|client/scriptapi|client/logic/core/SCommunication.h|pass"
    "tolvek_client_layers/client_scriptapi|client/scriptapi|ui/gameui/manager/SUIManager.h|ui/gameui is a higher layer"
    "tolvek_client_layers/client_gameios|client/gameios/host|ui/gameui/manager/SUIManager.h|pass"
    "tolvek_client_layers/client_gameios|client/gameios/host|client/newfolder/Header.h|client/newfolder is in no layer")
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
    check_case(${BUILD}/${rules}.cmake ${folder} "${include}" "${expected}")
endforeach()

# The names the build forbids a folder, each layer's rules as the build wrote them.
# the layer's rules in the build tree | a folder of the layer | the file's line | expected
set(cases
    "engine/scene/tolvek_scene_layers/texture_material|engine/scene/material|SGraphic* graphic = g_Graphic.load()|g_Graphic"
    "engine/scene/tolvek_scene_layers/skeletal|engine/scene/skeletal|// the facade (g_Graphic) holds it|g_Graphic"
    "engine/scene/tolvek_scene_layers/skeletal|engine/scene/skeletal|int32_t g_GraphicCount = 0|pass"
    "engine/scene/tolvek_scene_layers/node|engine/scene/node|SSceneHost parts = SceneHost()|pass"
    "engine/scene/tolvek_scene_layers/map|engine/scene/map|IResourceHost* host = SGetResourceHost()|SGetResourceHost"
    "engine/scene/tolvek_scene_layers/texture_material|engine/scene/material|return SGetResourceHost()|SGetResourceHost"
    "engine/scene/tolvek_scene_layers/map|engine/scene/map|IResourceHost* host = SceneHost().Resources|pass")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 rules)
    list(GET fields 1 folder)
    list(GET fields 2 text)
    list(GET fields 3 expected)
    if(NOT EXISTS ${BUILD}/${rules}.cmake)
        string(APPEND failures "the build declares no layer ${rules}\n")
        continue()
    endif()
    check_text(${BUILD}/${rules}.cmake ${folder} "${text}" "${expected}")
endforeach()

# A forbidden name one file may name: that file passes, another of the same folder does not.
# the file | expected: pass, or the name the check must say the file names
foreach(case "tree/low/Allowed.cpp|pass" "tree/low/Other.cpp|Global")
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 source)
    list(GET fields 1 expected)
    math(EXPR index "${index} + 1")
    file(WRITE ${WORK}/${source} "int x = Global();\n")
    file(WRITE ${WORK}/except${index}.cmake
         "set(ROOT \"tree\")\nset(LAYER \"low\")\nset(ALLOWED \"low\")\nset(KNOWN \"low\")\n"
         "set(ORDER \"low\")\nset(FORBIDDEN \"Global\")\n"
         "set(FORBIDDEN_EXCEPT \"Global=tree/low/Allowed.cpp\")\n"
         "set(ROOT_DIR \"${WORK}\")\nset(FILES \"${source}\")\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -DPARAMS=${WORK}/except${index}.cmake -P ${CHECK_SCRIPT}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    string(REGEX REPLACE "[ \n]+" " " out "${out}")
    if(expected STREQUAL "pass" AND NOT status EQUAL 0)
        string(APPEND failures "case ${index} (${source} allowed to name Global) failed: ${out}\n")
    elseif(NOT expected STREQUAL "pass" AND status EQUAL 0)
        string(APPEND failures "case ${index} (${source} names Global) passed\n")
    elseif(NOT expected STREQUAL "pass" AND NOT out MATCHES "${source}: names ${expected}")
        string(APPEND failures "case ${index} (${source}) did not say it names ${expected}: ${out}\n")
    endif()
endforeach()

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
message(STATUS "${index} cases as expected")
