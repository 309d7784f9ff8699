#pragma once

// A character built in memory for the pose tests: a mesh of bones "b0".."bN" with the parents
// given, a loaded configuration with one bone property per bone, and a loaded animation set
// whose sequences hold one constant key per bone. The instance binds it once loaded.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/resource/SResourceRegistry.h"
#include "engine/scene/skeletal/SAnimSequence.h"
#include "engine/scene/skeletal/SSkelAnimation.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/SSkeletalMeshCFG.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"

// One bone's constant local values in a sequence.
struct TPoseKey
{
    SQuaternion rotation = SQuaternion::IDENTITY;
    SVector3 position = SVector3::ZERO;
};

class TPoseCharacter
{
public:
    // `parents[i]` is bone i's parent (bone 0's is ignored); `name` keys the registry.
    TPoseCharacter(TSceneHost& host, const char* name, const std::vector<int32_t>& parents,
                   int32_t loaded = 1)
    {
        SResourceRegistry* registry = host.Resources.GetResourceRegistry();
        Mesh =
            dynamic_cast<SSkeletalMesh*>(SResourceFindOrCreate(registry, "SSkeletalMesh", name, 1));
        m_meshRef.reset(Mesh);
        Mesh->bones.resize(parents.size());
        Mesh->inverseBindMatrices.assign(parents.size(), SMatrix4::IDENTITY);
        Config = TCreate<SSkeletalMeshCFG>("SSkeletalMeshCFG").release();
        Config->boneProperties.resize(parents.size());
        Mesh->config = Config;
        Set = TCreate<SSkelAnimation>("SSkelAnimation").release();
        Set->SetName(name);
        for (size_t i = 0; i < parents.size(); ++i)
        {
            const std::string bone = "b" + std::to_string(i);
            std::strcpy(Mesh->bones[i].name, bone.c_str());
            Mesh->bones[i].nameCrc = Crc(bone.c_str());
            Mesh->bones[i].parent = i == 0 ? -1 : parents[i];
            SAnimBone animBone;
            animBone.name = bone;
            animBone.nameCrc = Mesh->bones[i].nameCrc;
            Set->bones.push_back(animBone);
        }
        Mesh->animation = Set;
        if (loaded != 0)
        {
            Config->FileOverlapAsynComplete(nullptr, 1);
            Set->FileOverlapAsynComplete(nullptr, 1);
            Mesh->FileOverlapAsynComplete(nullptr, 1);
        }
    }

    static uint32_t Crc(const char* text)
    {
        return SToCrc32(text, static_cast<int32_t>(std::strlen(text)));
    }

    // A sequence of constant keys (one per bone; missing bones get no track).
    SAnimSequence* AddSequence(const char* name, const std::vector<TPoseKey>& keys,
                               uint32_t rootTranslationFlag = 0, uint32_t moveType = 0)
    {
        SAnimSequence* sequence = TCreate<SAnimSequence>("SAnimSequence").release();
        sequence->SetName(name);
        sequence->frameCount = 30;
        sequence->frameRate = 30.0f;
        sequence->rootTranslationFlag = rootTranslationFlag;
        sequence->moveType = moveType;
        sequence->tracks.frameCountF = 30.0f;
        for (const TPoseKey& key : keys)
        {
            SKeyFrameTrack track;
            track.rotations.push_back(key.rotation);
            track.positions.push_back(key.position);
            track.times.push_back(0.0f);
            sequence->tracks.keyTracks.push_back(track);
        }
        Set->sequences[Crc(name)] = sequence;
        return sequence;
    }

    // An instance bound to the mesh, the set bound and the pose matrices made.
    TObjectPtr<SSkeletalInstance> MakeInstance()
    {
        TObjectPtr<SSkeletalInstance> instance = TCreate<SSkeletalInstance>("SSkeletalInstance");
        instance->SetAnimationRes(Mesh);
        instance->IsAnimationReady();
        instance->frameData[0].boneMatrices.assign(Mesh->bones.size(), SMatrix4::IDENTITY);
        return instance;
    }

    SSkeletalMesh* Mesh = nullptr;
    SSkeletalMeshCFG* Config = nullptr;
    SSkelAnimation* Set = nullptr;

private:
    TObjectPtr<SSkeletalMesh> m_meshRef;
};

// Plays `sequence` on `channel` at time 0 (weight 1).
inline void TPoseSetChannel(SSkeletalInstance& instance, int32_t channel, SAnimSequence* sequence,
                            float weight = 1.0f)
{
    SMeshAnimChannel& c = instance.channels[channel];
    c.active = 1;
    c.sequence = sequence;
    c.time = 0.0f;
    c.weight = weight;
}
