/*
 * Builds a two-bone skeletal mesh in memory, puts one instance of it into a stub scene and records
 * what the instance does with the triggers hung on its sequences. MakeMesh fills the configuration
 * and the animation set, MarkLoaded reports them as loaded, and the bench constructor makes the
 * instance and registers it with the host. A test then adds triggers with Add, starts an action
 * with Play and reads the trigger's Log, the scene's Added list or the host's lines. Actions,
 * groups, sequences and trigger lists are all keyed by the checksum of their name, so a name has
 * to be spelled alike wherever it is used.
 */
#pragma once

// The trigger-firing bench of a skeletal instance: a loaded "fighter" whose configuration maps
// "attack" (30 frames), "idle" (30 frames) and "combo" (custom: attack then idle) and holds the
// triggers a test adds, placed in a scene that keeps every node added to it, as node 1 of the
// scene host. A recording trigger kind logs the calls the instance makes on it.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/core/SCRuntime.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/skeletal/SAnimSequence.h"
#include "engine/scene/skeletal/SMeshAnimTrigger.h"
#include "engine/scene/skeletal/SSkelAnimation.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/SSkeletalMeshCFG.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "engine/sceneapi/IOctreeSceneManager.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"

inline uint32_t TFireCrc(const char* name)
{
    // The length leaves out the terminating zero, and a key made any other way would miss the
    // entries filed here. The name must not be null.
    return SToCrc32(name, static_cast<int32_t>(std::strlen(name)));
}

// A trigger kind that logs "<call> <prev> <cur>" per call (Trigger, CheckFire) and "Fire".
class TFireTrigger : public SMeshAnimTrigger
{
    S_DECLARE_CLASS(TFireTrigger)

public:
    // Only logs and returns 1, without calling Fire, so a "Fire" entry in Log shows that a caller
    // reached Fire directly.
    int32_t Trigger(SObject*, SMeshAnimChannel*, float prevFrame, float curFrame) override
    {
        Log.push_back("Trigger " + Frames(prevFrame, curFrame));
        return 1;
    }
    int32_t CheckFire(SObject*, SMeshAnimChannel*, SAnimSequence*, float prevFrame,
                      float curFrame) override
    {
        Log.push_back("CheckFire " + Frames(prevFrame, curFrame));
        return 0;
    }
    void Fire(SObject*, SMeshAnimChannel*) override { Log.push_back("Fire"); }

    std::vector<std::string> Log;

private:
    // Rounds to two decimals so that tests can compare whole strings: 29.999 is logged as "30.00".
    static std::string Frames(float prevFrame, float curFrame)
    {
        char text[64];
        std::snprintf(text, sizeof(text), "%.2f %.2f", prevFrame, curFrame);
        return text;
    }
};

// A scene that keeps (one reference each) every node added to it.
class TFireScene : public IOctreeSceneManager
{
public:
    const SSceneHost* GetSceneHost() const override { return nullptr; }
    ~TFireScene()
    {
        // Gives back the references AddSceneNode took, one per entry, so a node added twice is
        // released twice.
        for (SGraphicObject* node : Added)
            node->Release();
    }
    void Update(float) override {}
    void Render(IRenderInterface*, SViewport*) override {}
    void Clear() override {}
    void Destroy() override {}
    int32_t AddSceneNode(SGraphicObject* node) override
    {
        node->AddRef();
        Added.push_back(node);
        return 1;
    }
    // Removal leaves the node and its reference in Added, so a test can still look at an effect
    // after it was taken out of the scene.
    void RemoveSceneNode(SGraphicObject*) override {}
    void ReplaceNode(SGraphicObject*) override {}
    IVolume* UpdateVolumeAt(const SVector3&) override { return nullptr; }
    void UseVolumeFogImmediately() override {}
    void SetAmbientWeather(const char*) override {}
    void SetWeathEffect(const char*) override {}
    void PlayMapMusic(int32_t, float) override {}
    void StopMapMusic(int32_t, float) override {}
    SRosePusherGrid* GetPusherGrid() override { return nullptr; }

    // The effects added, in order.
    std::vector<SEffect*> Effects() const
    {
        // The pointers are borrowed from Added and stay valid while the scene lives; nodes of
        // other classes are skipped by the cast.
        std::vector<SEffect*> effects;
        for (SGraphicObject* node : Added)
            if (SEffect* effect = dynamic_cast<SEffect*>(node))
                effects.push_back(effect);
        return effects;
    }

    std::vector<SGraphicObject*> Added;
};

class TTriggerFireBench
{
public:
    TTriggerFireBench()
    {
        Mesh = MakeMesh(1);
        // release() hands the creation reference to the raw member, and the destructor's Release
        // pays it back. Mesh is held the same way.
        Instance = TCreate<SSkeletalInstance>("SSkeletalInstance").release();
        Instance->SetAnimationRes(Mesh);
        Instance->SetNodeId(1);
        Instance->SetPlacement(&Scene, nullptr);
        Host.Nodes[1] = Instance;
    }
    ~TTriggerFireBench()
    {
        // The host's table is emptied first, so that it names no node while the instance and later
        // the targets are released.
        Host.Nodes.clear();
        Instance->Release();
        Mesh->Release();
    }
    TTriggerFireBench(const TTriggerFireBench&) = delete;
    TTriggerFireBench& operator=(const TTriggerFireBench&) = delete;

    // Adds `trigger` (the configuration takes it) to the sequence's list; named after it.
    template <class T> T* Add(const char* sequenceName, T* trigger)
    {
        // The first trigger of a sequence creates its list and later ones are appended, so the
        // list keeps the order of the Add calls.
        SMeshAnimTriggersDesc& desc = Mesh->config->triggerDescs[TFireCrc(sequenceName)];
        desc.sequenceName = sequenceName;
        desc.triggers.push_back(trigger);
        trigger->SetName(sequenceName);
        return trigger;
    }
    template <class T> T* Add(const char* sequenceName, const char* className)
    {
        // The class must be registered under this name and derive from T, because the other
        // overload uses the pointer at once.
        T* trigger = dynamic_cast<T*>(SCRuntime::CreateObjectByName(className));
        return Add(sequenceName, trigger);
    }

    SMeshAnimChannel& Play(const char* action)
    {
        Instance->PlayAction(action, 0, 0, 2, 0, 0, SQuaternion::IDENTITY, 0.5f, 1.0f, 0.2f);
        // Channel 0 is returned whatever PlayAction made of the request, so the caller has to look
        // at the channel to learn whether the action started.
        return Instance->channels[0];
    }
    SAnimSequence* Sequence(const char* name) { return Mesh->animation->FindSequence(name); }
    // A plain node of the host with a world box.
    SSceneNode* AddTarget(int32_t id, const SBox& box)
    {
        TObjectPtr<SSceneNode> node = TCreate<SSceneNode>("SSceneNode");
        node->SetNodeId(static_cast<uint32_t>(id));
        node->SetWorldBox(box);
        // Targets owns the node while the host gets a plain pointer. Growth of the vector moves
        // only the smart pointers, so earlier results stay valid. An id of 1 would replace the
        // instance's entry.
        Targets.push_back(std::move(node));
        Host.Nodes[id] = Targets.back().get();
        return Targets.back().get();
    }
    std::vector<std::string> Lines() { return Host.Resources.TakeLines(); }

    // Declared before Scene and Targets, so it is destroyed after them and still exists while they
    // release their nodes.
    TSceneHost Host;
    TFireScene Scene;
    SSkeletalMesh* Mesh = nullptr;
    SSkeletalInstance* Instance = nullptr;
    std::vector<TObjectPtr<SSceneNode>> Targets;

    // The "fighter" body; with `loaded` 0 its mesh, configuration and set are still to load
    // (MarkLoaded ends that).
    static SSkeletalMesh* MakeMesh(int32_t loaded)
    {
        SSkeletalMesh* mesh = TCreate<SSkeletalMesh>("SSkeletalMesh").release();
        mesh->SetName("fighter");
        mesh->bounds = SBox{{-20, 0, -20}, {20, 190, 20}, SBox::FINITE};
        mesh->bones.resize(2);
        std::strcpy(mesh->bones[0].name, "Bip01");
        mesh->bones[0].nameCrc = TFireCrc("Bip01");
        std::strcpy(mesh->bones[1].name, "Bip01 Spine");
        mesh->bones[1].nameCrc = TFireCrc("Bip01 Spine");
        SSkeletalMeshCFG* config = TCreate<SSkeletalMeshCFG>("SSkeletalMeshCFG").release();
        SSequenceGroupDesc group;
        group.name = "base";
        for (const char* action : {"attack", "idle", "combo"})
            group.infos[TFireCrc(action)] = SSequenceInfo{std::string(action) + "_seq", "", 0};
        // The group is stored under the checksum of the same name that defaultGroupName spells;
        // the two must change together.
        config->sequenceGroups[TFireCrc("base")] = group;
        config->defaultGroupName = "base";
        mesh->config = config;
        SSkelAnimation* set = TCreate<SSkelAnimation>("SSkelAnimation").release();
        set->SetName("fighter");
        AddSequence(set, "attack_seq", 30);
        AddSequence(set, "idle_seq", 30);
        // The combo has no frames of its own. Its parts end at frame 29 with a count of 30, since
        // endFrame is the last frame and not one past it.
        SAnimSequence* combo = AddSequence(set, "combo_seq", 0);
        combo->useCustomSequences = 1;
        SCustomSequence first;
        first.sequenceName = "attack_seq";
        first.endFrame = 29;
        first.frameCount = 30;
        SCustomSequence second;
        second.sequenceName = "idle_seq";
        second.endFrame = 29;
        second.frameCount = 30;
        combo->customSequences = {first, second};
        mesh->animation = set;
        if (loaded != 0)
            MarkLoaded(mesh);
        return mesh;
    }
    static void MarkLoaded(SSkeletalMesh* mesh)
    {
        // Completion is reported without a file operation, for the configuration and the set
        // before the mesh that refers to them.
        mesh->config->FileOverlapAsynComplete(nullptr, 1);
        mesh->animation->FileOverlapAsynComplete(nullptr, 1);
        mesh->FileOverlapAsynComplete(nullptr, 1);
    }

private:
    static SAnimSequence* AddSequence(SSkelAnimation* set, const char* name, uint32_t frames)
    {
        SAnimSequence* sequence = TCreate<SAnimSequence>("SAnimSequence").release();
        sequence->SetName(name);
        sequence->frameCount = frames;
        sequence->frameRate = 30.0f;
        // The map receives the creation reference through the raw pointer; the pointer returned to
        // the caller is only borrowed.
        set->sequences[TFireCrc(name)] = sequence;
        return sequence;
    }
};
