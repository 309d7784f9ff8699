// The pose of a skeletal instance: the blend arithmetic, the transition, overlay and aim
// members, the two-channel composition, the frame's pose, skinning, the render matrix with its
// mirror, bone queries and the instance's file fields.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/base/math/SMath.h"
#include "engine/scene/skeletal/instance/pose/SPoseMath.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/skeletal/TPoseCharacter.h"

namespace
{
constexpr float POSE_PI = 3.14159265f;
// The aim angles of a node turned 90 degrees with an upper-body yaw of 90 degrees + 0.1: the
// node's heading does not move its y axis, so the whole yaw (by the sine table) turns about z.
constexpr float PINNED_YAW = 0.0f;
constexpr float PINNED_PITCH = 0.0f;
// The exact sum would be 1.5707963 + 0.1 = 1.6707963; the table leaves it about 0.0001 lower.
// AimAnglesClampAndHalfTurn checks it within 1e-4, so a more exact sine would move the result to
// the edge of that tolerance.
constexpr float PINNED_ROLL = 1.670697f;

// The tolerance is absolute and applies to each element by itself, so a tolerance of 0 asks for
// equal values. The message carries the element index: 12 to 14 point at the translation, 0 to 10
// mostly at rotation and scale.
void ExpectMatrixNear(const SMatrix4& expected, const SMatrix4& actual, float tolerance,
                      const std::string& what)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected.m[i], actual.m[i], tolerance) << what << " element " << i;
}

// Compares component by component, sign included: q and -q are the same rotation but fail here. A
// test that accepts either sign has to compare the absolute dot product with 1 instead.
void ExpectQuatNear(const SQuaternion& expected, const SQuaternion& actual, float tolerance,
                    const std::string& what)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
    EXPECT_NEAR(expected.w, actual.w, tolerance) << what;
}

void ExpectVecNear(const SVector3& expected, const SVector3& actual, const char* what,
                   float tolerance = 1e-4f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
}

// Matrices act on row vectors, so the translation sits in elements 12 to 14. For a bone matrix
// this is the bone's position in model space, with its parents already applied.
SVector3 PoseRow3(const SMatrix4& m)
{
    return {m.m[12], m.m[13], m.m[14]};
}

SMatrix4 PoseTranslation(const SVector3& t)
{
    SMatrix4 m = SMatrix4::IDENTITY;
    m.m[12] = t.x;
    m.m[13] = t.y;
    m.m[14] = t.z;
    return m;
}

// Skinning matrices come out transposed against the world and bone matrices. The tests use this
// both to build the expected value and to turn a skinning matrix back before PoseApply, which
// expects the translation in row 3.
SMatrix4 PoseTransposed(const SMatrix4& in)
{
    SMatrix4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[c * 4 + r] = in.m[r * 4 + c];
    return out;
}

// p x M with the homogeneous divide.
SVector3 PoseApply(const SVector3& p, const SMatrix4& m)
{
    // Column 3 gives the divisor. For a matrix whose last column is (0, 0, 0, 1) it is 1 and the
    // divide changes nothing; a matrix with another last column would show up as a scaled point.
    float out[4];
    for (int c = 0; c < 4; ++c)
        out[c] = p.x * m.m[c] + p.y * m.m[4 + c] + p.z * m.m[8 + c] + m.m[12 + c];
    return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

// The axis is normalised here, so callers may pass one such as (1, 1, 0). The quaternion holds
// half the angle: 2.5 radians gives w = cos(1.25), about 0.315.
SQuaternion PoseAxisAngle(const SVector3& axis, float angle)
{
    const SVector3 a = axis.Normalised();
    const float s = std::sin(angle * 0.5f);
    return {a.x * s, a.y * s, a.z * s, std::cos(angle * 0.5f)};
}

// Braces evaluate their elements from left to right, so the four draws land in x, y, z and w in a
// fixed order. With parentheses the order would be up to the compiler and a seed would not name
// one pose.
SQuaternion RandomQuat(std::mt19937& random)
{
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    return SQuaternion{d(random), d(random), d(random), d(random)}.Normalised();
}

SVector3 RandomVector(std::mt19937& random)
{
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    return {d(random), d(random), d(random)};
}

// Builds the expected matrix from a rotation and position that are already in model space, so
// results of SPoseMath::Accumulate can be set against the matrices the members write.
SMatrix4 PoseBone(const SQuaternion& q, const SVector3& p)
{
    SMatrix4 m;
    SPoseMath::BoneMatrix(q, p, &m);
    return m;
}

// Starts a transition of weight `w` from `stored` (one entry per bone) of `sequence`.
void StartTransition(SSkeletalInstance& instance, const std::vector<TPoseKey>& stored,
                     SAnimSequence* sequence, int32_t bodyPart, float w)
{
    instance.transition.pose.resize(stored.size());
    for (size_t i = 0; i < stored.size(); ++i)
    {
        instance.transition.pose[i].rotation = stored[i].rotation;
        instance.transition.pose[i].translation = stored[i].position;
    }
    instance.transition.sequence = sequence;
    // EvaluatePose chooses by this value: 0 leads to the BlendUp members, 1 to the BlendDown
    // members, and 2 to BlendFullPose followed by a single-sequence member. A test that calls a
    // member directly sets the matching value itself.
    instance.transition.bodyPart = bodyPart;
    instance.transition.weight.active = 1;
    // The weight travels in x: 0 shows the stored pose and 1 the sampled one. It is written
    // straight into the current value, so no time has to pass before a test sees a given weight.
    instance.transition.weight.current = SVector3{w, 0.0f, 0.0f};
}

// GoogleTest builds a new fixture object for each test, so frame counters and resources of one
// test do not reach the next.
class SSkeletalPoseTest : public ::testing::Test
{
protected:
    // Frame 0 is the stamp of a pose never computed.
    void SetUp() override { m_host.FrameCounter = 1; }

    // Characters and instances are locals of the test bodies and refer to this host, so it has to
    // outlive them; as a member of the fixture it does.
    TSceneHost m_host;
};
} // namespace

TEST(SPoseMathTest, SlerpTakesLinearWeightsFromTheSwitchAndTheShorterArc)
{
    const SQuaternion p = SQuaternion::IDENTITY;
    // Completes the unit length: 0.55 squared is 0.3025, so x is the root of 0.6975, about 0.835.
    const float s = std::sqrt(1.0f - 0.55f * 0.55f);
    const SQuaternion q{s, 0.0f, 0.0f, 0.55f};
    // Exact on purpose. The case sits right on the switch between linear and sine weights, and a
    // dot product one rounding step away could test the other branch.
    ASSERT_EQ(0.55f, p.Dot(q));
    // At |dot| 0.55 the weights are (1 - t, t), then normalised.
    const SQuaternion linear = SPoseMath::Normalise(p * 0.7f + q * 0.3f);
    ExpectQuatNear(linear, SPoseMath::Slerp(p, q, 0.3f), 1e-6f, "switch");
    // A negative dot blends towards -q: the same rotation on the shorter arc.
    ExpectQuatNear(linear, SPoseMath::Slerp(p, -q, 0.3f), 1e-6f, "negative dot");
    // Far apart: the sine weights of the true slerp.
    const SQuaternion far = PoseAxisAngle({0, 0, 1}, 2.5f);
    ExpectQuatNear(PoseAxisAngle({0, 0, 1}, 2.5f * 0.25f), SPoseMath::Slerp(p, far, 0.25f), 1e-3f,
                   "far");
    // Two zero quaternions have no direction to normalise. The answer is exactly the identity, as
    // the tolerance of 0 demands, and not a division by zero.
    ExpectQuatNear(SQuaternion::IDENTITY,
                   SPoseMath::Slerp(SQuaternion::ZERO, SQuaternion::ZERO, 0.5f), 0.0f, "zero");
    // The length here is about 0.0022. Such a short quaternion is replaced by the identity instead
    // of being scaled up, so its direction is lost.
    ExpectQuatNear(SQuaternion::IDENTITY, SPoseMath::Normalise({0.001f, 0.0f, 0.0f, 0.002f}), 0.0f,
                   "too short");
}

TEST_F(SSkeletalPoseTest, MatrixProductPathEqualsAccumulationOnRandomHierarchies)
{
    // The seed is fixed and the raw output of mt19937 is laid down by the standard, so the parent
    // tables are the same in each run and a failing round can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 5; ++round)
    {
        std::vector<int32_t> parents(24, 0);
        // The remainder lies in 0 to i - 1, so a parent comes before its child and one forward
        // pass over the bones is enough. Bone 0 keeps itself as parent and is the root.
        for (size_t i = 1; i < parents.size(); ++i)
            parents[i] = static_cast<int32_t>(random() % i);
        TPoseCharacter character(m_host, ("random" + std::to_string(round)).c_str(), parents);
        auto instance = character.MakeInstance();
        std::vector<SQuaternion> rotations(parents.size());
        std::vector<SVector3> positions(parents.size());
        for (size_t i = 0; i < parents.size(); ++i)
        {
            rotations[i] = RandomQuat(random);
            positions[i] = RandomVector(random);
        }
        // Copied before the call because the member receives the arrays as mutable. Accumulate
        // then starts from the same local pose and works in place, turning r2 and p2 into model
        // space.
        std::vector<SQuaternion> r2 = rotations;
        std::vector<SVector3> p2 = positions;
        // An empty box takes its corners from the first point. Left finite, it would keep old
        // extents and the comparison with the box built below would fail.
        instance->boneBox.state = SBox::EMPTY;
        instance->BlendSingleSequence(rotations.data(), positions.data());
        SPoseMath::Accumulate(character.Mesh->bones.data(), static_cast<uint32_t>(r2.size()),
                              r2.data(), p2.data());
        // Corners at the origin do not count while the state is EMPTY; the first GrowBox replaces
        // them. Otherwise the origin would belong to the box even when no bone is near it.
        SBox box{SVector3::ZERO, SVector3::ZERO, SBox::EMPTY};
        for (size_t i = 0; i < parents.size(); ++i)
        {
            ExpectMatrixNear(PoseBone(r2[i], p2[i]), instance->frameData[0].boneMatrices[i], 1e-5f,
                             "bone " + std::to_string(i));
            SPoseMath::GrowBox(box, p2[i]);
        }
        EXPECT_EQ(SBox::FINITE, instance->boneBox.state);
        EXPECT_NEAR(box.minimum.x, instance->boneBox.minimum.x, 1e-5f);
        EXPECT_NEAR(box.maximum.z, instance->boneBox.maximum.z, 1e-5f);
    }
}

TEST_F(SSkeletalPoseTest, TransitionWeightShowsStoredThenSampledValues)
{
    TPoseCharacter character(m_host, "fade", {0, 0, 1});
    SAnimSequence* sequence = character.AddSequence("s", {});
    auto instance = character.MakeInstance();
    TPoseSetChannel(*instance, 0, sequence);
    // The second rotation is not of unit length on purpose: (0, 0, 0.2, 0.4) has length 0.447 and
    // comes back as about (0, 0, 0.447, 0.894).
    const std::vector<TPoseKey> stored = {{PoseAxisAngle({0, 1, 0}, 0.3f), {1, 2, 3}},
                                          {{0, 0, 0.2f, 0.4f}, {4, 5, 6}},
                                          {PoseAxisAngle({1, 0, 0}, 1.0f), {7, 8, 9}}};
    const std::vector<TPoseKey> sampled = {{PoseAxisAngle({0, 0, 1}, 0.5f), {-1, -2, -3}},
                                           {PoseAxisAngle({0, 1, 0}, 0.5f), {-4, -5, -6}},
                                           {PoseAxisAngle({1, 1, 0}, 0.7f), {-7, -8, -9}}};
    for (float w : {0.0f, 1.0f})
    {
        // No stored sequence is given, so neither the root fade nor the height fade can apply;
        // this is why the root position is checked apart from the others below.
        StartTransition(*instance, stored, nullptr, 2, w);
        // Filled anew for each weight, because BlendFullPose leaves its result in these same
        // arrays.
        std::vector<SQuaternion> r;
        std::vector<SVector3> p;
        for (const TPoseKey& key : sampled)
        {
            r.push_back(key.rotation);
            p.push_back(key.position);
        }
        instance->BlendFullPose(r.data(), p.data(), instance->channels[0]);
        const std::vector<TPoseKey>& shown = w == 0.0f ? stored : sampled;
        for (size_t i = 0; i < r.size(); ++i)
        {
            // Stored rotations come back renormalised.
            ExpectQuatNear(SPoseMath::Normalise(shown[i].rotation), r[i], 1e-6f,
                           "w " + std::to_string(w) + " bone " + std::to_string(i));
            if (i > 0)
                ExpectVecNear(shown[i].position, p[i], "position");
        }
        // Without root rules the root keeps its sampled position at any weight.
        ExpectVecNear(sampled[0].position, p[0], "root position");
    }
}

TEST_F(SSkeletalPoseTest, RootTranslationRulesOfTheFadingMembers)
{
    struct Case
    {
        // Third and fourth arguments of AddSequence, for the playing sequence and for the one the
        // stored pose came from. The root fade shows where both flags are set, the height fade
        // where both move values are set without both flags.
        uint32_t mainFlag, storedFlag, mainMove, storedMove;
        SVector3 root; // root position at w 0.5 from stored (0, 0, 0) to sampled (2, 4, 6)
    };
    // With weight 0.5 a faded coordinate is half the sampled one: (2, 4, 6) becomes (1, 2, 3). The
    // height fade halves z alone and keeps x and y, giving (2, 4, 3), and without a fade the
    // sampled root stays.
    const Case cases[] = {
        {1, 1, 0, 0, {1, 2, 3}}, // root fade
        {1, 1, 1, 1, {1, 2, 3}}, // root fade wins over the height fade
        {0, 1, 1, 1, {2, 4, 3}}, // height fade: z only
        {1, 0, 1, 0, {2, 4, 6}}, // neither
    };
    int round = 0;
    for (const Case& c : cases)
    {
        TPoseCharacter character(m_host, ("rules" + std::to_string(round++)).c_str(), {0, 0});
        SAnimSequence* main = character.AddSequence("main", {}, c.mainFlag, c.mainMove);
        SAnimSequence* stored = character.AddSequence("stored", {}, c.storedFlag, c.storedMove);
        auto instance = character.MakeInstance();
        TPoseSetChannel(*instance, 0, main);
        const std::vector<TPoseKey> storedPose(2);
        for (int member = 0; member < 3; ++member)
        {
            // Started again for each member, so that none of them works on transition data an
            // earlier one has changed. BlendFullPose gets body part 2, the two BlendDown members
            // part 1.
            StartTransition(*instance, storedPose, stored, member == 0 ? 2 : 1, 0.5f);
            SQuaternion r[2] = {SQuaternion::IDENTITY, SQuaternion::IDENTITY};
            SVector3 p[2] = {{2, 4, 6}, {1, 0, 0}};
            SQuaternion sr[2];
            SVector3 sp[2];
            SQuaternion ar[2] = {SQuaternion::IDENTITY, SQuaternion::IDENTITY};
            SVector3 ap[2] = {{2, 4, 6}, {1, 0, 0}};
            SMeshAnimChannel alpha;
            // At weight 0 the overlay adds nothing, so the overlay member has to give the same
            // root as BlendDownPose.
            alpha.weight = 0.0f;
            SVector3 root;
            if (member == 0)
            {
                instance->BlendFullPose(r, p, instance->channels[0]);
                // BlendFullPose only fades the local pose in its arrays and leaves the matrices to
                // a later member, so the root is read from p. The other two write bone matrices,
                // where row 3 of the root is its position.
                root = p[0];
            }
            else if (member == 1)
            {
                instance->BlendDownPose(r, p, sr, sp, instance->channels[0]);
                root = PoseRow3(instance->frameData[0].boneMatrices[0]);
            }
            else
            {
                instance->BlendDownPosAlphaBlend(r, p, sr, sp, ar, ap, instance->channels[0],
                                                 alpha);
                root = PoseRow3(instance->frameData[0].boneMatrices[0]);
            }
            ExpectVecNear(c.root, root, ("member " + std::to_string(member)).c_str());
        }
    }
}

TEST_F(SSkeletalPoseTest, UpPoseWithoutRootFadeKeepsTheCurrentRootAndStoresIt)
{
    TPoseCharacter character(m_host, "up", {0, 0});
    character.Config->boneProperties[1].upperBody = 1;
    // The 0 keeps the root fade off, although the stored and the playing sequence are the same
    // one.
    SAnimSequence* main = character.AddSequence("main", {}, 0);
    auto instance = character.MakeInstance();
    TPoseSetChannel(*instance, 0, main);
    // The stored root (9, 9, 9) is far from the current (1, 2, 3), so using it by mistake would
    // show at once. The weight of 0 shows the stored value wherever a fade does apply.
    StartTransition(*instance,
                    {{SQuaternion::IDENTITY, {9, 9, 9}}, {SQuaternion::IDENTITY, {0, 1, 0}}}, main,
                    0, 0.0f);
    SQuaternion r[2] = {SQuaternion::IDENTITY, SQuaternion::IDENTITY};
    SVector3 p[2] = {{1, 2, 3}, {5, 0, 0}};
    SQuaternion sr[2];
    SVector3 sp[2];
    instance->BlendUpPose(r, p, sr, sp, instance->channels[0]);
    // The member writes to the transition as well as to the matrices: the stored root is replaced
    // by the current one. A caller that wants to repeat the call with the same input has to start
    // the transition again.
    ExpectVecNear(SVector3{1, 2, 3}, instance->transition.pose[0].translation, "stored root");
    ExpectVecNear(SVector3{1, 2, 3}, PoseRow3(instance->frameData[0].boneMatrices[0]), "root");
    // The upper-body bone shows its stored local position (w 0) hung from the current root.
    ExpectVecNear(SVector3{1, 3, 3}, PoseRow3(instance->frameData[0].boneMatrices[1]),
                  "upper bone");
}

// Works from one random pose pair. Weight 0 is checked against the plain member, weight 1 against
// the alpha pose accumulated by hand, once for each setting of the root rule.
TEST_F(SSkeletalPoseTest, AlphaOverlayWeightsAndTheRootPositionRule)
{
    std::mt19937 random(3);
    TPoseCharacter character(m_host, "alpha", {0, 0, 1});
    SAnimSequence* plain = character.AddSequence("plain", {}, 1, 0);
    auto instance = character.MakeInstance();
    std::vector<SQuaternion> mainR(3), alphaR(3);
    std::vector<SVector3> mainP(3), alphaP(3);
    for (int i = 0; i < 3; ++i)
    {
        mainR[i] = RandomQuat(random);
        mainP[i] = RandomVector(random);
        alphaR[i] = RandomQuat(random);
        alphaP[i] = RandomVector(random);
    }
    SMeshAnimChannel alpha;
    // Weight 0: the plain member's matrices.
    {
        // New copies for each call, since the members take these arrays as mutable and a second
        // call must not start from the output of the first.
        auto r = mainR, ar = alphaR;
        auto p = mainP, ap = alphaP;
        alpha.weight = 0.0f;
        instance->BlendSingleSequenceAlphaBlend(r.data(), p.data(), ar.data(), ap.data(), alpha);
        // A real copy, because plain auto drops the reference. The BlendSingleSequence call below
        // writes into the same frameData and would otherwise be compared with itself.
        const auto overlaid = instance->frameData[0].boneMatrices;
        r = mainR;
        p = mainP;
        instance->BlendSingleSequence(r.data(), p.data());
        for (int i = 0; i < 3; ++i)
            ExpectMatrixNear(instance->frameData[0].boneMatrices[i], overlaid[i], 1e-5f, "a 0");
    }
    // Weight 1: the alpha pose; its root position only when value A is set and B is not.
    for (uint32_t pin : {0u, 1u})
    {
        plain->rootPin = pin;
        // The member has no parameter for the main channel, so the sequence with its root settings
        // reaches it through channel 0 of the instance.
        TPoseSetChannel(*instance, 0, plain);
        auto r = mainR, ar = alphaR;
        auto p = mainP, ap = alphaP;
        alpha.weight = 1.0f;
        instance->BlendSingleSequenceAlphaBlend(r.data(), p.data(), ar.data(), ap.data(), alpha);
        // Without the pin the root goes to the overlay's position at weight 1; with the pin it
        // stays at the main position. The root's rotation comes from the overlay in both cases.
        const SVector3 root = pin == 0 ? alphaP[0] : mainP[0];
        ExpectVecNear(root, PoseRow3(instance->frameData[0].boneMatrices[0]), "root");
        auto er = alphaR;
        auto ep = alphaP;
        // Has to come before Accumulate: the children's positions are built on the root's, so
        // changing it afterwards would move bone 0 alone.
        ep[0] = root;
        SPoseMath::Accumulate(character.Mesh->bones.data(), 3, er.data(), ep.data());
        for (int i = 0; i < 3; ++i)
            ExpectMatrixNear(PoseBone(SPoseMath::Normalise(er[i]), ep[i]),
                             instance->frameData[0].boneMatrices[i], 1e-5f,
                             "a 1 bone " + std::to_string(i));
    }
}

TEST_F(SSkeletalPoseTest, SingleBoneGivesOneMatrixAndAnInfiniteBoxStays)
{
    TPoseCharacter character(m_host, "single", {0});
    auto instance = character.MakeInstance();
    SQuaternion r[1] = {PoseAxisAngle({0, 0, 1}, 0.4f)};
    SVector3 p[1] = {{1, 2, 3}};
    instance->boneBox.state = SBox::EMPTY;
    instance->BlendSingleSequence(r, p);
    ASSERT_EQ(1u, instance->frameData[0].boneMatrices.size());
    EXPECT_EQ(SBox::FINITE, instance->boneBox.state);
    // One bone is one point, so both corners equal its position. A box that had started from the
    // origin would have a minimum of (0, 0, 0).
    ExpectVecNear(p[0], instance->boneBox.minimum, "box");
    ExpectVecNear(p[0], instance->boneBox.maximum, "box");
    // An infinite box already holds any point, so growing it must not turn it into a finite one.
    instance->boneBox.state = SBox::INFINITE;
    instance->BlendSingleSequence(r, p);
    EXPECT_EQ(SBox::INFINITE, instance->boneBox.state);
}

TEST_F(SSkeletalPoseTest, AimTurnsUpperBodyBonesByTheirWeightAboutTheRoot)
{
    // Root at the origin; bone 1 (upper body) and bone 2 (lower body) one unit along x.
    TPoseCharacter character(m_host, "aim", {0, 0, 0});
    character.Config->boneProperties[1].upperBody = 1;
    // A large weight on the lower-body bone makes a wrong turn easy to see: if the body part were
    // ignored, the bone would move by twice the yaw.
    character.Config->boneProperties[2].aimWeight = 2.0f;
    auto instance = character.MakeInstance();
    // Sets the angles and builds an unturned local pose for each call. With the root at the
    // origin, the final place of bones 1 and 2 shows directly how far each was turned.
    auto run = [&](float upYaw, float upPitch)
    {
        instance->upperBodyTurn.SetYaw(upYaw);
        instance->upperBodyTurn.SetPitch(upPitch);
        SQuaternion r[3] = {SQuaternion::IDENTITY, SQuaternion::IDENTITY, SQuaternion::IDENTITY};
        SVector3 p[3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}};
        instance->BlendSingleSequenceUpRot(r, p);
    };
    // No turn: the plain matrices.
    run(0.0f, 0.0f);
    // Kept as a copy before the plain member overwrites the matrices.
    const auto aimed = instance->frameData[0].boneMatrices;
    SQuaternion r[3] = {SQuaternion::IDENTITY, SQuaternion::IDENTITY, SQuaternion::IDENTITY};
    SVector3 p[3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    instance->BlendSingleSequence(r, p);
    for (int i = 0; i < 3; ++i)
        ExpectMatrixNear(instance->frameData[0].boneMatrices[i], aimed[i], 1e-5f, "no turn");

    struct Case
    {
        float weight;
        float turn; // about z, as a multiple of the yaw
    };
    // The turn is the yaw times the bone's weight. Weight 2 with a yaw of 0.3 gives 0.6 radians,
    // which takes (1, 0, 0) to about (0.825, 0.565, 0); weight 0 leaves the bone where it was.
    for (const Case& c : {Case{1.0f, 1.0f}, Case{0.0f, 0.0f}, Case{2.0f, 2.0f}})
    {
        // Written to the shared configuration while the instance exists: the member reads the
        // weight at each call, so no new instance is needed.
        character.Config->boneProperties[1].aimWeight = c.weight;
        run(0.3f, 0.0f);
        const float angle = 0.3f * c.turn;
        // The tolerance is wider than the usual 1e-4 because the aim angles carry small errors of
        // their own.
        ExpectVecNear(SVector3{std::cos(angle), std::sin(angle), 0.0f},
                      PoseRow3(instance->frameData[0].boneMatrices[1]),
                      ("weight " + std::to_string(c.weight)).c_str(), 1e-3f);
        // The lower-body bone never turns, whatever its weight.
        ExpectVecNear(SVector3{1, 0, 0}, PoseRow3(instance->frameData[0].boneMatrices[2]), "lower");
    }
}

TEST(SPoseMathTest, AimAnglesClampAndHalfTurn)
{
    const SPoseAim straight = SPoseMath::ComputeAim(SQuaternion::IDENTITY, 0.0f, POSE_PI * 0.5f);
    EXPECT_NEAR(1.5707964f, straight.pitchAngle, 2e-3f);
    // The near check alone would accept a value slightly above a quarter turn; this one holds the
    // clamp to its upper limit.
    EXPECT_LE(straight.pitchAngle, 1.5707964f);
    // Opposite directions: the half turn about z of the shortest-arc rotation.
    const SPoseAim back = SPoseMath::ComputeAim(SQuaternion::IDENTITY, POSE_PI, 0.0f);
    const SQuaternion e = SPoseMath::AimRotation(back.yawAngle, back.pitchAngle, back.rollAngle);
    // Between opposite directions the shortest arc has no single axis: any axis at right angles
    // would do. The expected value therefore comes from GetQuaternionTo, so both sides make the
    // same choice.
    const SQuaternion half = SVector3::UNIT_Y.GetQuaternionTo(-SVector3::UNIT_Y, SVector3::ZERO);
    // The absolute value accepts q and -q, which are the same rotation.
    EXPECT_NEAR(1.0f, std::fabs(e.Dot(half)), 1e-3f);
    // Pinned: a node turned 90 degrees and an upper-body yaw of 90 degrees + 0.1.
    const SPoseAim pinned = SPoseMath::ComputeAim(
        SQuaternion::FromYawPitchRoll(POSE_PI * 0.5f, 0, 0), POSE_PI * 0.5f + 0.1f, 0.0f);
    EXPECT_NEAR(PINNED_YAW, pinned.yawAngle, 1e-4f);
    EXPECT_NEAR(PINNED_PITCH, pinned.pitchAngle, 1e-4f);
    EXPECT_NEAR(PINNED_ROLL, pinned.rollAngle, 1e-4f);
}

TEST_F(SSkeletalPoseTest, TwoChannelsMixTheUpperBodyByEachBonesShare)
{
    TPoseCharacter character(m_host, "two", {0, 0});
    SAnimSequence* lower = character.AddSequence("lower", {{}, {SQuaternion::IDENTITY, {1, 0, 0}}});
    SAnimSequence* upper = character.AddSequence("upper", {{}, {SQuaternion::IDENTITY, {0, 3, 0}}});
    SAnimSequence* over = character.AddSequence("over", {{}, {SQuaternion::IDENTITY, {0, 0, 9}}});
    auto instance = character.MakeInstance();
    TPoseSetChannel(*instance, 0, lower);
    TPoseSetChannel(*instance, 1, upper);
    struct Case
    {
        uint32_t upperBody;
        float share;
        SVector3 bone1;
    };
    // The share is the part of channel 0 that an upper-body bone keeps. Share 0 shows channel 1 at
    // (0, 3, 0), share 1 shows channel 0 at (1, 0, 0), and 0.5 gives (0.5, 1.5, 0). A lower-body
    // bone follows channel 0.
    for (const Case& c : {Case{0, 0.0f, {1, 0, 0}}, Case{1, 0.0f, {0, 3, 0}},
                          Case{1, 1.0f, {1, 0, 0}}, Case{1, 0.5f, {0.5f, 1.5f, 0}}})
    {
        character.Config->boneProperties[1] = SBoneProperty{c.upperBody, c.share, 1.0f};
        // One pair of arrays for each of the three channels, with an entry per bone. The root keys
        // are left at their defaults, so the model position of bone 1 is its mixed local position.
        std::vector<SQuaternion> r[3] = {std::vector<SQuaternion>(2), std::vector<SQuaternion>(2),
                                         std::vector<SQuaternion>(2)};
        std::vector<SVector3> p[3] = {std::vector<SVector3>(2), std::vector<SVector3>(2),
                                      std::vector<SVector3>(2)};
        instance->EvaluatePose(r[0].data(), p[0].data(), r[1].data(), p[1].data(), r[2].data(),
                               p[2].data());
        ExpectVecNear(c.bone1, PoseRow3(instance->frameData[0].boneMatrices[1]), "bone 1");
    }
    // An overlay of weight 0 is not sampled, yet the overlay form runs with weight 0.
    character.Config->boneProperties[1] = SBoneProperty{0, 0.0f, 1.0f};
    TPoseSetChannel(*instance, 2, over, 0.0f);
    // Whatever the overlay's buffer held before (here no number at all) does not show.
    const float nan = std::nanf("");
    SQuaternion r[3][2] = {};
    SVector3 p[3][2] = {};
    // Zero times NaN is still NaN, so multiplying the stale buffer by a weight of 0 would not hide
    // it. A finite value here would let such a mistake pass.
    r[2][1] = SQuaternion{nan, nan, nan, nan};
    p[2][1] = SVector3{nan, nan, nan};
    instance->EvaluatePose(r[0], p[0], r[1], p[1], r[2], p[2]);
    ExpectVecNear(SVector3{1, 0, 0}, PoseRow3(instance->frameData[0].boneMatrices[1]), "overlay 0");
    instance->channels[2].weight = 1.0f;
    instance->EvaluatePose(r[0], p[0], r[1], p[1], r[2], p[2]);
    // Bone 1 is a lower-body bone at this point, so the overlay reaches bones outside the upper
    // body too.
    ExpectVecNear(SVector3{0, 0, 9}, PoseRow3(instance->frameData[0].boneMatrices[1]), "overlay 1");
    // Only the overlay sampled: its pose alone.
    instance->channels[0].active = 0;
    instance->channels[1].active = 0;
    instance->EvaluatePose(r[0], p[0], r[1], p[1], r[2], p[2]);
    ExpectVecNear(SVector3{0, 0, 9}, PoseRow3(instance->frameData[0].boneMatrices[1]),
                  "overlay alone");
}

TEST_F(SSkeletalPoseTest, ComputePoseOncePerFrameAndTimeWithTheBoxFromThePose)
{
    TPoseCharacter character(m_host, "frame", {0, 0});
    // Expansion of one unit on each side, so the local box differs from the bare bounds of the
    // bones and a missing expansion would show.
    character.Mesh->boxExpandMin = SVector3{-1, -1, -1};
    character.Mesh->boxExpandMax = SVector3{1, 1, 1};
    SAnimSequence* walk = character.AddSequence(
        "walk", {{SQuaternion::IDENTITY, {0, 2, 0}}, {SQuaternion::IDENTITY, {4, 0, 0}}});
    auto instance = character.MakeInstance();
    TPoseSetChannel(*instance, 0, walk);
    instance->ComputePose(0);
    ExpectVecNear(SVector3{4, 2, 0}, PoseRow3(instance->frameData[0].boneMatrices[1]), "pose");
    // The box: the bones (0, 2, 0) and (4, 2, 0), grown by the expansion.
    ExpectVecNear(SVector3{-1, 1, -1}, instance->GetLocalBox().minimum, "box min");
    ExpectVecNear(SVector3{5, 3, 1}, instance->GetLocalBox().maximum, "box max");
    // The key is changed behind the instance's back. With the same frame and time the second call
    // must keep the old matrix; only a new frame stamp makes it sample (8, 0, 0).
    walk->tracks.keyTracks[1].positions[0] = SVector3{8, 0, 0};
    instance->ComputePose(0);
    ExpectVecNear(SVector3{4, 2, 0}, PoseRow3(instance->frameData[0].boneMatrices[1]),
                  "same frame");
    m_host.FrameCounter = 2;
    instance->ComputePose(0);
    ExpectVecNear(SVector3{8, 2, 0}, PoseRow3(instance->frameData[0].boneMatrices[1]),
                  "next frame");
    // Without a loaded set: the bind box, floor at 0.
    instance->SetAnimation(nullptr);
    character.Mesh->bindBox = SBox{{-3, -3, -3}, {3, 3, 3}, SBox::FINITE};
    instance->animation = nullptr;
    // The mesh's own set is taken away as well, so neither the instance nor its mesh has one. The
    // frame counter is still 2, so the change of box does not depend on a new frame.
    character.Mesh->animation = nullptr;
    instance->ComputePose(0);
    // The bind box is grown by one to -4 and 4, then its lower y is raised from -4 to 0. The upper
    // corner is not touched by the floor.
    ExpectVecNear(SVector3{-4, 0, -4}, instance->GetLocalBox().minimum, "bind box");
    ExpectVecNear(SVector3{4, 4, 4}, instance->GetLocalBox().maximum, "bind box");
    character.Mesh->animation = character.Set;
}

// In the bind pose the inverse bind matrix and the bone matrix cancel out, so each skinning matrix
// must be the transposed world matrix. This makes any wrong bone, order or owner visible without a
// worked-out pose.
TEST_F(SSkeletalPoseTest, BindPoseAndSkinningMatricesForOwnAndSharedSkeletons)
{
    TPoseCharacter character(m_host, "skin", {0, 0});
    for (int i = 0; i < 2; ++i)
        character.Mesh->inverseBindMatrices[i] = PoseTranslation({-1.0f * i, 0, -2.0f});
    auto instance = character.MakeInstance();
    instance->SetPosition(SVector3{3, 4, 5}, 0);
    instance->ComputePose(0);
    // No channel: the bind pose, the inverse of each inverse bind matrix.
    ExpectVecNear(SVector3{1, 0, 2}, PoseRow3(instance->frameData[0].boneMatrices[1]), "bind");
    const SMatrix4 world = instance->GetWorldRenderMatrix(1);
    SMatrix4 skin[2];
    // The call returns the buffer it was given, so this compares addresses and also proves that it
    // did not report a missing pose.
    ASSERT_EQ(skin, instance->BuildSkinningMatrices(skin));
    for (int i = 0; i < 2; ++i)
    {
        ExpectMatrixNear(PoseTransposed(world), skin[i], 1e-5f, "bind skin");
        // A reference skin of a vertex lands at v x S.
        ExpectVecNear(PoseApply({1, 2, 3}, world), PoseApply({1, 2, 3}, PoseTransposed(skin[i])),
                      "vertex");
    }

    // A piece sharing the skeleton: "b1" follows the owner's bone 1, "zz" has no counterpart.
    TPoseCharacter piece(m_host, "piece", {0, 0});
    std::strcpy(piece.Mesh->bones[0].name, "zz");
    // The checksum has to follow the name; with only one of them changed the bone could still
    // match by the other.
    piece.Mesh->bones[0].nameCrc = TPoseCharacter::Crc("zz");
    // The same inverse bind matrix as the owner's bone 1. The owner's bone matrix then cancels it
    // and only the placement is left.
    piece.Mesh->inverseBindMatrices[1] = PoseTranslation({-1, 0, -2});
    auto shared = piece.MakeInstance();
    shared->flags |= SSkeletalInstance::FLAG_SHARED_SKELETON;
    shared->skeletonOwner = instance.get();
    ASSERT_EQ(skin, shared->BuildSkinningMatrices(skin));
    // The piece was never given a position, yet the result is the owner's world matrix with its
    // (3, 4, 5). The bone without a counterpart falls back to that placement and not to an empty
    // matrix.
    ExpectMatrixNear(PoseTransposed(world), skin[0], 1e-5f, "unmatched bone");
    ExpectMatrixNear(PoseTransposed(world), skin[1], 1e-5f, "matched bone");
    EXPECT_EQ(2u, shared->GetSkeletonBoneCount());

    // An owner without a loaded mesh: no pose, every matrix the piece's own placement.
    TPoseCharacter unloaded(m_host, "unloaded", {0}, 0);
    auto owner = unloaded.MakeInstance();
    shared->skeletonOwner = owner.get();
    // A missing pose is reported as null here, while BuildSkinningMatrices still fills the buffer.
    // Callers can draw the piece without asking for the pose first.
    EXPECT_EQ(nullptr, shared->GetPoseBoneMatrices());
    ASSERT_EQ(skin, shared->BuildSkinningMatrices(skin));
    for (int i = 0; i < 2; ++i)
        ExpectMatrixNear(PoseTransposed(shared->GetWorldRenderMatrix(1)), skin[i], 1e-5f,
                         "no owner");
}

// Skins one vertex in two ways: through the matrices the instance builds, and by moving it bone by
// bone with quaternions. It covers sampling, accumulation, inverse bind, placement and
// transposition in one comparison.
TEST_F(SSkeletalPoseTest, ReferenceSkinMatchesHandComposedBoneTransforms)
{
    TPoseCharacter character(m_host, "reference", {0, 0, 1});
    const SQuaternion q0 = PoseAxisAngle({0, 0, 1}, 0.6f);
    const SQuaternion q1 = PoseAxisAngle({1, 0, 0}, -0.4f);
    const SQuaternion q2 = PoseAxisAngle({0, 1, 0}, 0.9f);
    const SVector3 p0{1, 2, 3};
    const SVector3 p1{0, 5, 0};
    const SVector3 p2{2, 0, 1};
    SAnimSequence* pose = character.AddSequence("pose", {{q0, p0}, {q1, p1}, {q2, p2}});
    // Model positions of a bind pose without rotation: bone 2 is (0, 5, 0) + (2, 0, 1) = (2, 5,
    // 1). The inverse bind matrices below are therefore plain translations by the negated values.
    const SVector3 bind[3] = {{0, 0, 0}, {0, 5, 0}, {2, 5, 1}};
    for (int i = 0; i < 3; ++i)
        character.Mesh->inverseBindMatrices[i] = PoseTranslation(-bind[i]);
    auto instance = character.MakeInstance();
    instance->SetPosition(SVector3{10, 0, -4}, 0);
    TPoseSetChannel(*instance, 0, pose);
    instance->ComputePose(0);
    SMatrix4 skin[3];
    ASSERT_NE(nullptr, instance->BuildSkinningMatrices(skin));
    // Hand composition (the animation data stores each child's w negated).
    const SQuaternion m1 = q0 * SQuaternion{q1.x, q1.y, q1.z, -q1.w};
    const SQuaternion m2 = m1 * SQuaternion{q2.x, q2.y, q2.z, -q2.w};
    const SQuaternion model[3] = {q0, m1, m2};
    // An offset is turned by the accumulated rotation of its parent: p1 by q0 and p2 by m1.
    // Turning p2 by q0, or by its own m2, would put bone 2 elsewhere.
    const SVector3 origin[3] = {p0, p0 + q0.Rotate(p1), p0 + q0.Rotate(p1) + m1.Rotate(p2)};
    const SMatrix4 world = instance->GetWorldRenderMatrix(1);
    // The weights add up to 1, so the sum of the three moved points is again a point; another
    // total would scale its distance from the origin.
    const float weights[3] = {0.2f, 0.5f, 0.3f};
    const SVector3 vertex{1.5f, 4.0f, 0.5f};
    SVector3 skinned = SVector3::ZERO;
    SVector3 expected = SVector3::ZERO;
    for (int i = 0; i < 3; ++i)
    {
        skinned += PoseApply(vertex, PoseTransposed(skin[i])) * weights[i];
        // Into the bone's bind space by subtraction, then turned and moved into model space, then
        // through the world matrix. The order is fixed, since the rotation has to act about the
        // bone and not about the model's origin.
        const SVector3 local = vertex - bind[i];
        const SVector3 posed = model[i].Normalised().Rotate(local) + origin[i];
        expected += PoseApply(posed, world) * weights[i];
    }
    ExpectVecNear(expected, skinned, "skinned vertex", 1e-3f);
}

TEST_F(SSkeletalPoseTest, RenderMatrixScaleAndMirror)
{
    TPoseCharacter character(m_host, "render", {0});
    character.Mesh->meshMatrix = PoseTranslation({0, 0, 7});
    character.Mesh->position = SVector3{1, 2, 3};
    character.Mesh->scale = SVector3{2, 1, 1};
    auto instance = character.MakeInstance();
    instance->SetScale(1.003f);
    // A scale this close to 1 counts as 1: the mesh matrix is used unchanged, and the mesh's own
    // position and scale have no part in it. The tolerance of 0 shows that nothing was multiplied
    // in.
    ExpectMatrixNear(PoseTranslation({0, 0, 7}), instance->GetWorldRenderMatrix(0), 0.0f, "1.003");
    instance->SetScale(1.006f);
    SMatrix4 scaled = SMatrix4::IDENTITY;
    // From 1.006 on, the matrix is built from the mesh's scale times the instance's, here 2 x
    // 1.006 = 2.012, and the mesh's position. That position is not scaled, and the 7 of the mesh
    // matrix no longer appears.
    scaled.m[0] = 2.0f * 1.006f;
    scaled.m[5] = 1.006f;
    scaled.m[10] = 1.006f;
    scaled.m[12] = 1;
    scaled.m[13] = 2;
    scaled.m[14] = 3;
    ExpectMatrixNear(scaled, instance->GetWorldRenderMatrix(0), 1e-6f, "1.006");
    // Back to 1 so that the checks below go through the mesh matrix again, which is then set to
    // the identity.
    instance->SetScale(1.0f);

    // Mirrored carrier at x = 5 with its x axis along world x.
    TPoseCharacter carrierMesh(m_host, "carrier", {0});
    carrierMesh.Mesh->meshMatrix = SMatrix4::IDENTITY;
    character.Mesh->meshMatrix = SMatrix4::IDENTITY;
    auto carrier = carrierMesh.MakeInstance();
    carrier->SetPosition(SVector3{5, 0, 0}, 0);
    // This bit marks the carrier as mirrored. The instance has no mark of its own and takes the
    // mirror from the node it is attached to.
    carrier->flagBytes[1] |= 0x02;
    instance->attachOwner = carrier.get();
    EXPECT_EQ(1, instance->IsMirrored());
    // The mirror plane is x = 5, so the instance's origin lands at 2 x 5 - 0 = 10.
    ExpectVecNear(SVector3{10, 0, 0}, PoseRow3(instance->GetWorldRenderMatrix(1)), "mirror row");
    EXPECT_EQ(1.0f, instance->GetWorldRenderMatrix(1).m[15]);
    // Turned about the vertical: points of the mirror plane keep their place.
    carrier->SetOrientation(PoseAxisAngle({0, 1, 0}, 0.7f));
    carrier->SetPosition(SVector3{5, 0, 2}, 0);
    const SMatrix4& m = instance->GetWorldRenderMatrix(1);
    const SMatrix4& cw = carrier->GetLocalToWorld();
    const SVector3 n = SVector3{cw.m[0], cw.m[1], cw.m[2]}.Normalised();
    // The normal is horizontal after a turn about the vertical, so its cross product with the y
    // axis is a horizontal direction inside the plane. Together with y it spans the plane, and a
    // reflection leaves such points in place.
    const SVector3 along = n.Cross(SVector3::UNIT_Y);
    for (const SVector3& point :
         {SVector3{5, 0, 2}, SVector3{5, 0, 2} + along * 3.0f, SVector3{5, 4, 2} - along})
        ExpectVecNear(point, PoseApply(point, m), "plane point");
    // Three attachment levels up.
    TPoseCharacter midMesh(m_host, "mid", {0});
    auto mid = midMesh.MakeInstance();
    auto top = midMesh.MakeInstance();
    // The carrier's own mark is removed, so a mirror found now can only come from the top of the
    // chain: instance, carrier, mid, top.
    carrier->flagBytes[1] = 0;
    top->flagBytes[1] |= 0x02;
    instance->attachOwner = carrier.get();
    carrier->attachOwner = mid.get();
    mid->attachOwner = top.get();
    EXPECT_EQ(1, instance->IsMirrored());
    // Clearing the topmost mark is seen at once, so the answer is worked out from the chain and
    // not kept from the call before.
    top->flagBytes[1] = 0;
    EXPECT_EQ(0, instance->IsMirrored());
    // The owners were declared after the instance and are released before it. The links are cut
    // first so that no attachOwner is left pointing at a released node.
    instance->attachOwner = nullptr;
    carrier->attachOwner = nullptr;
    mid->attachOwner = nullptr;
}

TEST_F(SSkeletalPoseTest, BoneQueries)
{
    TPoseCharacter character(m_host, "query", {0, 0});
    character.Mesh->meshMatrix = SMatrix4::IDENTITY;
    SAnimSequence* pose = character.AddSequence("pose", {{}, {SQuaternion::IDENTITY, {0, 3, 0}}});
    auto instance = character.MakeInstance();
    instance->SetPosition(SVector3{10, 0, 0}, 0);
    TPoseSetChannel(*instance, 0, pose);
    instance->ComputePose(0);
    ExpectVecNear(SVector3{10, 3, 0}, instance->GetBonePosition("b1"), "bone");
    const SBox box = instance->GetWorldBox();
    // An unknown name gives the middle of the world box instead of an error. A caller that must
    // tell the two apart has to use the form below, which returns 0.
    ExpectVecNear((box.minimum + box.maximum) * 0.5f, instance->GetBonePosition("nope"), "unknown");
    SVector3 position;
    EXPECT_EQ(0, instance->GetBonePosition("nope", &position));
    EXPECT_EQ(1, instance->GetBonePosition("b1", &position));
    EXPECT_EQ(2, instance->GetBoneCount());
    EXPECT_EQ(1, instance->IsSkeletalDataLoaded());
    EXPECT_EQ(1, instance->HasFewBones());
    SMatrix4 transform = SMatrix4::IDENTITY;
    ASSERT_EQ(1, instance->GetBoneTransform("b1", &transform, {1, 0, 0}, {2, 2, 2}));
    // The offset is added unscaled: 10 + 1 = 11, where scaling it by 2 would give 12. The scale
    // only reaches the matrix axes, as the next check shows.
    ExpectVecNear(SVector3{11, 3, 0}, PoseRow3(transform), "offset");
    EXPECT_NEAR(2.0f, transform.m[0], 1e-6f);
    EXPECT_EQ(0, instance->GetBoneTransform("nope", &transform, {}, {1, 1, 1}));
    // A shared skeleton answers from the owner's pose.
    TPoseCharacter piece(m_host, "query_piece", {0, 0});
    auto shared = piece.MakeInstance();
    shared->flags |= SSkeletalInstance::FLAG_SHARED_SKELETON;
    shared->skeletonOwner = instance.get();
    // The piece has no pose or position of its own here, so (10, 3, 0) can only come from the
    // owner's pose and placement.
    ExpectVecNear(SVector3{10, 3, 0}, shared->GetBonePosition("b1"), "shared");
    // The pose does not record the playing sequence: the snapshots hold none.
    EXPECT_EQ(0, instance->IsPoseOfPlayingSequence());
    // Set by hand to the sequence playing on channel 0, which is what turns the answer from 0 to
    // 1.
    instance->frameData[0].snapshots[0].sequence = pose;
    EXPECT_EQ(1, instance->IsPoseOfPlayingSequence());
}

// The standing height: the root of the "stand" action's first frame through the mesh placement,
// worked out once; the root's bind height without that action or its sequence; 90 without bones.
TEST_F(SSkeletalPoseTest, StandHeightComesFromTheStandActionOrTheRootBone)
{
    TObjectPtr<SSkeletalInstance> bare = TCreate<SSkeletalInstance>("SSkeletalInstance");
    EXPECT_EQ(90.0f, bare->GetStandHeight());

    TPoseCharacter character(m_host, "stand", {0, 0});
    character.Mesh->meshMatrix = SMatrix4::IDENTITY;
    character.Mesh->meshMatrix.m[13] = 1.0f; // the placement lifts by 1
    // The bind height is 40 and the placement adds 1, which gives the 41 expected below. The idle
    // key at 55 gives 56 in the same way.
    character.Mesh->bones[0].node.translation = {0.0f, 40.0f, 0.0f};
    character.AddSequence("idle", {{SQuaternion::IDENTITY, {0.0f, 55.0f, 0.0f}}, {}});
    auto instance = character.MakeInstance();
    ISkeletalInstance* asked = instance.get();
    // No action map: the root's bind height.
    EXPECT_EQ(41.0f, asked->GetStandHeight());
    // An action whose sequence the set lacks: the root's, and looked for again later.
    instance->actionMap[TPoseCharacter::Crc("stand")].sequenceName = "missing";
    EXPECT_EQ(41.0f, asked->GetStandHeight());
    // The fallback height is not marked as done, so the next call searches again. Were it stored,
    // correcting the sequence name below would have no effect.
    EXPECT_EQ(0u, instance->flags & SSkeletalInstance::FLAG_STAND_HEIGHT_DONE);
    instance->actionMap[TPoseCharacter::Crc("stand")].sequenceName = "idle";
    EXPECT_EQ(56.0f, asked->GetStandHeight());
    // Stored: a later change of the placement is not seen until a reset.
    character.Mesh->meshMatrix.m[13] = 3.0f;
    // Worked out again, it would now be 55 + 3 = 58.
    EXPECT_EQ(56.0f, asked->GetStandHeight());
}

TEST_F(SSkeletalPoseTest, FileFieldsRoundTripAndOlderFilesKeepTheDefaultRate)
{
    SResourceRegistry* registry = m_host.Resources.GetResourceRegistry();
    TPoseCharacter character(m_host, "filed", {0});
    auto written = character.MakeInstance();
    written->defaultAction = "wave";
    written->defaultActionRate = 1.5f;
    written->autoPlay = 1;
    written->lightFactor = 0.25f;
    for (const char* name : {"skin_a", "skin_b", "skin_c"})
    {
        SSkelMeshMaterial skin;
        // The registry finds or creates the texture by name, and the file refers to it by that
        // name. This is why the read side compares names.
        skin.texture1 =
            dynamic_cast<STexture*>(SResourceFindOrCreate(registry, "STexture", name, 1));
        written->skins.push_back(skin);
    }
    const std::string bytes = TWritten(*written);
    auto read = TCreate<SSkeletalInstance>("SSkeletalInstance");
    {
        TReadArchive archive(bytes, 366);
        read->Serialize(*archive);
        EXPECT_EQ(0, archive->HasFailed());
        // The read has to end exactly at the last byte; a field read too short or too long would
        // show here even if its value looked right.
        EXPECT_EQ(bytes.size(), archive->Tell());
    }
    EXPECT_EQ("wave", read->defaultAction);
    EXPECT_EQ(1.5f, read->defaultActionRate);
    EXPECT_EQ(1u, read->autoPlay);
    EXPECT_EQ(0.25f, read->lightFactor);
    ASSERT_EQ(3u, read->skins.size());
    EXPECT_EQ(std::string("skin_a"), read->skins[0].texture1->GetName());
    EXPECT_EQ(std::string("skin_c"), read->skins[2].texture1->GetName());
    EXPECT_EQ(character.Mesh, read->mesh);

    // Version 315: the node part without its later groups, then no rate.
    auto plain = TCreate<SSceneNode>("SSceneNode");
    const std::string node = TWritten(*plain);
    // Cuts out 12 bytes: everything up to 20 bytes from the end is kept, then the last 8 are
    // joined on.
    const std::string node315 = node.substr(0, node.size() - 20) + node.substr(node.size() - 8);
    TFixtureWriter tail;
    // Same field order as the current layout, but the 1 for autoPlay follows the name directly,
    // with no rate in between. A reader that ignored the version would take that 1 for the rate
    // and shift the fields after it.
    tail.U32(0).Str("idle").U32(1).U32(0).U32(0).F32(1).F32(1).U32(0);
    // A reference of the wrong type leaves the mesh null but does not fail the read, as the checks
    // below show.
    tail.Ref("STexture", "skin_a"); // not a mesh
    auto old = TCreate<SSkeletalInstance>("SSkeletalInstance");
    TReadArchive archive(node315 + tail.Bytes(), 315);
    old->Serialize(*archive);
    EXPECT_EQ(0, archive->HasFailed());
    EXPECT_EQ(1.0f, old->defaultActionRate);
    EXPECT_EQ("idle", old->defaultAction);
    EXPECT_EQ(1u, old->autoPlay);
    EXPECT_EQ(nullptr, old->mesh);
}

TEST_F(SSkeletalPoseTest, SkinCountBeyondTheBytesLeftFailsTheRead)
{
    auto plain = TCreate<SSceneNode>("SSceneNode");
    TFixtureWriter tail;
    // The skin count claims 1073741824 entries while only four bytes follow. It has to be refused
    // before the list is sized by it, so the list must still be empty afterwards.
    tail.U32(0).Str("").F32(1).U32(0).U32(0).U32(0).F32(1).F32(1).U32(0x40000000u).U32(0);
    auto instance = TCreate<SSkeletalInstance>("SSkeletalInstance");
    TReadArchive archive(TWritten(*plain) + tail.Bytes(), 366);
    instance->Serialize(*archive);
    EXPECT_NE(0, archive->HasFailed());
    EXPECT_TRUE(instance->skins.empty());
}

// Runs the 16 combinations of four transition states, overlay and aim through EvaluatePose, then
// calls the expected member by hand and compares the matrices. Part -1 stands for no transition.
TEST_F(SSkeletalPoseTest, EvaluationChoosesTheMemberByTransitionOverlayAndAim)
{
    TPoseCharacter character(m_host, "choice", {0, 0, 1});
    character.Config->boneProperties[1].upperBody = 1;
    const std::vector<TPoseKey> mainKeys = {{PoseAxisAngle({0, 0, 1}, 0.2f), {1, 2, 3}},
                                            {PoseAxisAngle({1, 0, 0}, 0.4f), {0, 2, 0}},
                                            {PoseAxisAngle({0, 1, 0}, 0.6f), {1, 0, 1}}};
    const std::vector<TPoseKey> overKeys = {{PoseAxisAngle({0, 1, 0}, 0.3f), {3, 2, 1}},
                                            {PoseAxisAngle({0, 0, 1}, 0.8f), {2, 0, 0}},
                                            {PoseAxisAngle({1, 0, 0}, 0.1f), {0, 0, 2}}};
    const std::vector<TPoseKey> stored = {{PoseAxisAngle({1, 1, 0}, 0.5f), {0, 0, 0}},
                                          {PoseAxisAngle({0, 1, 1}, 0.5f), {1, 1, 1}},
                                          {PoseAxisAngle({1, 0, 1}, 0.5f), {2, 2, 2}}};
    // Without the flag but with the move value the root takes the height fade where the member has
    // one, so a wrongly chosen member also shows in the root.
    SAnimSequence* main = character.AddSequence("main", mainKeys, 0, 1);
    SAnimSequence* over = character.AddSequence("over", overKeys);
    auto instance = character.MakeInstance();
    instance->upperBodyTurn.SetYaw(0.4f);
    instance->upperBodyTurn.SetPitch(0.2f);
    for (int32_t part = -1; part <= 2; ++part)
        for (int32_t overlay = 0; overlay <= 1; ++overlay)
            for (int32_t aim = 0; aim <= 1; ++aim)
            {
                const std::string what = "part " + std::to_string(part) + " overlay " +
                                         std::to_string(overlay) + " aim " + std::to_string(aim);
                TPoseSetChannel(*instance, 0, main);
                // Switched off explicitly, because the round before may have left the overlay on;
                // TPoseSetChannel below sets it up again where it is wanted.
                instance->channels[2].active = overlay;
                if (overlay != 0)
                    TPoseSetChannel(*instance, 2, over, 0.4f);
                instance->flags &= ~SSkeletalInstance::FLAG_UP_ROTATION;
                if (aim != 0)
                    instance->flags |= SSkeletalInstance::FLAG_UP_ROTATION;
                instance->transition.weight.active = 0;
                if (part >= 0)
                    StartTransition(*instance, stored, main, part, 0.3f);
                SQuaternion r[3][3];
                SVector3 p[3][3];
                instance->EvaluatePose(r[0], p[0], r[1], p[1], r[2], p[2]);
                // Copied because the call by hand writes the same matrices. The transition is
                // started a second time for a like reason: a BlendUp member changes the stored
                // root, so it would not begin from the same data.
                const auto evaluated = instance->frameData[0].boneMatrices;
                // The same member called by hand on freshly sampled poses.
                if (part >= 0)
                    StartTransition(*instance, stored, main, part, 0.3f);
                SQuaternion mr[3], sr[3], ar[3];
                SVector3 mp[3], sp[3], ap[3];
                for (int b = 0; b < 3; ++b)
                {
                    // Each sequence has a single key per bone, so sampling it gives the key itself
                    // and the arrays can be filled without the sampler.
                    mr[b] = mainKeys[b].rotation;
                    mp[b] = mainKeys[b].position;
                    ar[b] = overKeys[b].rotation;
                    ap[b] = overKeys[b].position;
                }
                const SMeshAnimChannel& c0 = instance->channels[0];
                const SMeshAnimChannel& c2 = instance->channels[2];
                SSkeletalInstance& s = *instance;
                if (part == 0 && overlay == 0)
                    aim != 0 ? s.BlendUpPoseUpRot(mr, mp, sr, sp, c0)
                             : s.BlendUpPose(mr, mp, sr, sp, c0);
                else if (part == 0)
                    aim != 0 ? s.BlendUpPosAlphaBlendUpRot(mr, mp, sr, sp, ar, ap, c0, c2)
                             : s.BlendUpPosAlphaBlend(mr, mp, sr, sp, ar, ap, c0, c2);
                else if (part == 1 && overlay == 0)
                    aim != 0 ? s.BlendDownPoseUpRot(mr, mp, sr, sp, c0)
                             : s.BlendDownPose(mr, mp, sr, sp, c0);
                else if (part == 1)
                    aim != 0 ? s.BlendDownPosAlphaBlendUpRot(mr, mp, sr, sp, ar, ap, c0, c2)
                             : s.BlendDownPosAlphaBlend(mr, mp, sr, sp, ar, ap, c0, c2);
                else
                {
                    // BlendFullPose only fades the local pose in place; one of the single-sequence
                    // members has to follow to write the matrices. Without a transition the same
                    // members run on the sampled pose directly.
                    if (part == 2)
                        s.BlendFullPose(mr, mp, c0);
                    if (overlay == 0)
                        aim != 0 ? s.BlendSingleSequenceUpRot(mr, mp)
                                 : s.BlendSingleSequence(mr, mp);
                    else
                        aim != 0 ? s.BlendSingleSequenceAlphaBlendUpRot(mr, mp, ar, ap, c2)
                                 : s.BlendSingleSequenceAlphaBlend(mr, mp, ar, ap, c2);
                }
                for (int b = 0; b < 3; ++b)
                    ExpectMatrixNear(instance->frameData[0].boneMatrices[b], evaluated[b], 1e-6f,
                                     what + " bone " + std::to_string(b));
            }
}

TEST_F(SSkeletalPoseTest, TwoChannelAimScalesAllAnglesWithoutOverlayAndOnlyZWithIt)
{
    TPoseCharacter character(m_host, "two_aim", {0, 0});
    // Upper body, share 0 and aim weight 0: the bone follows channel 1 alone and would not turn at
    // all if the weight applied to each angle.
    character.Config->boneProperties[1] = SBoneProperty{1, 0.0f, 0.0f};
    SAnimSequence* lower = character.AddSequence("lower", {{}, {SQuaternion::IDENTITY, {0, 1, 0}}});
    SAnimSequence* upper = character.AddSequence("upper", {{}, {SQuaternion::IDENTITY, {0, 1, 0}}});
    SAnimSequence* over = character.AddSequence("over", {{}, {SQuaternion::IDENTITY, {0, 1, 0}}});
    auto instance = character.MakeInstance();
    // Without this flag EvaluatePose would take the members that ignore the upper-body turn, and
    // the first check would pass for the wrong reason.
    instance->flags |= SSkeletalInstance::FLAG_UP_ROTATION;
    instance->upperBodyTurn.SetPitch(0.4f);
    TPoseSetChannel(*instance, 0, lower);
    TPoseSetChannel(*instance, 1, upper);
    SQuaternion r[3][2];
    SVector3 p[3][2];
    // Aim weight 0 without the overlay: no turn at all.
    instance->EvaluatePose(r[0], p[0], r[1], p[1], r[2], p[2]);
    ExpectVecNear(SVector3{0, 1, 0}, PoseRow3(instance->frameData[0].boneMatrices[1]), "idle",
                  1e-3f);
    // With the overlay (weight 0) the pitch still turns the bone about x.
    TPoseSetChannel(*instance, 2, over, 0.0f);
    instance->EvaluatePose(r[0], p[0], r[1], p[1], r[2], p[2]);
    // The weight of 0 removes only the turn about z, so the full pitch of 0.4 takes (0, 1, 0) to
    // about (0, 0.921, 0.389). The overlay's own weight is 0, so the change comes from the choice
    // of member and not from its pose.
    ExpectVecNear(SVector3{0, std::cos(0.4f), std::sin(0.4f)},
                  PoseRow3(instance->frameData[0].boneMatrices[1]), "overlay", 1e-3f);
}
