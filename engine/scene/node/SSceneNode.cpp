/*
 * Keeps a scene node's stored state: its defaults, counted materials, links to other objects and
 * the settings the game client changes. Setters that affect the transform or bounds do no matrix
 * work; they store the value and raise marks such as m_transformChanged, m_matrixDirty, m_boxDirty
 * and m_needsReplace for the later matrix, box and placement steps. Clear gives a new node its
 * defaults, and the destructor runs ReleaseLinks, which tells the linked objects that the node is
 * going. Calls to the client or the map go through SceneHost, which searches the node, its scene
 * and then its carriers. The replaceable operations have neutral versions here.
 */
#include "engine/scene/node/SSceneNode.h"

#include <algorithm>
#include <cstring>

#include "engine/base/math/SIntersection.h"
#include "engine/scene/node/SCheckResult.h"
#include "engine/sceneapi/ICameraAction.h"
#include "engine/sceneapi/IOctreeSceneManager.h"
#include "engine/sceneapi/ISceneHost.h"
#include "engine/sceneapi/ISkeletalInstance.h"

S_IMPLEMENT_CLASS(SSceneNode, SGraphicObject);

namespace
{
// The corners are set but the state is EMPTY, so LocalBoxExpand overwrites them instead of growing
// them: an extent of 2 gives -2 to 2, not -2.5 to 2.5.
const SBox NODE_DEFAULT_BOX{SVector3{-0.5f, -0.5f, -0.5f}, SVector3{0.5f, 0.5f, 0.5f}, SBox::EMPTY};

// Takes the pointer by reference so the holder is nulled along with the release; a second call on
// the same field then does nothing.
void NodeRelease(SGraphicObject*& object)
{
    if (object != nullptr)
        object->Release();
    object = nullptr;
}
} // namespace

// The corona material must be null before Clear runs, because Clear releases whatever that pointer
// holds.
SSceneNode::SSceneNode() : m_coronaMaterial(nullptr), m_octreeCell(nullptr), m_sceneManager(nullptr)
{
    Clear();
}

SSceneNode::~SSceneNode()
{
    // Derived parts are already destroyed here, so virtual calls made on the node during this
    // step, GetCarrier among them, run this class's versions.
    ReleaseLinks();
}

// Drops the material references but merely forgets the owner, camera action, cell and scene
// without telling them, so a linked node needs ReleaseLinks first. The scene host pointer is kept.
void SSceneNode::Clear()
{
    m_position = SVector3::ZERO;
    m_scale = SVector3{1.0f, 1.0f, 1.0f};
    m_rotation = SQuaternion::IDENTITY;
    m_localBox = NODE_DEFAULT_BOX;
    m_worldBox = NODE_DEFAULT_BOX;
    m_localToWorld = SMatrix4::IDENTITY;
    m_worldToLocal = SMatrix4::IDENTITY;
    // The marks start raised so that the matrices and the world box are built from the real fields
    // on first use.
    m_inverseDirty = 1;
    m_matrixDirty = 1;
    m_transformChanged = 1;
    m_boxDirty = 1;
    m_needsReplace = 0;
    m_boxFollowsTransform = 1;

    m_lightMapped = 1;
    m_lightMapSetting = 32;
    m_lightMapIndex = 0xFFFFFFFFu;
    m_placeValue0 = 1.0f;
    m_placeValue1 = 0.0f;
    m_placeFlag0 = 1;
    m_placeFlag1 = 0;
    m_placeFlag2 = 0;
    m_cullEnabled = 1;

    // All ones means the node follows nothing; ReleaseLinks tests for this same value.
    m_followedId = 0xFFFFFFFFu;
    m_followMode = 1;
    m_followCameraOffset = 0;
    m_followHeightSteps = 0;
    m_followOffset = SVector3::ZERO;
    m_followRotation = SQuaternion::IDENTITY;

    m_shakeActive = 0;
    m_shakeElapsed = 0.0f;
    m_shakeDuration = 0.0f;
    m_shakeDamping = 10.0f;
    m_shakeAmplitude = SVector3::ZERO;
    m_shakeFrequency = SVector3::ZERO;
    m_shakeOffset = SVector3::ZERO;
    m_shakenMatrix = SMatrix4::IDENTITY;

    m_autoRotate = 0;
    m_rotateSpeed = SVector3::ZERO;

    m_coronaEnabled = 0;
    m_coronaFadeSpeed = 1.0f;
    m_coronaSize = 100.0f;
    // Released rather than just nulled, since Clear can also run on a node that already holds a
    // corona material.
    ReleaseCorona();
    m_coronaDistance = 3000.0f;
    m_coronaMinSize = 0.1f;
    m_coronaMaxSize = 10.0f;
    m_coronaOffset = SVector3::ZERO;
    m_coronaOcclusionMargin = 200.0f;
    m_coronaAtInfinity = 0;
    m_coronaOneSided = 0;
    m_coronaConeAngle = 90.0f;
    m_coronaReserved = 0;

    m_extFlag = 0;
    std::fill(std::begin(m_extValues), std::end(m_extValues), 0.0f);

    m_nodeFlags = 0;
    m_lastPickId = 0;
    m_octreeCell = nullptr;
    m_sceneManager = nullptr;
    ReleaseMaterials();
    m_followers.clear();

    m_pauseFlags = 0;
    m_pauseDuration = 0.0f;
    m_pauseElapsed = 0.0f;
    m_ignoreSceneTime = 0;

    m_soundFlags = static_cast<uint8_t>(SOUND_ON | SOUND_ROLL_OFF);
    m_soundVolume = 1.0f;
    // Starting as seen makes IsAlwaysUpdate answer 1 until the flag is changed.
    m_renderFlags = static_cast<uint8_t>(RENDER_VISIBLE | RENDER_SEEN_LAST_FRAME);
    m_propertyValue = 0;
    m_eventFlags = EVENT_LOGIC_POS_CHANGED;
    m_logicPosition = SVector3::ZERO;
    m_logicWorldPosition = SVector3::ZERO;

    m_blendController = 0;
    m_rotationBlend.reset();
    m_positionBlend.reset();
    m_moveBlend.Clear();
    m_timedBlendTarget = SVector3::ZERO;
    m_timedBlendStart = SVector3::ZERO;
    m_timedBlendDuration = 0.0f;
    m_timedBlendElapsed = 0.0f;
    m_timedBlendActive = 0;
    m_timedScaleTarget = 1.0f;
    m_timedScaleStart = 1.0f;
    m_logicMoveBlend = SQuadraticInterpolation<SVector3>();
    m_owner = nullptr;
    m_cameraAction = nullptr;
    m_cameraActionElapsed = 0.0f;
    m_cameraActionDuration = 1.0f;
    m_kinematicVelocity = SVector3::ZERO;
    m_kinematicAcceleration = SVector3::ZERO;
    m_kinematicTimeScale = 1.0f;
    m_pickFlags = 0;
    m_offsetHeight = 0.0f;
    m_beatenEffectName.clear();
    m_instanceParam0 = 0.0f;
    m_instanceParam1 = 0.0f;
    m_clientMoveBlends.clear();

    m_fade = SNodeFade();
    m_fade.value = 0.0f;
    m_alphaFrozen = 0;
    m_attachFlags = 0;
    m_boundRadius = 0.0f;

    m_clientCallback = 0;
    m_clientData = 0;
    m_motionVelocity = SVector3::ZERO;
    m_motionAcceleration = SVector3::ZERO;
    m_motionActive = 0;
    m_lastMoveMode = 0;

    m_reportDestruction = 0;
    m_cameraShakeValue = 0;
    m_logicMoveRequest = SClientLogicMoveBlend();
}

// The replaceable operations.

int32_t SSceneNode::CopyFrom(SGraphicObject* /*source*/)
{
    return 1;
}

// A material used by several sections is counted once per section. The lists count by capacity, so
// reserved but unused entries are included.
uint32_t SSceneNode::GetMemorySize()
{
    uint64_t bytes = m_coronaMaterial != nullptr ? m_coronaMaterial->GetMemorySize() : 0;
    bytes += m_materials.capacity() * sizeof(SGraphicObject*);
    for (SGraphicObject* material : m_materials)
        if (material != nullptr)
            bytes += material->GetMemorySize();
    bytes += m_followers.capacity() * sizeof(uint32_t);
    if (m_rotationBlend)
        bytes += sizeof(SClientRotBlend);
    if (m_positionBlend)
        bytes += sizeof(SQuadraticInterpolation<SVector3>);
    bytes += m_beatenEffectName.size();
    // The sum is kept in 64 bits and capped, so a huge total reads as 4294967295 instead of
    // wrapping to a small number.
    return static_cast<uint32_t>(std::min<uint64_t>(bytes, 0xFFFFFFFFu));
}

void SSceneNode::Render(IRenderInterface* /*renderInterface*/, SViewport* /*view*/)
{
}

void SSceneNode::RenderLate(IRenderInterface* /*renderInterface*/, SViewport* /*view*/)
{
}

void SSceneNode::RenderPrePass(IRenderInterface* /*renderInterface*/, SViewport* /*view*/)
{
}

uint32_t SSceneNode::GetRenderLayer()
{
    return 3;
}

const SBox& SSceneNode::GetLocalBox()
{
    return m_localBox;
}

int32_t SSceneNode::LineCheck(const SVector3& /*start*/, const SVector3& /*end*/,
                              SCheckResult* /*result*/)
{
    return 0;
}

// The direction has unit length, so the entry value is also the distance from `start`. From
// (0,0,0) to (10,0,0), a box beginning at x = 4 gives entry 4 and the point (4,0,0); one beginning
// at x = 12 gives 12, past the length 10, and counts as a miss.
int32_t SSceneNode::LineCheckWorldBox(const SVector3& start, const SVector3& end,
                                      SCheckResult* result)
{
    const SVector3 segment = end - start;
    const float length = segment.Length();
    // A segment too short for a direction is checked as the point at `start`.
    const SVector3 direction = segment.Normalised();
    float entry = 0.0f;
    if (SSegmentIntersectBox(SRay{start, direction}, GetWorldBox(), &entry, nullptr) == 0 ||
        entry > length)
        return 0;
    // `result` is written on a hit only, and its list links are left for the caller to set.
    if (result != nullptr)
    {
        result->node = this;
        result->point = SVector3{start.x + direction.x * entry, start.y + direction.y * entry,
                                 start.z + direction.z * entry};
        result->distance = entry;
    }
    return 1;
}

uint32_t SSceneNode::IsAlwaysUpdate()
{
    return (m_renderFlags & RENDER_SEEN_LAST_FRAME) != 0 ? 1 : 0;
}

uint32_t SSceneNode::AcceptCheckFlags(uint32_t /*flags*/)
{
    return 0;
}

void SSceneNode::UpdateAnimation(uint32_t /*flags*/, float /*seconds*/)
{
}

// Links and settings.

void SSceneNode::SetMaterial(int32_t section, SGraphicObject* material)
{
    if (section < 0)
        return;
    const size_t index = static_cast<size_t>(section);
    // Setting section 3 on an empty list makes four entries, with 0 to 2 null; code that walks the
    // list must therefore accept null.
    if (m_materials.size() <= index)
        m_materials.resize(index + 1, nullptr);
    // The new reference is taken before the old one is released, so setting the material already
    // in place cannot drop its count to zero in between.
    if (material != nullptr)
        material->AddRef();
    NodeRelease(m_materials[index]);
    m_materials[index] = material;
}

SGraphicObject* SSceneNode::GetMaterial(int32_t section) const
{
    return section >= 0 && static_cast<size_t>(section) < m_materials.size()
               ? m_materials[static_cast<size_t>(section)]
               : nullptr;
}

void SSceneNode::SetCoronaMaterial(SGraphicObject* material)
{
    // Same order as in SetMaterial: reference first, then release, in case both are the same
    // object.
    if (material != nullptr)
        material->AddRef();
    ReleaseCorona();
    m_coronaMaterial = material;
}

void SSceneNode::ReleaseMaterials()
{
    for (SGraphicObject*& material : m_materials)
        NodeRelease(material);
    m_materials.clear();
}

void SSceneNode::ReleaseCorona()
{
    NodeRelease(m_coronaMaterial);
}

void SSceneNode::AddFollowNode(uint32_t id)
{
    // The search keeps an id from being listed twice, as DeleteFollowedNode removes a single
    // entry.
    if (std::find(m_followers.begin(), m_followers.end(), id) == m_followers.end())
        m_followers.push_back(id);
}

void SSceneNode::DeleteFollowedNode(uint32_t id)
{
    auto found = std::find(m_followers.begin(), m_followers.end(), id);
    if (found != m_followers.end())
        m_followers.erase(found);
}

// A callback of 0 means nobody is listening. The callback stays stored after posting, so another
// call posts again.
void SSceneNode::NotifyClient()
{
    ISceneEvents* sceneEvents = SceneHost().Events;
    if (m_clientCallback == 0 || sceneEvents == nullptr)
        return;
    sceneEvents->PostNodeNotify(m_clientCallback, m_clientData);
}

void SSceneNode::ReleaseLinks()
{
    // Looked up before anything is unlinked, because the host may be reachable only through the
    // scene manager or the owner, both nulled below.
    ISceneMapSlots* sceneMaps = SceneHost().Maps;
    // The followed node is found by id, so one that no longer exists is simply skipped.
    if (m_followedId != 0xFFFFFFFFu && sceneMaps != nullptr)
        if (SSceneNode* followed = dynamic_cast<SSceneNode*>(
                sceneMaps->FindSceneNode(static_cast<int32_t>(m_followedId))))
            followed->DeleteFollowedNode(GetObjectId());
    ReleaseMaterials();
    if (m_cameraAction != nullptr)
        m_cameraAction->RemoveNode(this);
    m_cameraAction = nullptr;
    if (m_owner != nullptr)
        m_owner->DetachSceneNode(this);
    m_owner = nullptr;
    // The cell and manager are still set during this call, so the manager can ask the node for its
    // cell; nulling them earlier would lose that.
    if (m_octreeCell != nullptr && m_sceneManager != nullptr)
        m_sceneManager->RemoveSceneNode(this);
    m_octreeCell = nullptr;
    m_sceneManager = nullptr;
    m_rotationBlend.reset();
    m_positionBlend.reset();
    ReleaseCorona();
}

// The two belong together: ReleaseLinks takes the node out of the scene only when both are set.
void SSceneNode::SetPlacement(IOctreeSceneManager* manager, SOctreeCell* cell)
{
    m_sceneManager = manager;
    m_octreeCell = cell;
}

// The owner is an interface of another branch, hence the dynamic cast; an owner that is not a
// scene node gives null and ends the search in FindSceneHost.
SSceneNode* SSceneNode::GetCarrier() const
{
    return dynamic_cast<SSceneNode*>(m_owner);
}

// Returns a copy, empty when no host is found, so callers test the part they need, such as Events
// or Maps, before using it.
SSceneHost SSceneNode::SceneHost() const
{
    const SSceneHost* host = FindSceneHost();
    return host != nullptr ? *host : SSceneHost();
}

const SSceneHost* SSceneNode::FindSceneHost() const
{
    // Carrier chains are short; a longer one is a loop and ends the walk.
    constexpr int32_t MAX_CARRIER_DEPTH = 64;
    const SSceneNode* node = this;
    // An attached node with no host and no scene of its own moves on to its carrier at depth 1 and
    // uses that one's host. Two nodes carrying each other end the walk with null after 64 steps.
    for (int32_t depth = 0; node != nullptr && depth < MAX_CARRIER_DEPTH; ++depth)
    {
        if (node->m_sceneHost != nullptr)
            return node->m_sceneHost;
        if (node->m_sceneManager != nullptr)
            if (const SSceneHost* host = node->m_sceneManager->GetSceneHost())
                return host;
        node = node->GetCarrier();
    }
    return nullptr;
}

// Unlike ReplaceLocalBox, this marks the world box whatever m_boxFollowsTransform says and does
// not ask the scene to place the node again.
void SSceneNode::SetLocalBox(const SBox& box)
{
    m_localBox = box;
    m_boxDirty = 1;
}

void SSceneNode::SetScaleVector(const SVector3& scale)
{
    m_scale = scale;
    m_transformChanged = 1;
}

void SSceneNode::ReplaceLocalBox(const SBox& box)
{
    m_localBox = box;
    // Without this setting the world box stays as it was placed, though the local box has changed.
    if (m_boxFollowsTransform != 0)
    {
        m_boxDirty = 1;
        m_needsReplace = 1;
    }
}

// With an extent of 2 on every axis, a finite box of -1 to 1 becomes -3 to 3, while an empty one
// becomes -2 to 2. A box in any other state keeps its values.
void SSceneNode::LocalBoxExpand(const SVector3& extent)
{
    if (m_localBox.state == SBox::FINITE)
    {
        m_localBox.minimum -= extent;
        m_localBox.maximum += extent;
    }
    else if (m_localBox.state == SBox::EMPTY)
    {
        m_localBox.minimum = -extent;
        m_localBox.maximum = extent;
        m_localBox.state = SBox::FINITE;
    }
    if (m_boxFollowsTransform != 0)
    {
        m_boxDirty = 1;
        m_needsReplace = 1;
    }
}

// The radius goes into the world box, so that box has to be rebuilt.
void SSceneNode::SetBoundRadius(float radius)
{
    m_boundRadius = radius;
    m_boxDirty = 1;
}

// ISceneNode.

void SSceneNode::Shake(const SVector3& frequency, const SVector3& amplitude, float seconds)
{
    m_shakeActive = 1;
    m_shakeFrequency = frequency;
    m_shakeAmplitude = amplitude;
    m_shakeDuration = seconds;
    // A shake started while another runs replaces it and begins from time zero.
    m_shakeElapsed = 0.0f;
}

// The damping stays in the node, so later shakes started without one use it too.
void SSceneNode::Shake(const SVector3& frequency, const SVector3& power, float seconds,
                       float damping)
{
    // The facade names the damping of its shakes; the node's own shake keeps what it has.
    m_shakeDamping = damping;
    Shake(frequency, power, seconds);
}

void SSceneNode::SetForceReleaseResource(int32_t on)
{
    m_eventFlags = static_cast<uint8_t>(on != 0 ? m_eventFlags | EVENT_FORCE_RELEASE_RESOURCE
                                                : m_eventFlags & ~EVENT_FORCE_RELEASE_RESOURCE);
}

void SSceneNode::GetLogicPosition(float* logic)
{
    if (logic == nullptr)
        return;
    logic[0] = m_logicPosition.x;
    logic[1] = m_logicPosition.y;
    logic[2] = m_logicPosition.z;
}

// Stores an uncounted link; the previous action is not told from here. Passing null undoes what
// StartCameraActionMove set.
void SSceneNode::SetCameraAction(ICameraAction* action)
{
    m_cameraAction = action;
    if (action == nullptr)
        m_blendController = 0;
}

void SSceneNode::StartCameraActionMove(float seconds)
{
    m_blendController = 1;
    m_cameraActionElapsed = 0.0f;
    m_cameraActionDuration = seconds;
}

uint8_t SSceneNode::GetStatusFlags()
{
    return static_cast<uint8_t>(m_renderFlags &
                                (RENDER_VISIBLE | RENDER_DYNAMIC | RENDER_FORCE_UPDATE));
}

void SSceneNode::SetStatusFlags(uint8_t flags)
{
    const uint8_t mask = RENDER_VISIBLE | RENDER_DYNAMIC | RENDER_FORCE_UPDATE;
    // Bits outside the mask survive, and RENDER_SEEN_LAST_FRAME in `flags` is ignored: with 0x05
    // stored, passing 0x0A keeps 0x04 and gives 0x0E.
    m_renderFlags = static_cast<uint8_t>((m_renderFlags & ~mask) | (flags & mask));
}

// This byte has its own layout, put together from three fields. Its bit 0 is the transform change,
// whereas 0x01 in m_eventFlags marks a changed logic position.
uint8_t SSceneNode::GetEventFlags()
{
    uint8_t flags = m_transformChanged != 0 ? EVENT_TRANSFORM_CHANGED : 0;
    if ((m_eventFlags & EVENT_USE_INPUT_SPEED_BIT) != 0)
        flags |= EVENT_USE_INPUT_SPEED;
    if (m_reportDestruction != 0)
        flags |= EVENT_REPORT_DESTRUCTION;
    return flags;
}

// Writes all three states at once, so a bit left out is cleared: passing 0 also drops a pending
// transform change. To alter one bit, start from GetEventFlags.
void SSceneNode::SetEventFlags(uint8_t flags)
{
    m_transformChanged = (flags & EVENT_TRANSFORM_CHANGED) != 0 ? 1 : 0;
    m_eventFlags = static_cast<uint8_t>((flags & EVENT_USE_INPUT_SPEED) != 0
                                            ? m_eventFlags | EVENT_USE_INPUT_SPEED_BIT
                                            : m_eventFlags & ~EVENT_USE_INPUT_SPEED_BIT);
    m_reportDestruction = (flags & EVENT_REPORT_DESTRUCTION) != 0 ? 1 : 0;
}

void SSceneNode::SetPosition(const SVector3& logicPosition)
{
    m_logicPosition = logicPosition;
    InvalidateLogicPosition();
}

void SSceneNode::SetPosition(const SVector3& position, int32_t logic)
{
    if (logic != 0)
    {
        SetPosition(position);
        return;
    }
    // The logic position and its changed bit are left alone on this path.
    m_position = position;
    m_transformChanged = 1;
}

void SSceneNode::SetOrientation(const SQuaternion& orientation)
{
    m_rotation = orientation;
    m_transformChanged = 1;
}

// The node owns the blend, so the returned pointer goes stale once FreeClientRotBlend, Clear or
// ReleaseLinks runs. Without `create` the result may be null.
SClientRotBlend* SSceneNode::GetClientRotBlend(int32_t create)
{
    if (!m_rotationBlend && create != 0)
        m_rotationBlend.reset(new SClientRotBlend());
    return m_rotationBlend.get();
}

void SSceneNode::SetAutoRotation(int32_t enable, const SVector3& rates)
{
    m_autoRotate = enable != 0 ? 1 : 0;
    // Switching off keeps the old rates; `rates` is ignored then.
    if (enable != 0)
        m_rotateSpeed = rates;
}

void SSceneNode::SetScaleFactors(float scale)
{
    m_scale = SVector3{scale, scale, scale};
    m_transformChanged = 1;
}

void SSceneNode::SetKinematics(const SVector3& velocity, const SVector3& acceleration)
{
    m_kinematicVelocity = velocity;
    m_kinematicAcceleration = acceleration;
}

// Marks the matrix and box directly and leaves m_inverseDirty alone, because the inverse matrix
// does not include the offset height.
void SSceneNode::SetOffsetHeight(float height)
{
    m_offsetHeight = height;
    m_matrixDirty = 1;
    m_boxDirty = 1;
}

float SSceneNode::GetCameraShakeFactor() const
{
    float factor = 0.0f;
    // Copies the bits instead of converting the number: a stored 0x3F800000 reads as 1.0, where a
    // cast would give 1065353216.
    std::memcpy(&factor, &m_cameraShakeValue, sizeof(factor));
    return factor;
}

void SSceneNode::SetSoundVolume(float volume)
{
    // Values outside the range are pulled to its ends: 1.5 becomes 1 and -0.2 becomes 0.
    m_soundVolume = std::min(std::max(volume, 0.0f), 1.0f);
}

// Pausing a paused node starts the count again with the new duration; the times are not added up.
void SSceneNode::Pause(float seconds)
{
    m_pauseFlags |= PAUSE_PAUSED;
    m_pauseElapsed = 0.0f;
    m_pauseDuration = seconds;
}

void SSceneNode::GoOn(int32_t ignoreSceneTime)
{
    m_pauseFlags = static_cast<uint8_t>(m_pauseFlags & ~PAUSE_PAUSED);
    m_ignoreSceneTime = static_cast<uint32_t>(ignoreSceneTime);
}

SClientLogicMoveBlend* SSceneNode::GetClientLogicMoveBlend()
{
    // The caller gets the request record, not the blend itself, so the blend is made here for the
    // request to act on.
    if (!m_positionBlend)
        m_positionBlend.reset(new SQuadraticInterpolation<SVector3>());
    return &m_logicMoveRequest;
}

void SSceneNode::DisableClientLogicMoveBlend()
{
    // The blend is switched off but stays allocated, and the request goes back to its defaults so
    // that old values are not picked up later.
    if (m_positionBlend)
        m_positionBlend->active = 0;
    m_logicMoveRequest = SClientLogicMoveBlend();
}

void SSceneNode::SetEndNotify(uint64_t callback, uint64_t userData)
{
    m_clientCallback = callback;
    m_clientData = userData;
}

void SSceneNode::AddFollowNode(SGraphicObject* follower)
{
    // Just the id is kept, so following takes no reference and does not keep the follower alive.
    if (follower != nullptr)
        AddFollowNode(follower->GetObjectId());
}

void SSceneNode::SetBeatenEffectName(const char* name)
{
    // Null has to be handled apart, since a std::string cannot be assigned from a null pointer;
    // other names are copied.
    if (name == nullptr)
        m_beatenEffectName.clear();
    else
        m_beatenEffectName = name;
}
