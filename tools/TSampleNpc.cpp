#include "tools/TSampleNpc.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/math/SBox.h"
#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector3.h"
#include "engine/graphic/pipeline/SSkeletalMeshLODModel.h"
#include "engine/scene/skeletal/SAnimSequence.h"
#include "engine/scene/skeletal/SSkelAnimation.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/SSkeletalMeshCFG.h"
#include "engine/scene/texture/STexture.h"
#include "tools/TAdoptRef.h"
#include "tools/TMemoryWriteArchive.h"
#include "tools/TSampleMap.h"

namespace
{
// The bones in the mesh's and the set's order, each with its place relative to its parent (the
// one before it) in the bind pose.
constexpr uint32_t BONE_COUNT = 3;
const char* const BONE_NAMES[BONE_COUNT] = {TSampleNpc::ROOT_BONE, TSampleNpc::SPINE_BONE,
                                            TSampleNpc::HEAD_BONE};
constexpr float SPINE_HEIGHT = TSampleMap::NPC_BODY_HEIGHT * 0.5f;
const SVector3 BIND_PLACES[BONE_COUNT] = {
    SVector3{0.0f, 0.0f, 0.0f}, SVector3{0.0f, SPINE_HEIGHT, 0.0f},
    SVector3{0.0f, TSampleMap::NPC_HEAD_BOTTOM - SPINE_HEIGHT, 0.0f}};
// The body's and the head's half depth.
constexpr float BODY_HALF_DEPTH = 20.0f;
constexpr float HEAD_HALF = 20.0f;
// How far the run bobs the body up.
constexpr float RUN_BOB = 8.0f;
constexpr float FRAMES_PER_SECOND = 30.0f;
// The default sequence group of the configuration.
constexpr const char* DEFAULT_GROUP = "default";

uint32_t NameCrc(const char* name)
{
    return SToCrc32(name, static_cast<int32_t>(std::strlen(name)));
}

// The 24 vertices of a box (four per face, with the face's normal), the low face's corners on
// bone slot `lowSlot` and the high face's on `highSlot`, appended to `vertices` with the 36
// indices of its triangles to `indices`.
void AddBox(const SVector3& low, const SVector3& high, uint8_t lowSlot, uint8_t highSlot,
            std::vector<SHWSkeletalVertex>& vertices, std::vector<uint16_t>& indices)
{
    // Each face: its normal and its corners as (x, y, z) picks of low (0) or high (1), wound
    // counter-clockwise seen from outside.
    struct Face
    {
        float normal[3];
        uint8_t corners[4][3];
    };
    static const Face faces[6] = {
        {{0, 0, -1}, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}},
        {{0, 0, 1}, {{1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 1}}},
        {{-1, 0, 0}, {{0, 0, 1}, {0, 1, 1}, {0, 1, 0}, {0, 0, 0}}},
        {{1, 0, 0}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}},
        {{0, 1, 0}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}},
        {{0, -1, 0}, {{0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {1, 0, 1}}},
    };
    for (const Face& face : faces)
    {
        const uint16_t first = static_cast<uint16_t>(vertices.size());
        for (const auto& corner : face.corners)
        {
            SHWSkeletalVertex vertex{};
            vertex.position[0] = corner[0] != 0 ? high.x : low.x;
            vertex.position[1] = corner[1] != 0 ? high.y : low.y;
            vertex.position[2] = corner[2] != 0 ? high.z : low.z;
            for (int i = 0; i < 3; ++i)
                vertex.normal[i] = face.normal[i];
            vertex.texCoord[0] = 0.5f;
            vertex.texCoord[1] = 0.5f;
            vertex.boneIndices[0] = corner[1] != 0 ? highSlot : lowSlot;
            vertex.weights[0] = 1.0f;
            vertices.push_back(vertex);
        }
        for (uint16_t index : {0, 1, 2, 0, 2, 3})
            indices.push_back(static_cast<uint16_t>(first + index));
    }
}

// The one level of detail: one section of one chunk over the three bones, the body box
// stretched between the root and the spine, the head box on the head.
SSkeletalMeshLODModel* Lod()
{
    SSkeletalMeshLODModel* lod = new SSkeletalMeshLODModel();
    // A fixed name: the tool writes the same bytes every run.
    lod->SetName("lod0");
    auto chunk = std::make_unique<SHWSkinningVertexStream>();
    chunk->GetBones() = {0, 1, 2};
    std::vector<SHWSkeletalVertex>& vertices = chunk->GetVertices().GetVertices();
    std::vector<uint16_t>& indices = chunk->GetIndexStream().GetIndices();
    const float w = TSampleMap::NPC_HALF_WIDTH;
    AddBox(SVector3{-w, 0.0f, -BODY_HALF_DEPTH},
           SVector3{w, TSampleMap::NPC_BODY_HEIGHT, BODY_HALF_DEPTH}, 0, 1, vertices, indices);
    AddBox(SVector3{-HEAD_HALF, TSampleMap::NPC_HEAD_BOTTOM, -HEAD_HALF},
           SVector3{HEAD_HALF, TSampleMap::NPC_HEIGHT, HEAD_HALF}, 2, 2, vertices, indices);
    SHWMatSection section;
    section.materialIndex = 0;
    section.chunks.push_back(std::move(chunk));
    lod->GetSections().push_back(std::move(section));
    return lod;
}

// A sequence of `frames` frames whose bone `b` takes the places `places[b]` at the key times
// `times[b]` (a bone of one place holds it), every rotation the bind's.
SAnimSequence* Sequence(const char* name, uint32_t frames,
                        const std::vector<std::vector<float>>& times,
                        const std::vector<std::vector<SVector3>>& places)
{
    SAnimSequence* sequence = new SAnimSequence();
    sequence->SetName(name);
    sequence->frameCount = frames;
    sequence->frameRate = FRAMES_PER_SECOND;
    sequence->rootTranslationFlag = 0;
    sequence->tracks.frameCountF = static_cast<float>(frames);
    for (uint32_t bone = 0; bone < BONE_COUNT; ++bone)
    {
        SKeyFrameTrack track;
        track.times = times[bone];
        track.positions = places[bone];
        track.rotations.assign(track.times.size(), SQuaternion::IDENTITY);
        sequence->tracks.keyTracks.push_back(track);
    }
    return sequence;
}

// The idle: the head sways to one side, back, to the other and back; the body stands.
SAnimSequence* Idle()
{
    const float f = static_cast<float>(TSampleNpc::IDLE_FRAMES);
    const SVector3 head = BIND_PLACES[2];
    const SVector3 sway{TSampleMap::NPC_HEAD_SWAY, 0.0f, 0.0f};
    return Sequence(
        TSampleNpc::IDLE_SEQUENCE, TSampleNpc::IDLE_FRAMES,
        {{0.0f}, {0.0f}, {0.0f, f * 0.25f, f * 0.5f, f * 0.75f, f}},
        {{BIND_PLACES[0]}, {BIND_PLACES[1]}, {head, head + sway, head, head - sway, head}});
}

// The run: the body bobs up twice a cycle, the head on it.
SAnimSequence* Run()
{
    const float f = static_cast<float>(TSampleNpc::RUN_FRAMES);
    const SVector3 spine = BIND_PLACES[1];
    const SVector3 bob{0.0f, RUN_BOB, 0.0f};
    return Sequence(
        TSampleNpc::RUN_SEQUENCE, TSampleNpc::RUN_FRAMES,
        {{0.0f}, {0.0f, f * 0.25f, f * 0.5f, f * 0.75f, f}, {0.0f}},
        {{BIND_PLACES[0]}, {spine, spine + bob, spine, spine + bob, spine}, {BIND_PLACES[2]}});
}

SSkelAnimation* AnimationSet()
{
    SSkelAnimation* set = new SSkelAnimation();
    set->SetName(TSampleMap::NPC_MESH_NAME);
    for (const char* name : BONE_NAMES)
    {
        SAnimBone bone;
        bone.name = name;
        bone.nameCrc = NameCrc(name);
        set->bones.push_back(bone);
    }
    for (SAnimSequence* sequence : {Idle(), Run()})
        set->sequences[NameCrc(sequence->GetName())] = sequence;
    return set;
}

SSkeletalMeshCFG* Config()
{
    SSkeletalMeshCFG* config = new SSkeletalMeshCFG();
    config->SetName(TSampleMap::NPC_MESH_NAME);
    SSequenceGroupDesc group;
    group.name = DEFAULT_GROUP;
    const std::pair<const char*, const char*> actions[] = {
        {TSampleMap::IDLE_ACTION, TSampleNpc::IDLE_SEQUENCE},
        {TSampleMap::STAND_ACTION, TSampleNpc::IDLE_SEQUENCE},
        {TSampleMap::RUN_ACTION, TSampleNpc::RUN_SEQUENCE},
        {TSampleMap::WALK_ACTION, TSampleNpc::RUN_SEQUENCE}};
    // An entry needs its second name to be read back: it carries the action's own name.
    for (const auto& action : actions)
        group.infos[NameCrc(action.first)] = SSequenceInfo{action.second, action.first, 0};
    config->sequenceGroups[NameCrc(DEFAULT_GROUP)] = group;
    config->defaultGroupName = DEFAULT_GROUP;
    config->boneProperties.resize(BONE_COUNT);
    return config;
}

// The mesh; it holds the set and the configuration given (neither loaded, so writing the mesh
// leaves them to their own files).
SSkeletalMesh* Mesh(SSkelAnimation* set, SSkeletalMeshCFG* config)
{
    SSkeletalMesh* mesh = new SSkeletalMesh();
    mesh->SetName(TSampleMap::NPC_MESH_NAME);
    mesh->bones.resize(BONE_COUNT);
    for (uint32_t i = 0; i < BONE_COUNT; ++i)
    {
        SMeshBoneInfo& bone = mesh->bones[i];
        std::strncpy(bone.name, BONE_NAMES[i], SKEL_BONE_NAME_SIZE - 1);
        bone.nameCrc = NameCrc(BONE_NAMES[i]);
        bone.parent = static_cast<int32_t>(i) - 1;
        bone.node.translation = BIND_PLACES[i];
    }
    mesh->lodModels.push_back(Lod());
    SSkelMeshMaterial skin;
    STexture* texture = new STexture();
    texture->SetName(TSampleMap::NPC_MESH_NAME);
    skin.material = texture;
    mesh->materials.push_back(skin);
    // Wide enough for the swaying head.
    const float w = TSampleMap::NPC_HALF_WIDTH + TSampleMap::NPC_HEAD_SWAY;
    const SBox box{SVector3{-w, 0.0f, -BODY_HALF_DEPTH},
                   SVector3{w, TSampleMap::NPC_HEIGHT, BODY_HALF_DEPTH}, SBox::FINITE};
    mesh->bindBox = box;
    mesh->bounds = box;
    mesh->height = TSampleMap::NPC_HEIGHT;
    set->AddRef();
    mesh->animation = set;
    config->AddRef();
    mesh->config = config;
    return mesh;
}
} // namespace

std::vector<std::pair<std::string, std::string>> TSampleNpc::Entries()
{
    SSmtPtr<SSkelAnimation> set = TAdoptRef(AnimationSet());
    SSmtPtr<SSkeletalMeshCFG> config = TAdoptRef(Config());
    SSmtPtr<SSkeletalMesh> mesh = TAdoptRef(Mesh(set.Get(), config.Get()));
    const std::string name = std::string("Animation/") + TSampleMap::NPC_MESH_NAME;
    std::vector<std::pair<std::string, std::string>> entries;
    entries.emplace_back(name + ".SSkeletalMesh", TMemoryWriteArchive::ResourceFile(mesh.Get()));
    entries.emplace_back(name + ".SSkeletalMeshCFG",
                         TMemoryWriteArchive::ResourceFile(config.Get()));
    entries.emplace_back(name + ".SSkelAnimation", TMemoryWriteArchive::ResourceFile(set.Get()));
    entries.emplace_back(std::string("Texture/") + TSampleMap::NPC_MESH_NAME + ".STexture",
                         TSampleMap::TextureFile(TSampleMap::NPC_MESH_NAME, TSampleMap::NPC_RGB));
    return entries;
}
