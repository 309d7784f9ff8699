/*
 * Replaces the device, camera, scene, controller and effect with classes that mostly turn each
 * call into a line of text in one shared event list. A test sets the static switches, drives the
 * code that uses these objects, then calls TGraphicEvents::Take to compare the order and arguments
 * of the calls. The objects are handed out in two ways: through the function pointers in
 * TFakeSceneCreators, and by class name through the runtime registry. Switches, counters and
 * events are static, so they carry over between tests until they are reset or taken.
 */
#include "tests/engine/graphic/TGraphicFakes.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/graphic/device/SAdapterDisplayMode.h"
#include "engine/graphic/device/SAdapterProgress.h"
#include "engine/graphic/device/SEngineCapability.h"
#include "engine/graphic/device/SGraphicViewport.h"

namespace TGraphicFakesText
{
// Numbers go through double and "%g", which keeps six significant digits and drops trailing zeros:
// 2.0f reads "2" and 999999 reads "999999", but 1234567 reads "1.23457e+06". Expected strings must
// be written that way, and values that differ only past the sixth digit give the same text.
std::string Number(double value)
{
    char text[64];
    // A "%g" text is far shorter than 64 characters, so nothing is cut.
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}
} // namespace TGraphicFakesText

using TGraphicFakesText::Number;

namespace TGraphicFakesText
{
// The three numbers are parted by single spaces with no brackets, so vectors that follow each
// other in one event run together and have to be told apart by counting.
std::string Vector(const SVector3& v)
{
    return Number(v.x) + " " + Number(v.y) + " " + Number(v.z);
}
std::string Quaternion(const SQuaternion& q)
{
    return Number(q.x) + " " + Number(q.y) + " " + Number(q.z) + " " + Number(q.w);
}
std::string Step(const SViewTurnStep& step)
{
    return Number(step.rate) + " " + Number(step.acceleration) + " " + Number(step.duration) + " " +
           Number(step.angle);
}
} // namespace TGraphicFakesText

using TGraphicFakesText::Quaternion;
using TGraphicFakesText::Step;
using TGraphicFakesText::Vector;

// One lock and one list are shared by all users, so events from different objects and threads end
// up in a single order, the one in which Add took the lock.
std::mutex TGraphicEvents::s_lock;
std::vector<std::string> TGraphicEvents::s_events;

void TGraphicEvents::Add(const std::string& event)
{
    // The text is complete before the lock is taken, so threads can interleave whole events but
    // not parts of one.
    std::lock_guard<std::mutex> guard(s_lock);
    s_events.push_back(event);
}

// Swapping with an empty list hands over what has gathered and empties the store in one step under
// the lock, so no event is lost or given twice. A test can call it once to drop the events of its
// set-up and again to get those of the step it checks.
std::vector<std::string> TGraphicEvents::Take()
{
    std::lock_guard<std::mutex> guard(s_lock);
    std::vector<std::string> events;
    events.swap(s_events);
    return events;
}

// Collects pieces of the current line, which Take does not show until EndLine closes it. The
// length comes from count, so the bytes need no ending zero. Writing "ab", then "cd", then calling
// EndLine gives the single line "abcd".
uint32_t TLineOutput::Write(const void* bytes, uint32_t count)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_line.append(static_cast<const char*>(bytes), count);
    return count;
}

// Closes the line even when nothing was written, which adds an empty string to the list. Storing
// and clearing happen under one lock, so a Write from another thread lands wholly in this line or
// wholly in the next.
SOutput& TLineOutput::EndLine(uint32_t /*continuation*/)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_lines.push_back(m_line);
    m_line.clear();
    return *this;
}

// Hands over finished lines only; text written since the last EndLine stays in m_line and comes
// out with a later call.
std::vector<std::string> TLineOutput::Take()
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::string> lines;
    lines.swap(m_lines);
    return lines;
}

void TFakeRenderInterface::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height)
{
    TGraphicEvents::Add("SetViewport " + Number(x) + " " + Number(y) + " " + Number(width) + " " +
                        Number(height));
}

// A null color is logged as if it were 0xFFFFFFFF, which the number format turns into
// "4.29497e+09". Other large colors are shortened in the same way, so only values up to 999999 can
// be told apart exactly.
void TFakeRenderInterface::Clear(uint32_t colorFlag, const uint32_t* color, uint32_t depthFlag,
                                 uint32_t stencilFlag, uint32_t stencilValue, float depth)
{
    TGraphicEvents::Add("Clear " + Number(colorFlag) + " " +
                        Number(color != nullptr ? *color : 0xFFFFFFFFu) + " " + Number(depthFlag) +
                        " " + Number(stencilFlag) + " " + Number(stencilValue) + " " +
                        Number(depth));
}

// Only the kind is kept. The matrix is not read, so it may be null, and its content can't be
// checked from the event.
void TFakeRenderInterface::SetTransform(uint32_t kind, const SMatrix4* /*matrix*/)
{
    TGraphicEvents::Add("SetTransform " + Number(kind));
}

// These switches steer what the adapter answers and are shared by its instances. Create takes no
// arguments, so they are the way to prepare a device before it exists.
int32_t TFakeAdapter::s_resetResult = 1;
IRenderInterface* TFakeAdapter::s_renderInterface = nullptr;
std::string TFakeAdapter::s_deviceName = "fake_IOS";
int32_t TFakeAdapter::s_initResult = 1;
int32_t TFakeAdapter::s_displayResult = 1;
int32_t TFakeAdapter::s_giveRenderInterface = 1;
// Counts the adapters alive now: the constructor adds one and the destructor takes one away.
// Comparing it before and after a step shows whether a device was left behind.
int32_t TFakeAdapter::s_alive = 0;
int32_t TFakeAdapter::s_reportCounts = 0;

IAdapter* TFakeAdapter::Create()
{
    TGraphicEvents::Add("create device");
    return new TFakeAdapter();
}

// Puts back the values that the definitions above start with, so a changed switch does not affect
// the next test. s_alive is left out because it follows real objects; setting it to 0 while one
// lives would send it below zero on the next destruction. The event list is not emptied either.
void TFakeAdapter::ResetSwitches()
{
    s_initResult = 1;
    s_displayResult = 1;
    s_giveRenderInterface = 1;
    s_reportCounts = 0;
    s_resetResult = 1;
    s_deviceName = "fake_IOS";
    s_renderInterface = nullptr;
}

TFakeAdapter::TFakeAdapter()
{
    ++s_alive;
}

TFakeAdapter::~TFakeAdapter()
{
    --s_alive;
}

// Drops one reference and returns how many remain. At zero it returns a literal 0, because
// m_refCount may not be read after the delete. The event is logged here and not in the destructor,
// so it marks a release by count.
uint32_t TFakeAdapter::Release()
{
    if (--m_refCount != 0)
        return m_refCount;
    TGraphicEvents::Add("destroy device");
    delete this;
    return 0;
}

int32_t TFakeAdapter::Init(const SPreShaderConfigList* /*list*/)
{
    TGraphicEvents::Add("device Init");
    return s_initResult;
}

int32_t TFakeAdapter::SetDisplayMode(const SAdapterDisplayMode* mode,
                                     const SAdapterProgress* progress)
{
    // The mode is copied before anything else and read without a check, so it must not be null. It
    // is kept even when s_displayResult is set to report failure.
    m_mode = *mode;
    TGraphicEvents::Add("device SetDisplayMode " + Number(mode->Width) + "x" +
                        Number(mode->Height));
    // The callback runs inside this call, before the result is returned, and gets a pointer to a
    // local array; a receiver that needs the 3 and the 7 later has to copy them. Both progress and
    // its callback may be null.
    if (s_reportCounts && progress != nullptr && progress->CountCallback != nullptr)
    {
        const int32_t counts[2] = {3, 7};
        progress->CountCallback(counts);
    }
    return s_displayResult;
}

void TFakeAdapter::Present(const SGraphicViewport* viewport)
{
    TGraphicEvents::Add("Present " + Number(viewport->Width) + "x" + Number(viewport->Height));
}

// The event is logged before the switch is looked at, so a refused frame still shows in the list.
// With s_giveRenderInterface at 0 the caller gets null. Otherwise it gets the interface a test has
// put in s_renderInterface or, without one, the adapter's own member, which lives only as long as
// the adapter.
IRenderInterface* TFakeAdapter::BeginRender(const SGraphicViewport* viewport)
{
    TGraphicEvents::Add("BeginRender " + Number(viewport->Width) + "x" + Number(viewport->Height));
    if (!s_giveRenderInterface)
        return nullptr;
    return s_renderInterface != nullptr ? s_renderInterface : &m_renderInterface;
}

void TFakeAdapter::EndRender(IRenderInterface* /*renderInterface*/)
{
    TGraphicEvents::Add("EndRender");
}

void TFakeAdapter::Finish()
{
    TGraphicEvents::Add("Finish");
}

// Takes on the new mode whatever s_resetResult says, so m_mode tells the last mode asked for, not
// the last one accepted.
int32_t TFakeAdapter::ResetDisplayMode(const SAdapterDisplayMode* mode, uint32_t flag)
{
    m_mode = *mode;
    TGraphicEvents::Add("ResetDisplayMode " + Number(mode->Width) + "x" + Number(mode->Height) +
                        " " + Number(flag));
    return s_resetResult;
}

void TFakeAdapter::Tick(float seconds)
{
    TGraphicEvents::Add("device Tick " + Number(seconds));
}

// Leaves no event; a test has to look at the two stored values. A null row stores -1 in both,
// which can be told from a row that holds 0.
void TFakeAdapter::SetRenderSettings(const SEngineCapability* row)
{
    m_rowFpsLimit = row != nullptr ? row->FPSLimitTime : -1;
    m_rowShadowMapSize = row != nullptr ? row->ShadowMapSize : -1;
}

void TFakeAdapter::RestoreFrameBuffers()
{
    TGraphicEvents::Add("RestoreFrameBuffers");
}

void TFakeAdapter::ReleaseDevice()
{
    TGraphicEvents::Add("ReleaseDevice");
}

void TFakeAdapter::ReleaseFrameBuffers()
{
    TGraphicEvents::Add("ReleaseFrameBuffers");
}

// The name buffer must have room for 256 bytes; a longer device name is cut to 255 characters and
// an ending zero. The fixed vendor text needs 9 bytes, its ending zero included.
void TFakeAdapter::GetDeviceName(char* name, char* vendorName)
{
    std::snprintf(name, 256, "%s", s_deviceName.c_str());
    std::strcpy(vendorName, "fake_IOS");
}

void TFakeAdapter::SetLowMemState(uint32_t state, uint32_t flag)
{
    TGraphicEvents::Add("SetLowMemState " + Number(state) + " " + Number(flag));
}

int32_t TFakeCamera::s_alive = 0;

SGraphicObject* TFakeCamera::Create()
{
    // Logged before the object is built, so this event comes ahead of anything that construction
    // might add.
    TGraphicEvents::Add("create camera");
    return new TFakeCamera();
}

// Aspect and clip planes are stored without an event, while rotation, position and projection
// leave one, so a test has to look at the camera itself for these.
void TFakeCamera::SetAspect(float aspect)
{
    m_aspect = aspect;
}

void TFakeCamera::SetClipPlanes(float nearPlane, float farPlane)
{
    m_near = nearPlane;
    m_far = farPlane;
}

// The box is ignored: one flag answers for all boxes, which makes visibility a switch for the
// whole camera.
int32_t TFakeCamera::IsBoxVisible(const SBox&)
{
    return m_boxesVisible;
}

void TFakeCamera::SetRotation(const SQuaternion& rotation)
{
    m_rotation = rotation;
    TGraphicEvents::Add("camera SetRotation " + Number(rotation.x) + " " + Number(rotation.y) +
                        " " + Number(rotation.z) + " " + Number(rotation.w));
}

void TFakeCamera::SetPosition(const SVector3& position)
{
    m_position = position;
    TGraphicEvents::Add("camera SetPosition " + Number(position.x) + " " + Number(position.y) +
                        " " + Number(position.z));
}

// The first argument and fov are both stored and logged; height shows up in the event alone.
void TFakeCamera::SetProjection(int32_t orthographic, float fov, float height)
{
    m_projectionType = orthographic;
    m_fov = fov;
    TGraphicEvents::Add("camera SetProjection " + Number(orthographic) + " " + Number(fov) + " " +
                        Number(height));
}

void TFakeCamera::UpdateMatrices()
{
    TGraphicEvents::Add("camera UpdateMatrices");
}

// Nothing is copied to the target, so its view stays as it was; only the call itself is noted.
void TFakeCamera::CopyViewTo(ICamera* /*target*/)
{
    TGraphicEvents::Add("camera CopyViewTo");
}

void TFakeCamera::Update(float seconds)
{
    TGraphicEvents::Add("camera Update " + Number(seconds));
}

void TFakeCamera::RenderAttachedEffect(IRenderInterface* /*renderInterface*/)
{
    TGraphicEvents::Add("camera effect");
}

// Four vectors in a row give twelve numbers, followed by flag, seconds and fade, so fifteen values
// stand after the name.
void TFakeCamera::AddShake(const SVector3& frequency, const SVector3& second, const SVector3& power,
                           const SVector3& source, int32_t flag, float seconds, float fade)
{
    TGraphicEvents::Add("camera AddShake " + Vector(frequency) + " " + Vector(second) + " " +
                        Vector(power) + " " + Vector(source) + " " + Number(flag) + " " +
                        Number(seconds) + " " + Number(fade));
}

void TFakeCamera::StopShake()
{
    TGraphicEvents::Add("camera StopShake");
}

// Events of this class start with m_name, since one class plays several different objects. With
// the name "image units", Create(7, "icon") gives "image units Create 7 icon". materialName is
// appended as it is and must not be null.
void TFakeSingleton::Create(int32_t id, const char* materialName)
{
    TGraphicEvents::Add(m_name + " Create " + Number(id) + " " + materialName);
}
void TFakeSingleton::Destroy(int32_t id)
{
    TGraphicEvents::Add(m_name + " Destroy " + Number(id));
}
void TFakeSingleton::SetType(int32_t id, int32_t type)
{
    TGraphicEvents::Add(m_name + " SetType " + Number(id) + " " + Number(type));
}
void TFakeSingleton::SetPos(int32_t id, int32_t x, int32_t y, int32_t layer)
{
    TGraphicEvents::Add(m_name + " SetPos " + Number(id) + " " + Number(x) + " " + Number(y) + " " +
                        Number(layer));
}
void TFakeSingleton::ChangePos(int32_t id, int32_t x, int32_t y, int32_t third, int32_t time,
                               int32_t eased)
{
    TGraphicEvents::Add(m_name + " ChangePos " + Number(id) + " " + Number(x) + " " + Number(y) +
                        " " + Number(third) + " " + Number(time) + " " + Number(eased));
}
void TFakeSingleton::SetRot(int32_t id, float angle)
{
    TGraphicEvents::Add(m_name + " SetRot " + Number(id) + " " + Number(angle));
}
// Time comes right after the id here, as in ChangeAlpha and ChangeScale, whereas ChangePos has it
// after the position. The event keeps the parameter order, so ChangeRot(3, 500, 1.5f) ends in
// "ChangeRot 3 500 1.5".
void TFakeSingleton::ChangeRot(int32_t id, int32_t time, float angle)
{
    TGraphicEvents::Add(m_name + " ChangeRot " + Number(id) + " " + Number(time) + " " +
                        Number(angle));
}
void TFakeSingleton::SetAlpha(int32_t id, float alpha)
{
    TGraphicEvents::Add(m_name + " SetAlpha " + Number(id) + " " + Number(alpha));
}
void TFakeSingleton::ChangeAlpha(int32_t id, int32_t time, float alpha)
{
    TGraphicEvents::Add(m_name + " ChangeAlpha " + Number(id) + " " + Number(time) + " " +
                        Number(alpha));
}
void TFakeSingleton::SetScale(int32_t id, float x, float y)
{
    TGraphicEvents::Add(m_name + " SetScale " + Number(id) + " " + Number(x) + " " + Number(y));
}
void TFakeSingleton::ChangeScale(int32_t id, int32_t time, float x, float y)
{
    TGraphicEvents::Add(m_name + " ChangeScale " + Number(id) + " " + Number(time) + " " +
                        Number(x) + " " + Number(y));
}
void TFakeSingleton::SetPivot(int32_t id, int32_t pivot)
{
    TGraphicEvents::Add(m_name + " SetPivot " + Number(id) + " " + Number(pivot));
}
void TFakeSingleton::SeekImage(int32_t id, int32_t time)
{
    TGraphicEvents::Add(m_name + " SeekImage " + Number(id) + " " + Number(time));
}
void TFakeSingleton::Pause(int32_t id, int32_t flag)
{
    TGraphicEvents::Add(m_name + " Pause " + Number(id) + " " + Number(flag));
}
void TFakeSingleton::SetBaseCoordinate(int32_t x, int32_t y)
{
    TGraphicEvents::Add(m_name + " SetBaseCoordinate " + Number(x) + " " + Number(y));
}

void TFakeSingleton::Update(float seconds)
{
    TGraphicEvents::Add(m_name + " Update " + Number(seconds));
}

// The pass number is the only argument kept; it tells apart several renders of one object and lets
// a test check how passes of different objects follow each other.
void TFakeSingleton::Render(IRenderInterface* /*renderInterface*/, SViewport* /*view*/,
                            int32_t pass)
{
    TGraphicEvents::Add(m_name + " pass " + Number(pass));
}

// Works as in TFakeAdapter: earlier releases only return the count that remains. The event has to
// come before the delete because it reads m_name.
uint32_t TFakeSingleton::Release()
{
    if (--m_refCount != 0)
        return m_refCount;
    TGraphicEvents::Add("destroy " + m_name);
    delete this;
    return 0;
}

namespace TGraphicFakesCreators
{
// The name that goes into the "create" event is also handed to the new object, so that its later
// events can be matched with this one.
ITolvek* Make(const char* name)
{
    TGraphicEvents::Add(std::string("create ") + name);
    return new TFakeSingleton(name);
}
// The creators are plain function pointers and can't carry a name, so each object gets a small
// function that passes its own fixed name to Make. The host is not used.
ITolvek* GlyphTable(const SSceneHost* /*host*/)
{
    return Make("glyph table");
}
ITolvek* StaticMeshTree(const SSceneHost* /*host*/)
{
    return Make("static-mesh tree");
}
ITolvek* ImageUnit(const SSceneHost* /*host*/)
{
    return Make("image units");
}
ITolvek* CasualDrawList()
{
    return Make("placeholder list");
}
} // namespace TGraphicFakesCreators

// Sets five creators and leaves any other member of SSceneCreators at the default its own type
// gives it. Objects are made only when a creator is called, so building this struct logs nothing.
SSceneCreators TFakeSceneCreators()
{
    SSceneCreators creators;
    creators.CreateCamera = &TFakeCamera::Create;
    creators.CreateFontGlyphTable = &TGraphicFakesCreators::GlyphTable;
    creators.CreateStaticMeshTree = &TGraphicFakesCreators::StaticMeshTree;
    creators.CreateImageUnit = &TGraphicFakesCreators::ImageUnit;
    creators.CreateCasualDrawList = &TGraphicFakesCreators::CasualDrawList;
    return creators;
}

// Registers a stand-in under the scene module's class name.
#define TGRAPHIC_REGISTER_STAND_IN(ClassName, SceneName)                                           \
    SObject* ClassName::CreateInstance()                                                           \
    {                                                                                              \
        TGraphicEvents::Add(std::string("create ") + SceneName);                                   \
        return new ClassName();                                                                    \
    }                                                                                              \
    SCRuntime ClassName::s_runtime = {SceneName,                                                   \
                                      sizeof(ClassName),                                           \
                                      &ClassName::CreateInstance,                                  \
                                      &SGraphicObject::s_runtime,                                  \
                                      nullptr,                                                     \
                                      0,                                                           \
                                      0};                                                          \
    static SClassRegistrar s_registrar##ClassName(&ClassName::s_runtime)

#ifdef TGRAPHIC_WITH_SCENE_EFFECT
// The program links the scene module, whose camera controller and shadow projector are
// registered as "SViewController" and "SShadowProject": the facade drives the real ones there.
TGRAPHIC_REGISTER_STAND_IN(TStandInViewController, "TStandInViewController");
// Under these names the two classes don't compete with the real ones in the registry. The macro is
// still needed here, because it defines the CreateInstance and s_runtime members of each class.
TGRAPHIC_REGISTER_STAND_IN(TStandInShadowProject, "TStandInShadowProject");
#else
TGRAPHIC_REGISTER_STAND_IN(TStandInViewController, "SViewController");
TGRAPHIC_REGISTER_STAND_IN(TStandInShadowProject, "SShadowProject");
#endif
#ifdef TGRAPHIC_WITH_SCENE_EFFECT
// The program links the scene module, which registers its own "SSkeletalInstance" (not a
// skeletal instance the facade can drive yet). Which of two registrations of one name the
// registry answers depends on the order of static initialisers, so the stand-in is not
// registered: TPreferSkeletalStandIn makes the scene module's class create stand-ins.
SObject* TStandInSkeletalInstance::CreateInstance()
{
    TGraphicEvents::Add("create SSkeletalInstance");
    return new TStandInSkeletalInstance();
}
// The record carries the real class name but is given to no registrar here, so it does not take
// part in the choice between registrations.
SCRuntime TStandInSkeletalInstance::s_runtime = {"SSkeletalInstance",
                                                 sizeof(TStandInSkeletalInstance),
                                                 &TStandInSkeletalInstance::CreateInstance,
                                                 &SGraphicObject::s_runtime,
                                                 nullptr,
                                                 0,
                                                 0};

// Call it after static initialisation, when the scene module has registered its class, and before
// an instance is created by name. It replaces only the creator in the registered record; name and
// size stay as they were, and the change lasts until the creator is set again. If the name is not
// registered, nothing happens.
void TPreferSkeletalStandIn()
{
    SCRuntime* registered = SCRuntime::FindClass("SSkeletalInstance");
    if (registered != nullptr)
        registered->creator = &TStandInSkeletalInstance::CreateInstance;
}
#else
TGRAPHIC_REGISTER_STAND_IN(TStandInSkeletalInstance, "SSkeletalInstance");

void TPreferSkeletalStandIn()
{
}
#endif
#ifdef TGRAPHIC_WITH_SCENE_EFFECT
// The program links the scene module, whose effect is registered as "SEffect".
TGRAPHIC_REGISTER_STAND_IN(TStandInEffect, "TStandInEffect");
#else
TGRAPHIC_REGISTER_STAND_IN(TStandInEffect, "SEffect");
#endif

// Being static, it can be read without reaching the controller instance. It is a bare pointer with
// no reference taken, and the destructor does not clear it, so it must not be followed once the
// camera is gone.
ICamera* TStandInViewController::s_lastCamera = nullptr;

void TStandInViewController::SetCamera(ICamera* camera)
{
    s_lastCamera = camera;
    TGraphicEvents::Add(camera != nullptr ? "controller SetCamera" : "controller SetCamera none");
}

void TStandInViewController::Update(float seconds)
{
    TGraphicEvents::Add("controller Update " + Number(seconds));
}

void TStandInViewController::PostUpdate(float seconds)
{
    TGraphicEvents::Add("controller PostUpdate " + Number(seconds));
}

namespace TGraphicFakesController
{
// Puts the common prefix in front, so the methods below pass only their own name and values.
void Add(const std::string& text)
{
    TGraphicEvents::Add("controller " + text);
}
} // namespace TGraphicFakesController

using TGraphicFakesController::Add;

// Stores a bare pointer without taking a reference, but reads the name at once, so the event stays
// valid when the node is destroyed later. A null node clears the stored focus.
void TStandInViewController::SetFocusNode(SGraphicObject* node)
{
    m_focusNode = node;
    Add(node != nullptr ? "SetFocusNode " + std::string(node->GetName()) : "SetFocusNode none");
}
void TStandInViewController::SetFocusFlag(int32_t flag)
{
    Add("SetFocusFlag " + Number(flag));
}
void TStandInViewController::SetControlModel(int32_t model, int32_t valueA, int32_t valueB,
                                             float seconds)
{
    Add("SetControlModel " + Number(model) + " " + Number(valueA) + " " + Number(valueB) + " " +
        Number(seconds));
}
// The distance is remembered as well as logged; AnimateDistance only logs its change and leaves
// the remembered value alone.
void TStandInViewController::SetDesiredDistance(float distance)
{
    m_desiredDistance = distance;
    Add("SetDesiredDistance " + Number(distance));
}
void TStandInViewController::AnimateDistance(float change, float seconds)
{
    Add("AnimateDistance " + Number(change) + " " + Number(seconds));
}
void TStandInViewController::ClearDistanceAnimations()
{
    Add("ClearDistanceAnimations");
}
void TStandInViewController::SetDistanceModel(int32_t model)
{
    Add("SetDistanceModel " + Number(model));
}
// Nothing is really queued: the event holds the same four values as RotatePitch and differs in its
// first word, and ClearTurnQueues has no state to empty.
void TStandInViewController::QueuePitchTurn(const SViewTurnStep& step)
{
    Add("QueuePitchTurn " + Step(step));
}
void TStandInViewController::QueueYawTurn(const SViewTurnStep& step)
{
    Add("QueueYawTurn " + Step(step));
}
void TStandInViewController::ClearTurnQueues()
{
    Add("ClearTurnQueues");
}
void TStandInViewController::RotatePitch(const SViewTurnStep& step)
{
    Add("RotatePitch " + Step(step));
}
void TStandInViewController::RotateYaw(const SViewTurnStep& step)
{
    Add("RotateYaw " + Step(step));
}
void TStandInViewController::SetPosition(const SVector3& position)
{
    Add("SetPosition " + Vector(position));
}
void TStandInViewController::SetRotation(const SQuaternion& rotation)
{
    Add("SetRotation " + Quaternion(rotation));
}
void TStandInViewController::SetYawPitch(float yaw, float pitch)
{
    Add("SetYawPitch " + Number(yaw) + " " + Number(pitch));
}
void TStandInViewController::SetModelSwitchAngles(float yaw, float pitch, float roll)
{
    Add("SetModelSwitchAngles " + Number(yaw) + " " + Number(pitch) + " " + Number(roll));
}
void TStandInViewController::MoveTo(const SVector3& position, float seconds)
{
    Add("MoveTo " + Vector(position) + " " + Number(seconds));
}
void TStandInViewController::RotateTo(float a0, float a1, float a2, float seconds)
{
    Add("RotateTo " + Number(a0) + " " + Number(a1) + " " + Number(a2) + " " + Number(seconds));
}
void TStandInViewController::StopMoveTo()
{
    Add("StopMoveTo");
}
void TStandInViewController::StopRotateTo()
{
    Add("StopRotateTo");
}
void TStandInViewController::SetMoveToPaused(int32_t paused)
{
    Add("SetMoveToPaused " + Number(paused));
}
void TStandInViewController::SetRotateToPaused(int32_t paused)
{
    Add("SetRotateToPaused " + Number(paused));
}
// Only the first byte of the descriptor is logged, as a number and not as a character; a null
// descriptor gives "-". Type 2, a first byte of 5, position (1, 2, 3) and value 0 read "controller
// SetCameraFocus 2 5 1 2 3 0".
void TStandInViewController::SetCameraFocus(int32_t type, const uint8_t* descriptor,
                                            const SVector3& position, int32_t value)
{
    Add("SetCameraFocus " + Number(type) + " " +
        (descriptor != nullptr ? Number(descriptor[0]) : std::string("-")) + " " +
        Vector(position) + " " + Number(value));
}
void TStandInViewController::SeekFocusInterpolation(float seconds)
{
    Add("SeekFocusInterpolation " + Number(seconds));
}
void TStandInViewController::StopInterpolation()
{
    Add("StopInterpolation");
}
void TStandInViewController::ResetToPosition(const SVector3& position)
{
    Add("ResetToPosition " + Vector(position));
}
void TStandInViewController::SetOrientation(const SQuaternion& orientation, int32_t flag)
{
    Add("SetOrientation " + Quaternion(orientation) + " " + Number(flag));
}
// The camera is reduced to "camera" or "none", so the event tells whether one was passed but not
// which.
void TStandInViewController::KeepCameraAboveGround(ICamera* camera)
{
    Add(std::string("KeepCameraAboveGround ") + (camera != nullptr ? "camera" : "none"));
}
void TStandInViewController::Seek(float seconds)
{
    Add("Seek " + Number(seconds));
}
void TStandInViewController::ResetControlState()
{
    Add("ResetControlState");
}
void TStandInViewController::OnMapClose()
{
    Add("OnMapClose");
}
void TStandInViewController::ResetForMapClose()
{
    Add("ResetForMapClose");
}
// The whole request is kept in m_play, so a test can also check what the event text leaves out.
void TStandInViewController::PlayCurve(const SViewCurvePlay& play)
{
    m_play = play;
    Add("PlayCurve " + Number(play.flag) + " " + Number(play.duration) + " " +
        Number(play.secondTime) + " " + Number(play.startKey) + " " + Number(play.stopTime) + " " +
        Vector(play.endPoint));
}
void TStandInViewController::StopCurve()
{
    Add("StopCurve");
}
void TStandInViewController::SetCurveLeftTime(float seconds)
{
    Add("SetCurveLeftTime " + Number(seconds));
}
void TStandInViewController::SetCurveOffsetLimits(float c, float a, float b, float d)
{
    const float degrees = 180.0f / 3.14159265358979323846f;
    Add("SetCurveOffsetLimits " + Number(std::round(c * degrees)) + " " +
        Number(std::round(a * degrees)) + " " + Number(std::round(b * degrees)) + " " +
        Number(std::round(d * degrees)));
}
void TStandInViewController::SetCurveRelative(int32_t flag, const SVector3& point,
                                              const SQuaternion& orientation, int32_t value,
                                              float seconds)
{
    Add("SetCurveRelative " + Number(flag) + " " + Vector(point) + " " + Quaternion(orientation) +
        " " + Number(value) + " " + Number(seconds));
}
void TStandInViewController::CacheFreeControlCurve()
{
    Add("CacheFreeControlCurve");
}
void TStandInViewController::RestoreFreeControlCurve(float seconds)
{
    Add("RestoreFreeControlCurve " + Number(seconds));
}
void TStandInViewController::ClearFreeControlOffsetAngle(float angle)
{
    Add("ClearFreeControlOffsetAngle " + Number(angle));
}
void TStandInViewController::ChangeFreeModeCurveScale(float scale, float seconds)
{
    Add("ChangeFreeModeCurveScale " + Number(scale) + " " + Number(seconds));
}
// The action pointer is unnamed and unused here and in FollowCurve, so a null one is accepted and
// the events can't show which curve was meant.
void TStandInViewController::SetFollowCurve(ICameraAction*, int32_t firstKey, int32_t secondKey,
                                            float time0, float time1, int32_t flag)
{
    Add("SetFollowCurve " + Number(firstKey) + " " + Number(secondKey) + " " + Number(time0) + " " +
        Number(time1) + " " + Number(flag));
}
// Of the record only the time is logged; its other content has no effect on the event.
void TStandInViewController::FollowCurve(ICameraAction*, const SCameraFollowRecord& record,
                                         float blend)
{
    Add("FollowCurve " + Number(record.time) + " " + Number(blend));
}
// Seventeen numbers follow the name: five vectors, with the two focus points before the two plain
// points, then speed and minLimitedTime.
void TStandInViewController::ShortDistanceMove(const SViewShortMove& move)
{
    Add("ShortDistanceMove " + Vector(move.srcRelativeDistance) + " " + Vector(move.srcFocus) +
        " " + Vector(move.dstFocus) + " " + Vector(move.srcPoint) + " " + Vector(move.dstPoint) +
        " " + Number(move.speed) + " " + Number(move.minLimitedTime));
}
void TStandInViewController::ChangeRelativeRot(float a0, float a1, float a2, float seconds)
{
    Add("ChangeRelativeRot " + Number(a0) + " " + Number(a1) + " " + Number(a2) + " " +
        Number(seconds));
}
void TStandInViewController::ChangeRelativePos(const SVector3& offset, float seconds)
{
    Add("ChangeRelativePos " + Vector(offset) + " " + Number(seconds));
}

// This text is the same in both builds, while the "create" event uses the registered name, which
// is "TStandInViewController" when the scene module is linked.
TStandInViewController::~TStandInViewController()
{
    TGraphicEvents::Add("destroy SViewController");
}

uint32_t TStandInShadowProject::s_mapSize = 2048;

// The size is logged but not stored, so s_mapSize stays at 2048 or whatever was last put there.
void TStandInShadowProject::SetShadowMapSize(int32_t size)
{
    TGraphicEvents::Add("shadow map " + Number(size));
}

void TStandInShadowProject::ResetForMap()
{
    TGraphicEvents::Add("shadow ResetForMap");
}

TStandInShadowProject::~TStandInShadowProject()
{
    TGraphicEvents::Add("destroy SShadowProject");
}

// The effect logs through Record, passing the call name and the values as separate arguments,
// instead of adding to TGraphicEvents directly.
void TStandInEffect::SetScale(int32_t mode, float scale)
{
    Record("effect SetScale", Number(mode) + " " + Number(scale));
}

void TStandInEffect::ChangeScale(float scale, float seconds)
{
    Record("effect ChangeScale", Number(scale) + " " + Number(seconds));
}

void TStandInEffect::SetEffectRes(const char* name)
{
    // Null is kept as an empty name, so m_resName can be compared without a null check.
    m_resName = name != nullptr ? name : "";
    Record("effect SetEffectRes", name);
}

void TStandInEffect::SetPlayMode(int32_t mode)
{
    Record("effect SetPlayMode", Number(mode));
}

void TStandInEffect::SetPlayCount(int32_t value)
{
    Record("effect SetPlayCount", Number(value));
}

void TStandInEffect::SetUpdateMark(int32_t marked)
{
    m_marked = marked;
    Record("effect SetUpdateMark", Number(marked));
}

void TStandInEffect::Update(float seconds)
{
    // Takes a copy of the override before anything else runs, so a test can see which value was in
    // force during the update even if the caller changes it back afterwards. The base then handles
    // the update, and m_onUpdate, if set, runs last.
    m_overrideDuringUpdate = m_ui.timeScaleOverride;
    TRecordingNode::Update(seconds);
    if (m_onUpdate)
        m_onUpdate();
}

void TStandInEffect::Render(IRenderInterface* /*renderInterface*/, SViewport* /*view*/)
{
    Record("effect Render");
}

void TStandInEffect::RenderInUiLayer(IRenderInterface* /*renderInterface*/, SViewport* /*view*/)
{
    Record("effect RenderInUiLayer");
}

void TStandInEffect::SubmitEmitters(IRenderInterface* /*renderInterface*/, SViewport* /*view*/,
                                    int32_t value1, int32_t value2)
{
    Record("effect SubmitEmitters", Number(value1) + " " + Number(value2));
}

void TStandInEffect::SetOwnerId(int32_t id)
{
    Record("effect SetOwnerId", Number(id));
}

void TStandInEffect::SetFollowNodeId(int32_t id)
{
    Record("effect SetFollowNodeId", Number(id));
}

// Of the rotation only w is logged, so rotations that share it give the same event; the identity
// shows as 1.
void TStandInEffect::SetAttachMode(int32_t mode, const SVector3& offset,
                                   const SQuaternion& rotation)
{
    Record("effect SetAttachMode", Number(mode) + " " + Number(offset.x) + " " + Number(offset.y) +
                                       " " + Number(offset.z) + " " + Number(rotation.w));
}

void TStandInEffect::SetSize(float size)
{
    Record("effect SetSize", Number(size));
}

void TStandInEffect::SetStoredFloat(float value)
{
    Record("effect SetStoredFloat", Number(value));
}

void TStandInEffect::SetStoredIntegers(int32_t first, int32_t second)
{
    Record("effect SetStoredIntegers", Number(first) + " " + Number(second));
}

void TStandInEffect::SetKind(int32_t kind)
{
    Record("effect SetKind", Number(kind));
}

void TStandInEffect::ResetLocalTransform(int32_t flag)
{
    Record("effect ResetLocalTransform", Number(flag));
}

void TStandInEffect::Stop()
{
    Record("effect Stop");
}

void TStandInEffect::SetProgress(int32_t value, float progress)
{
    Record("effect SetProgress", Number(value) + " " + Number(progress));
}

// Both statics apply to every TFakeScene. The volume is a bare pointer that the scene hands out
// and never releases, so whoever sets it must keep it alive.
IVolume* TFakeScene::s_volume = nullptr;
int32_t TFakeScene::s_refuse = 0;

// Logs first, so a refused node still shows. A TRecordingNode that is not yet linked gets one
// reference, a link back to this scene and a place in m_linked; these three belong together and
// are undone together. Any other kind of node is answered with 1 but not linked or referenced.
int32_t TFakeScene::AddSceneNode(SGraphicObject* node)
{
    TGraphicEvents::Add(std::string("scene AddSceneNode ") + node->GetName());
    if (s_refuse != 0)
        return 0;
    if (TRecordingNode* recording = dynamic_cast<TRecordingNode*>(node))
    {
        // Adding a node again succeeds without a second reference, which keeps it to one entry and
        // one Release for each linked node.
        if (recording->m_scene == this)
            return 1;
        // As the octree does, the scene holds a reference of its own.
        node->AddRef();
        recording->SetSceneLink(this);
        m_linked.push_back(node);
    }
    return 1;
}
// A node that is not linked to this scene is logged and otherwise left alone, so a second removal
// does not release it twice.
void TFakeScene::RemoveSceneNode(SGraphicObject* node)
{
    TGraphicEvents::Add(std::string("scene RemoveSceneNode ") + node->GetName());
    TRecordingNode* recording = dynamic_cast<TRecordingNode*>(node);
    if (recording == nullptr || recording->m_scene != this)
        return;
    // Link and list entry go before the Release, because that may destroy the node, and no pointer
    // to it may remain here.
    recording->SetSceneLink(nullptr);
    Forget(node);
    node->Release();
}
// Takes the node off the list without releasing it; the reference stays the caller's concern.
// Removing the first match is enough, since a node is listed once, and the return is needed
// because erase makes the iterator invalid.
void TFakeScene::Forget(SGraphicObject* node)
{
    for (auto it = m_linked.begin(); it != m_linked.end(); ++it)
        if (*it == node)
        {
            m_linked.erase(it);
            return;
        }
}
// Lets go of all nodes at once and logs nothing itself, unlike RemoveSceneNode.
void TFakeScene::UnlinkAll()
{
    std::vector<SGraphicObject*> linked;
    // With m_linked already empty, a node that calls back into the scene while it is destroyed
    // can't disturb the loops over the local list.
    linked.swap(m_linked);
    for (SGraphicObject* node : linked)
        if (TRecordingNode* recording = dynamic_cast<TRecordingNode*>(node))
            recording->SetSceneLink(nullptr);
    // A second loop, so that no listed node still points to this scene when the first one is
    // destroyed.
    for (SGraphicObject* node : linked)
        node->Release();
}
// The point affects only the event; the answer is s_volume wherever it lies, and null until a test
// sets one.
IVolume* TFakeScene::UpdateVolumeAt(const SVector3& point)
{
    TGraphicEvents::Add("scene UpdateVolumeAt " + Vector(point));
    return s_volume;
}
void TFakeScene::UseVolumeFogImmediately()
{
    TGraphicEvents::Add("scene UseVolumeFogImmediately");
}
// A null name reads "none", the same as an effect that is really called "none"; SetWeathEffect
// does likewise.
void TFakeScene::SetAmbientWeather(const char* effectName)
{
    TGraphicEvents::Add(std::string("scene SetAmbientWeather ") +
                        (effectName != nullptr ? effectName : "none"));
}
void TFakeScene::SetWeathEffect(const char* effectName)
{
    TGraphicEvents::Add(std::string("scene SetWeathEffect ") +
                        (effectName != nullptr ? effectName : "none"));
}
void TFakeScene::PlayMapMusic(int32_t value, float fadeSeconds)
{
    TGraphicEvents::Add("scene PlayMapMusic " + Number(value) + " " + Number(fadeSeconds));
}
void TFakeScene::StopMapMusic(int32_t value, float fadeSeconds)
{
    TGraphicEvents::Add("scene StopMapMusic " + Number(value) + " " + Number(fadeSeconds));
}

// Linked nodes are neither updated here nor drawn in Render, so their own events must come from
// calls made elsewhere.
void TFakeScene::Update(float seconds)
{
    TGraphicEvents::Add("scene Update " + Number(seconds));
}

void TFakeScene::Render(IRenderInterface* /*renderInterface*/, SViewport* /*view*/)
{
    TGraphicEvents::Add("scene Render");
}
