/*
 * Fakes for the world tests that write their calls as text lines into TGraphicEvents, where a test
 * can compare what was called and in which order. TStandInMap is created through its runtime
 * record and loads in one of three ways chosen by static flags. TFakeNavigation answers from fixed
 * offsets and preset members, and TFakeCameraAction returns fixed poses. TWorldSceneCreators hands
 * the navigation and scene fakes to the code under test as creator functions.
 */
#include "tests/engine/graphic/world/TWorldFakes.h"

#include <cstdio>

namespace TWorldFakesText
{
// The %g format keeps six significant digits and drops trailing zeros, so 1.0 is logged as "1" and
// 1234567 as "1.23457e+06". Expected event lines have to use the same form.
std::string Num(double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}
std::string Vec(const SVector3& v)
{
    return Num(v.x) + " " + Num(v.y) + " " + Num(v.z);
}
} // namespace TWorldFakesText

using TWorldFakesText::Num;
using TWorldFakesText::Vec;

SObject* TStandInMap::CreateInstance()
{
    return new TStandInMap();
}
SCRuntime TStandInMap::s_runtime = {TSTAND_IN_MAP_NAME,
                                    sizeof(TStandInMap),
                                    &TStandInMap::CreateInstance,
                                    &SGraphicObject::s_runtime,
                                    nullptr,
                                    0,
                                    0};
// Defined after s_runtime because statics in one file are initialised in order, so the record is
// filled before the registrar gets its address.
static SClassRegistrar s_registrarTStandInMap(&TStandInMap::s_runtime);

int32_t TStandInMap::s_realLoad = 0;
int32_t TStandInMap::s_loadAtOnce = 0;

int32_t TStandInMap::LoadOverlapped(int32_t priority)
{
    TGraphicEvents::Add(std::string("map LoadOverlapped ") + GetName() + " " + Num(priority));
    // The real load takes precedence over s_loadAtOnce. With both flags zero the call still
    // returns 1 but does not mark the map loaded, so a test can hold it in that state.
    if (s_realLoad != 0)
        return SGraphicObject::LoadOverlapped(priority);
    if (s_loadAtOnce != 0)
        MarkLoaded();
    return 1;
}

void TStandInMap::StopCameraActionPlayer()
{
    TGraphicEvents::Add("map StopCameraActionPlayer");
}

void TStandInMap::UpdateCameraActions(float seconds)
{
    TGraphicEvents::Add("map UpdateCameraActions " + Num(seconds));
}

void TStandInMap::LoadMapCurve(const char* curveName)
{
    TGraphicEvents::Add(std::string("map LoadMapCurve ") + curveName);
}

void TStandInMap::UnLoadMapCurve(const char* curveName)
{
    TGraphicEvents::Add(std::string("map UnLoadMapCurve ") + curveName);
}

void TStandInMap::Unload()
{
    // Only the event is written; the base class's unloading is not run.
    TGraphicEvents::Add(std::string("map Unload ") + GetName());
}

TStandInMap::~TStandInMap()
{
    // The base part is still alive while this body runs, so the name and the pending state can be
    // read.
    TGraphicEvents::Add(std::string("map destroyed ") + GetName() + " pending " + Num(IsPending()));
}

INavigation* TFakeNavigation::Load(const char* path)
{
    TGraphicEvents::Add(std::string("navigation ") + path);
    return new TFakeNavigation(path);
}

uint32_t TFakeNavigation::Release()
{
    // Returns the count that is left. The path is logged before the delete, and the last return is
    // a literal because the members are gone by then.
    if (--m_refCount != 0)
        return m_refCount;
    TGraphicEvents::Add("navigation released " + m_path);
    delete this;
    return 0;
}

SVector3 TFakeNavigation::LogicToWorld(const int32_t* logic)
{
    // Swaps the axes as well as shifting them: logic height goes to world y, and logic y runs
    // against world z. Logic (1, 2, 3) becomes world (11, 23, 28).
    return {static_cast<float>(logic[0]) + 10.0f, static_cast<float>(logic[2]) + 20.0f,
            30.0f - static_cast<float>(logic[1])};
}

SVector3 TFakeNavigation::LogicToWorldF(const float* logic)
{
    return {logic[0] + 10.0f, logic[2] + 20.0f, 30.0f - logic[1]};
}

void TFakeNavigation::WorldToLogic(const SVector3& world, int32_t* logic)
{
    // Inverse of LogicToWorld, so (11, 23, 28) gives (1, 2, 3) again. The casts cut towards zero:
    // a world x of 9.5 gives 0, not -1.
    logic[0] = static_cast<int32_t>(world.x - 10.0f);
    logic[1] = static_cast<int32_t>(30.0f - world.z);
    logic[2] = static_cast<int32_t>(world.y - 20.0f);
}

void TFakeNavigation::WorldToLogicF(const SVector3& world, float* logic)
{
    logic[0] = world.x - 10.0f;
    logic[1] = 30.0f - world.z;
    logic[2] = world.y - 20.0f;
}

int32_t TFakeNavigation::CheckMoveF(const float* from, const float* to, float* hit)
{
    TGraphicEvents::Add("navigation CheckMoveF " + Num(from[0]) + " " + Num(from[1]) + " " +
                        Num(from[2]) + " " + Num(to[0]) + " " + Num(to[1]) + " " + Num(to[2]));
    // The answer depends on m_blocks alone, not on the path asked about; hit stays untouched when
    // nothing blocks.
    if (m_blocks == 0)
        return 0;
    hit[0] = m_hit[0];
    hit[1] = m_hit[1];
    hit[2] = m_hit[2];
    return 1;
}

int32_t TFakeNavigation::CheckVertical(const SVector3& start, const SVector3& end,
                                       int32_t checkType, int32_t mask, int32_t value,
                                       SVector3* hit)
{
    TGraphicEvents::Add("navigation CheckVertical " + Num(checkType) + " " + Num(mask) + " " +
                        Num(value));
    // Only a segment going down through the ground height, or touching it, can hit. The equality
    // test covers a level segment lying on the ground, which would divide by zero below.
    if (m_ground == 0 || start.y < m_groundY || end.y > m_groundY || start.y == end.y)
        return 0;
    // From y 10 to y -2 with the ground at 4 the share is 6 / 12 = 0.5, so x and z are taken
    // halfway along.
    const float share = (start.y - m_groundY) / (start.y - end.y);
    *hit = {start.x + (end.x - start.x) * share, m_groundY, start.z + (end.z - start.z) * share};
    return 1;
}

void TFakeNavigation::PrepareLoad()
{
    TGraphicEvents::Add("navigation PrepareLoad " + m_path);
}

IOctreeSceneManager* TCreateFakeScene(const SSceneHost* /*host*/)
{
    TGraphicEvents::Add("create scene");
    return new TFakeScene();
}

SSceneCreators TWorldSceneCreators()
{
    // Starts from the general fakes and replaces just these two entries, so the others stay as
    // TFakeSceneCreators set them.
    SSceneCreators creators = TFakeSceneCreators();
    creators.LoadNavigation = &TFakeNavigation::Load;
    creators.CreateSceneManager = &TCreateFakeScene;
    return creators;
}

void TFakeCameraAction::Play(const SCameraActionPose& start, const SCameraActionPose& end,
                             SVector3* point, SQuaternion* orientation)
{
    // Only the first coordinate of each pose is logged, and the results are the same whatever the
    // poses are.
    TGraphicEvents::Add("action Play " + Num(start.position[0]) + " " + Num(end.position[0]));
    *point = {1.0f, 2.0f, 3.0f};
    *orientation = {0.0f, 1.0f, 0.0f, 0.0f};
}

void TFakeCameraAction::Reset()
{
    TGraphicEvents::Add("action Reset");
}

int32_t TFakeCameraAction::FindKeyPoint(const char* name)
{
    if (name == nullptr)
        return -1;
    int32_t index = 0;
    for (const auto& key : m_keys)
    {
        // The index is the position in m_keys, which GetKeyPointFraction counts through in the
        // same order. With duplicate names the first one wins.
        if (key.first == name)
            return index;
        ++index;
    }
    return -1;
}

float TFakeCameraAction::GetKeyPointFraction(int32_t index)
{
    for (const auto& key : m_keys)
        if (index-- == 0)
            return key.second;
    return 0.0f;
}

void TFakeCameraAction::FollowCurve(const SVector3& start, const SVector3& target,
                                    const SVector3& angles, SCameraFollowRecord* record)
{
    // The record is read without a null check, so callers must pass one; it is not written to.
    TGraphicEvents::Add("action FollowCurve " + Vec(start) + " " + Vec(target) + " " + Vec(angles) +
                        " " + Num(record->firstKey) + " " + Num(record->flag));
}

void TFakeCameraAction::BuildCurves()
{
    TGraphicEvents::Add("action BuildCurves");
}

void TFakeCameraAction::SeekTo(float fraction, float elapsed)
{
    TGraphicEvents::Add("action SeekTo " + Num(fraction) + " " + Num(elapsed));
}

void TFakeCameraAction::AddNode(SGraphicObject* node)
{
    TGraphicEvents::Add(std::string("action AddNode ") + node->GetName());
}

void TFakeCameraAction::RemoveNode(SGraphicObject* node)
{
    TGraphicEvents::Add(std::string("action RemoveNode ") + node->GetName());
}

TFakeNode::~TFakeNode()
{
    TGraphicEvents::Add(std::string("node destroyed ") + GetName());
}
