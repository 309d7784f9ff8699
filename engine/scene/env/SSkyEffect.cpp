/*
 * Keeps an effect node in a fixed direction from the camera for as long as an effect name is set.
 * Breath drives it: it creates the node when needed, places it around the eye and then updates it,
 * while Render draws whatever node exists. The node works with host parts stored inside this
 * object, so it is detached from them before it is released.
 */
#include "engine/scene/env/SSkyEffect.h"

#include <cmath>

#include "engine/base/core/SCRuntime.h"
#include "engine/base/io/SArchive.h"
#include "engine/base/math/SMath.h"
#include "engine/base/math/SQuaternion.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/env/SSkyMaterials.h"

namespace
{
constexpr float EFFECT_DEGREES = 3.14159265358979f / 180.0f;

} // namespace

SSkyEffect::~SSkyEffect()
{
    ReleaseNode();
}

void SSkyEffect::ReleaseNode()
{
    if (m_node != nullptr)
    {
        // The node was given the address of a member of this object, so the link is cut while the
        // node is certain to be alive.
        m_node->SetSceneHost(nullptr);
        m_node->Release();
    }
    m_node = nullptr;
}

void SSkyEffect::Serialize(SArchive& archive)
{
    SGraphicObject::Serialize(archive);
    if (archive.IsSaving() != 0)
        archive.WriteString(EffectName);
    else
        archive.ReadString(EffectName);
    SSkyMaterials::Field(archive, Distance);
    SSkyMaterials::Field(archive, Elevation);
    SSkyMaterials::Field(archive, Azimuth);
    const uint32_t version = archive.IsSaving() != 0 ? FILE_VERSION : archive.GetVersion();
    // Older files carry no scale, and Scale then keeps its current value.
    if (version >= SCALE_VERSION)
        SSkyMaterials::Field(archive, Scale);
}

SVector3 SSkyEffect::GetDirection() const
{
    float se = 0.0f;
    float ce = 1.0f;
    float sa = 0.0f;
    float ca = 1.0f;
    SFastSinCos(Elevation * EFFECT_DEGREES, &se, &ce);
    SFastSinCos(Azimuth * EFFECT_DEGREES, &sa, &ca);
    // Y is up: elevation 90 gives (0, 1, 0), while elevation 0 gives (1, 0, 0) at azimuth 0 and
    // (0, 0, 1) at azimuth 90.
    return SVector3{ce * ca, se, ce * sa};
}

void SSkyEffect::Breath(float seconds, const SVector3* eye, IResourceHost* resources)
{
    if (EffectName.empty())
    {
        ReleaseNode();
        return;
    }
    if (m_node == nullptr)
    {
        SObject* object = SCRuntime::CreateObjectByName("SEffect");
        m_node = dynamic_cast<SEffect*>(object);
        if (m_node == nullptr)
        {
            if (object != nullptr)
                object->Release();
            // With no node stored, the next Breath tries again.
            return;
        }
        m_nodeParts = SSceneHost();
        m_nodeParts.Resources = resources;
        m_node->SetSceneHost(&m_nodeParts);
        // The resources must be handed over before the name, as the effect file comes from them.
        // An existing node is not given a changed name; emptying the name for one Breath drops it.
        m_node->SetEffectRes(EffectName.c_str());
        PlaceNode(eye);
    }
    PlaceNode(eye);
    m_node->Update(seconds);
}

void SSkyEffect::PlaceNode(const SVector3* eye)
{
    if (m_node == nullptr)
        return;
    const SVector3 d = GetDirection();
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    SVector3 position = d;
    // Dividing by the length keeps the distance exact even if the direction is not quite unit. An
    // eye at (10, 0, 0), direction (1, 0, 0) and distance 500 give (510, 0, 0). Without an eye the
    // bare direction is the position.
    if (eye != nullptr && length > 0.0f)
        position = *eye + d * (Distance / length);
    m_node->SetPosition(position, 0);
    m_node->SetScale(0, Scale);
    m_node->SetScaleFactors(Scale);
    const float yaw = std::atan2(d.x, d.z);
    const float pitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
    const SQuaternion aim = SQuaternion::FromYawPitchRoll(yaw, pitch, 0.0f);
    const SQuaternion own = SQuaternion::FromYawPitchRoll(
        Rotation[0] * EFFECT_DEGREES, Rotation[1] * EFFECT_DEGREES, Rotation[2] * EFFECT_DEGREES);
    // Quaternion products do not commute, so swapping the two would change how Rotation acts on
    // the aimed node.
    m_node->SetOrientation(aim * own);
    m_node->MarkTransformChanged();
}

void SSkyEffect::Render(IRenderInterface* renderInterface, SViewport* view)
{
    if (m_node != nullptr)
        m_node->Render(renderInterface, view);
}
