// Evaluating poses allocates nothing once the buffers have grown: a program of its own, since it
// counts every heap allocation through a replaced operator new.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/engine/scene/TAllocationCount.h"
#include "tests/engine/scene/skeletal/TPoseCharacter.h"

// Frame 1 runs the same paths as the later frames, so the pose buffers have reached their final
// size when the count is read. Frames 2 to 5 then repeat that work and must leave the count as it
// was.
TEST(SSkeletalPoseAllocTest, NoAllocationInTheMembersOrTheEvaluationAfterWarmUp)
{
    TSceneHost host;
    std::vector<int32_t> parents(60, 0);
    // Bones 0 and 1 hang from bone 0 and bone i from i / 2, for example 59 from 29, so a parent
    // comes before its children.
    for (size_t i = 2; i < parents.size(); ++i)
        parents[i] = static_cast<int32_t>(i / 2);
    TPoseCharacter character(host, "alloc", parents);
    for (size_t i = 0; i < parents.size(); i += 2)
        character.Config->boneProperties[i].upperBody = 1;
    std::vector<TPoseKey> keys(parents.size());
    for (size_t i = 0; i < keys.size(); ++i)
        keys[i].position = SVector3{0.1f * static_cast<float>(i), 1.0f, 0.0f};
    SAnimSequence* walk = character.AddSequence("walk", keys, 1, 1);
    SAnimSequence* wave = character.AddSequence("wave", keys, 1, 1);
    SAnimSequence* nod = character.AddSequence("nod", keys);
    auto instance = character.MakeInstance();
    TPoseSetChannel(*instance, 0, walk);
    TPoseSetChannel(*instance, 1, wave);
    TPoseSetChannel(*instance, 2, nod, 0.5f);
    instance->transition.pose.resize(parents.size());
    instance->transition.sequence = walk;
    instance->transition.weight.active = 1;
    instance->transition.weight.current = SVector3{0.5f, 0.0f, 0.0f};
    std::vector<SQuaternion> r[3];
    std::vector<SVector3> p[3];
    for (int i = 0; i < 3; ++i)
    {
        r[i].assign(parents.size(), SQuaternion::IDENTITY);
        p[i].assign(parents.size(), SVector3::ZERO);
    }
    SMatrix4 skin[60];
    // The counter has to change from call to call: ComputePose works a pose out once per frame
    // stamp and time, so a repeated value would skip the evaluation being measured.
    auto frame = [&](uint32_t counter)
    {
        host.FrameCounter = counter;
        instance->ComputePose(0);
        instance->EvaluatePose(r[0].data(), p[0].data(), r[1].data(), p[1].data(), r[2].data(),
                               p[2].data());
        instance->BuildSkinningMatrices(skin);
        for (int32_t part = 0; part < 3; ++part)
        {
            instance->transition.bodyPart = part;
            // With channel 1 off the transition members are reached: three body parts, aim off and
            // on, overlay off and on, twelve evaluations per frame. It is switched on again below
            // so that the next ComputePose mixes two channels.
            instance->channels[1].active = 0;
            for (uint64_t aim : {uint64_t{0}, uint64_t{SSkeletalInstance::FLAG_UP_ROTATION}})
                for (int32_t overlay : {0, 1})
                {
                    instance->flags =
                        (instance->flags & ~SSkeletalInstance::FLAG_UP_ROTATION) | aim;
                    instance->channels[2].active = overlay;
                    instance->EvaluatePose(r[0].data(), p[0].data(), r[1].data(), p[1].data(),
                                           r[2].data(), p[2].data());
                }
            instance->channels[1].active = 1;
        }
    };
    frame(1);
    const int64_t before = TAllocationCount();
    for (uint32_t counter = 2; counter < 6; ++counter)
        frame(counter);
    EXPECT_EQ(before, TAllocationCount());
}
