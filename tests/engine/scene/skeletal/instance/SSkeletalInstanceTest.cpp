// The skeletal instance: defaults and Reset, binding a mesh and an animation set (as the
// facade's SetAnimationRes executor does), the action map, the queries the facade and the scene
// make, the animation step, scale, render layer, action loop and the body turns.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/resource/SResourceRegistry.h"
#include "engine/graphic/world/SAutoMoveBlend.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/node/SCheckResult.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/scene/skeletal/SAnimSequence.h"
#include "engine/scene/skeletal/SSkelAnimation.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/SSkeletalMeshCFG.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/octree/TOctreeFakes.h"

namespace
{
// Turns degrees into radians as degrees * TWO_PI_F / 360, so 350 degrees become about 6.109.
constexpr float TWO_PI_F = 6.2831853f;

// Hashes the characters without the terminating zero. The result keys the sequence groups, their
// infos, the set's sequences and the bones, so it has to be the same hash that the instance
// computes from a name when it looks one up.
uint32_t Crc(const char* name)
{
    return SToCrc32(name, static_cast<int32_t>(std::strlen(name)));
}

// An animation set that records the load requests made of it.
class TRecordingSet : public SSkelAnimation
{
public:
    // Notes the priority and starts no load, so the set stays unloaded until a test calls
    // MarkLoaded on it, and the length of Priorities is the number of requests made.
    int32_t LoadOverlapped(int32_t priority) override
    {
        Priorities.push_back(priority);
        return 0;
    }
    void UpdateDownLoadRevision() override { ++Revisions; }
    // Makes the set look as if a load request were already out. IsAnimationReady then answers
    // through UpdateDownLoadRevision instead of a second LoadOverlapped.
    void MarkPending() { m_pendingRequest.store(7); }

    std::vector<int32_t> Priorities;
    int32_t Revisions = 0;
};

// Reports the end of an asynchronous load by hand, with a null first argument in place of a real
// request. A test thereby picks the moment at which a mesh, a configuration or a set counts as
// loaded.
void MarkLoaded(SGraphicObject* object)
{
    object->FileOverlapAsynComplete(nullptr, 1);
}

// The executor's binding: ReleaseMesh and Reset when a mesh is bound, then the registry's mesh
// of the name (its own reference dropped afterwards).
void BindByName(SSkeletalInstance* instance, const char* name)
{
    // The old mesh goes before the new name is looked up. When the lookup finds no mesh, the
    // instance is therefore left with its Reset defaults and not with the previous mesh.
    if (instance->mesh != nullptr)
    {
        instance->ReleaseMesh();
        instance->Reset();
    }
    SResourceRegistry* registry = SGetResourceHost()->GetResourceRegistry();
    SGraphicObject* found = SResourceFindOrCreate(registry, "SSkeletalMesh", name, 0);
    // The cast yields null both for a failed lookup and for a resource of another type, and in
    // either case nothing is bound.
    if (SSkeletalMesh* mesh = dynamic_cast<SSkeletalMesh*>(found))
        instance->SetAnimationRes(mesh);
    // The lookup hands over a reference and SetAnimationRes takes one of its own. Dropping the
    // lookup's reference leaves a net gain of one per binding, which the reference counts in the
    // tests rely on.
    if (found != nullptr)
        found->Release();
}

// Gives each test a fresh instance with no mesh, and a factory for registered meshes whose
// animation set is a TRecordingSet.
class SSkeletalInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_instance = TCreate<SSkeletalInstance>("SSkeletalInstance");
        // A fatal failure in SetUp makes googletest skip the test body, so the tests may use
        // m_instance without checking it.
        ASSERT_NE(nullptr, m_instance);
    }

    // A registered mesh of the name with a configuration (default group "base": "run" to
    // "run_seq", "idle" to an empty name) and a set holding "run_seq" and "idle_seq".
    SSkeletalMesh* MakeMesh(const char* name, int32_t loaded = 1)
    {
        SResourceRegistry* registry = m_host.Resources.GetResourceRegistry();
        // The last argument is 1 so that a name not yet registered yields a new mesh. BindByName
        // passes 0, and there an unknown name binds nothing.
        SSkeletalMesh* mesh =
            dynamic_cast<SSkeletalMesh*>(SResourceFindOrCreate(registry, "SSkeletalMesh", name, 1));
        // The list keeps the reference that the lookup handed over. The mesh stays alive through
        // the test unless the test clears the list itself.
        m_meshes.emplace_back(mesh);
        // These limits differ from the instance's default box of -50 to 50. A minimum x of -20 or
        // a maximum z of 190 therefore shows that the mesh box was taken, and -50 that it was not.
        mesh->bounds = SBox{{-20, -20, 0}, {20, 20, 190}, SBox::FINITE};
        // The first bone's name is a prefix of the second's, so finding "Bip01 Head" at index 1
        // shows that the full name decides.
        mesh->bones.resize(2);
        std::strcpy(mesh->bones[0].name, "Bip01");
        mesh->bones[0].nameCrc = Crc("Bip01");
        std::strcpy(mesh->bones[1].name, "Bip01 Head");
        mesh->bones[1].nameCrc = Crc("Bip01 Head");
        // The creation reference passes to mesh->config; no smart pointer of the fixture keeps it.
        SSkeletalMeshCFG* config = TCreate<SSkeletalMeshCFG>("SSkeletalMeshCFG").release();
        SSequenceGroupDesc group;
        group.name = "base";
        // The 3 comes out again as the value of the "run" entry in the instance's action map.
        group.infos[Crc("run")] = SSequenceInfo{"run_seq", "", 3};
        // An empty sequence name still makes an entry in the action map, which then counts two,
        // but looking up "idle" gives null.
        group.infos[Crc("idle")] = SSequenceInfo{"", "", 0};
        config->sequenceGroups[Crc("base")] = group;
        config->defaultGroupName = "base";
        mesh->config = config;
        // Created directly because the recording type is the test's own. The Set helper's downcast
        // depends on this type being used here.
        SSkelAnimation* set = new TRecordingSet();
        set->SetName(name);
        for (const char* sequenceName : {"run_seq", "idle_seq"})
        {
            SAnimSequence* sequence = TCreate<SAnimSequence>("SAnimSequence").release();
            sequence->SetName(sequenceName);
            // Sequences are stored under the hash of their own name, not of the action name: "run"
            // leads to "run_seq" through the configuration, and "run_seq" leads to the sequence
            // through this map.
            set->sequences[Crc(sequenceName)] = sequence;
        }
        mesh->animation = set;
        // With loaded set, the configuration and the mesh count as loaded but the animation set
        // does not. A test that needs the set calls MarkLoaded(mesh->animation) itself.
        if (loaded != 0)
        {
            MarkLoaded(config);
            MarkLoaded(mesh);
        }
        return mesh;
    }
    // The static cast holds for meshes built by MakeMesh, which gives them a TRecordingSet as
    // their animation.
    TRecordingSet* Set(SSkeletalMesh* mesh) { return static_cast<TRecordingSet*>(mesh->animation); }

    // Declared first, hence destroyed last: the instance and then the mesh references are released
    // while the host and its registry still exist.
    TSceneHost m_host;
    std::vector<TObjectPtr<SSkeletalMesh>> m_meshes;
    TObjectPtr<SSkeletalInstance> m_instance;
};

TEST_F(SSkeletalInstanceTest, DefaultsAndResetSetTheirFlagBitsAndValues)
{
    SSkeletalInstance& instance = *m_instance;
    // Construction: the corrosion words, the first flag byte with bit 6.
    const SCorrosionRecord& corrosion = instance.corrosion.GetRecord();
    EXPECT_EQ(2u, corrosion.mode);
    EXPECT_EQ(2u, corrosion.wordB);
    EXPECT_EQ(1.0f, corrosion.color[3]);
    // Starts at 1 so that the copy has to overwrite it. Comparing the bits tells +0 from -0, which
    // a float comparison treats as equal.
    uint32_t alphaBits = 1;
    std::memcpy(&alphaBits, &corrosion.alpha, sizeof(alphaBits));
    EXPECT_EQ(0u, alphaBits);
    EXPECT_EQ(0.0f, corrosion.offsetU);
    EXPECT_EQ(1.0f, corrosion.valueB);
    EXPECT_EQ(1.0f, corrosion.valueC);
    EXPECT_EQ(0x40, instance.flagBytes[0]);
    EXPECT_EQ(SBox::EMPTY, instance.boneBox.state);
    EXPECT_EQ(-1, instance.frameData[0].lastFrame);
    EXPECT_EQ(2, instance.channels[1].bodyPart);
    EXPECT_FLOAT_EQ(0.2f, instance.channels[2].holdTime);

    // Reset keeps the bits above 36 and sets exactly its own among 0 to 36.
    instance.flags = ~0ull;
    instance.tintColor = 0;
    instance.standHeight = 1.0f;
    instance.SetScale(3.0f);
    // A change towards 4 is running when Reset is called, so Reset has to restore the value 1 and
    // also stop the change.
    instance.ChangeScale(4.0f, 1.0f);
    instance.fixedHeadInfoHeight = 0.0f;
    instance.Reset();
    // The mask covers bits 0 to 36, the range that Reset owns.
    const uint64_t low = instance.flags & ((1ull << 37) - 1);
    uint64_t expected = 0;
    // The seven bits add up to 0x601019200. The shift works on 1ull because bits 33 and 34 do not
    // fit in a 32-bit integer.
    for (int bit : {9, 12, 15, 16, 24, 33, 34})
        expected |= 1ull << bit;
    EXPECT_EQ(expected, low);
    // The bits above 36 were all ones before Reset and have to be all ones still.
    EXPECT_EQ(~0ull & ~((1ull << 37) - 1), instance.flags & ~((1ull << 37) - 1));
    EXPECT_EQ(0xFFFFFF00u, instance.tintColor);
    EXPECT_EQ(0xFFFF0000u, instance.highlight.GetColor());
    EXPECT_EQ(70.0f, instance.standHeight);
    EXPECT_EQ(1.0f, instance.scale.Value());
    EXPECT_EQ(0, instance.scale.IsChanging());
    EXPECT_EQ(120.0f, instance.fixedHeadInfoHeight);
    const SBox& box = instance.GetLocalBox();
    EXPECT_EQ(SBox::FINITE, box.state);
    EXPECT_EQ(-50.0f, box.minimum.x);
    EXPECT_EQ(50.0f, box.maximum.z);
    // Reset replaced the local box, so the world box derived from it has to be marked for
    // recomputing.
    EXPECT_EQ(1u, instance.IsWorldBoxDirty());
}

TEST_F(SSkeletalInstanceTest, CreatedByTheSceneAndBoundByNameAsTheExecutorDoes)
{
    TOctreeScenePtr scene(new SOctreeSceneManager(TCurrentSceneParts()));
    SSkeletalInstance* instance =
        dynamic_cast<SSkeletalInstance*>(scene->CreateSceneNode("SSkeletalInstance"));
    ASSERT_NE(nullptr, instance);

    SSkeletalMesh* hero = MakeMesh("hero");
    // The baseline is taken before binding and already includes the references of the fixture and
    // the registry. Binding has to add exactly one to it.
    const uint32_t heroRefs = hero->GetRefCount();
    BindByName(instance, "hero");
    ASSERT_EQ(hero, instance->mesh);
    EXPECT_EQ(heroRefs + 1, hero->GetRefCount());
    // The mesh bounds placed by the mesh matrix (the identity here).
    EXPECT_EQ(SBox::FINITE, instance->GetLocalBox().state);
    EXPECT_EQ(-20.0f, instance->GetLocalBox().minimum.x);
    EXPECT_EQ(190.0f, instance->GetLocalBox().maximum.z);

    // The set loads: the step binds it and fills the action map once.
    MarkLoaded(hero->animation);
    // The step does the binding here: the set counts as loaded from this point on, and nothing has
    // asked for it through FindSequence or IsAnimationReady.
    instance->UpdateAnimation(0, 0.1f);
    EXPECT_EQ(hero->animation, instance->animation);
    // The two entries are "run" and "idle"; the one with the empty sequence name is counted too.
    EXPECT_EQ(2u, instance->actionMap.size());
    EXPECT_NE(0u, instance->flags & SSkeletalInstance::FLAG_ACTION_MAP_FILLED);

    // Another mesh releases the first exactly once; a name of no mesh leaves it reset.
    MakeMesh("villain");
    BindByName(instance, "villain");
    // Back at the baseline: the instance gave up its one reference and did not touch those of the
    // fixture and the registry.
    EXPECT_EQ(heroRefs, hero->GetRefCount());
    EXPECT_STREQ("villain", instance->mesh->GetName());
    // "villain" is released and the instance reset before the lookup fails, which is why the
    // default box of -50 shows below.
    BindByName(instance, "nobody");
    EXPECT_EQ(nullptr, instance->mesh);
    EXPECT_EQ(nullptr, instance->animation);
    EXPECT_TRUE(instance->actionMap.empty());
    EXPECT_EQ(-50.0f, instance->GetLocalBox().minimum.x);
}

TEST_F(SSkeletalInstanceTest, BindingTheBoundMeshChangesNothingAndBoxesFollowTheMeshState)
{
    SSkeletalMesh* mesh = MakeMesh("hero");
    m_instance->SetAnimationRes(mesh);
    const uint32_t refs = mesh->GetRefCount();
    // Both flags are set by hand as markers. Binding the same mesh again has to return early and
    // leave them, while binding another mesh has to clear them so that the new box can be taken.
    m_instance->flags |=
        SSkeletalInstance::FLAG_OWNER_STATIC_DONE | SSkeletalInstance::FLAG_LOCAL_BOX_DONE;
    m_instance->SetAnimationRes(mesh);
    EXPECT_EQ(refs, mesh->GetRefCount());
    EXPECT_EQ(3u, m_instance->flags & 3u);

    SSkeletalMesh* infinite = MakeMesh("sky");
    // An infinite box has no usable corners, so its state has to reach the instance's box
    // unchanged.
    infinite->bounds.state = SBox::INFINITE;
    m_instance->SetAnimationRes(infinite);
    EXPECT_EQ(SBox::INFINITE, m_instance->GetLocalBox().state);
    EXPECT_EQ(0u, m_instance->flags & 3u);

    // A mesh still loading leaves the box as it was.
    SSkeletalMesh* loading = MakeMesh("later", 0);
    // Releasing and resetting first brings back the default box, which makes it visible that the
    // loading mesh changes nothing.
    m_instance->ReleaseMesh();
    m_instance->Reset();
    m_instance->SetAnimationRes(loading);
    EXPECT_EQ(-50.0f, m_instance->GetLocalBox().minimum.x);
    // Once mesh, configuration and set have loaded, the step takes the box (once).
    MarkLoaded(loading->config);
    MarkLoaded(loading);
    MarkLoaded(loading->animation);
    m_instance->UpdateAnimation(0, 0.1f);
    EXPECT_EQ(-20.0f, m_instance->GetLocalBox().minimum.x);
    EXPECT_NE(0u, m_instance->flags & SSkeletalInstance::FLAG_LOCAL_BOX_DONE);
    // A box set by hand after FLAG_LOCAL_BOX_DONE has to survive the next step. Were the mesh box
    // taken again, the minimum x would be -20 instead of -1.
    m_instance->SetLocalBox(SBox{{-1, -1, -1}, {1, 1, 1}, SBox::FINITE});
    m_instance->UpdateAnimation(0, 0.1f);
    EXPECT_EQ(-1.0f, m_instance->GetLocalBox().minimum.x);
    // Binding null leaves the instance without a mesh.
    m_instance->SetAnimationRes(static_cast<SSkeletalMesh*>(nullptr));
    EXPECT_EQ(nullptr, m_instance->mesh);
}

TEST_F(SSkeletalInstanceTest, AnimationReadyAsksForTheMeshSetUntilItHasLoaded)
{
    // Follows the states in order: no mesh, a mesh not loaded, a loaded mesh with an unloaded set,
    // a request under way, and the set loaded. Only the last gives 1.
    EXPECT_EQ(0, m_instance->IsAnimationReady());
    SSkeletalMesh* unloaded = MakeMesh("slow", 0);
    m_instance->SetAnimationRes(unloaded);
    EXPECT_EQ(0, m_instance->IsAnimationReady());
    // While the mesh itself is loading, its set is not asked for.
    EXPECT_TRUE(Set(unloaded)->Priorities.empty());

    SSkeletalMesh* mesh = MakeMesh("hero");
    m_instance->SetAnimationRes(mesh);
    TRecordingSet* set = Set(mesh);
    EXPECT_EQ(0, m_instance->IsAnimationReady());
    // The first call with a loaded mesh requests the set at priority 2 and still answers 0, since
    // the request has not been completed.
    EXPECT_EQ((std::vector<int32_t>{2}), set->Priorities);
    set->MarkPending();
    EXPECT_EQ(0, m_instance->IsAnimationReady());
    // With a request pending, the call refreshes the revision once and adds no second entry to
    // Priorities.
    EXPECT_EQ(1, set->Revisions);
    EXPECT_EQ(1u, set->Priorities.size());
    MarkLoaded(set);
    EXPECT_EQ(1, m_instance->IsAnimationReady());
    // The answer of 1 comes together with the binding: the call stores the mesh's set in the
    // instance.
    EXPECT_EQ(set, m_instance->animation);

    // A bound set answers at once, loaded or not.
    SSkeletalMesh* other = MakeMesh("other");
    // Binding another mesh without ReleaseMesh keeps the set already bound, so the instance now
    // has the mesh "other" and the set of "hero". That is why BindByName releases before it binds.
    m_instance->SetAnimationRes(other);
    EXPECT_EQ(1, m_instance->IsAnimationReady());
    EXPECT_EQ(set, m_instance->animation);
}

TEST_F(SSkeletalInstanceTest, FindSequenceBindsTheMeshSetOnceItHasLoaded)
{
    SSkeletalMesh* mesh = MakeMesh("hero");
    m_instance->SetAnimationRes(mesh);
    // The failed search has a side effect: it requests the mesh's set, again at priority 2. A
    // caller gets null now and can find the sequence once the load is complete.
    EXPECT_EQ(nullptr, m_instance->FindSequence("run_seq"));
    EXPECT_EQ((std::vector<int32_t>{2}), Set(mesh)->Priorities);
    MarkLoaded(mesh->animation);
    SAnimSequence* run = m_instance->FindSequence("run_seq");
    ASSERT_NE(nullptr, run);
    EXPECT_STREQ("run_seq", run->GetName());
    EXPECT_EQ(mesh->animation, m_instance->animation);
    // Empty, null and unknown names all give null, even with a loaded set bound.
    EXPECT_EQ(nullptr, m_instance->FindSequence(""));
    EXPECT_EQ(nullptr, m_instance->FindSequence(nullptr));
    EXPECT_EQ(nullptr, m_instance->FindSequence("swim"));
    EXPECT_EQ(1, m_instance->HasSequence("idle_seq"));
    EXPECT_EQ(0, m_instance->HasSequence("swim"));
}

TEST_F(SSkeletalInstanceTest, TheActionMapIsFilledFromTheDefaultGroup)
{
    EXPECT_EQ(nullptr, m_instance->GetActionSequenceName("run"));
    SSkeletalMesh* mesh = MakeMesh("hero");
    m_instance->SetAnimationRes(mesh);
    // The lookup fills the map itself. No step has run and the set is not loaded; the loaded mesh
    // and configuration are enough.
    EXPECT_STREQ("run_seq", m_instance->GetActionSequenceName("run"));
    // The entry exists by now. On a missing key, operator[] would insert a default entry and
    // change the map under test.
    EXPECT_EQ(3u, m_instance->actionMap[Crc("run")].value);
    EXPECT_EQ(nullptr, m_instance->GetActionSequenceName("idle")) << "empty sequence name";
    EXPECT_EQ(nullptr, m_instance->GetActionSequenceName("swim"));
}

TEST_F(SSkeletalInstanceTest, AMapTheConfigurationCannotFillIsTriedOnceByTheStep)
{
    SSkeletalMesh* mesh = MakeMesh("hero");
    // No group of this name exists in sequenceGroups, so there is nothing to fill the map from.
    mesh->config->defaultGroupName = "missing";
    MarkLoaded(mesh->animation);
    m_instance->SetAnimationRes(mesh);
    m_instance->UpdateAnimation(0, 0.1f);
    EXPECT_TRUE(m_instance->actionMap.empty());
    // The flag records the attempt, not its success. It is set with the map still empty, which
    // keeps later steps from searching again.
    EXPECT_NE(0u, m_instance->flags & SSkeletalInstance::FLAG_ACTION_MAP_FILLED);
    // The group appears: the step does not try again, a lookup does.
    mesh->config->defaultGroupName = "base";
    m_instance->UpdateAnimation(0, 0.1f);
    EXPECT_TRUE(m_instance->actionMap.empty());
    // A lookup that meets an empty map tries to fill it despite the flag, so a group that appears
    // late is still found.
    EXPECT_STREQ("run_seq", m_instance->GetActionSequenceName("run"));
}

TEST_F(SSkeletalInstanceTest, BonesMoveDataAndMoveSpeed)
{
    EXPECT_EQ(-1, m_instance->FindBoneIndex("Bip01"));
    SSkeletalMesh* mesh = MakeMesh("hero");
    MarkLoaded(mesh->animation);
    m_instance->SetAnimationRes(mesh);
    EXPECT_EQ(1, m_instance->FindBoneIndex("Bip01 Head"));
    EXPECT_EQ(-1, m_instance->FindBoneIndex("Tail"));
    EXPECT_EQ(-1, m_instance->FindBoneIndex(nullptr));

    SAnimSequence* run = mesh->animation->FindSequence("run_seq");
    SAnimSequence* idle = mesh->animation->FindSequence("idle_seq");
    // The set is loaded, but no channel is active yet, so there is no sequence to take move data
    // from.
    EXPECT_EQ(nullptr, m_instance->GetCurrentMoveData());
    EXPECT_EQ(0.0f, m_instance->GetMoveSpeed());
    m_instance->channels[0].rate = 1.5f;
    m_instance->channels[1].rate = 3.0f;
    m_instance->channels[1].active = 1;
    m_instance->channels[1].sequence = run;
    // The expected 1.5 is the rate of channel 0, although only channel 1 is active; its rate of 3
    // is not used.
    EXPECT_EQ(1.5f, m_instance->GetMoveSpeed());
    // Move data follow the active channels, unlike the speed: channel 0 is idle, so channel 1's
    // sequence is given.
    EXPECT_EQ(run, m_instance->GetCurrentMoveData());
    m_instance->channels[0].active = 1;
    m_instance->channels[0].sequence = run;
    m_instance->channels[0].customSequence = idle;
    // Channel 0 is active now and goes before channel 1, and its customSequence goes before its
    // ordinary sequence.
    EXPECT_EQ(idle, m_instance->GetCurrentMoveData());
}

TEST_F(SSkeletalInstanceTest, LineCheckHitsTheWorldBoxWithinTheSegment)
{
    // Of the flags passed in, the node answers to the bit of value 4: 0xFF contains it, 0x3 does
    // not.
    EXPECT_EQ(4u, m_instance->AcceptCheckFlags(0xFFu));
    EXPECT_EQ(0u, m_instance->AcceptCheckFlags(0x3u));
    SCheckResult result;
    // The box is -50..50 on every axis at the origin.
    EXPECT_EQ(0, m_instance->LineCheck({-200, 0, 0}, {-60, 0, 0}, &result));
    EXPECT_EQ(nullptr, result.node);
    // The segment enters through the face at x = -50, that is 150 of its 400 units along.
    ASSERT_EQ(1, m_instance->LineCheck({-200, 0, 0}, {200, 0, 0}, &result));
    EXPECT_EQ(m_instance.get(), result.node);
    EXPECT_NEAR(-50.0f, result.point.x, 1e-4f);
    EXPECT_NEAR(0.0f, result.point.y, 1e-4f);
}

TEST_F(SSkeletalInstanceTest, ScaleChangesAtOnceOrOverTime)
{
    SSkeletalMesh* mesh = MakeMesh("hero");
    m_instance->SetAnimationRes(mesh);
    // The target equals the current scale, so no change is started.
    m_instance->ChangeScale(1.0f, 1.0f);
    EXPECT_EQ(0, m_instance->scale.IsChanging());
    // A duration of zero sets the scale at once instead of starting a change.
    m_instance->ChangeScale(2.0f, 0.0f);
    EXPECT_EQ(2.0f, m_instance->scale.Value());
    m_instance->SetScale(1.0f);

    m_instance->ChangeScale(2.0f, 1.0f);
    ASSERT_EQ(1, m_instance->scale.IsChanging());
    // Halfway through the second the scale is halfway from 1 to 2. The animation set is not loaded
    // in this test, so the scale advances without it.
    m_instance->UpdateAnimation(0, 0.5f);
    EXPECT_NEAR(1.5f, m_instance->scale.Value(), 1e-5f);
    m_instance->UpdateAnimation(0, 0.5f);
    EXPECT_NEAR(2.0f, m_instance->scale.Value(), 1e-5f);
    // The change ended after one second; a further step must not carry the scale beyond 2.
    m_instance->UpdateAnimation(0, 0.5f);
    EXPECT_NEAR(2.0f, m_instance->scale.Value(), 1e-5f);

    m_instance->ChangeScale(3.0f, 1.0f);
    // Setting the scale directly cancels the running change towards 3; otherwise the next step
    // would overwrite 1.25.
    m_instance->SetScale(1.25f);
    EXPECT_EQ(0, m_instance->scale.IsChanging());
    m_instance->UpdateAnimation(0, 0.5f);
    EXPECT_EQ(1.25f, m_instance->scale.Value());
}

TEST_F(SSkeletalInstanceTest, RenderLayerByFlagsMapAndAlpha)
{
    // The rows also fix which rule wins. Bit 19 gives 7 even when the map forces its layer; the
    // forced map gives 8 even with a half-faded alpha; an alpha below 1 gives 7, and a full alpha
    // the ordinary layer 2.
    const struct
    {
        uint64_t bits;
        int32_t mapForced;
        float alpha; // < 0: no alpha fade
        uint32_t layer;
    } cases[] = {
        {1ull << 19, 1, -1.0f, 7}, {1ull << 27, 0, -1.0f, 7}, {0, 1, 0.5f, 8},
        {1ull << 29, 0, -1.0f, 7}, {0, 0, 0.5f, 7},           {0, 0, 1.0f, 2},
        {0, 0, -1.0f, 2},
    };
    for (const auto& c : cases)
    {
        // Assigns the whole word, so a row sees no bits left over from the row before.
        m_instance->flags = c.bits;
        m_host.MapLayerForced = c.mapForced;
        SNodeFade* fade = m_instance->GetFade();
        // A row without a fade clears FADING and puts the value at 1, so the half alpha of an
        // earlier row cannot leak into it.
        fade->flags = c.alpha >= 0.0f ? SNodeFade::FADING : 0;
        fade->value = c.alpha >= 0.0f ? c.alpha : 1.0f;
        EXPECT_EQ(c.layer, m_instance->GetRenderLayer()) << c.bits << " " << c.alpha;
    }
}

TEST_F(SSkeletalInstanceTest, TheTransitionWeightEndsOnItsTargetAndThenStops)
{
    SVLinearInterpolation weight;
    weight.start = SVector3{1.0f, 0.0f, 0.0f};
    weight.target = SVector3::ZERO;
    weight.duration = 0.2;
    weight.active = 1;
    // Half of the 0.2 s has passed, so x is halfway from 1 to 0.
    EXPECT_EQ(1, weight.Interpolation(0.1f));
    EXPECT_NEAR(0.5f, weight.current.x, 1e-5f);
    // The elapsed time of 0.25 s exceeds the duration. The value is held at the target, and this
    // last call still returns 1 while already clearing active; the next one returns 0.
    EXPECT_EQ(1, weight.Interpolation(0.15f));
    EXPECT_EQ(0.0f, weight.current.x);
    EXPECT_EQ(0, weight.active);
    EXPECT_EQ(0, weight.Interpolation(0.1f));

    // The step drops the sequence of a transition that does not run.
    SSkeletalMesh* mesh = MakeMesh("hero");
    MarkLoaded(mesh->animation);
    m_instance->SetAnimationRes(mesh);
    SAnimSequence* run = mesh->animation->FindSequence("run_seq");
    m_instance->transition.sequence = run;
    m_instance->transition.weight = weight;
    // The copied weight has already run out. Setting active and taking elapsed back to 0 makes it
    // run again.
    m_instance->transition.weight.active = 1;
    m_instance->transition.weight.elapsed = 0.0;
    m_instance->UpdateAnimation(0, 0.1f);
    EXPECT_EQ(run, m_instance->transition.sequence);
    // The first step took the weight to 0.1 s and this one takes it past 0.2 s. By the end of the
    // following step the transition must have given up its sequence.
    m_instance->UpdateAnimation(0, 0.2f);
    m_instance->UpdateAnimation(0, 0.1f);
    EXPECT_EQ(nullptr, m_instance->transition.sequence);
}

TEST_F(SSkeletalInstanceTest, ActionLoopReachesTheFirstPendingPlayOrThePlayingChannels)
{
    SDelayPlatAction first;
    first.name = "walk";
    SDelayPlatAction second;
    second.name = "run";
    m_instance->delayedRequests.QueuePlay(first, 3);
    m_instance->delayedRequests.QueuePlay(second, 3);
    m_instance->channels[0].active = 1;
    m_instance->channels[0].actionName = "run";
    // As long as plays are pending, only the first one is compared. It is "walk", so "run" reaches
    // neither the second play nor channel 0, which is playing that action.
    m_instance->EnableActionLoop("run", 1);
    EXPECT_EQ(0, m_instance->delayedRequests.GetPlays()[0].loop);
    EXPECT_EQ(0, m_instance->delayedRequests.GetPlays()[1].loop);
    EXPECT_EQ(0, m_instance->channels[0].loop);
    m_instance->EnableActionLoop("walk", 1);
    EXPECT_EQ(1, m_instance->delayedRequests.GetPlays()[0].loop);

    // With no plays pending, the call goes to the channels. Both carry the name "run", but only
    // the active channel 0 gets the loop.
    m_instance->delayedRequests.ClearPlays();
    m_instance->channels[1].actionName = "run"; // not active
    m_instance->EnableActionLoop("run", 1);
    EXPECT_EQ(1, m_instance->channels[0].loop);
    EXPECT_EQ(0, m_instance->channels[1].loop);
}

TEST_F(SSkeletalInstanceTest, TheSimpleFigureIsATextureFromTheRegistry)
{
    // A null name leaves the instance without a figure.
    m_instance->SetFigureSimpleRes(nullptr);
    EXPECT_EQ(nullptr, m_instance->simpleFigure);
    m_instance->SetFigureSimpleRes("figure");
    ASSERT_NE(nullptr, m_instance->simpleFigure);
    EXPECT_STREQ("figure", m_instance->simpleFigure->GetName());
    m_instance->SetFigureSimpleRes("figure2");
    EXPECT_STREQ("figure2", m_instance->simpleFigure->GetName());
    // The figure goes with the mesh resources, even though no mesh was bound here.
    m_instance->ReleaseMesh();
    EXPECT_EQ(nullptr, m_instance->simpleFigure);
}

TEST_F(SSkeletalInstanceTest, ReleaseMeshDropsTheChannelsAndLists)
{
    SSkeletalMesh* mesh = MakeMesh("hero");
    MarkLoaded(mesh->animation);
    m_instance->SetAnimationRes(mesh);
    // The step binds the set and fills the action map, so that ReleaseMesh has both to clear.
    m_instance->UpdateAnimation(0, 0.1f);
    // Counted with the instance's reference included, so the release has to bring it down by
    // exactly one.
    const uint32_t refs = mesh->GetRefCount();
    m_instance->channels[0].active = 1;
    m_instance->channels[0].endCallback.function = 5;
    m_instance->channels[0].actionName = "run";
    m_instance->SetScale(2.0f);
    m_instance->delayedRequests.QueuePlay(SDelayPlatAction{}, 3);
    m_instance->delayedRequests.QueuePlay(SDelayPlatAction{}, 3);
    m_instance->ReleaseMesh();
    EXPECT_EQ(refs - 1, mesh->GetRefCount());
    EXPECT_EQ(nullptr, m_instance->mesh);
    EXPECT_EQ(nullptr, m_instance->animation);
    EXPECT_EQ(0, m_instance->channels[0].active);
    EXPECT_EQ(0u, m_instance->channels[0].endCallback.function);
    EXPECT_TRUE(m_instance->channels[0].actionName.empty());
    EXPECT_EQ(1.0f, m_instance->scale.Value());
    EXPECT_TRUE(m_instance->delayedRequests.GetPlays().empty());
    EXPECT_TRUE(m_instance->actionMap.empty());
}

// A released mesh takes its scale change along: the scale is back at 1 and stays there when
// the next mesh is bound and updated (from 1 to 2 in 1 s, 1.125 after the first quarter).
TEST_F(SSkeletalInstanceTest, ReleaseMeshStopsARunningScaleChange)
{
    SSkeletalMesh* mesh = MakeMesh("hero");
    m_instance->SetAnimationRes(mesh);
    m_instance->ChangeScale(2.0f, 1.0f);
    m_instance->UpdateAnimation(0, 0.25f);
    // A linear change would stand at 1.25 after a quarter of the time; 1.125 shows that it starts
    // more slowly. The value is exact in binary, so no tolerance is needed.
    ASSERT_EQ(1.125f, m_instance->scale.Value());

    m_instance->ReleaseMesh();
    EXPECT_EQ(1.0f, m_instance->scale.Value());
    EXPECT_EQ(0, m_instance->scale.IsChanging());
    m_instance->SetAnimationRes(mesh);
    // If the old change had merely been hidden, this step would move the scale on towards 2.
    m_instance->UpdateAnimation(0, 0.5f);
    EXPECT_EQ(1.0f, m_instance->scale.Value());
    m_instance->ChangeScale(1.5f, 1.0f);
    m_instance->UpdateAnimation(0, 1.0f);
    EXPECT_EQ(1.5f, m_instance->scale.Value()) << "a new change starts from 1";
}

TEST_F(SSkeletalInstanceTest, AForcedReleaseInLowMemoryFreesAMeshOnlyTheRegistryHolds)
{
    SResourceRegistry* registry = m_host.Resources.GetResourceRegistry();
    // The key is computed up front so that the later lookups need no mesh pointer, which would
    // dangle once the mesh is freed.
    const uint32_t key = SResourceKey(registry, "SSkeletalMesh", "hero");
    m_instance->SetAnimationRes(MakeMesh("hero"));
    // Drops the fixture's reference, leaving those of the instance and the registry.
    m_meshes.clear();
    ASSERT_NE(nullptr, SResourceFind(registry, key));

    // Without the low-memory state the registry keeps it for its sweep.
    m_instance->SetForceReleaseResource(1);
    BindByName(m_instance.get(), "hero");
    m_instance->ReleaseMesh();
    EXPECT_NE(nullptr, SResourceFind(registry, key));

    // Both conditions hold from here on. The next release drops the instance's reference and takes
    // the mesh out of the registry as well.
    m_host.Resources.m_lowMemory = 1;
    BindByName(m_instance.get(), "hero");
    ASSERT_NE(nullptr, m_instance->mesh);
    m_instance->ReleaseMesh();
    EXPECT_EQ(nullptr, m_instance->mesh);
    EXPECT_EQ(nullptr, SResourceFind(registry, key));
}

TEST_F(SSkeletalInstanceTest, ChannelCopiesTakeWhatTheirOperationsName)
{
    SMeshAnimChannel source;
    source.active = 1;
    source.time = 0.5f;
    source.actionName = "run";
    source.endCallback = SAnimCallback{1, 2, 3};
    source.endNotified = 1;
    source.notifyCallback.function = 9;
    source.notifyCallbacks.push_back(SNotifyCallbackRecord{"hit", SAnimCallback{4, 5, 6}});
    source.holding = 1;

    SMeshAnimChannel callbacks;
    // The direction is from source into the argument. The end callback, the list of notify
    // callbacks and the holding state are copied; endNotified, the single notifyCallback and the
    // playing state are not.
    source.CopyCallbacks(callbacks);
    EXPECT_EQ(2u, callbacks.endCallback.user0);
    EXPECT_EQ(1u, callbacks.notifyCallbacks.size());
    EXPECT_EQ(1, callbacks.holding);
    EXPECT_EQ(0, callbacks.endNotified);
    EXPECT_EQ(0u, callbacks.notifyCallback.function);
    EXPECT_EQ(0, callbacks.active);

    SMeshAnimChannel blend;
    // Here the direction is reversed: blend takes from the argument. The playing state, time,
    // action name, endNotified and notifyCallback all come across.
    blend.CopyBlend(source);
    EXPECT_EQ(1, blend.active);
    EXPECT_EQ(0.5f, blend.time);
    EXPECT_EQ("run", blend.actionName);
    EXPECT_EQ(1, blend.endNotified);
    EXPECT_EQ(9u, blend.notifyCallback.function);

    // Clears the end callback and the notify list but not the playback, so the channel stays
    // active and keeps its endNotified mark.
    blend.ResetTrigger();
    EXPECT_EQ(0u, blend.endCallback.function);
    EXPECT_TRUE(blend.notifyCallbacks.empty());
    EXPECT_EQ(1, blend.endNotified);
    EXPECT_EQ(1, blend.active);
}

// ---- Rotations ----

// A rider (bit 13, its owner a skeletal instance) takes the time of each host channel 0 or 1
// playing the same action on its own channels 0 and 1; channel 2 and idle channels keep theirs.
TEST_F(SSkeletalInstanceTest, ARiderTakesItsHostsChannelTimes)
{
    SSkeletalMesh* horse = MakeMesh("horse");
    MarkLoaded(horse->animation);
    TObjectPtr<SSkeletalInstance> host = TCreate<SSkeletalInstance>("SSkeletalInstance");
    host->SetAnimationRes(horse);
    host->channels[0].active = 1;
    // Channels are matched by this hash; the test leaves their actionName empty.
    host->channels[0].actionCrc = Crc("gallop");
    host->channels[0].time = 1.25f;
    host->channels[1].active = 1;
    host->channels[1].actionCrc = Crc("rear");
    host->channels[1].time = 0.5f;
    host->channels[2].active = 1;
    host->channels[2].actionCrc = Crc("turn");
    host->channels[2].time = 0.75f;

    m_instance->SetAnimationRes(horse);
    m_instance->SetOwner(host.get());
    // Sets the time to 0 for each case, so a time other than 0 afterwards can only have come from
    // the host.
    auto play = [&](int c, const char* action, int32_t active)
    {
        m_instance->channels[c].active = active;
        m_instance->channels[c].actionCrc = Crc(action);
        m_instance->channels[c].time = 0.0f;
    };
    struct Case
    {
        const char* name;
        uint64_t riding;
        const char* actions[3];
        int32_t active[3];
        float times[3];
    };
    // In the crossed case, the rider's channel 0 plays "rear" and takes 0.5 from the host's
    // channel 1, while its channel 1 plays "gallop" and takes 1.25 from channel 0. Its channel 2
    // also plays "rear" but stays at 0.
    const Case cases[] = {
        {"not riding", 0, {"gallop", "rear", "gallop"}, {1, 1, 1}, {0.0f, 0.0f, 0.0f}},
        {"same order", 1, {"gallop", "rear", "gallop"}, {1, 1, 1}, {1.25f, 0.5f, 0.0f}},
        {"crossed", 1, {"rear", "gallop", "rear"}, {1, 1, 1}, {0.5f, 1.25f, 0.0f}},
        {"host's channel 2 is not read",
         1,
         {"turn", "gallop", "turn"},
         {1, 1, 1},
         {0.0f, 1.25f, 0.0f}},
        {"an idle channel keeps its time",
         1,
         {"gallop", "rear", "idle"},
         {0, 1, 0},
         {0.0f, 0.5f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_instance->SetFlagBits(SSkeletalInstance::FLAG_RIDING, static_cast<int32_t>(c.riding));
        for (int i = 0; i < 3; ++i)
            play(i, c.actions[i], c.active[i]);
        // A step of zero seconds does not advance playback, so the times can be compared exactly
        // with the host's.
        m_instance->UpdateAnimation(0, 0.0f);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c.times[i], m_instance->channels[i].time) << "channel " << i;
    }
    // A host that is no skeletal instance of this module is not read.
    m_instance->SetOwner(nullptr);
    play(0, "gallop", 1);
    // The riding flag is still set from the last case, so it is the missing owner alone that
    // leaves the time at 0.
    m_instance->UpdateAnimation(0, 0.0f);
    EXPECT_EQ(0.0f, m_instance->channels[0].time);
}

// What the facade drives through the interface: the bound mesh, the flag word, the channel
// rotations (always taken), the mesh box, the head height and the mesh commands.
TEST_F(SSkeletalInstanceTest, TheFacadeDrivesTheInstanceThroughItsInterface)
{
    // Starts from the base class pointer, so the interface has to be found at run time through the
    // object's type.
    ISkeletalInstance* facing =
        dynamic_cast<ISkeletalInstance*>(static_cast<SGraphicObject*>(m_instance.get()));
    ASSERT_EQ(static_cast<ISkeletalInstance*>(m_instance.get()), facing);
    EXPECT_EQ(nullptr, facing->GetMesh());
    SBox box;
    SMatrix4 placement;
    EXPECT_EQ(0, facing->GetMeshBox(&box, &placement));

    // A resource that is no skeletal mesh is refused; a mesh is bound with its own reference.
    SSkeletalMesh* hero = MakeMesh("hero");
    TObjectPtr<SSkeletalMeshCFG> stray = TCreate<SSkeletalMeshCFG>("SSkeletalMeshCFG");
    // A configuration is a resource too, so the call compiles; the type is checked inside, and the
    // instance stays without a mesh.
    facing->SetAnimationRes(stray.get());
    EXPECT_EQ(nullptr, m_instance->mesh);
    const uint32_t refs = hero->GetRefCount();
    facing->SetAnimationRes(hero);
    EXPECT_EQ(hero, facing->GetMesh());
    EXPECT_EQ(refs + 1, hero->GetRefCount());
    ASSERT_EQ(1, facing->GetMeshBox(&box, &placement));
    EXPECT_EQ(190.0f, box.maximum.z);
    // Compares the matrix bytes, so the placement has to be an exact copy of the mesh matrix.
    EXPECT_EQ(0, std::memcmp(hero->GetMeshMatrix().m, placement.m, sizeof(placement.m)));

    // The flag word: only the bits named change.
    const uint64_t before = m_instance->flags;
    facing->SetFlagBits(ISkeletalInstance::FLAG_FIXED_HEAD_INFO | ISkeletalInstance::FLAG_FOCUS, 1);
    EXPECT_EQ(before | ISkeletalInstance::FLAG_FIXED_HEAD_INFO | ISkeletalInstance::FLAG_FOCUS,
              m_instance->flags);
    facing->SetFixedHeadInfoHeight(150.0f);
    // With FLAG_FIXED_HEAD_INFO set, the head height is the fixed value rather than one taken from
    // the mesh.
    EXPECT_EQ(150.0f, facing->GetHeadHeight());
    facing->SetFlagBits(ISkeletalInstance::FLAG_FIXED_HEAD_INFO | ISkeletalInstance::FLAG_FOCUS, 0);
    EXPECT_EQ(before, m_instance->flags);

    // Channel rotations are the action rotations with the channel as the kind.
    EXPECT_EQ(1, facing->SetChannelRotation(2, 3, 1.2f, 0.1f));
    EXPECT_EQ(1.2f, m_instance->upperBodyTurn.GetYaw());
    EXPECT_EQ(0.1f, m_instance->upperBodyTurn.GetPitch());
    // Channel 0 acts as kind 0, which concerns the upper body. The yaw stands at 1.2 from the call
    // before, so a target of 0.5 is a real change and is queued.
    EXPECT_EQ(1, facing->ChangeChannelRotation(0, SSkeletalInstance::ROTATE_YAW, 0.5f, 0.0f, 1.0f));
    ASSERT_EQ(1u, m_instance->upperBodyTurn.GetYawChanges().size());

    facing->SetScale(2.0f);
    EXPECT_EQ(2.0f, facing->GetInstanceScale());
    facing->SetMoveType(3);
    EXPECT_EQ(3u, facing->GetMoveType(0));

    // ApplyMesh drops the mesh (its reference back), LoadMesh sets the defaults back.
    facing->ApplyMesh();
    EXPECT_EQ(refs, hero->GetRefCount());
    EXPECT_EQ(nullptr, facing->GetMesh());
    EXPECT_EQ(1.0f, facing->GetInstanceScale());
    facing->LoadMesh();
    EXPECT_EQ(120.0f, m_instance->fixedHeadInfoHeight);
    EXPECT_EQ(0u, m_instance->moveType);
}

// Unlinking a rider: its link, its pending links both ways, its upper-body turn and riding go,
// it faces the carrier's heading, and every reference taken for the links is given back.
TEST_F(SSkeletalInstanceTest, DetachingARiderUndoesItsLinksAndTurnsItToTheCarriersHeading)
{
    SSkeletalInstance* carrier = m_instance.get();
    TObjectPtr<SSkeletalInstance> rider = TCreate<SSkeletalInstance>("SSkeletalInstance");
    // Both counts are taken before any link exists, so they are the values to return to after
    // detaching.
    const uint32_t riderRefs = rider->GetRefCount();
    const uint32_t carrierRefs = carrier->GetRefCount();
    // The link holds no reference; the pending entries hold one each.
    SSceneNodeAttachedInfo saddle;
    saddle.boneName = "saddle";
    saddle.ride = 1;
    carrier->linkedNodes[rider.get()] = saddle;
    // The two requests are pending links in opposite directions: the carrier waits to link the
    // rider, and the rider waits to be linked to the carrier. Detaching has to remove both.
    carrier->delayedRequests.RequestNode(rider.get(), "hand", nullptr);
    rider->delayedRequests.RequestCarrier(carrier, "saddle");
    rider->SetOwner(carrier);
    rider->ChangeUpRotation(3, 1.0f, 0.5f, 1.0f);
    rider->SetFlagBits(SSkeletalInstance::FLAG_RIDING, 1);
    // Pitch and roll are not zero, so the checks below can show that the rider takes over the yaw
    // of 0.8 alone and stays upright.
    carrier->SetOrientation(SQuaternion::FromYawPitchRoll(0.8f, 0.3f, 0.2f));

    carrier->DetachSceneNode(rider.get());
    EXPECT_TRUE(carrier->linkedNodes.empty());
    EXPECT_TRUE(carrier->delayedRequests.GetNodes().empty());
    EXPECT_TRUE(rider->delayedRequests.GetCarriers().empty());
    EXPECT_EQ(riderRefs, rider->GetRefCount());
    EXPECT_EQ(carrierRefs, carrier->GetRefCount());
    EXPECT_EQ(nullptr, rider->GetOwner());
    EXPECT_EQ(0u, rider->flags &
                      (SSkeletalInstance::FLAG_RIDING | SSkeletalInstance::FLAG_UP_ROTATION));
    EXPECT_TRUE(rider->upperBodyTurn.GetYawChanges().empty());
    EXPECT_TRUE(rider->upperBodyTurn.GetPitchChanges().empty());
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    rider->GetOrientation().GetYawPitchRoll(&yaw, &pitch, &roll);
    EXPECT_NEAR(0.8f, yaw, 2e-3f);
    EXPECT_NEAR(0.0f, pitch, 2e-3f);
    EXPECT_NEAR(0.0f, roll, 2e-3f);

    // A node that is not linked: nothing but its owner, and only when it is this carrier.
    rider->SetOwner(carrier);
    // The link is already gone from linkedNodes, yet the owner still names this carrier and has to
    // be cleared.
    carrier->DetachSceneNode(rider.get());
    EXPECT_EQ(nullptr, rider->GetOwner());
    // A null node has to be accepted without effect.
    carrier->DetachSceneNode(nullptr);
}

TEST_F(SSkeletalInstanceTest, ReleaseMeshUnlinksEveryLinkedNode)
{
    TObjectPtr<SSkeletalInstance> first = TCreate<SSkeletalInstance>("SSkeletalInstance");
    TObjectPtr<SSkeletalInstance> second = TCreate<SSkeletalInstance>("SSkeletalInstance");
    // Both nodes are created in the same way, so one count serves for the two.
    const uint32_t refs = first->GetRefCount();
    for (SSkeletalInstance* node : {first.get(), second.get()})
    {
        m_instance->linkedNodes[node].boneName = "point";
        node->SetOwner(m_instance.get());
    }
    m_instance->ReleaseMesh();
    EXPECT_TRUE(m_instance->linkedNodes.empty());
    for (SSkeletalInstance* node : {first.get(), second.get()})
    {
        // The link took no reference, so unlinking must not release one.
        EXPECT_EQ(refs, node->GetRefCount());
        EXPECT_EQ(nullptr, node->GetOwner());
    }
}

TEST_F(SSkeletalInstanceTest, StoppingAttachedEffectsStopsOnlyTheLinkedEffects)
{
    TObjectPtr<SEffect> linked = TCreate<SEffect>("SEffect");
    TObjectPtr<SEffect> apart = TCreate<SEffect>("SEffect");
    TObjectPtr<SSkeletalInstance> rider = TCreate<SSkeletalInstance>("SSkeletalInstance");
    // An effect and an instance have no common pointer type for the list, hence the casts to the
    // node base class.
    for (SSceneNode* node :
         {static_cast<SSceneNode*>(linked.get()), static_cast<SSceneNode*>(rider.get())})
    {
        m_instance->linkedNodes[node].boneName = "point";
    }
    static_cast<ISkeletalInstance*>(m_instance.get())->StopAttachedEffects();
    EXPECT_EQ(1u, linked->Finished);
    EXPECT_EQ(1u, linked->IsDead());
    EXPECT_EQ(0u, apart->Finished);
    // The rider is linked as well but is no effect, so it has to be passed over.
    EXPECT_EQ(0u, rider->IsDead());
    // The links hold no references and the local nodes are destroyed before the fixture's
    // instance. Unlinking here keeps linkedNodes from holding pointers to freed nodes.
    m_instance->ReleaseMesh();
}

// The step drops a pending link whose carrier only the list still holds (releasing it, so it
// is freed) and keeps one whose carrier someone else holds.
TEST_F(SSkeletalInstanceTest, TheStepDropsPendingLinksWhoseCarrierIsGone)
{
    SSkeletalMesh* hero = MakeMesh("hero");
    MarkLoaded(hero->animation);
    m_instance->SetAnimationRes(hero);
    TObjectPtr<SSkeletalInstance> held = TCreate<SSkeletalInstance>("SSkeletalInstance");
    const uint32_t heldRefs = held->GetRefCount();
    m_instance->delayedRequests.RequestCarrier(held.get(), "saddle");
    SSkeletalInstance* gone = TCreate<SSkeletalInstance>("SSkeletalInstance").release();
    m_instance->delayedRequests.RequestCarrier(gone, "seat");
    // The request took its own reference. Giving up the creation reference leaves the list as the
    // sole holder, which the count of 1 confirms.
    gone->Release();
    ASSERT_EQ(1u, gone->GetRefCount());

    // This step frees the second carrier, so the pointer gone must not be used after it.
    m_instance->UpdateAnimation(0, 0.1f);
    ASSERT_EQ(1u, m_instance->delayedRequests.GetCarriers().size());
    EXPECT_EQ(held.get(), m_instance->delayedRequests.GetCarriers()[0].node);
    // The kept entry still holds its one reference; ReleaseMesh then gives it back.
    EXPECT_EQ(heldRefs + 1, held->GetRefCount());
    m_instance->ReleaseMesh();
    EXPECT_EQ(heldRefs, held->GetRefCount());
}

// Adds a bound mesh to the fixture for the body turns. The mesh's animation set is left unloaded,
// so a test that depends on it marks it itself.
class SSkeletalInstanceRotationTest : public SSkeletalInstanceTest
{
protected:
    void SetUp() override
    {
        // Has to come first, since it creates the instance that the mesh is bound to.
        SSkeletalInstanceTest::SetUp();
        m_mesh = MakeMesh("hero");
        m_instance->SetAnimationRes(m_mesh);
    }
    uint64_t UpBit() const { return m_instance->flags & SSkeletalInstance::FLAG_UP_ROTATION; }
    void NodeAngles(float* yaw, float* pitch, float* roll)
    {
        // The orientation is normalised before the angles are read, so a length slightly off 1
        // does not distort them.
        m_instance->GetOrientation().Normalised().GetYawPitchRoll(yaw, pitch, roll);
    }
    // Borrowed: the reference that keeps the mesh alive is in m_meshes.
    SSkeletalMesh* m_mesh = nullptr;
};

TEST_F(SSkeletalInstanceRotationTest, AYawOf350DegreesFromZeroQueuesMinus10)
{
    const float a = 350.0f * TWO_PI_F / 360.0f;
    // The turn takes the short way round: 350 - 360 = -10 degrees, about -0.1745 radians.
    m_instance->ChangeUpRotation(SSkeletalInstance::ROTATE_YAW, a, 0.0f, 1.0f);
    ASSERT_EQ(1u, m_instance->upperBodyTurn.GetYawChanges().size());
    EXPECT_NEAR(-10.0f * TWO_PI_F / 360.0f, m_instance->upperBodyTurn.GetYawChanges()[0].total,
                1e-4f);
    EXPECT_NE(0u, UpBit());
    EXPECT_TRUE(m_instance->upperBodyTurn.GetPitchChanges().empty());
}

TEST_F(SSkeletalInstanceRotationTest, TinyChangesAddNothingAndListsHoldSixteen)
{
    // A change of 0.0005 radians is too small to count: nothing is queued and the upper-body flag
    // stays clear.
    m_instance->ChangeUpRotation(SSkeletalInstance::ROTATE_YAW, 0.0005f, 0.0f, 1.0f);
    EXPECT_TRUE(m_instance->upperBodyTurn.GetYawChanges().empty());
    EXPECT_EQ(0u, UpBit());
    // The targets rise from 0.1 to 1.7 in steps of 0.1. The list is full after sixteen, so the
    // seventeenth request is dropped.
    for (int i = 0; i < 17; ++i)
        m_instance->ChangeUpRotation(SSkeletalInstance::ROTATE_PITCH, 0.1f * (i + 1),
                                     0.1f * (i + 1), 1.0f);
    EXPECT_EQ(16u, m_instance->upperBodyTurn.GetPitchChanges().size());
    // Each queued change goes from where the ones before end.
    EXPECT_NEAR(0.1f, m_instance->upperBodyTurn.GetPitchChanges()[15].total, 1e-4f);
}

TEST_F(SSkeletalInstanceRotationTest, AnUpperBodyChangeIsSteppedLinearly)
{
    MarkLoaded(m_mesh->animation);
    // 0.5 radians in 0.25 s are 2 radians per second, hence 0.2 and 0.4 after the first two steps.
    // The third would reach 0.6 and is held at 0.5.
    m_instance->ChangeUpRotation(SSkeletalInstance::ROTATE_YAW, 0.5f, 0.0f, 0.25f);
    const float steps[] = {0.2f, 0.4f, 0.5f};
    for (float expected : steps)
    {
        m_instance->UpdateAnimation(0, 0.1f);
        EXPECT_NEAR(expected, m_instance->upperBodyTurn.GetYaw(), 1e-5f);
        // The change is still listed after the step that finishes it; the step after that removes
        // it.
        EXPECT_EQ(1u, m_instance->upperBodyTurn.GetYawChanges().size());
    }
    m_instance->UpdateAnimation(0, 0.1f);
    EXPECT_TRUE(m_instance->upperBodyTurn.GetYawChanges().empty());
    EXPECT_NEAR(0.5f, m_instance->upperBodyTurn.GetYaw(), 1e-5f);
    // The node still faces 0: the upper body stays turned.
    EXPECT_NE(0u, UpBit());
}

TEST_F(SSkeletalInstanceRotationTest, SetActionRotationKinds)
{
    // Kind 0 at the node's own angles switches the upper body off at once.
    m_instance->flags |= SSkeletalInstance::FLAG_UP_ROTATION;
    // A stale yaw, with the flag set by hand, gives the next call something to switch off.
    m_instance->upperBodyTurn.SetYaw(1.0f);
    m_instance->SetActionRotation(0, 3, 0.0f, 0.0f);
    EXPECT_EQ(0u, UpBit());
    // Kind 0 elsewhere turns the upper body only.
    m_instance->SetActionRotation(0, SSkeletalInstance::ROTATE_YAW, 1.0f, 0.0f);
    EXPECT_NE(0u, UpBit());
    EXPECT_EQ(1.0f, m_instance->upperBodyTurn.GetYaw());
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    NodeAngles(&yaw, &pitch, &roll);
    EXPECT_NEAR(0.0f, yaw, 1e-3f);

    // Kind 1 with both bits: the node takes (a, b, 0) and its blend is dropped.
    m_instance->GetClientRotBlend(1)->done = 0;
    m_instance->SetActionRotation(1, 3, 0.7f, 0.2f);
    EXPECT_EQ(nullptr, m_instance->GetClientRotBlend(0));
    NodeAngles(&yaw, &pitch, &roll);
    EXPECT_NEAR(0.7f, yaw, 2e-3f);
    EXPECT_NEAR(0.2f, pitch, 2e-3f);
    EXPECT_NEAR(0.0f, roll, 2e-3f);

    // Kind 2 with both bits: node and upper body together, the upper body off.
    m_instance->SetActionRotation(2, 3, 1.2f, 0.1f);
    EXPECT_EQ(1.2f, m_instance->upperBodyTurn.GetYaw());
    EXPECT_EQ(0.1f, m_instance->upperBodyTurn.GetPitch());
    EXPECT_EQ(0u, UpBit());
}

TEST_F(SSkeletalInstanceRotationTest, ALinkedNodeIgnoresEveryRotation)
{
    TObjectPtr<SSkeletalInstance> host = TCreate<SSkeletalInstance>("SSkeletalInstance");
    // The address points to no object. It serves as an owner that is not null, so the rotation
    // calls have to refuse on that alone and must not read through it.
    m_instance->SetOwner(reinterpret_cast<ISkeletalInstance*>(0x10));
    m_instance->SetActionRotation(1, 3, 1.0f, 0.5f);
    m_instance->SetActionRotation(0, 3, 1.0f, 0.5f);
    m_instance->ChangeActionRotation(1, 3, 1.0f, 0.5f, 1.0f);
    m_instance->ChangeActionRotation(0, 3, 1.0f, 0.5f, 1.0f);
    // The made-up owner has to be gone before the instance is used further or destroyed.
    m_instance->SetOwner(nullptr);
    EXPECT_EQ(0u, UpBit());
    EXPECT_TRUE(m_instance->upperBodyTurn.GetYawChanges().empty());
    EXPECT_EQ(nullptr, m_instance->GetClientRotBlend(0));
    // A unit quaternion has w = 1 only when it does not turn, so this one component is enough to
    // show that the node kept its orientation.
    EXPECT_EQ(SQuaternion::IDENTITY.w, m_instance->GetOrientation().w);
}

TEST_F(SSkeletalInstanceRotationTest, ChangeActionRotationKeepsTheThirdAngleOfARunningBlend)
{
    SClientRotBlend* running = m_instance->GetClientRotBlend(1);
    // The node itself still faces 0. Finding 0.5 and 0.3 in the new target therefore proves that
    // the missing angles come from the running blend and not from the node.
    running->target = SQuaternion::FromYawPitchRoll(0.5f, 0.0f, 0.3f);
    running->done = 0;
    // Only the pitch is named, so the yaw argument of 0 has to be ignored.
    m_instance->ChangeActionRotation(1, SSkeletalInstance::ROTATE_PITCH, 0.0f, 0.4f, 2.0f);
    SClientRotBlend* blend = m_instance->GetClientRotBlend(0);
    ASSERT_NE(nullptr, blend);
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    blend->target.Normalised().GetYawPitchRoll(&yaw, &pitch, &roll);
    EXPECT_NEAR(0.5f, yaw, 2e-3f);
    EXPECT_NEAR(0.4f, pitch, 2e-3f);
    EXPECT_NEAR(0.3f, roll, 2e-3f);
    EXPECT_EQ(2.0f, blend->duration);
    // The blend starts over with the new duration instead of going on from its former progress.
    EXPECT_EQ(0.0f, blend->elapsed);
    EXPECT_EQ(0u, blend->done);
    EXPECT_EQ(0u, UpBit()) << "kind 1 leaves the upper body";
}

TEST_F(SSkeletalInstanceRotationTest, AnAttachmentOrARiderDropsItsUpperBodyTurnEachStep)
{
    m_instance->ChangeUpRotation(3, 1.0f, 0.5f, 1.0f);
    ASSERT_NE(0u, UpBit());
    // The step clears the queued turns and the flag for an attachment. The changes were to last 1
    // s and the step takes 0.1 s, so they cannot simply have run out.
    m_instance->isAttachment = 1;
    m_instance->UpdateAnimation(0, 0.1f);
    EXPECT_EQ(0u, UpBit());
    EXPECT_TRUE(m_instance->upperBodyTurn.GetYawChanges().empty());
    EXPECT_TRUE(m_instance->upperBodyTurn.GetPitchChanges().empty());
}

} // namespace
