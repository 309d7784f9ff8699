// The logic's graphics interface over a journalling facade: for every operation, which facade
// operation it reaches with which arguments and record bytes, what the logic gets back, and how
// the facade's callbacks come back to the logic's callbacks in the logic's shapes. Records the
// logic hands over as addresses come in buffers of their exact size, so a read past them is
// seen.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/logic/assembly/SLogicGraphic.h"
#include "client/logic/movie/IRepresentScenceServices.h"
#include "client/logic/movie/IRepresentUnitServices.h"
#include "client/logic/movie/SRepresentRecords.h"
#include "engine/graphic/facade/SNotifyRecords.h"
#include "tests/client/logic/assembly/TGraphicRecorder.h"

namespace
{

using TRecorder = TGraphicRecorder;

// Turns a value into the hex text of its object bytes, two digits a byte, as the flight test
// decodes it. The whole object takes part, so an expected record must agree with the adapter's in
// the fields a row does not set as well, and not only in those it names.
template <typename T> std::string Hex(const T& value)
{
    return TRecorder::Bytes(&value, sizeof(value));
}

// Joins a journal into one text, each call closed by a line break, so that a failed comparison
// prints both sides line by line. An empty journal gives an empty text.
std::string Text(const std::vector<std::string>& calls)
{
    std::string text;
    for (const std::string& call : calls)
        text += call + "\n";
    return text;
}

// Fills a fixed name field: zeroes all of it, then copies at most size - 1 characters, so the last
// byte stays zero. A 64-byte field given 70 characters keeps 63. The size must be at least 1,
// since 0 - 1 would wrap to a huge count, and the name must not be null.
void Name(char* dst, size_t size, const char* name)
{
    // The zeroed tail matters as much as the name: records are compared byte by byte through Hex,
    // and leftover bytes behind a short name would make two equal names differ. It also supplies
    // the terminator, which strncpy leaves out when the name fills its count.
    std::memset(dst, 0, size);
    std::strncpy(dst, name, size - 1);
}

// A name field filled to its end without a terminator.
template <size_t N> void Unterminated(char (&field)[N])
{
    // N is taken from the array itself, so the fill ends exactly at the field. Reading such a
    // field as a C string would run on into whatever follows it, which is what the rows using this
    // helper provoke.
    std::memset(field, 'x', N);
}

// One row of the table: the call to make on the logic's interface, the journal it must leave in
// the recorder and the text of what came back.
struct TCase
{
    // A label for the failure trace only. It is not compared with the journal, so it may carry a
    // remark after a colon, and it can differ from the facade operation that the row expects.
    const char* op;
    // Calls the adapter; the logic-side answer as text ("" when there is none).
    std::function<std::string(ILogicGraphic&)> call;
    // The complete journal in order, not a subset: an additional facade call made by the adapter
    // fails the row just as a missing one does.
    std::vector<std::string> calls;
    std::string answer = "";
};

// Puts three out values into one answer text in the order given. A query with two outs passes 0 as
// the third, so a 640 by 480 viewport reads "640 480 0".
std::string Outs(int32_t a, int32_t b, int32_t c)
{
    return std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c);
}

// The descriptor the PlaySceneNodeAction row must produce from its record. The names do not line
// up, so the values tell where each one went: kind 2 arrives in p1, slot 3 in p3, value 4 in
// sequence, flags 6 in p5, rate 1.5 in f2 and blend 0.5 in f1.
SSceneNodeActionDesc ExpectedAction()
{
    SSceneNodeActionDesc desc{};
    desc.nodeId = 9;
    Name(desc.actionName, sizeof(desc.actionName), "run");
    desc.p2 = 1;
    desc.p1 = 2;
    desc.p3 = 3;
    desc.f2 = 1.5f;
    desc.sequence = 4;
    desc.f1 = 0.5f;
    desc.p4 = 1;
    desc.p5 = 6;
    desc.rotation = SRotParameter{10, 20, 30};
    return desc;
}

// Builds the descriptor expected of the three UI effect operations, which differ only in the
// parameters here. Type and attachment are the same for all of them, so they are fixed inside.
SUiEffectDesc ExpectedUiEffect(const char* name, int32_t x, int32_t y, int32_t marked,
                               int32_t layer, uint32_t scale, int32_t rotation)
{
    SUiEffectDesc desc{};
    Name(desc.name, sizeof(desc.name), name);
    desc.type = SUiEffectDesc::TYPE_FIXED;
    desc.marked = marked;
    // Must be set by hand: the empty initializer leaves 0 here, while the descriptor says "no
    // anchor" with -1.
    desc.attachNode = -1;
    desc.startX = x;
    desc.startY = y;
    desc.layer = layer;
    desc.scalePercent = scale;
    desc.rotation = rotation;
    return desc;
}

// The descriptor the PlayEffect row must produce. From the request, posKind 3 becomes
// positionType, x, y, z become positionA, the destination becomes positionB, scale 150 becomes
// size, shakeK 0.25 becomes value, and the two offsets 2 and 0 become first and second.
SPlayEffectDesc ExpectedEffect()
{
    SPlayEffectDesc desc{};
    Name(desc.name, sizeof(desc.name), "fire");
    desc.mode = 1;
    desc.flag = 1;
    desc.node = 12;
    desc.positionType = 3;
    desc.positionA = SPosParameter{1, 2, 3};
    desc.moving = 1;
    // The row sets no target in its request, so this -1 has to be put there by the adapter; a
    // descriptor merely zeroed would carry 0 and fail the comparison.
    desc.targetId = -1;
    desc.positionB = SPosParameter{4, 5, 6};
    desc.size = 150;
    desc.value = 0.25f;
    desc.first = 2;
    desc.second = 0;
    // Despite its name the field is compared like the others: the request's last, 9, has to arrive
    // here.
    desc.unused1 = 9;
    return desc;
}

// Builds the whole table. Expected texts are made at once, while the lambdas run later, one per
// adapter, after this function has returned. That is why they capture pos, rot and address by
// value: a reference to these locals would dangle by then.
std::vector<TCase> Cases()
{
    // Three different values, one of them negative, so that swapped coordinates or a lost sign
    // change the journal text.
    const SPosParameter pos{1, -2, 3};
    const SRotParameter rot{100, 200, 300};
    // The recorder writes a position that the facade takes as a typed argument in braces. Where
    // the facade takes plain bytes the same position is expected as Hex(pos), so the form of the
    // text also tells which way it travelled.
    const std::string posText = "{1, -2, 3}";
    const std::string rotText = "{100, 200, 300}";
    // A made-up address with no node behind it. The adapter may only hand it on; looking through
    // it would be an invalid access. The journal shows it as a decimal number, 4096.
    void* const address = reinterpret_cast<void*>(uintptr_t{0x1000});
    const std::string addressText = std::to_string(uintptr_t{0x1000});
    return {
        // Time, sound, the frame.
        {"SetTimeDeltaDilation",
         [](ILogicGraphic& g)
         {
             // The fractions in the table, such as 0.5, 1.25 and 900.5, are exact in binary, so
             // their journal text is short and free of rounding digits.
             g.SetTimeDeltaDilation(0.5f);
             return "";
         },
         {"SetTimeDeltaDilation(0.5)"}},
        {"SetSoundPlayRate",
         [](ILogicGraphic& g)
         {
             g.SetSoundPlayRate(1.25f);
             return "";
         },
         {"SetSoundPlayRate(1.25)"}},
        {"ReservedSlot178",
         [](ILogicGraphic& g)
         {
             g.ReservedSlot178(3, "fps");
             return "";
         },
         {"ReservedSlot178(3, fps)"}},
        {"LoadNavigation: the scene's name alone",
         [](ILogicGraphic& g)
         {
             // Only the name shows in the journal: the pointer, the 64-bit value and the last
             // argument stay behind in the adapter. The recorder answers with no navigation, and
             // the logic must get that null unchanged.
             int32_t zero = 0;
             return std::string(g.LoadNavigation("m01", &zero, 0x200000100ull, 0) == nullptr
                                    ? "null"
                                    : "navigation");
         },
         {"LoadNavigation(m01)"},
         "null"},
        {"CreateAnimation",
         [](ILogicGraphic& g) { return std::to_string(g.CreateAnimation(1)); },
         {"CreateAnimation(1)"},
         "41"},
        {"DestroySceneNode",
         [](ILogicGraphic& g)
         {
             g.DestroySceneNode(41);
             return "";
         },
         {"DestroySceneNode(41)"}},
        {"GetViewportSize",
         [](ILogicGraphic& g)
         {
             int32_t w = 0;
             int32_t h = 0;
             g.GetViewportSize(&w, &h);
             return Outs(w, h, 0);
         },
         {"GetViewportSize()"},
         "640 480 0"},
        // Effects over the UI.
        {"PlayUiEffect: fixed, marked, no anchor, the scale in percent",
         [](ILogicGraphic& g) { return std::to_string(g.PlayUiEffect("burst", 320, 240, 80)); },
         {"PlayUiEffect(" + Hex(ExpectedUiEffect("burst", 320, 240, 1, 0, 80, 0)) + ", " +
          Hex(SCallbackPair{}) + ")"},
         "41"},
        {"PlayUiEffectRecord: the flag marks, the value is the layer, full scale",
         [](ILogicGraphic& g)
         {
             // The record has no scale of its own, so the adapter has to supply 100 percent. Flag
             // 0 and value 1 differ from each other, which shows that the flag lands in marked and
             // the value in layer rather than the other way round.
             SUiEffectRecord record;
             Name(record.name, sizeof(record.name), "load");
             record.x = 10;
             record.y = 20;
             record.flag = 0;
             record.value = 1;
             return std::to_string(g.PlayUiEffectRecord(record));
         },
         {"PlayUiEffect(" + Hex(ExpectedUiEffect("load", 10, 20, 0, 1, 100, 0)) + ", " +
          Hex(SCallbackPair{}) + ")"},
         "41"},
        {"PlayUiEffectRecord: an unterminated name is cut and terminated",
         [](ILogicGraphic& g)
         {
             // Only the name is filled here. The expected position 0, 0, mark 1 and layer 0 are
             // therefore the record's own defaults, and changing those defaults changes this row.
             SUiEffectRecord record;
             // The name has no zero byte, so the adapter must limit its copy by the field's size.
             // Of the characters 63 remain, followed by the terminator.
             Unterminated(record.name);
             return std::to_string(g.PlayUiEffectRecord(record));
         },
         {"PlayUiEffect(" +
          Hex(ExpectedUiEffect(std::string(63, 'x').c_str(), 0, 0, 1, 0, 100, 0)) + ", " +
          Hex(SCallbackPair{}) + ")"},
         "41"},
        {"PlayUiEffectRotated: degrees about the view axis",
         [](ILogicGraphic& g)
         { return std::to_string(g.PlayUiEffectRotated("hurt", 320, 240, -135, 100)); },
         {"PlayUiEffect(" + Hex(ExpectedUiEffect("hurt", 320, 240, 1, 0, 100, -135)) + ", " +
          Hex(SCallbackPair{}) + ")"},
         "41"},
        {"PlayUiEffect: a null name plays as an empty one",
         [](ILogicGraphic& g) { return std::to_string(g.PlayUiEffect(nullptr, 1, 2, 100)); },
         {"PlayUiEffect(" + Hex(ExpectedUiEffect("", 1, 2, 1, 0, 100, 0)) + ", " +
          Hex(SCallbackPair{}) + ")"},
         "41"},
        {"StopUiEffect",
         [](ILogicGraphic& g)
         {
             g.StopUiEffect(5);
             return "";
         },
         {"StopUiEffect(5)"}},
        {"SetUiEffectScale",
         [](ILogicGraphic& g)
         {
             g.SetUiEffectScale(5, 125);
             return "";
         },
         {"SetUiEffectScale(5, 125)"}},
        {"ClearAttackBillboard",
         [](ILogicGraphic& g)
         {
             g.ClearAttackBillboard();
             return "";
         },
         {"ClearAttackBillboard()"}},
        {"GoOnScene",
         [](ILogicGraphic& g)
         {
             g.GoOnScene();
             return "";
         },
         {"GoOnScene()"}},
        {"GoOnMoveCamera",
         [](ILogicGraphic& g)
         {
             g.GoOnMoveCamera();
             return "";
         },
         {"GoOnMoveCamera()"}},
        {"ShakeCamera: duration, power, frequency power, fade",
         [](ILogicGraphic& g)
         {
             // The four numbers are gathered into one property record, compared as bytes. They all
             // differ, so an exchange of, say, power 100 and frequency power 200 would show.
             g.ShakeCamera(500, 100, 200, 1000);
             return "";
         },
         {"ShakeCamera(" + Hex(SShakeCameraProperty{500, 100, 200, 1000}) + ")"}},
        {"GetViewAngleToTarget: logic points, whole degrees towards zero",
         [](ILogicGraphic& g)
         {
             // The test sets the facade's angle to -90.9. Cutting towards zero gives -90, while
             // rounding down or to nearest would give -91, so the answer settles which conversion
             // is used.
             return std::to_string(
                 g.GetViewAngleToTarget(SLogicVectorBase{1, 2, 3}, SLogicVectorBase{4, 5, 6}));
         },
         {"GetViewAngleToTarget({1, 2, 3}, {4, 5, 6})"},
         "-90"},
        // Bare scene nodes.
        {"SetSceneNodeVisible: the node id -1 stays -1",
         [](ILogicGraphic& g)
         {
             // The logic's ids are unsigned and the facade's signed. All bits set, 4294967295 on
             // the logic's side, has to become -1 and not be clamped to the largest integer.
             g.SetSceneNodeVisible(0xFFFFFFFFu, 1, 0, 250);
             return "";
         },
         {"SetSceneNodeVisible(-1, 1, 0, 250)"}},
        {"SetAnimationRes",
         [](ILogicGraphic& g)
         {
             g.SetAnimationRes(9, "hero.SSkeletalMesh");
             return "";
         },
         {"SetAnimationRes(9, hero.SSkeletalMesh)"}},
        {"PlaySceneNodeAction: each field to the descriptor's own place",
         [](ILogicGraphic& g)
         {
             // The record's fields come in another order than the descriptor's, so a plain copy of
             // the bytes would not do. ExpectedAction lists where each one must end up.
             SSceneNodeActionRecord record;
             record.node = 9;
             Name(record.name, sizeof(record.name), "run");
             record.loop = 1;
             record.value = 4;
             record.kind = 2;
             record.rate = 1.5f;
             record.slot = 3;
             record.blend = 0.5f;
             record.option = 1;
             record.flags = 6;
             // The three array elements become the descriptor's rotation triple in the same order:
             // 10, 20, 30.
             record.rotation[0] = 10;
             record.rotation[1] = 20;
             record.rotation[2] = 30;
             g.PlaySceneNodeAction(record);
             return "";
         },
         {"PlaySceneNodeAction(" + Hex(ExpectedAction()) + ")"}},
        {"PlayFacialAction",
         [](ILogicGraphic& g)
         {
             g.PlayFacialAction(9, "smile", 1, 1, 1.0f);
             return "";
         },
         {"PlayFacialAction(9, smile, 1, 1, 1)"}},
        {"SceneNodeAttach",
         [](ILogicGraphic& g)
         {
             g.SceneNodeAttach(9, "weapon", "sword");
             return "";
         },
         {"SceneNodeAttach(9, weapon, sword)"}},
        {"SceneNodeDetach: a null name as the facade takes it",
         [](ILogicGraphic& g)
         {
             // The null goes through as a null. This differs from PlayUiEffect, whose name is
             // copied into a record field and where a null therefore turns into an empty name.
             g.SceneNodeDetach(9, nullptr);
             return "";
         },
         {"SceneNodeDetach(9, null)"}},
        // The game camera, the scene and the frame.
        {"SetCurrentViewDistance",
         [](ILogicGraphic& g)
         {
             g.SetCurrentViewDistance(0, 900.5f);
             return "";
         },
         {"SetCurrentViewDistance(0, 900.5)"}},
        {"SetViewFocus",
         [](ILogicGraphic& g)
         {
             g.SetViewFocus(-1);
             return "";
         },
         {"SetViewFocus(-1)"}},
        {"SetCameraControlModel",
         [](ILogicGraphic& g)
         {
             g.SetCameraControlModel(4, 500, 1, 2, 3);
             return "";
         },
         {"SetCameraControlModel(4, 500, 1, 2, 3)"}},
        {"SetCameraCurveModelMaxOffsetAngle",
         [](ILogicGraphic& g)
         {
             g.SetCameraCurveModelMaxOffsetAngle(1820, -3640, 5461, -5461);
             return "";
         },
         {"SetCameraCurveModelMaxOffsetAngle(1820, -3640, 5461, -5461)"}},
        {"ChangeViewDistance",
         [](ILogicGraphic& g)
         {
             g.ChangeViewDistance(700, 300);
             return "";
         },
         {"ChangeViewDistance(700, 300)"}},
        {"ClearFreeControlOffsetAngle",
         [](ILogicGraphic& g)
         {
             g.ClearFreeControlOffsetAngle(1000.0f);
             return "";
         },
         {"ClearFreeControlOffsetAngle(1000)"}},
        {"ChangeRelativePos: the offset triple and the time",
         [](ILogicGraphic& g)
         {
             // The facade takes the offset as raw integers, so the three arguments are packed into
             // 12 contiguous bytes. The rotation operation in the next row passes a typed value
             // instead and is therefore expected as text in braces.
             g.ChangeRelativePos(1, 2, 3, 400);
             return "";
         },
         {"ChangeRelativePos(" + Hex(std::array<int32_t, 3>{1, 2, 3}) + ", 400)"}},
        {"ChangeRelativeRot",
         [](ILogicGraphic& g)
         {
             g.ChangeRelativeRot(10, 20, 30, 400);
             return "";
         },
         {"ChangeRelativeRot({10, 20, 30}, 400)"}},
        {"ForceLoadResource",
         [](ILogicGraphic& g)
         {
             g.ForceLoadResource("blur.SEffect", 0);
             return "";
         },
         {"ForceLoadResource(blur.SEffect, 0)"}},
        {"PauseScene",
         [](ILogicGraphic& g)
         {
             g.PauseScene(0);
             return "";
         },
         {"PauseScene(0)"}},
        {"SetSceneRenderEnable",
         [](ILogicGraphic& g)
         {
             g.SetSceneRenderEnable(1);
             return "";
         },
         {"SetSceneRenderEnable(1)"}},
        {"SetSceneNodeFixedHeadInfoHeight: the flag first",
         [](ILogicGraphic& g)
         {
             // All three arguments are integers, so the compiler would accept them in any order.
             // The values 1, 9 and 120 make an exchange of flag, node and height visible.
             g.SetSceneNodeFixedHeadInfoHeight(1, 9, 120);
             return "";
         },
         {"SetSceneNodeFixedHeadInfoHeight(1, 9, 120)"}},
        {"SetOnlyDynamicObjRender",
         [](ILogicGraphic& g)
         {
             // The value has its top bit set and must stay unsigned on the way: 0xFF102030 is
             // 4279246896, whereas a signed integer would be written as -15720400.
             g.SetOnlyDynamicObjRender(1, 0xFF102030u);
             return "";
         },
         {"SetOnlyDynamicObjRender(1, 4279246896)"}},
        {"ChangeEffectProgress: id, value, progress",
         [](ILogicGraphic& g)
         {
             g.ChangeEffectProgress(17, 40, 0.75f);
             return "";
         },
         {"ChangeEffectProgress(17, 40, 0.75)"}},
        {"SetLogFlags: the slot that keeps its value",
         [](ILogicGraphic& g)
         {
             // The logic's name and the facade's differ here: the call comes out at a numbered
             // slot of the facade, with the value unchanged.
             g.SetLogFlags(6);
             return "";
         },
         {"ReservedSlot146(6)"}},
        {"EnableUiFrameLimit",
         [](ILogicGraphic& g)
         {
             g.EnableUiFrameLimit(1);
             return "";
         },
         {"EnableUiFrameLimit(1)"}},
        // The representation's scene camera.
        {"ChangeViewRotationByAngle",
         [](ILogicGraphic& g)
         {
             g.ChangeViewRotationByAngle(100, 200, 300);
             return "";
         },
         {"ChangeViewRotationByAngle(100, 200, 300)"}},
        {"SetViewDistance",
         [](ILogicGraphic& g)
         {
             g.SetViewDistance(3);
             return "";
         },
         {"SetViewDistance(3)"}},
        {"GetViewDistance",
         [](ILogicGraphic& g) { return std::to_string(g.GetViewDistance()); },
         {"GetViewDistance()"},
         std::to_string(12.5f)},
        {"SetCameraFocus: a node focus of 264 bytes",
         [](ILogicGraphic& g)
         {
             // The buffer lies on the heap at exactly the size of a node focus. Its bytes count
             // upwards and wrap after 255, so the last eight are 0 to 7 again; a copy that is
             // shifted or too short gives another text.
             auto focus = std::make_unique<std::array<uint8_t, 264>>();
             for (size_t i = 0; i < focus->size(); ++i)
                 (*focus)[i] = static_cast<uint8_t>(i);
             // No length goes with the pointer. The focus type decides how many bytes stand behind
             // it: 264 for type 1, one position for type 2 and none for type 0, so type and buffer
             // must always be changed together.
             g.SetCameraFocus(1, focus->data(), 300);
             return "";
         },
         {"SetCameraFocus(1, " +
          []
          {
              std::array<uint8_t, 264> focus{};
              for (size_t i = 0; i < focus.size(); ++i)
                  focus[i] = static_cast<uint8_t>(i);
              return Hex(focus);
          }() +
          ", 300)"}},
        {"SetCameraFocus: a position",
         [pos](ILogicGraphic& g)
         {
             auto at = std::make_unique<SPosParameter>(pos);
             g.SetCameraFocus(2, at.get(), 0);
             return "";
         },
         {"SetCameraFocus(2, " + Hex(pos) + ", 0)"}},
        {"SetCameraFocus: none",
         [](ILogicGraphic& g)
         {
             // With type 0 there is no record, and the null must be passed on without being read.
             g.SetCameraFocus(0, nullptr, 0);
             return "";
         },
         {"SetCameraFocus(0, null, 0)"}},
        {"SeekCameraFocusInterpolation",
         [](ILogicGraphic& g)
         {
             g.SeekCameraFocusInterpolation(250);
             return "";
         },
         {"SeekCameraFocusInterpolation(250)"}},
        {"StopCameraInterpolation",
         [](ILogicGraphic& g)
         {
             g.StopCameraInterpolation();
             return "";
         },
         {"StopCameraInterpolation()"}},
        {"SetCameraFollowCurve",
         [](ILogicGraphic& g)
         {
             g.SetCameraFollowCurve("c1", "k1", "k2", 1.5f);
             return "";
         },
         {"SetCameraFollowCurve(c1, k1, k2, 1.5)"}},
        {"PlayCameraAction: the flag the time's low half, the blend time its high half",
         [pos, rot](ILogicGraphic& g)
         {
             // Two arguments travel in one 64-bit word: blend time 1000 shifted up by 32 bits,
             // combined with flag 1, gives 4294967296001. Widening to 64 bits has to come before
             // the shift, since shifting a 32-bit value by 32 is undefined.
             g.PlayCameraAction("curve", 0, 1, pos, rot, SPosParameter{4, 5, 6},
                                SRotParameter{7, 8, 9}, 1, 1000, "m01");
             return "";
         },
         {"PlayCameraAction(curve, 0, 1, " + posText + ", " + rotText + ", {4, 5, 6}, {7, 8, 9}, " +
          std::to_string((int64_t{1000} << 32) | 1) + ", m01)"}},
        {"StopCameraAction",
         [](ILogicGraphic& g)
         {
             g.StopCameraAction();
             return "";
         },
         {"StopCameraAction()"}},
        {"SetCameraPosition",
         [pos](ILogicGraphic& g)
         {
             // The optional name is null in this row and a real one in the next, so the pair
             // covers both forms of the argument.
             g.SetCameraPosition(pos, nullptr);
             return "";
         },
         {"SetCameraPosition(" + posText + ", null)"}},
        {"SetCameraRotation",
         [rot](ILogicGraphic& g)
         {
             g.SetCameraRotation(rot, "cam");
             return "";
         },
         {"SetCameraRotation(" + rotText + ", cam)"}},
        {"MoveCameraTo",
         [pos](ILogicGraphic& g)
         {
             g.MoveCameraTo(pos, 100);
             return "";
         },
         {"MoveCameraTo(" + posText + ", 100)"}},
        {"RotCameraTo",
         [rot](ILogicGraphic& g)
         {
             g.RotCameraTo(rot, 100);
             return "";
         },
         {"RotCameraTo(" + rotText + ", 100)"}},
        {"SeekCamera",
         [](ILogicGraphic& g)
         {
             g.SeekCamera(1200);
             return "";
         },
         {"SeekCamera(1200)"}},
        {"YawCamera",
         [](ILogicGraphic& g)
         {
             g.YawCamera(45.0f, 1000.0f);
             return "";
         },
         {"YawCamera(45, 1000)"}},
        {"LoadMapCurve",
         [](ILogicGraphic& g)
         {
             g.LoadMapCurve("m01", "set");
             return "";
         },
         {"LoadMapCurve(m01, set)"}},
        {"UnLoadMapCurve",
         [](ILogicGraphic& g)
         {
             g.UnLoadMapCurve("m01", "set");
             return "";
         },
         {"UnLoadMapCurve(m01, set)"}},
        {"FollowCurve: position A, position B, offset, rotation, time",
         [pos, rot](ILogicGraphic& g)
         {
             // Four triples of like shape stand side by side, so each has its own numbers. The one
             // holding 7, 8, 9 reaches the facade as 12 plain bytes, while the other three stay
             // typed values.
             g.FollowCurve("curve", pos, SRotParameter{4, 5, 6}, SRotParameter{7, 8, 9}, rot, 900);
             return "";
         },
         {"FollowCurve(curve, " + posText + ", {4, 5, 6}, " + Hex(std::array<int32_t, 3>{7, 8, 9}) +
          ", " + rotText + ", 900)"}},
        {"ShortDistanceMove",
         [](ILogicGraphic& g)
         {
             // Two fields are set and the rest start at zero. The expected record is built the
             // same way, so the comparison also proves that nothing is written into the other
             // fields.
             SShortDistanceMoveDesc desc{};
             desc.Speed = 5;
             desc.MinLimitedTime = 1000;
             g.ShortDistanceMove(desc);
             return "";
         },
         {"ShortDistanceMove(" +
          []
          {
              SShortDistanceMoveDesc desc{};
              desc.Speed = 5;
              desc.MinLimitedTime = 1000;
              return Hex(desc);
          }() +
          ")"}},
        {"PlayFreeControlCurve",
         [](ILogicGraphic& g)
         {
             // The record is large, 1096 bytes, and is compared whole. The name is set through
             // Name on both sides, so the bytes behind it are zero on both.
             SFreeControlCurveDesc desc{};
             Name(desc.curveName, sizeof(desc.curveName), "free");
             desc.scale = 2.0f;
             g.PlayFreeControlCurve(desc);
             return "";
         },
         {"PlayFreeControlCurve(" +
          []
          {
              SFreeControlCurveDesc desc{};
              Name(desc.curveName, sizeof(desc.curveName), "free");
              desc.scale = 2.0f;
              return Hex(desc);
          }() +
          ")"}},
        {"ChangeFreeModeCurveScale",
         [](ILogicGraphic& g)
         {
             g.ChangeFreeModeCurveScale(300, 1.5f);
             return "";
         },
         {"ChangeFreeModeCurveScale(300, 1.5)"}},
        {"GetCameraRotation: pitch, yaw, roll",
         [](ILogicGraphic& g)
         {
             // The recorder gives three different angles, 101, 202 and 303, so an exchange of the
             // outs would show in the answer.
             int32_t p = 0;
             int32_t y = 0;
             int32_t r = 0;
             g.GetCameraRotation(&p, &y, &r);
             return Outs(p, y, r);
         },
         {"GetCameraRotation()"},
         "101 202 303"},
        {"GetCameraLogicPos",
         [](ILogicGraphic& g)
         {
             // The outs start at -1 so that one the adapter failed to write would be seen, because
             // -1 is not among the recorder's answers.
             int32_t x = -1;
             int32_t y = -1;
             int32_t z = -1;
             g.GetCameraLogicPos(&x, &y, &z);
             return Outs(x, y, z);
         },
         {"GetCameraLogicPos()"},
         "11 22 33"},
        {"SetPostEffect",
         [](ILogicGraphic& g)
         {
             g.SetPostEffect(2);
             return "";
         },
         {"SetPostEffect(2)"}},
        // Map scenes.
        {"OpenMap",
         [](ILogicGraphic& g) { return std::to_string(g.OpenMap("m01")); },
         {"OpenMap(m01)"},
         "1"},
        {"CloseMap",
         [](ILogicGraphic& g)
         {
             g.CloseMap("m01");
             return "";
         },
         {"CloseMap(m01)"}},
        {"SwitchMap",
         [](ILogicGraphic& g)
         {
             g.SwitchMap("m02");
             return "";
         },
         {"SwitchMap(m02)"}},
        {"PlayMapMusic",
         [](ILogicGraphic& g)
         {
             g.PlayMapMusic(2000, 3);
             return "";
         },
         {"PlayMapMusic(2000, 3)"}},
        {"StopMapMusic",
         [](ILogicGraphic& g)
         {
             g.StopMapMusic(2000, 3);
             return "";
         },
         {"StopMapMusic(2000, 3)"}},
        {"DisableAmbientSound",
         [](ILogicGraphic& g)
         {
             g.DisableAmbientSound(1);
             return "";
         },
         {"DisableAmbientSound(1)"}},
        {"EnableSceneFog",
         [](ILogicGraphic& g)
         {
             g.EnableSceneFog(0);
             return "";
         },
         {"EnableSceneFog(0)"}},
        {"UseVolumeFogImmediately",
         [](ILogicGraphic& g)
         {
             // The logic passes nothing, yet the facade's operation takes an argument; the adapter
             // fills it with null.
             g.UseVolumeFogImmediately();
             return "";
         },
         {"UseVolumeFogImmediately(null)"}},
        {"StartFuzzy",
         [](ILogicGraphic& g)
         {
             g.StartFuzzy();
             return "";
         },
         {"StartFuzzy()"}},
        {"StopFuzzy",
         [](ILogicGraphic& g)
         {
             g.StopFuzzy();
             return "";
         },
         {"StopFuzzy()"}},
        {"SetAmbientWeather",
         [](ILogicGraphic& g)
         {
             g.SetAmbientWeather("m01", "rain");
             return "";
         },
         {"SetAmbientWeather(m01, rain)"}},
        {"EnableDownLoadRes: the download switch",
         [](ILogicGraphic& g)
         {
             // The facade has this switch under a slot number, so the expected call bears another
             // name than the one the logic uses.
             g.EnableDownLoadRes(0);
             return "";
         },
         {"ReservedSlot212(0)"}},
        // Representation units.
        {"SetSceneNodePos",
         [pos](ILogicGraphic& g)
         {
             g.SetSceneNodePos(9, pos);
             return "";
         },
         {"SetSceneNodePos(9, " + posText + ")"}},
        {"GetSceneNodePos",
         [address](ILogicGraphic& g)
         {
             // The node is named by its address rather than its id. The journal records the
             // address alone, and the outs carry the answer back.
             int32_t x = 0;
             int32_t y = 0;
             int32_t z = 0;
             g.GetSceneNodePos(address, &x, &y, &z);
             return Outs(x, y, z);
         },
         {"GetSceneNodePos(" + addressText + ")"},
         "7 8 9"},
        {"GetSceneNodeScreenPos",
         [address](ILogicGraphic& g)
         {
             int32_t x = 0;
             int32_t y = 0;
             int32_t z = 0;
             g.GetSceneNodeScreenPos(address, &x, &y, &z);
             return Outs(x, y, z);
         },
         {"GetSceneNodeScreenPos(" + addressText + ")"},
         "4 5 6"},
        {"GetSceneNodeRotation: pitch, yaw, roll in the outs' order",
         [address](ILogicGraphic& g)
         {
             int32_t p = 0;
             int32_t q = 0;
             int32_t r = 0;
             g.GetSceneNodeRotation(address, &p, &q, &r);
             return Outs(p, q, r);
         },
         {"GetSceneNodeRotation(" + addressText + ")"},
         "1 2 3"},
        {"AddMovement: the offset triple and the time",
         [pos](ILogicGraphic& g)
         {
             // The position is typed on the logic's side, but the facade takes the movement as
             // three raw integers. The values 1, -2, 3 keep their order and sign in the 12 bytes.
             g.AddMovement(9, pos, 300);
             return "";
         },
         {"AddMovement(9, " + Hex(std::array<int32_t, 3>{1, -2, 3}) + ", 300)"}},
        {"MoveSceneNode",
         [pos](ILogicGraphic& g)
         {
             g.MoveSceneNode(9, pos, 136);
             return "";
         },
         {"MoveSceneNode(9, " + posText + ", 136)"}},
        {"MoveSceneNodeByDesc: type 1 as it is",
         [](ILogicGraphic& g)
         {
             // make_unique with empty parentheses value-initializes the record, so the fields not
             // set below match those of the expected one, which starts from empty braces. The heap
             // block is exactly as large as the record of type 1.
             auto desc = std::make_unique<SNodeMoveDesc1>();
             desc->base.targetId = -1;
             desc->base.target = SPosParameter{5, 6, 7};
             desc->extra = 0x3F800000u;
             // As with the camera focus, the type number is what tells the adapter the length
             // behind the pointer. Type 3 takes another record and another path, which the flight
             // test below covers.
             g.MoveSceneNodeByDesc(9, 1, desc.get());
             return "";
         },
         {"MoveSceneNodeByDesc(9, 1, " +
          []
          {
              SNodeMoveDesc1 desc{};
              desc.base.targetId = -1;
              desc.base.target = SPosParameter{5, 6, 7};
              desc.extra = 0x3F800000u;
              return Hex(desc);
          }() +
          ")"}},
        {"MoveSceneNodeByCameraAction",
         [](ILogicGraphic& g)
         {
             g.MoveSceneNodeByCameraAction("curve", 9, 500, 1, 1);
             return "";
         },
         {"MoveSceneNodeByCameraAction(curve, 9, 500, 1, 1)"}},
        {"ForceNodePosition: the move description, the mode as its frame",
         [](ILogicGraphic& g)
         {
             // The record is rebuilt as a move description: x, y, z become Position and mode 4
             // becomes Frame. The logic's record has no move type to give.
             SForceNodePosRecord record;
             Name(record.name, sizeof(record.name), "jump");
             record.x = 1;
             record.y = 2;
             record.z = 3;
             record.mode = 4;
             g.ForceNodePosition(9, record);
             return "";
         },
         {"ForceNodePosition(9, " +
          []
          {
              SNodeMoveTypeDesc desc{};
              Name(desc.ActionName, sizeof(desc.ActionName), "jump");
              desc.Position = SPosParameter{1, 2, 3};
              desc.Frame = 4;
              // Already zero through the initializer, but written out because 0 is the move type
              // that forcing a position has to ask for.
              desc.MoveType = 0;
              return Hex(desc);
          }() +
          ")"}},
        {"SetSceneNodeKinematics",
         [](ILogicGraphic& g)
         {
             // The array arrives as a bare pointer, so its length is an agreement: the adapter
             // passes on six integers, 24 bytes, and the caller has to provide that many.
             const int32_t values[6] = {1, 2, 3, 4, 5, 6};
             g.SetSceneNodeKinematics(9, values);
             return "";
         },
         {"SetSceneNodeKinematics(9, " + Hex(std::array<int32_t, 6>{1, 2, 3, 4, 5, 6}) + ")"}},
        {"EnableSceneNodeSound",
         [](ILogicGraphic& g)
         {
             g.EnableSceneNodeSound(9, 0);
             return "";
         },
         {"EnableSceneNodeSound(9, 0)"}},
        {"SetSceneNodeRotation",
         [rot](ILogicGraphic& g)
         {
             g.SetSceneNodeRotation(9, rot);
             return "";
         },
         {"SetSceneNodeRotation(9, " + rotText + ")"}},
        {"RotateSceneNode",
         [rot](ILogicGraphic& g)
         {
             g.RotateSceneNode(9, rot, 200);
             return "";
         },
         {"RotateSceneNode(9, " + rotText + ", 200)"}},
        {"SetSceneNodeScale",
         [](ILogicGraphic& g)
         {
             g.SetSceneNodeScale(9, 1.5f);
             return "";
         },
         {"SetSceneNodeScale(9, 1.5)"}},
        {"ChangeSceneNodeScale: whole milliseconds",
         [](ILogicGraphic& g)
         {
             // The time is a float for the logic and an integer for the facade; 750.0 has no
             // fraction, so nothing is lost.
             g.ChangeSceneNodeScale(9, 2.0f, 750.0f);
             return "";
         },
         {"ChangeSceneNodeScale(9, 2, 750)"}},
        {"SetSceneNodeProperty: kind 5's integers",
         [](ILogicGraphic& g)
         {
             // Kind 5 uses the two integers alone, 8 bytes. The factor 9.0 is set only to show
             // that it stays out of what the facade gets.
             SSceneNodePropertyValues values;
             values.values[0] = 1;
             values.values[1] = 0xFF00FF00u;
             values.factor = 9.0f;
             g.SetSceneNodeProperty(9, 5, values);
             return "";
         },
         {"SetSceneNodeProperty(9, 5, " + Hex(std::array<uint32_t, 2>{1, 0xFF00FF00u}) + ")"}},
        {"SetSceneNodeProperty: kind 6's float",
         [](ILogicGraphic& g)
         {
             // Kind 6 is the reverse case: only the factor goes, as the 4 bytes of 0.5. The 7 in
             // the integers is a decoy that must not appear.
             SSceneNodePropertyValues values;
             values.values[0] = 7;
             values.factor = 0.5f;
             g.SetSceneNodeProperty(9, 6, values);
             return "";
         },
         {"SetSceneNodeProperty(9, 6, " + Hex(0.5f) + ")"}},
        {"SetSceneNodePickFlags",
         [](ILogicGraphic& g)
         {
             // The highest flag is set to prove that the word stays unsigned: 0x80000001 reads
             // 2147483649, not a negative number.
             g.SetSceneNodePickFlags(9, 0x80000001u);
             return "";
         },
         {"SetSceneNodePickFlags(9, 2147483649)"}},
        {"ResetSceneNodeCollision: the node; addresses do not fit its integers",
         [address](ILogicGraphic& g)
         {
             // Both pointers are answered with 0 in the facade's integer arguments, the null one
             // and the real one alike. Cutting an address down to an integer would hand over a
             // meaningless number.
             g.ResetSceneNodeCollision(9, nullptr, address);
             return "";
         },
         {"ResetSceneNodeCollision(9, 0, 0)"}},
        {"EnableViewFocusRotByCamera",
         [](ILogicGraphic& g)
         {
             g.EnableViewFocusRotByCamera(1);
             return "";
         },
         {"EnableViewFocusRotByCamera(1)"}},
        {"AttachSceneNodeTo",
         [](ILogicGraphic& g)
         {
             g.AttachSceneNodeTo(3, 9, "hand", 1, nullptr);
             return "";
         },
         {"AttachSceneNodeTo(3, 9, hand, 1, null)"}},
        {"DetachSceneNodeFrom",
         [](ILogicGraphic& g)
         {
             g.DetachSceneNodeFrom(3, 9, 0);
             return "";
         },
         {"DetachSceneNodeFrom(3, 9, 0)"}},
        {"ShakeNode",
         [](ILogicGraphic& g)
         {
             g.ShakeNode(9, SShakeNodeProperty{600, 100, 50});
             return "";
         },
         {"ShakeNode(9, " + Hex(SShakeNodeProperty{600, 100, 50}) + ")"}},
        {"SeekSceneNode",
         [](ILogicGraphic& g)
         {
             g.SeekSceneNode(9, 400);
             return "";
         },
         {"SeekSceneNode(9, 400)"}},
        {"SetDefaultFaceAction",
         [](ILogicGraphic& g)
         {
             g.SetDefaultFaceAction(9, "idle");
             return "";
         },
         {"SetDefaultFaceAction(9, idle)"}},
        {"PauseSceneNode",
         [](ILogicGraphic& g)
         {
             g.PauseSceneNode(9, 100);
             return "";
         },
         {"PauseSceneNode(9, 100)"}},
        {"GoOnSceneNode",
         [](ILogicGraphic& g)
         {
             g.GoOnSceneNode(9, 0);
             return "";
         },
         {"GoOnSceneNode(9, 0)"}},
        {"EnableSceneNodeSoundRollOff",
         [](ILogicGraphic& g)
         {
             g.EnableSceneNodeSoundRollOff(9, 1);
             return "";
         },
         {"EnableSceneNodeSoundRollOff(9, 1)"}},
        {"SetSceneNodeSoundVolume",
         [](ILogicGraphic& g)
         {
             g.SetSceneNodeSoundVolume(9, 0.25f);
             return "";
         },
         {"SetSceneNodeSoundVolume(9, 0.25)"}},
        {"SetSceneNodeForceReleaseResource",
         [](ILogicGraphic& g)
         {
             g.SetSceneNodeForceReleaseResource(9, 1);
             return "";
         },
         {"SetSceneNodeForceReleaseResource(9, 1)"}},
        {"PickSceneNodes: the nodes, the reference point and the answer",
         [address](ILogicGraphic& g)
         {
             // The null entry stays in the list and is counted. Dropping it would shift the later
             // entries against the logic's own numbering.
             void* const nodes[2] = {address, nullptr};
             const SLogicVectorBase extra{5, 6, 7};
             SScenePickResult result;
             // The null in first place is the map name and arrives as null. The answer comes back
             // through the result record: kind 1, the position 31, 32, 33 and the unit 34, each
             // from its own field.
             g.PickSceneNodes(nullptr, 10, 20, 0x4u, 3, &extra, nodes, 2, &result);
             return std::to_string(result.kind) + " " +
                    Outs(result.pos.x, result.pos.y, result.pos.z) + " " +
                    std::to_string(result.unit);
         },
         {"PickSceneNodes(null, 10, 20, 4, 3, {5, 6, 7}, " + addressText + " null, 2)"},
         "1 31 32 33 34"},
        {"PickSceneNodes: no list is an empty one",
         [](ILogicGraphic& g)
         {
             // The count says 5 but there is no array. The adapter must lower the count to 0, or
             // the facade would read five entries through a null pointer. The reference point is
             // null as well and is passed on as such.
             SScenePickResult result;
             g.PickSceneNodes("m01", 1, 2, 0u, 0, nullptr, nullptr, 5, &result);
             return std::to_string(result.kind);
         },
         {"PickSceneNodes(m01, 1, 2, 0, 0, null, , 0)"},
         "1"},
        {"PlayEffect: each field to the descriptor's own place",
         [](ILogicGraphic& g)
         {
             // The request is taken apart field by field; ExpectedEffect shows the result. The
             // destination 4, 5, 6 differs from the position 1, 2, 3, so the two triples cannot be
             // mistaken for each other.
             SPlayEffectRecord request;
             Name(request.name, sizeof(request.name), "fire");
             request.attachMode = 1;
             request.oneShot = 1;
             request.node = 12;
             request.posKind = 3;
             request.x = 1;
             request.y = 2;
             request.z = 3;
             request.moveToDest = 1;
             request.destX = 4;
             request.destY = 5;
             request.destZ = 6;
             request.scale = 150;
             request.shakeK = 0.25f;
             request.offsetX = 2;
             request.offsetY = 0;
             request.last = 9;
             return std::to_string(g.PlayEffect(request));
         },
         {"PlayEffect(" + Hex(ExpectedEffect()) + ", " + Hex(SCallbackPair{}) + ")"},
         "41"},
        {"StopPlayEffect",
         [](ILogicGraphic& g)
         {
             g.StopPlayEffect(41);
             return "";
         },
         {"StopPlayEffect(41)"}},
        // Image units.
        {"CreateImageUnit",
         [](ILogicGraphic& g) { return std::to_string(g.CreateImageUnit("logo")); },
         {"CreateImageUnit(logo)"},
         "0"},
        {"DestoryImageUnit",
         [](ILogicGraphic& g)
         {
             g.DestoryImageUnit(2);
             return "";
         },
         {"DestoryImageUnit(2)"}},
        {"SetImageUnitType",
         [](ILogicGraphic& g)
         {
             g.SetImageUnitType(2, 1);
             return "";
         },
         {"SetImageUnitType(2, 1)"}},
        {"SetImageUnitPos",
         [](ILogicGraphic& g)
         {
             g.SetImageUnitPos(2, 10, 20, 1);
             return "";
         },
         {"SetImageUnitPos(2, 10, 20, 1)"}},
        {"ChangeImageUnitPos",
         [](ILogicGraphic& g)
         {
             g.ChangeImageUnitPos(2, 10, 20, 1, 500, 1);
             return "";
         },
         {"ChangeImageUnitPos(2, 10, 20, 1, 500, 1)"}},
        {"SetImageUnitRot: whole angle units",
         [](ILogicGraphic& g)
         {
             // The fraction is cut off, not rounded: 16383.9 becomes 16383, while rounding would
             // give 16384.
             g.SetImageUnitRot(2, 16383.9f);
             return "";
         },
         {"SetImageUnitRot(2, 16383)"}},
        {"ChangeImageUnitRot",
         [](ILogicGraphic& g)
         {
             // A negative angle at the edge of the 16-bit range keeps its sign and size in the
             // facade's wider integer.
             g.ChangeImageUnitRot(2, -32768.0f, 300);
             return "";
         },
         {"ChangeImageUnitRot(2, -32768, 300)"}},
        {"SetImageUnitAlpha",
         [](ILogicGraphic& g)
         {
             g.SetImageUnitAlpha(2, 0.5f);
             return "";
         },
         {"SetImageUnitAlpha(2, 0.5)"}},
        {"ChangeImageUnitAlpha: the roles' milliseconds and target alpha",
         [](ILogicGraphic& g)
         {
             // The logic passes four arguments and the facade takes three: time 850 and target
             // 0.75 follow the unit, and the final 100 is not handed on.
             g.ChangeImageUnitAlpha(2, 850.0f, 0.75f, 100);
             return "";
         },
         {"ChangeImageUnitAlpha(2, 850, 0.75)"}},
        {"SetImageUnitScale",
         [](ILogicGraphic& g)
         {
             g.SetImageUnitScale(2, 1.5f, 0.5f);
             return "";
         },
         {"SetImageUnitScale(2, 1.5, 0.5)"}},
        {"ChangeImageUnitScale",
         [](ILogicGraphic& g)
         {
             g.ChangeImageUnitScale(2, 300, 1.5f, 0.5f);
             return "";
         },
         {"ChangeImageUnitScale(2, 300, 1.5, 0.5)"}},
        {"SeekImageUnitImage",
         [](ILogicGraphic& g)
         {
             g.SeekImageUnitImage(2, 80);
             return "";
         },
         {"SeekImageUnitImage(2, 80)"}},
        {"SetImageUnitBaseCoordinate",
         [](ILogicGraphic& g)
         {
             g.SetImageUnitBaseCoordinate(1600, 900);
             return "";
         },
         {"SetImageUnitBaseCoordinate(1600, 900)"}},
        // What the cut-scenes ask besides.
        {"SetCameraShakeEnable",
         [](ILogicGraphic& g)
         {
             g.SetCameraShakeEnable(0);
             return "";
         },
         {"SetCameraShakeEnable(0)"}},
        {"PreLoadResource",
         [](ILogicGraphic& g)
         {
             g.PreLoadResource("a.SEffect");
             return "";
         },
         {"PreLoadResource(a.SEffect)"}},
        {"ClearPreLoadResource",
         [](ILogicGraphic& g)
         {
             g.ClearPreLoadResource();
             return "";
         },
         {"ClearPreLoadResource()"}},
        {"PauseCamera",
         [](ILogicGraphic& g)
         {
             g.PauseCamera();
             return "";
         },
         {"PauseCamera()"}},
        {"StopCurrentCurve",
         [](ILogicGraphic& g)
         {
             g.StopCurrentCurve();
             return "";
         },
         {"StopCurrentCurve()"}},
        {"StopShakeCamera",
         [](ILogicGraphic& g)
         {
             g.StopShakeCamera();
             return "";
         },
         {"StopShakeCamera()"}},
        // Mesh units.
        {"StopSceneNodeAction",
         [](ILogicGraphic& g)
         {
             g.StopSceneNodeAction(9, "run", 1);
             return "";
         },
         {"StopSceneNodeAction(9, run, 1)"}},
        {"SetSceneNodeActionRate: the value is the channel, before the rate",
         [](ILogicGraphic& g)
         {
             // The two sides order the last arguments differently: the logic gives rate 1.25
             // before channel 2, the facade takes the channel first. Both are numbers and convert
             // into each other silently, so a mistake here would compile.
             g.SetSceneNodeActionRate(9, "run", 1.25f, 2);
             return "";
         },
         {"SetSceneNodeActionRate(9, run, 2, 1.25)"}},
        {"SetSceneNodeKinematicsTimeK",
         [](ILogicGraphic& g)
         {
             g.SetSceneNodeKinematicsTimeK(9, 1.5f);
             return "";
         },
         {"SetSceneNodeKinematicsTimeK(9, 1.5)"}},
        {"SetSceneNodeActionRotation",
         [rot](ILogicGraphic& g)
         {
             g.SetSceneNodeActionRotation(9, rot, 1, 7);
             return "";
         },
         {"SetSceneNodeActionRotation(9, " + rotText + ", 1, 7)"}},
        {"ForceNodeRotation",
         [rot](ILogicGraphic& g)
         {
             g.ForceNodeRotation(9, 2, rot, 100);
             return "";
         },
         {"ForceNodeRotation(9, 2, " + rotText + ", 100)"}},
        {"ChangeSceneNodeActionRotation",
         [rot](ILogicGraphic& g)
         {
             g.ChangeSceneNodeActionRotation(9, rot, 100, 1, 3);
             return "";
         },
         {"ChangeSceneNodeActionRotation(9, " + rotText + ", 100, 1, 3)"}},
        {"EnableUseInputSpeed",
         [](ILogicGraphic& g)
         {
             g.EnableUseInputSpeed(9, 1);
             return "";
         },
         {"EnableUseInputSpeed(9, 1)"}},
        {"SetSceneNodeOffsetHeight",
         [](ILogicGraphic& g)
         {
             g.SetSceneNodeOffsetHeight(9, 30);
             return "";
         },
         {"SetSceneNodeOffsetHeight(9, 30)"}},
        {"SeekControlAction",
         [](ILogicGraphic& g)
         {
             g.SeekControlAction(9, "cast", 300, 2, 1);
             return "";
         },
         {"SeekControlAction(9, cast, 300, 2, 1)"}},
        {"SetSceneNodeMoveType: the name is terminated on the way",
         [](ILogicGraphic& g)
         {
             // The name fills its field without a terminator, so the facade has to receive a
             // record whose last name byte is zero. Position, frame and move type sit behind the
             // name and must come through untouched.
             SNodeMoveTypeDesc desc{};
             Unterminated(desc.ActionName);
             desc.Position = SPosParameter{1, 2, 3};
             desc.Frame = 5;
             desc.MoveType = 1;
             g.SetSceneNodeMoveType(9, desc);
             return "";
         },
         {"SetSceneNodeMoveType(9, " +
          []
          {
              SNodeMoveTypeDesc desc{};
              // The expected name is the 63 characters that remain once the last byte of the field
              // has been turned into the terminator.
              Name(desc.ActionName, sizeof(desc.ActionName), std::string(63, 'x').c_str());
              desc.Position = SPosParameter{1, 2, 3};
              desc.Frame = 5;
              desc.MoveType = 1;
              return Hex(desc);
          }() +
          ")"}},
        {"EndNodeActionLooping",
         [](ILogicGraphic& g)
         {
             // A short, terminated name goes through unchanged, and the trigger index behind it as
             // well. The whole record of 68 bytes is compared.
             SNodeActionLoop loop{};
             Name(loop.ActionName, sizeof(loop.ActionName), "spin");
             loop.uLoopTriggerIdx = 2;
             g.EndNodeActionLooping(9, loop);
             return "";
         },
         {"EndNodeActionLooping(9, " +
          []
          {
              SNodeActionLoop loop{};
              Name(loop.ActionName, sizeof(loop.ActionName), "spin");
              loop.uLoopTriggerIdx = 2;
              return Hex(loop);
          }() +
          ")"}},
        {"EnableSceneNodeActionLoop",
         [](ILogicGraphic& g)
         {
             g.EnableSceneNodeActionLoop(9, "spin", 0);
             return "";
         },
         {"EnableSceneNodeActionLoop(9, spin, 0)"}},
        {"StopAttachedEffect: a name key above 2^31 as the facade's integer",
         [](ILogicGraphic& g)
         {
             // The key keeps its 32 bits and only its reading changes: 0x80000005 is 2147483653
             // unsigned, and less 2^32 that is -2147483643.
             g.StopAttachedEffect(9, 0x80000005u, 4);
             return "";
         },
         {"StopAttachedEffect(9, -2147483643, 4)"}},
        {"SetBeatenEffectName",
         [](ILogicGraphic& g)
         {
             g.SetBeatenEffectName(9, nullptr);
             return "";
         },
         {"SetBeatenEffectName(9, null)"}},
        {"EnableSceneNodeVisibleAlpha",
         [](ILogicGraphic& g)
         {
             g.EnableSceneNodeVisibleAlpha(9, 1, 0.5f);
             return "";
         },
         {"EnableSceneNodeVisibleAlpha(9, 1, 0.5)"}},
        {"WakeUpSceneNodeTrigger",
         [](ILogicGraphic& g)
         {
             g.WakeUpSceneNodeTrigger(9, 0, "t", "a");
             return "";
         },
         {"WakeUpSceneNodeTrigger(9, 0, t, a)"}},
        {"SleepSceneNodeTrigger",
         [](ILogicGraphic& g)
         {
             // The action name may be missing while the trigger name is given; null then goes on
             // to the facade as null.
             g.SleepSceneNodeTrigger(9, 1, "t", nullptr);
             return "";
         },
         {"SleepSceneNodeTrigger(9, 1, t, null)"}},
        {"PlayCallBackEffect: the 92-byte record, its name terminated",
         [](ILogicGraphic& g)
         {
             // The record is declared without an initializer here and on the expected side, so the
             // comparison leans on its default member values for the entries of values that are
             // not set.
             SCallBackEffectRecord record;
             record.node = 9;
             // Setting an entry well inside the array, rather than the first, shows that the copy
             // does not stop early.
             record.values[5] = 6;
             Unterminated(record.name);
             g.PlayCallBackEffect(record);
             return "";
         },
         {"PlayCallBackEffect(" +
          []
          {
              SCallBackEffectRecord record;
              record.node = 9;
              record.values[5] = 6;
              Name(record.name, sizeof(record.name), std::string(63, 'x').c_str());
              return Hex(record);
          }() +
          ")"}},
        {"SeekActionByFrame: the 76-byte record",
         [](ILogicGraphic& g)
         {
             // Three small integers of different value follow the name, so an exchange among a,
             // seekType and b would change the bytes.
             SSeekFrameRecord record;
             Name(record.name, sizeof(record.name), "cast");
             record.a = 3;
             record.seekType = 2;
             record.b = 1;
             g.SeekActionByFrame(9, record);
             return "";
         },
         {"SeekActionByFrame(9, " +
          []
          {
              SSeekFrameRecord record;
              Name(record.name, sizeof(record.name), "cast");
              record.a = 3;
              record.seekType = 2;
              record.b = 1;
              return Hex(record);
          }() +
          ")"}},
        {"QuerySceneNodePoint: the facade's 16 bytes, the logic's 12",
         [address](ILogicGraphic& g)
         {
             // The logic's buffer is 12 bytes on the heap, while the facade writes 16. The adapter
             // therefore needs a buffer of its own and may copy only the first 12 over; handing
             // out's address straight to the facade would write 4 bytes past its end.
             auto out = std::make_unique<SPosParameter>();
             g.QuerySceneNodePoint(address, 0, out.get());
             return Outs(out->nX, out->nY, out->nZ);
         },
         {"ReservedSlot134(0)"},
         Outs(0x11111111, 0x11111111, 0x11111111)},
        {"SetAttachColorByValue",
         [](ILogicGraphic& g)
         {
             // A colour with its top bit set stays unsigned: 0xFF112233 is 4279312947.
             g.SetAttachColorByValue(9, "body", 0xFF112233u);
             return "";
         },
         {"SetAttachColorByValue(9, body, 4279312947)"}},
        {"DisableAttachColor",
         [](ILogicGraphic& g)
         {
             g.DisableAttachColor(9, "body");
             return "";
         },
         {"DisableAttachColor(9, body)"}},
        {"SetSceneNodeLogicCollsion",
         [](ILogicGraphic& g)
         {
             g.SetSceneNodeLogicCollsion(9, 1, 2);
             return "";
         },
         {"SetSceneNodeLogicCollsion(9, 1, 2)"}},
        {"SetSceneNodeCollisionFlag: the flags lead a 64-byte record",
         [](ILogicGraphic& g)
         {
             // The facade takes the address of a 64-byte record and not the number itself. The
             // flags stand at its start in little-endian order, so 0x0102 gives the bytes 2 and 1,
             // and the remaining 62 are zero.
             g.SetSceneNodeCollisionFlag(9, 0x0102);
             return "";
         },
         {"SetSceneNodeCollisionFlag(9, " +
          []
          {
              std::array<uint8_t, 64> record{};
              record[0] = 2;
              record[1] = 1;
              return Hex(record);
          }() +
          ")"}},
    };
}

// Runs the table row by row: make the call, then compare the journal and the answer. Recorder and
// adapter are new for each row, so no call or stored state leaks from one into the next and rows
// can be added or moved freely.
TEST(SLogicGraphicTranslationTest, EachOperationReachesItsFacadeOperationWithItsArguments)
{
    for (const TCase& c : Cases())
    {
        SCOPED_TRACE(c.op);
        TRecorder recorder;
        // The recorder's answers are set before the call, the same for all rows. The angle serves
        // the row that expects -90, and NewNode is the 41 that the creating and effect-playing
        // rows get back.
        recorder.ViewAngle = -90.9f;
        recorder.NewNode = 41;
        // Declared after the recorder, so it is destroyed before it. The adapter still calls the
        // facade from its destructor when a callback is set, and the recorder must be alive then.
        SLogicGraphic adapter(&recorder);
        const std::string answer = c.call(adapter);
        // Compared while the adapter still exists, so calls made by its destructor are no part of
        // what a row expects.
        EXPECT_EQ(Text(c.calls), Text(recorder.Calls));
        EXPECT_EQ(c.answer, answer);
    }
}

// Covers the answers the table cannot: a facade without a camera, and angles that do not fit the
// logic's integer.
TEST(SLogicGraphicTranslationTest, QueriesWithoutAnAnswerLeaveTheLogicsZeros)
{
    TRecorder recorder;
    recorder.HasCamera = 0;
    recorder.ViewAngle = 0.0f;
    SLogicGraphic adapter(&recorder);
    int32_t x = -1;
    int32_t y = -1;
    int32_t z = -1;
    // The outs hold -1 beforehand, so "0 0 0" proves that the adapter writes zeros itself when the
    // facade has no answer, instead of leaving the caller's values.
    adapter.GetCameraLogicPos(&x, &y, &z);
    EXPECT_EQ("0 0 0", Outs(x, y, z));
    // Angles beyond the integer's range are held to it; NaN gives 0.
    const struct
    {
        float angle;
        // Fractions are cut towards zero, so -0.5 gives 0. The value 3.0e9 exceeds the largest
        // 32-bit integer, 2147483647, and is held there. Converting such a float, or a NaN,
        // directly to an integer is undefined in C++, so the limits have to be tested before the
        // conversion.
        int32_t expected;
    } angles[] = {
        {179.99f, 179}, {-0.5f, 0}, {3.0e9f, INT32_MAX}, {-3.0e9f, INT32_MIN}, {std::nanf(""), 0}};
    for (const auto& a : angles)
    {
        // The same adapter is asked again after the recorder's angle has changed, so it must query
        // the facade each time and not keep an earlier answer.
        recorder.ViewAngle = a.angle;
        EXPECT_EQ(a.expected, adapter.GetViewAngleToTarget({}, {})) << a.angle;
    }
}

// The facade's engine event reaches the logic's callback with its object; null takes it off.
std::vector<std::string> g_events;
// A plain function, because the interface takes a function pointer and a capturing lambda cannot
// become one; what it hears therefore goes into a global. The object is read as a C string, so the
// test must register a terminated character array.
void LogicEvent(void* object, int32_t event)
{
    g_events.push_back(std::string(static_cast<const char*>(object)) + " " + std::to_string(event));
}

// Sets, removes and sets the callback again, then lets the adapter go. The inner scope is what
// makes the destructor's own call observable, since the recorder outlives it.
TEST(SLogicGraphicTranslationTest, TheGraphicEventReachesTheLogicsCallbackWithItsObject)
{
    // The list is global and keeps its entries between tests in one process, so each test that
    // uses it starts by emptying it.
    g_events.clear();
    TRecorder recorder;
    char object[] = "core";
    {
        SLogicGraphic adapter(&recorder);
        adapter.SetGraphicCallBackFun(&LogicEvent, object);
        ASSERT_NE(nullptr, recorder.GraphicCallback);
        // Event 1 arrives at the logic together with the registered object, giving "core 1". The
        // two zeros have no counterpart in the logic's callback.
        recorder.GraphicCallback(1, 0, 0);
        // Removing the logic's callback must take the adapter's off the facade too, not just leave
        // an adapter function there with nothing to call.
        adapter.SetGraphicCallBackFun(nullptr, nullptr);
        EXPECT_EQ(nullptr, recorder.GraphicCallback);
        // Set once more so that the adapter is destroyed with a callback in place; otherwise the
        // destructor's removal could not be told from the explicit one above.
        adapter.SetGraphicCallBackFun(&LogicEvent, object);
    }
    // The adapter leaves: it takes its callback off the facade.
    EXPECT_EQ(nullptr, recorder.GraphicCallback);
    EXPECT_EQ((std::vector<std::string>{"core 1"}), g_events);
    // Two pairs of set and remove. The final null is not asked for by the test: it comes from the
    // destructor.
    EXPECT_EQ("SetGraphicCallBackFun(fn)\nSetGraphicCallBackFun(null)\n"
              "SetGraphicCallBackFun(fn)\nSetGraphicCallBackFun(null)\n",
              Text(recorder.Calls));
}

// The node events: {id, fill, node} for a new node, {id} alone for a released one, each in a
// buffer of its exact size; other events do not reach the logic.
std::vector<std::string> g_nodeEvents;
// Writes down event, id and address as one line. A null address becomes the word null, which the
// released event relies on.
void LogicNodeEvent(int32_t event, const SNodeEventRecord& record)
{
    g_nodeEvents.push_back(std::to_string(event) + " " + std::to_string(record.node) + " " +
                           TRecorder::Address(record.address));
}

TEST(SLogicGraphicTranslationTest, NodeEventsComeInTheLogicsRecord)
{
    g_nodeEvents.clear();
    TRecorder recorder;
    SLogicGraphic adapter(&recorder);
    adapter.SetNodeEventCallBackFun(&LogicNodeEvent);
    ASSERT_NE(nullptr, recorder.NodeCallback);
    const uintptr_t node = 0xABCDEF0;
    // Filled with 0xEE so that the four bytes between id and address are not zero. Reading the id
    // as a 64-bit number would pick them up and give something other than 41.
    std::vector<uint8_t> created(16, 0xEE);
    const uint32_t id = 41;
    std::memcpy(created.data(), &id, 4);
    // The address stands at offset 8, aligned as a 64-bit pointer after a 4-byte id and 4 bytes of
    // fill.
    std::memcpy(created.data() + 8, &node, 8);
    recorder.NodeCallback(0, created.data());
    // Just 4 bytes on the heap: for a release the adapter must not look for an address at offset
    // 8, which would lie outside the block. The logic gets null in its place.
    auto released = std::make_unique<uint32_t>(41);
    recorder.NodeCallback(1, released.get());
    // An event the logic has no use for. It must leave no third entry in the list compared below.
    recorder.NodeCallback(2, released.get());
    EXPECT_EQ((std::vector<std::string>{"0 41 " + std::to_string(node), "1 41 null"}),
              g_nodeEvents);
    adapter.SetNodeEventCallBackFun(nullptr);
    EXPECT_EQ(nullptr, recorder.NodeCallback);
}

// The end of an action: the facade tells (3, first word, {name, second word}, 1); the logic
// hears (node, name).
std::vector<std::string> g_ends;
void LogicActionEnd(uint32_t node, const char* action)
{
    g_ends.push_back(std::to_string(node) + " " + action);
}

// Plays both sides: installs an end trigger, takes the facade's request apart, then calls the
// callback in it as the facade would. This shows that what the adapter stores in the user words is
// enough to find the logic's function, the node and the name again.
TEST(SLogicGraphicTranslationTest, AnActionsEndReachesTheLogicWithNodeAndName)
{
    g_ends.clear();
    TRecorder recorder;
    SLogicGraphic adapter(&recorder);
    auto end = std::make_unique<SActionEndTrigger>();
    end->callback = &LogicActionEnd;
    end->node = 9;
    Name(end->action, sizeof(end->action), "attack");
    adapter.SetTriggerProperty(9, 3, end.get());
    // Three 8-byte words and a 64-byte name: 24 + 64 = 88.
    ASSERT_EQ(88u, recorder.Request.size());
    const std::vector<uint8_t>& r = recorder.Request;
    EXPECT_EQ(std::string("attack"), reinterpret_cast<const char*>(r.data() + 24));
    uint64_t words[3];
    std::memcpy(words, r.data(), sizeof(words));
    // The words are the callback, the first user word and the second user word. The callback is
    // the adapter's, since the logic's function has another signature and could not be called by
    // the facade directly.
    ASSERT_NE(0u, words[0]);
    // The node travels in the second user word, which the facade returns inside the payload. The
    // first is treated as opaque here and simply given back.
    EXPECT_EQ(9u, words[2]);
    // The facade's animation-end payload: {name[64], second user word}, exactly.
    std::vector<uint8_t> payload(72, 0);
    // The payload is 72 bytes: the name in the first 64, then the second user word at offset 64,
    // copied bytewise from the request so that it is the very value the adapter stored.
    Name(reinterpret_cast<char*>(payload.data()), 64, "attack");
    std::memcpy(payload.data() + 64, &words[2], 8);
    const auto callback = reinterpret_cast<SClientCallBack>(static_cast<uintptr_t>(words[0]));
    callback(3, words[1], payload.data(), 1);
    EXPECT_EQ((std::vector<std::string>{"9 attack"}), g_ends);
    // Without a callback the request carries none.
    end->callback = nullptr;
    // The request is still sent, since the first word alone decides whether the facade has
    // something to call. The words are read again below because this call has replaced the
    // recorded request.
    adapter.SetTriggerProperty(9, 3, end.get());
    std::memcpy(words, recorder.Request.data(), sizeof(words));
    EXPECT_EQ(0u, words[0]);
}

std::vector<std::string> g_notifies;
// Writes down the type, the cookie and the fired record's three fields. The 1 it returns is
// expected back from the facade's callback below, which shows that the logic's answer is passed
// through.
uint32_t LogicNotify(int32_t type, uint32_t cookie, const SRepresentTriggerRecord* fired)
{
    g_notifies.push_back(std::to_string(type) + " " + std::to_string(cookie) + " " +
                         std::to_string(fired->cookieA) + " " + std::to_string(fired->groupIdx) +
                         " " + std::to_string(fired->cookieB));
    return 1;
}

// Follows a notify trigger both ways: the logic's 288-byte record becomes a request of 320 bytes,
// and firing the callback found in that request reaches the logic's function with its two cookies.
TEST(SLogicGraphicTranslationTest, ANotifyTriggerIsTheFacadesRequestAndFiresBackToTheLogic)
{
    g_notifies.clear();
    TRecorder recorder;
    SLogicGraphic adapter(&recorder);
    auto notify = std::make_unique<SNotifyTriggerProperty>();
    notify->callback = &LogicNotify;
    // Both halves of the cookie are filled, so losing either would show. As a decimal it is 7 *
    // 65536 + 5 = 458757, the number in the final line.
    notify->userA = 0x00070005u;
    notify->userB = 77;
    Name(notify->action, sizeof(notify->action), "skill");
    notify->values[0] = 12;
    notify->values[1] = 2;
    notify->values[2] = 1;
    Name(notify->name1, sizeof(notify->name1), "hit");
    Name(notify->name2, sizeof(notify->name2), "beaten");
    // The third name has no terminator, so copying it as a C string would run past the field; the
    // request has to hold 63 characters and a zero.
    Unterminated(notify->name3);
    adapter.SetTriggerProperty(9, 1, notify.get());
    ASSERT_EQ(320u, recorder.Request.size());
    const uint8_t* r = recorder.Request.data();
    // Reads a word by copying its bytes, since the request is a plain byte vector and going
    // through a cast pointer would break the aliasing rules. The pointer r stays valid only until
    // the next request is recorded.
    auto word = [r](size_t at)
    {
        uint64_t v = 0;
        std::memcpy(&v, r + at, 8);
        return v;
    };
    auto u32 = [r](size_t at)
    {
        uint32_t v = 0;
        std::memcpy(&v, r + at, 4);
        return v;
    };
    EXPECT_NE(0u, word(0));
    EXPECT_EQ(0u, word(8));
    // Only the low 32 bits of the first user word are compared with the cookie, so this check
    // leaves the upper half open. The whole word is what goes back to the callback later.
    EXPECT_EQ(0x00070005u, static_cast<uint32_t>(word(16)));
    EXPECT_EQ(77u, word(24));
    EXPECT_EQ(std::string("skill"), reinterpret_cast<const char*>(r + 32));
    // The three values do not stay adjacent: 12 goes to offset 96 and 2 to offset 108, with a zero
    // word between them at 104.
    EXPECT_EQ(12u, u32(96));
    EXPECT_EQ(1u, u32(100));
    EXPECT_EQ(0u, u32(104));
    EXPECT_EQ(2u, u32(108));
    // The length is given on both sides, because a string built from the pointer alone would end
    // at the first zero and compare nothing. The range is the 12 bytes from 112 to 123.
    EXPECT_EQ(std::string(12, '\0'), std::string(reinterpret_cast<const char*>(r + 112), 12));
    EXPECT_EQ(1u, u32(124));
    EXPECT_EQ(std::string("hit"), reinterpret_cast<const char*>(r + 128));
    EXPECT_EQ(std::string("beaten"), reinterpret_cast<const char*>(r + 192));
    EXPECT_EQ(std::string(63, 'x'), reinterpret_cast<const char*>(r + 256));
    // The facade fires: (1, first user word, {found index, asked index, second user word}, 0).
    auto triple = std::make_unique<STriggerTriple>(STriggerTriple{1, 2, word(24)});
    const auto callback = reinterpret_cast<SClientCallBack>(static_cast<uintptr_t>(word(0)));
    // The first user word goes back as an argument and the second inside the triple, as its third
    // member. The result is the logic's own 1.
    EXPECT_EQ(1, callback(1, word(16), triple.get(), 0));
    // Type 1, cookie 458757, then the fired record: 1 and 2 are the triple's indices, and 77 is
    // the second user word brought down from 64 to 32 bits.
    EXPECT_EQ((std::vector<std::string>{"1 458757 1 2 77"}), g_notifies);
}

TEST(SLogicGraphicTranslationTest, ATriggerKindTheLogicDoesNotInstallIsDropped)
{
    TRecorder recorder;
    SLogicGraphic adapter(&recorder);
    // Only 8 bytes, far less than either known trigger record takes. Treating kind 5 as one of
    // them would read beyond the block.
    auto record = std::make_unique<std::array<uint8_t, 8>>();
    adapter.SetTriggerProperty(9, 5, record.get());
    // A known kind without a record is dropped in the same way, before the null is looked at.
    adapter.SetTriggerProperty(9, 1, nullptr);
    EXPECT_TRUE(recorder.Calls.empty()) << Text(recorder.Calls);
}

// A flight's end: the facade tells its notification shape; the logic hears its user data.
std::vector<uint64_t> g_flights;
void LogicFlightDone(uint64_t userData)
{
    g_flights.push_back(userData);
}
// Adds 1000 so that the list tells which of the two functions ran, and not only which data it was
// given.
void OtherFlightDone(uint64_t userData)
{
    g_flights.push_back(userData + 1000);
}

// Sends flights and decodes the descriptor from the journal text, because the callback and user
// word in it are the adapter's own choice and cannot be predicted. Those two are then used as the
// facade would use them when a flight ends.
TEST(SLogicGraphicTranslationTest, AFlightsEndReachesTheLogicsFunctionWithItsUserData)
{
    g_flights.clear();
    TRecorder recorder;
    SLogicGraphic adapter(&recorder);
    // Sends one flight and leaves just its call in the journal, so at(0) is that call. The flight
    // is freed on return: the adapter must not keep its address. A failing ASSERT here leaves only
    // the lambda, not the test.
    auto fly = [&](void (*done)(uint64_t), uint64_t data)
    {
        auto flight =
            std::make_unique<SFlyToScreenDesc>(SFlyToScreenDesc{100, 50, 700, 480, 3, done, data});
        recorder.Calls.clear();
        adapter.MoveSceneNodeByDesc(9, 3, flight.get());
        ASSERT_EQ(1u, recorder.Calls.size());
    };
    fly(&LogicFlightDone, 5);
    // The descriptor as the facade reads it: the flight's values, the facade's callback shape.
    const std::string call = recorder.Calls.at(0);
    SNodeMoveDesc3 expected{100, 50, 700, 480, 3, 0, 0, 0};
    // Compares the first 40 hex digits, which are 20 bytes or five integers: 100, 50, 700, 480 and
    // 3. The text stops there because the callback and user word behind them are not known in
    // advance.
    const std::string prefix = "MoveSceneNodeByDesc(9, 3, " + Hex(expected).substr(0, 40);
    EXPECT_EQ(prefix, call.substr(0, prefix.size()));
    // Decode the callback and user word the adapter put there.
    auto words = [&](const std::string& text)
    {
        // Takes the 80 digits after the call's opening text, two for each of the descriptor's 40
        // bytes. The opening text must match the journal's exactly, or the digits are cut at the
        // wrong place.
        const std::string hex = text.substr(std::string("MoveSceneNodeByDesc(9, 3, ").size(), 80);
        uint8_t bytes[40];
        for (size_t i = 0; i < 40; ++i)
            bytes[i] = static_cast<uint8_t>(std::stoul(hex.substr(i * 2, 2), nullptr, 16));
        SNodeMoveDesc3 move;
        std::memcpy(&move, bytes, sizeof(move));
        return move;
    };
    const SNodeMoveDesc3 first = words(call);
    // A second flight is started before the first has ended, with another function and other data,
    // so the adapter must keep the two apart.
    fly(&OtherFlightDone, 6);
    const SNodeMoveDesc3 second = words(recorder.Calls.at(0));
    ASSERT_NE(0u, first.callback);
    const auto notify = reinterpret_cast<SClientCallBack>(static_cast<uintptr_t>(first.callback));
    // The facade's node notification: (1, user word, {-1, -1}, 1).
    auto payload = std::make_unique<std::array<uint8_t, 16>>();
    // With all bytes 0xFF, signed integers read from the payload are -1.
    payload->fill(0xFF);
    notify(1, first.userData, payload->data(), 1);
    // The callback was taken from the first flight, yet it is called with the second one's user
    // word. One adapter function thus serves both, and the user word alone has to lead to the
    // right logic function and its data.
    notify(1, second.userData, payload->data(), 1);
    // The first flight gives 5 as it is, and the second gives 6 + 1000 = 1006 through the other
    // function.
    EXPECT_EQ((std::vector<uint64_t>{5, 1006}), g_flights);
    // User data too wide for the word: the flight goes without its end notification.
    fly(&LogicFlightDone, uint64_t{1} << 60);
    // The user word has to identify the function as well as carry the data, so not all 64 bits are
    // free for data. The flight itself was still sent, as fly checks for its one call; only the
    // callback is zero.
    EXPECT_EQ(0u, words(recorder.Calls.at(0)).callback);
    // Without a function: none.
    fly(nullptr, 5);
    EXPECT_EQ(0u, words(recorder.Calls.at(0)).callback);
}

} // namespace
