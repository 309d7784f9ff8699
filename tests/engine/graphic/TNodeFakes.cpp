/*
 * Test doubles for a scene node, a skeletal instance and a skeletal mesh that turn the calls they
 * get into text. Most methods format their arguments and hand one line to the event list shared
 * with the other graphic fakes, so a test can compare both content and order across objects.
 * Setters with lasting state also store it in fields, and some getters and results come straight
 * from fields that a test can fill. Numbers, vectors and nullable strings pass through three small
 * helpers, so expected strings depend on their exact format. A few methods store or answer without
 * leaving an event.
 */
#include "tests/engine/graphic/TNodeFakes.h"

#include <cstdio>
#include <cstring>

#include "tests/engine/graphic/TGraphicFakes.h"

namespace
{
// Prints six significant digits without trailing zeros: 300.0f gives "300", 0.7853982f gives
// "0.785398" and 1234567 gives "1.23457e+06". Integers and bytes convert to double on the way in,
// so a byte appears as its number and not as a character.
std::string NfNum(double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}
std::string NfVec(const SVector3& v)
{
    return NfNum(v.x) + " " + NfNum(v.y) + " " + NfNum(v.z);
}
// Null becomes "none", since building a std::string from a null pointer is undefined. A string
// that really reads "none" looks the same in the event.
std::string NfText(const char* text)
{
    return text != nullptr ? std::string(text) : std::string("none");
}
} // namespace

// Builds "node <call> <name>" and adds a space and the values only when there are some, so no
// event ends in a stray space. A node named 7 that gets Pause(0.5f) leaves "node Pause 7 0.5".
void TRecordingNode::Record(const std::string& call, const std::string& values)
{
    TGraphicEvents::Add("node " + call + " " + GetName() + (values.empty() ? "" : " " + values));
}

void TRecordingNode::Shake(const SVector3& frequency, const SVector3& power, float seconds,
                           float damping)
{
    Record("Shake",
           NfVec(frequency) + " " + NfVec(power) + " " + NfNum(seconds) + " " + NfNum(damping));
}

void TRecordingNode::ResetShakeStarted()
{
    Record("ResetShakeStarted");
}

void TRecordingNode::SetForceReleaseResource(int32_t on)
{
    Record("SetForceReleaseResource", NfNum(on));
}

// Copies the three logic coordinates that SetPosition stores on its logic branch. A position
// stored as a world position does not show up here.
void TRecordingNode::GetLogicPosition(float* logic)
{
    logic[0] = m_logic[0];
    logic[1] = m_logic[1];
    logic[2] = m_logic[2];
}

void TRecordingNode::SetCameraAction(ICameraAction* action)
{
    m_action = action;
    Record("SetCameraAction", action != nullptr ? "action" : "none");
}

void TRecordingNode::StartCameraActionMove(float seconds)
{
    Record("StartCameraActionMove", NfNum(seconds));
}

// The id in decimal also becomes the name, so later events of this node carry it: after
// SetNodeId(12) an update reads "node Update 12 ...". The call itself leaves no event.
void TRecordingNode::SetNodeId(uint32_t id)
{
    m_objectId = id;
    SetName(std::to_string(id).c_str());
}

void TRecordingNode::NotifyMoved()
{
    Record("NotifyMoved");
}

// Stores into either the logic or the world position and leaves the other as it was. The event
// shows the argument and not the branch taken: with the status bit set, (1, 2, 3) and logic 0 go
// to m_logic, yet the event ends in "1 2 3 0".
void TRecordingNode::SetPosition(const SVector3& position, int32_t logic)
{
    // A node made by the facade keeps its position in logic coordinates.
    if (logic != 0 || (m_status & STATUS_LOGIC_POSITION) != 0)
    {
        m_logic[0] = position.x;
        m_logic[1] = position.y;
        m_logic[2] = position.z;
    }
    else
        m_world = position;
    Record("SetPosition", NfVec(position) + " " + NfNum(logic));
}

void TRecordingNode::SetOrientation(const SQuaternion& orientation)
{
    m_orientation = orientation;
    Record("SetOrientation", NfNum(orientation.x) + " " + NfNum(orientation.y) + " " +
                                 NfNum(orientation.z) + " " + NfNum(orientation.w));
}

// Creates the blend record on demand. With create at 0 it only looks, and gives null if there is
// none yet. The node owns the record, so the pointer must not be used after FreeClientRotBlend.
SClientRotBlend* TRecordingNode::GetClientRotBlend(int32_t create)
{
    if (!m_rotBlend && create != 0)
        m_rotBlend.reset(new SClientRotBlend());
    return m_rotBlend.get();
}

// The event is recorded even when there was no record to free.
void TRecordingNode::FreeClientRotBlend()
{
    m_rotBlend.reset();
    Record("FreeClientRotBlend");
}

// Switching off keeps the last rates; they are replaced only by a call that switches on.
void TRecordingNode::SetAutoRotation(int32_t enable, const SVector3& rates)
{
    m_autoRotation = enable;
    if (enable != 0)
        m_autoRotationRates = rates;
}

void TRecordingNode::SetScaleFactors(float scale)
{
    m_scale = scale;
    Record("SetScaleFactors", NfNum(scale));
}

void TRecordingNode::SetKinematics(const SVector3& first, const SVector3& second)
{
    Record("SetKinematics", NfVec(first) + " " + NfVec(second));
}

void TRecordingNode::SetKinematicsTimeK(float factor)
{
    m_kinematicsTimeK = factor;
}

// Plays a fade that ends after a set number of calls. With m_fadeEndsAfter at 2, the first call
// lowers it to 1 and keeps the flags, and the second reaches 0 and clears both fading bits. At 0
// each further call clears them again, while a negative count never ends the fade. Other flag bits
// are kept.
void TRecordingNode::UpdateVisibleAlpha(float seconds)
{
    Record("UpdateVisibleAlpha", NfNum(seconds));
    if (m_fadeEndsAfter > 0)
        --m_fadeEndsAfter;
    if (m_fadeEndsAfter == 0)
        m_fade.flags &= static_cast<uint8_t>(~(SNodeFade::FADING_IN | SNodeFade::FADING_OUT));
}

void TRecordingNode::Pause(float seconds)
{
    Record("Pause", NfNum(seconds));
}

void TRecordingNode::GoOn(int32_t value)
{
    Record("GoOn", NfNum(value));
}

void TRecordingNode::Update(float seconds)
{
    Record("Update", NfNum(seconds));
}

// Asking for the record also switches the blend on. The record is made once and survives
// DisableClientLogicMoveBlend, which only clears the switch, so the next call returns the same
// record with its earlier values.
SClientLogicMoveBlend* TRecordingNode::GetClientLogicMoveBlend()
{
    if (!m_moveBlend)
        m_moveBlend.reset(new SClientLogicMoveBlend());
    m_moveBlendEnabled = 1;
    return m_moveBlend.get();
}

void TRecordingNode::DisableClientLogicMoveBlend()
{
    m_moveBlendEnabled = 0;
    Record("DisableClientLogicMoveBlend");
}

// Keeps the two values for a test to read; nothing is called and no event is left.
void TRecordingNode::SetEndNotify(uint64_t callback, uint64_t userData)
{
    m_notifyCallback = callback;
    m_notifyData = userData;
}

void TRecordingNode::AddMovement(const SVector3& offset, float seconds)
{
    Record("AddMovement", NfVec(offset) + " " + NfNum(seconds));
}

void TRecordingNode::SetMoveDesc(const SNodeMoveTypeDesc& desc)
{
    // One byte longer than the field and zero-filled, so a name that fills the whole field without
    // a terminator still ends properly.
    char name[sizeof(desc.ActionName) + 1] = {};
    std::memcpy(name, desc.ActionName, sizeof(desc.ActionName));
    Record("SetMoveDesc", std::string(name) + " " + NfNum(desc.Position.nX) + " " +
                              NfNum(desc.Position.nY) + " " + NfNum(desc.Position.nZ) + " " +
                              NfNum(desc.Frame));
}

// Samples bytes 0 and 83, so the record must hold at least 84 bytes.
void TRecordingNode::SetCollisionState(const uint8_t* record)
{
    Record("SetCollisionState", NfNum(record[0]) + " " + NfNum(record[83]));
}

void TRecordingNode::StopMove()
{
    Record("StopMove");
}

void TRecordingNode::AddFollowNode(SGraphicObject* follower)
{
    Record("AddFollowNode", follower->GetName());
}

// Reads three integers at byte offsets 0, 4 and 88, so the record must hold at least 92 bytes.
// They are copied with memcpy because a byte pointer need not be aligned for int32_t.
void TRecordingNode::PlayCallBackEffect(const uint8_t* record)
{
    int32_t id = 0;
    int32_t next = 0;
    std::memcpy(&id, record, sizeof(id));
    std::memcpy(&next, record + 4, sizeof(next));
    int32_t last = 0;
    std::memcpy(&last, record + 88, sizeof(last));
    Record("PlayCallBackEffect", NfNum(id) + " " + NfNum(next) + " " + NfNum(last));
}

void TRecordingNode::SetBeatenEffectName(const char* name)
{
    Record("SetBeatenEffectName", NfText(name));
}

// The cast gives null both for a node without a scene and for a scene of another type, and then
// nothing happens. In a fake scene the node has to leave the list here, or a later Clear would
// reach a destroyed object.
TRecordingNode::~TRecordingNode()
{
    // The fake scene keeps no reference: it must not keep the node either.
    if (TFakeScene* scene = dynamic_cast<TFakeScene*>(m_scene))
        scene->Forget(this);
}

// Knows a single action. For null or another name it returns 0 and leaves the speed untouched, so
// the caller must look at the result first.
int32_t TStandInSkeletalMesh::GetMoveChunkSpeed(const char* actionName, float* speed)
{
    if (actionName == nullptr || m_chunkAction != actionName)
        return 0;
    *speed = m_chunkSpeed;
    return 1;
}

// Same layout as the node events but with the prefix "skeletal", which lets a test tell the two
// kinds apart.
void TRecordingSkeletal::RecordSkeletal(const std::string& call, const std::string& values)
{
    TGraphicEvents::Add("skeletal " + call + " " + GetName() +
                        (values.empty() ? "" : " " + values));
}

// This event has neither the "skeletal" prefix nor the instance's name. Both names are joined
// directly, without the null handling of NfText, so they must not be null.
void TRecordingSkeletal::CreateTriggerEffect(const char* effectName, const char* secondName,
                                             const SVector3& position, uint32_t value, float scale)
{
    TGraphicEvents::Add(std::string("CreateTriggerEffect ") + effectName + " " + secondName + " " +
                        NfNum(position.x) + " " + NfNum(position.y) + " " + NfNum(position.z) +
                        " " + std::to_string(value) + " " + NfNum(scale));
}

// Sets or clears just the given bits: with flags 5, clearing 4 leaves 1. The event omits the
// instance's name and prints the mask with six significant digits, so bit 20 (1048576) reads
// "1.04858e+06". Check m_flags when the exact mask matters.
void TRecordingSkeletal::SetFlagBits(uint64_t bits, int32_t on)
{
    if (on != 0)
        m_flags |= bits;
    else
        m_flags &= ~bits;
    TGraphicEvents::Add("skeletal SetFlagBits " + NfNum(static_cast<double>(bits)) + " " +
                        NfNum(on));
}

// The answer is m_rotationResult, which Rotate returns as well, so one field decides the outcome
// of both.
int32_t TRecordingSkeletal::SetRotation(const SVector3& angles)
{
    RecordSkeletal("SetRotation", NfVec(angles));
    return m_rotationResult;
}

int32_t TRecordingSkeletal::Rotate(const SVector3& angles, float seconds)
{
    RecordSkeletal("Rotate", NfVec(angles) + " " + NfNum(seconds));
    return m_rotationResult;
}

void TRecordingSkeletal::SetScale(float scale)
{
    RecordSkeletal("SetScale", NfNum(scale));
}

void TRecordingSkeletal::ChangeScale(float scale, float seconds)
{
    RecordSkeletal("ChangeScale", NfNum(scale) + " " + NfNum(seconds));
}

void TRecordingSkeletal::SeekAction(float seconds)
{
    RecordSkeletal("SeekAction", NfNum(seconds));
}

void TRecordingSkeletal::SetAttachedProperty(int32_t value)
{
    RecordSkeletal("SetAttachedProperty", NfNum(value));
}

void TRecordingSkeletal::ApplyMesh()
{
    RecordSkeletal("ApplyMesh");
}

void TRecordingSkeletal::LoadMesh()
{
    RecordSkeletal("LoadMesh");
}

void TRecordingSkeletal::SetAnimationRes(SGraphicObject* mesh)
{
    // The new mesh gains its reference before the old one loses its own. If the same mesh is set
    // again while this holds the last reference, the count goes 1, 2, 1; the other order would
    // destroy it before the AddRef.
    if (mesh != nullptr)
        mesh->AddRef();
    if (m_mesh != nullptr)
        m_mesh->Release();
    m_mesh = mesh;
    RecordSkeletal("SetAnimationRes", mesh != nullptr ? mesh->GetName() : "none");
}

void TRecordingSkeletal::SetFigureSimpleRes(const char* name)
{
    RecordSkeletal("SetFigureSimpleRes", NfText(name));
}

// Answers 1 for the one checksum in m_sequenceCrc. The checksum is printed with std::to_string
// because NfNum would round it to six digits.
int32_t TRecordingSkeletal::HasSequence(uint32_t nameCrc, int32_t flag)
{
    RecordSkeletal("HasSequence", std::to_string(nameCrc) + " " + NfNum(flag));
    return nameCrc == m_sequenceCrc ? 1 : 0;
}

uint32_t TRecordingSkeletal::GetMoveType(int32_t /*flag*/)
{
    return m_moveType;
}

void TRecordingSkeletal::SetMoveType(uint32_t moveType)
{
    m_moveType = moveType;
    RecordSkeletal("SetMoveType", NfNum(moveType));
}

void TRecordingSkeletal::PlayAction(const char* name, int32_t p1, int32_t p2, int32_t p3,
                                    int32_t p4, int32_t p5, const SQuaternion& rotation, float f1,
                                    float f2, float blendSeconds)
{
    // A snapshot of the flags in force at the moment of the call, so a test can still see them
    // after the caller changes them through SetFlagBits. PlaySequence does the same into the same
    // field, so the last play wins.
    m_flagsDuringPlay = m_flags;
    RecordSkeletal("PlayAction", NfText(name) + " " + NfNum(p1) + " " + NfNum(p2) + " " +
                                     NfNum(p3) + " " + NfNum(p4) + " " + NfNum(p5) + " " +
                                     NfNum(rotation.x) + " " + NfNum(rotation.y) + " " +
                                     NfNum(rotation.z) + " " + NfNum(rotation.w) + " " + NfNum(f1) +
                                     " " + NfNum(f2) + " " + NfNum(blendSeconds));
}

// The event has its own fixed order, with f2 before f1, and shows only w of the rotation. The
// brackets keep an empty text visible as "[]".
void TRecordingSkeletal::PlaySequence(const SPlaySequenceDesc& d)
{
    m_flagsDuringPlay = m_flags;
    RecordSkeletal("PlaySequence", NfNum(d.p1) + " " + d.name + " " + NfNum(d.p2) + " [" + d.text +
                                       "] " + NfNum(d.p3) + " " + NfNum(d.f2) + " " + NfNum(d.f1) +
                                       " " + NfNum(d.p4) + " " + NfNum(d.blendSeconds) + " " +
                                       NfNum(d.p5) + " " + NfNum(d.rotation.w) + " " +
                                       NfNum(d.reserved0) + " " + NfNum(d.reserved1));
}

// Returns m_channelResult, shared with ChangeChannelRotation. The two action variants take the
// same values but have no result.
int32_t TRecordingSkeletal::SetChannelRotation(int32_t channel, int32_t flags, float yaw,
                                               float pitch)
{
    RecordSkeletal("SetChannelRotation",
                   NfNum(channel) + " " + NfNum(flags) + " " + NfNum(yaw) + " " + NfNum(pitch));
    return m_channelResult;
}

void TRecordingSkeletal::SetActionRotation(int32_t channel, int32_t flags, float yaw, float pitch)
{
    RecordSkeletal("SetActionRotation",
                   NfNum(channel) + " " + NfNum(flags) + " " + NfNum(yaw) + " " + NfNum(pitch));
}

int32_t TRecordingSkeletal::ChangeChannelRotation(int32_t channel, int32_t flags, float yaw,
                                                  float pitch, float seconds)
{
    RecordSkeletal("ChangeChannelRotation", NfNum(channel) + " " + NfNum(flags) + " " + NfNum(yaw) +
                                                " " + NfNum(pitch) + " " + NfNum(seconds));
    return m_channelResult;
}

void TRecordingSkeletal::ChangeActionRotation(int32_t channel, int32_t flags, float yaw,
                                              float pitch, float seconds)
{
    RecordSkeletal("ChangeActionRotation", NfNum(channel) + " " + NfNum(flags) + " " + NfNum(yaw) +
                                               " " + NfNum(pitch) + " " + NfNum(seconds));
}

void TRecordingSkeletal::SetActionRate(const char* name, int32_t channel, float rate)
{
    RecordSkeletal("SetActionRate", NfText(name) + " " + NfNum(channel) + " " + NfNum(rate));
}

void TRecordingSkeletal::StopChannelAction(const char* name, int32_t value, int32_t flag)
{
    RecordSkeletal("StopChannelAction", NfText(name) + " " + NfNum(value) + " " + NfNum(flag));
}

void TRecordingSkeletal::EnableActionLoop(const char* name, int32_t flag)
{
    RecordSkeletal("EnableActionLoop", NfText(name) + " " + NfNum(flag));
}

void TRecordingSkeletal::EndActionLooping(const SNodeActionLoop& loop)
{
    // The extra zero byte ends a name that fills its whole field.
    char name[sizeof(loop.ActionName) + 1] = {};
    std::memcpy(name, loop.ActionName, sizeof(loop.ActionName));
    RecordSkeletal("EndActionLooping", std::string(name) + " " + NfNum(loop.uLoopTriggerIdx));
}

// The name takes the first 64 bytes and the 65th byte of the buffer ends it. Byte 75 is read too,
// so the descriptor must hold at least 76 bytes.
void TRecordingSkeletal::SeekActionByFrame(const uint8_t* descriptor)
{
    char name[65] = {};
    std::memcpy(name, descriptor, 64);
    RecordSkeletal("SeekActionByFrame", std::string(name) + " " + NfNum(descriptor[75]));
}

void TRecordingSkeletal::SeekControlAction(const char* name, int32_t first, int32_t second,
                                           int32_t third)
{
    RecordSkeletal("SeekControlAction",
                   NfText(name) + " " + NfNum(first) + " " + NfNum(second) + " " + NfNum(third));
}

void TRecordingSkeletal::PlayFacialAction(const char* name, int32_t first, int32_t second,
                                          float value)
{
    RecordSkeletal("PlayFacialAction",
                   NfText(name) + " " + NfNum(first) + " " + NfNum(second) + " " + NfNum(value));
}

void TRecordingSkeletal::StopFacialAction(const char* name)
{
    RecordSkeletal("StopFacialAction", NfText(name));
}

void TRecordingSkeletal::SetDefaultFaceAction(const char* name)
{
    RecordSkeletal("SetDefaultFaceAction", NfText(name));
}

void TRecordingSkeletal::WakeUpTrigger(const char* name, const char* secondName)
{
    RecordSkeletal("WakeUpTrigger", NfText(name) + " " + NfText(secondName));
}

void TRecordingSkeletal::SleepTrigger(const char* name, const char* secondName)
{
    RecordSkeletal("SleepTrigger", NfText(name) + " " + NfText(secondName));
}

// Samples bytes 32 and 319, so the record must hold at least 320 bytes.
void TRecordingSkeletal::SetCallBackTrigger(const uint8_t* record)
{
    RecordSkeletal("SetCallBackTrigger", NfNum(record[32]) + " " + NfNum(record[319]));
}

// Samples bytes 24 and 87, as SetChannelCallBack does; both need a record of at least 88 bytes.
void TRecordingSkeletal::SetAnimEndTrigger(const uint8_t* record)
{
    RecordSkeletal("SetAnimEndTrigger", NfNum(record[24]) + " " + NfNum(record[87]));
}

void TRecordingSkeletal::SetChannelCallBack(const uint8_t* record)
{
    RecordSkeletal("SetChannelCallBack", NfNum(record[24]) + " " + NfNum(record[87]));
}

// The highest byte read is 147, so at least 148 bytes are needed.
void TRecordingSkeletal::SetTriggerPropertyByName(const uint8_t* record)
{
    RecordSkeletal("SetTriggerPropertyByName", NfNum(record[4]) + " " + NfNum(record[147]));
}

// Reads the first and sixteenth byte of the extra data, which must not be null. The value goes
// through double and is printed with six significant digits.
void TRecordingSkeletal::SetChannelEndTrigger(const char* name, uint64_t value,
                                              const uint8_t* extra)
{
    RecordSkeletal("SetChannelEndTrigger", NfText(name) + " " + NfNum(static_cast<double>(value)) +
                                               " " + NfNum(extra[0]) + " " + NfNum(extra[15]));
}

void TRecordingSkeletal::AttachObject(const char* groupName, const char* attachName)
{
    RecordSkeletal("AttachObject", NfText(groupName) + " " + NfText(attachName));
}

void TRecordingSkeletal::DetachObject(const char* name)
{
    RecordSkeletal("DetachObject", NfText(name));
}

// Only recorded: the node is neither linked nor given a reference here. It must not be null,
// whereas a null point name prints as "none".
void TRecordingSkeletal::AttachSceneNode(SGraphicObject* node, const char* pointName)
{
    RecordSkeletal("AttachSceneNode", std::string(node->GetName()) + " " + NfText(pointName));
}

// The event names this instance first and the target second.
void TRecordingSkeletal::AttachTo(SGraphicObject* target, const char* pointName,
                                  const char* secondPointName)
{
    RecordSkeletal("AttachTo", std::string(target->GetName()) + " " + NfText(pointName) + " " +
                                   NfText(secondPointName));
}

void TRecordingSkeletal::DetachSceneNode(SGraphicObject* node)
{
    RecordSkeletal("DetachSceneNode", node->GetName());
}

void TRecordingSkeletal::PlayAttachedEffect(const uint8_t* descriptor, int32_t flag)
{
    char name[64];
    std::memcpy(name, descriptor, sizeof(name));
    // The last byte is overwritten, so at most 63 characters of the name appear, unlike
    // SeekActionByFrame, which shows all 64.
    name[63] = '\0';
    RecordSkeletal("PlayAttachedEffect", std::string(name) + " " + NfNum(flag));
}

void TRecordingSkeletal::StopAttachedEffect(uint32_t key)
{
    RecordSkeletal("StopAttachedEffect", std::to_string(key));
}

// Both outputs are written even when the answer says that the mesh is not loaded.
int32_t TRecordingSkeletal::GetMeshBox(SBox* box, SMatrix4* meshMatrix)
{
    *box = m_meshBox;
    *meshMatrix = m_meshMatrix;
    return m_meshLoaded;
}

// Leaves the outputs as they were, so the caller sees whatever it put there before.
void TRecordingSkeletal::GetHeadInfoAnchor(const char*, SBox*, float*, SVector3*)
{
}

void TRecordingSkeletal::RenderToUI(IRenderInterface* renderInterface, SViewport* view,
                                    int32_t shadow, float shadowPower)
{
    // std::to_string prints a float with six decimals, so a shadow power of 0.5 reads "0.500000"
    // and not "0.5". The event is added before the hook runs, so events from inside the hook
    // follow it.
    RecordSkeletal("RenderToUI", std::to_string(shadow) + " " + std::to_string(shadowPower));
    if (m_onRenderToUI)
        m_onRenderToUI(renderInterface, view);
}

// Answers 0 and does not write the vector.
int32_t TRecordingSkeletal::GetRootOffset(SVector3*)
{
    return 0;
}

void TRecordingSkeletal::UpdateAttachedTransforms()
{
    RecordSkeletal("UpdateAttachedTransforms");
}

// Gives back the reference that SetAnimationRes took on the current mesh.
TRecordingSkeletal::~TRecordingSkeletal()
{
    if (m_mesh != nullptr)
        m_mesh->Release();
}

SObject* TStandInSkeletalMesh::CreateInstance()
{
    return new TStandInSkeletalMesh();
}
// Programs that link the scene module hold the real class under its name.
#ifdef TOLVEK_TEST_REAL_SKELETAL_MESH
#define TSTAND_IN_SKELETAL_MESH_NAME "TStandInSkeletalMesh"
#else
#define TSTAND_IN_SKELETAL_MESH_NAME "SSkeletalMesh"
#endif
// Ties the name, size and creator together and names SGraphicObject's record as the parent.
SCRuntime TStandInSkeletalMesh::s_runtime = {TSTAND_IN_SKELETAL_MESH_NAME,
                                             sizeof(TStandInSkeletalMesh),
                                             &TStandInSkeletalMesh::CreateInstance,
                                             &SGraphicObject::s_runtime,
                                             nullptr,
                                             0,
                                             0};
// Registers the class during static initialisation, before tests run from main.
static SClassRegistrar s_registrarTStandInSkeletalMesh(&TStandInSkeletalMesh::s_runtime);
