/*
 * Writes a scene node to an archive or reads it back, with one list of fields serving both
 * directions: NodeField asks the archive which way it runs, so the order of the calls is the file
 * layout. Serialize passes the base fields and the fixed node fields, then hands over to
 * SerializeVersioned and SerializeLinks for the version-dependent values and the materials.
 * Moving, adding or dropping a call shifts whatever follows it in existing files.
 */
#include "engine/base/core/SCRuntime.h"
#include "engine/base/io/SArchive.h"
#include "engine/scene/node/SSceneNode.h"

namespace
{
// Writes or reads one value, as the archive's direction says.
void NodeField(SArchive& archive, float& value)
{
    if (archive.IsSaving())
        archive.WriteFloat(value);
    else
        archive.ReadFloat(value);
}

void NodeField(SArchive& archive, uint32_t& value)
{
    if (archive.IsSaving())
        archive.WriteUInt32(value);
    else
        archive.ReadUInt32(value);
}

void NodeField(SArchive& archive, int32_t& value)
{
    // The bits travel as an unsigned word: -1 goes out as 0xFFFFFFFF and comes back as -1. When
    // saving, the assignment below only puts the same value back.
    uint32_t word = static_cast<uint32_t>(value);
    NodeField(archive, word);
    value = static_cast<int32_t>(word);
}

void NodeField(SArchive& archive, SVector3& value)
{
    NodeField(archive, value.x);
    NodeField(archive, value.y);
    NodeField(archive, value.z);
}

// `object` when it is of the class named, else null (and `object` released).
SGraphicObject* NodeKeepKindOf(SGraphicObject* object, const char* className)
{
    if (object == nullptr)
        return nullptr;
    const SCRuntime* runtime = SCRuntime::FindClass(className);
    // An unregistered class name counts as a mismatch. The caller gives up its reference: it comes
    // back with the object or is released here, so only the returned pointer may be kept.
    if (runtime != nullptr && object->IsKindOf(runtime) != 0)
        return object;
    object->Release();
    return nullptr;
}
} // namespace

void SSceneNode::SerializeNodePart(SGraphicObject* node, SArchive& archive)
{
    SSceneNode* sceneNode = dynamic_cast<SSceneNode*>(node);
    if (sceneNode == nullptr)
    {
        archive.SetFailed();
        return;
    }
    // The qualified call bypasses virtual dispatch; a plain one would run a derived override, such
    // as the one in SSurface, and pass its extra fields too.
    sceneNode->SSceneNode::Serialize(archive);
}

void SSceneNode::Serialize(SArchive& archive)
{
    SGraphicObject::Serialize(archive);
    NodeField(archive, m_position);
    NodeField(archive, m_scale);
    NodeField(archive, m_rotation.x);
    NodeField(archive, m_rotation.y);
    NodeField(archive, m_rotation.z);
    NodeField(archive, m_rotation.w);
    NodeField(archive, m_localBox.minimum);
    NodeField(archive, m_localBox.maximum);
    NodeField(archive, m_localBox.state);
    NodeField(archive, m_worldBox.minimum);
    NodeField(archive, m_worldBox.maximum);
    NodeField(archive, m_worldBox.state);
    for (uint32_t* word : {&m_lightMapped, &m_lightMapSetting, &m_lightMapIndex})
        NodeField(archive, *word);
    NodeField(archive, m_placeValue0);
    NodeField(archive, m_placeValue1);
    for (uint32_t* word : {&m_placeFlag0, &m_placeFlag1, &m_placeFlag2, &m_coronaEnabled})
        NodeField(archive, *word);
    NodeField(archive, m_coronaFadeSpeed);
    NodeField(archive, m_coronaSize);
    NodeField(archive, m_coronaDistance);
    NodeField(archive, m_coronaMinSize);
    NodeField(archive, m_coronaMaxSize);
    NodeField(archive, m_coronaOffset);
    NodeField(archive, m_coronaOcclusionMargin);
    NodeField(archive, m_coronaOneSided);
    NodeField(archive, m_coronaConeAngle);
    NodeField(archive, m_coronaReserved);
    SerializeVersioned(archive);
    SerializeLinks(archive);
    if (!archive.IsSaving())
    {
        // What was read replaces the transform: the matrices and the world box follow it.
        m_transformChanged = 1;
        // GetLocalToWorld and GetWorldToLocal rebuild on their next call; the world box waits
        // until NotifyMoved sees m_transformChanged and sets m_boxDirty.
        m_matrixDirty = 1;
        m_inverseDirty = 1;
    }
}

void SSceneNode::SerializeVersioned(SArchive& archive)
{
    // Saving uses the FILE_VERSION layout, while loading follows the version the file carries; a
    // block the file is too old for is skipped, and its members keep their present values.
    const uint32_t version = archive.IsSaving() ? FILE_VERSION : archive.GetVersion();
    if (version >= AUTO_ROTATE_VERSION)
    {
        NodeField(archive, m_autoRotate);
        NodeField(archive, m_rotateSpeed);
    }
    if (version >= EXT_VALUES_VERSION)
    {
        NodeField(archive, m_extFlag);
        for (uint32_t index : EXT_VALUE_ORDER)
            NodeField(archive, m_extValues[index]);
    }
    if (version >= INSTANCE_PARAMS_VERSION)
    {
        NodeField(archive, m_instanceParam0);
        NodeField(archive, m_instanceParam1);
    }
    if (version >= BOUND_RADIUS_VERSION)
        NodeField(archive, m_boundRadius);
}

int32_t SSceneNode::SerializeLinks(SArchive& archive)
{
    if (archive.IsSaving())
    {
        SWriteEmbeddedObject(archive, m_coronaMaterial);
        archive.WriteUInt32(static_cast<uint32_t>(m_materials.size()));
        for (SGraphicObject* material : m_materials)
            SWriteObjectRef(archive, material);
        return 1;
    }
    SGraphicObject* corona = nullptr;
    // A failed read returns before anything is released, so the node keeps its former corona and
    // materials.
    if (SReadEmbeddedObject(archive, corona) == 0)
        return 0;
    ReleaseCorona();
    m_coronaMaterial = NodeKeepKindOf(corona, "SParticleMaterial");
    uint32_t count = 0;
    archive.ReadUInt32(count);
    ReleaseMaterials();
    // The list grows with what is read, never to the count the file claims.
    for (uint32_t i = 0; i < count && archive.HasFailed() == 0; ++i)
    {
        SGraphicObject* material = nullptr;
        if (SReadObjectRef(archive, material) == 0)
            return 0;
        // A material of the wrong class still takes a slot, as null, so positions match the file:
        // three entries with a bad second one give material, null, material.
        m_materials.push_back(NodeKeepKindOf(material, "SMaterial"));
    }
    return archive.HasFailed() == 0 ? 1 : 0;
}
