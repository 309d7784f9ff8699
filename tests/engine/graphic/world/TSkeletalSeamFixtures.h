#pragma once

// A loaded character for the facade's skeletal commands, made in memory and filed in the facade's
// resource registry under its name, where SetAnimationRes finds it: two bones ("Bip01" and
// "Bip01 Spine"), a configuration that maps the logic's actions onto sequences (with a face
// track, a sequence speed, a notification trigger and a camera-shake trigger on the attack), and
// an animation set whose sequences are still (one identity key per bone).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/resource/SResourceRegistry.h"
#include "engine/scene/skeletal/SAnimSequence.h"
#include "engine/scene/skeletal/SClientNotifyObject.h"
#include "engine/scene/skeletal/SSkelAnimation.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/SSkeletalMeshCFG.h"
#include "engine/scene/trigger/SCameraShakeTrigger.h"
#include "engine/scene/trigger/SClientNotifyTrigger.h"

inline uint32_t TSeamCrc(const char* text)
{
    return SToCrc32(text, static_cast<int32_t>(std::strlen(text)));
}

// One sequence of the set: `frames` frames at 30 per second, one still key per bone.
inline SAnimSequence* TSeamSequence(SSkelAnimation* set, const char* name, uint32_t frames,
                                    uint32_t bones)
{
    SAnimSequence* sequence = new SAnimSequence();
    sequence->SetName(name);
    sequence->frameCount = frames;
    sequence->frameRate = 30.0f;
    sequence->rootTranslationFlag = 0;
    sequence->tracks.frameCountF = static_cast<float>(frames);
    for (uint32_t bone = 0; bone < bones; ++bone)
    {
        SKeyFrameTrack track;
        track.rotations.push_back(SQuaternion::IDENTITY);
        track.positions.push_back(SVector3::ZERO);
        track.times.push_back(0.0f);
        sequence->tracks.keyTracks.push_back(track);
    }
    set->sequences[TSeamCrc(name)] = sequence;
    return sequence;
}

// The character "hero" (actions "swordattack" 10 frames, "idle" 30 frames, "run" pinning its
// root with a speed of 400, "combo" of two looping entries; face track "smile"), loaded and
// filed in `registry`; the caller holds one reference.
inline SSkeletalMesh* TSeamCharacter(SResourceRegistry* registry, const char* name = "hero")
{
    SSkeletalMesh* mesh =
        dynamic_cast<SSkeletalMesh*>(SResourceFindOrCreate(registry, "SSkeletalMesh", name, 1));
    if (mesh == nullptr)
        return nullptr;
    const char* boneNames[2] = {"Bip01", "Bip01 Spine"};
    mesh->bones.resize(2);
    for (uint32_t i = 0; i < 2; ++i)
    {
        std::strcpy(mesh->bones[i].name, boneNames[i]);
        mesh->bones[i].nameCrc = TSeamCrc(boneNames[i]);
        mesh->bones[i].parent = static_cast<int32_t>(i) - 1;
    }
    mesh->inverseBindMatrices.assign(2, SMatrix4::IDENTITY);

    SSkeletalMeshCFG* config = new SSkeletalMeshCFG();
    SSequenceGroupDesc group;
    group.name = "base";
    group.infos[TSeamCrc("swordattack")] = SSequenceInfo{"attack_seq", "", 0};
    group.infos[TSeamCrc("idle")] = SSequenceInfo{"idle_seq", "", 0};
    group.infos[TSeamCrc("run")] = SSequenceInfo{"run_seq", "", 0};
    group.infos[TSeamCrc("combo")] = SSequenceInfo{"combo_seq", "", 0};
    config->sequenceGroups[TSeamCrc("base")] = group;
    config->defaultGroupName = "base";
    config->boneProperties.resize(2);
    SSequenceSpeed speed;
    speed.name = "run_seq";
    speed.speed = 400.0f;
    config->sequenceSpeeds[TSeamCrc("run_seq")] = speed;
    SVertexTrack smile;
    smile.name = "smile";
    smile.duration = 1.0f;
    config->vertexTracks[TSeamCrc("smile")] = smile;
    SClientNotifyTrigger* notifyTrigger = new SClientNotifyTrigger();
    notifyTrigger->triggerName = "hitnotify";
    SClientNotifyObject* notify = new SClientNotifyObject();
    notify->startTime = 5.0f;
    notify->notifyTime = 8.0f;
    notifyTrigger->notifications.push_back(notify);
    SCameraShakeTrigger* shake = new SCameraShakeTrigger();
    shake->triggerName = "shake";
    SMeshAnimTriggersDesc& triggers = config->triggerDescs[TSeamCrc("attack_seq")];
    triggers.sequenceName = "attack_seq";
    triggers.triggers = {notifyTrigger, shake};
    mesh->config = config;

    SSkelAnimation* set = new SSkelAnimation();
    set->SetName(name);
    for (const char* bone : boneNames)
    {
        SAnimBone animBone;
        animBone.name = bone;
        animBone.nameCrc = TSeamCrc(bone);
        set->bones.push_back(animBone);
    }
    TSeamSequence(set, "attack_seq", 10, 2);
    TSeamSequence(set, "idle_seq", 30, 2);
    TSeamSequence(set, "run_seq", 30, 2)->rootPin = 1;
    SAnimSequence* combo = TSeamSequence(set, "combo_seq", 40, 2);
    combo->useCustomSequences = 1;
    combo->customSequences.resize(2);
    for (uint32_t i = 0; i < 2; ++i)
    {
        combo->customSequences[i].sequenceName = i == 0 ? "attack_seq" : "idle_seq";
        combo->customSequences[i].frameCount = i == 0 ? 10 : 30;
        combo->customSequences[i].endFrame = i == 0 ? 10 : 30;
        combo->customSequences[i].loop = 1;
    }
    mesh->animation = set;
    config->FileOverlapAsynComplete(nullptr, 1);
    set->FileOverlapAsynComplete(nullptr, 1);
    mesh->FileOverlapAsynComplete(nullptr, 1);
    return mesh;
}
