// The pose of a frame: whether a new one is needed, the sampling of the playing channels and
// how their poses combine into the bone matrices and the bone box.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/skeletal/SAnimSequence.h"
#include "engine/scene/skeletal/SSkelAnimation.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"

namespace
{
// ComputePose flag: leave the frame and time of the pose unrecorded.
constexpr uint32_t POSE_KEEP_STAMP = 1u << 2;
// Scales this close to 1 leave the box alone.
constexpr float POSE_SCALE_EPSILON = 0.0001f;

// The evaluation's working buffers, shared by every instance: the render thread evaluates one
// pose at a time. They grow to the largest skeleton met and are never given back, so a frame
// allocates nothing once every skeleton has been seen.
struct SPoseScratch
{
    // One slot for each channel: 0 and 1 for the main channels, 2 for the overlay. When a single
    // main channel plays, the other main slot serves as its scratch space.
    std::vector<SQuaternion> rotations[3];
    std::vector<SVector3> positions[3];
    // Grow tests the size of this vector alone, so the others have to be resized along with it.
    std::vector<uint64_t> checks;
    std::vector<SMatrix4> matrices;

    // May reallocate, so pointers into the buffers must be taken after the call. The buffers only
    // get longer, and a smaller skeleton uses the front part.
    void Grow(size_t count)
    {
        if (checks.size() >= count)
            return;
        for (int i = 0; i < 3; ++i)
        {
            rotations[i].resize(count, SQuaternion::IDENTITY);
            positions[i].resize(count, SVector3::ZERO);
        }
        checks.resize(count, 0);
        matrices.resize(count, SMatrix4::IDENTITY);
    }
};

// Hands out the same object on each call. An evaluation started inside another one would overwrite
// the bones of the first.
SPoseScratch& PoseScratch()
{
    static SPoseScratch scratch;
    return scratch;
}

// The box's minimum height raised to the ground.
void ClampBoxFloor(SBox& box)
{
    // Heights from -5 to 180 become 0 to 180; the maximum is not touched.
    if (box.minimum.y < 0.0f)
        box.minimum.y = 0.0f;
}
} // namespace

// Stands in for a pose while there is no loaded animation. It reads the mesh without a check, so
// the caller must have found it loaded.
void SSkeletalInstance::TakeBindBox()
{
    boneBox = mesh->bindBox;
    boneBox.Transform(mesh->GetMeshMatrix());
    boneBox.minimum += mesh->boxExpandMin;
    boneBox.maximum += mesh->boxExpandMax;
    ClampBoxFloor(boneBox);
    SetLocalBox(boneBox);
    InvalidateWorldBox();
    // The local box has been handed over by now. From here boneBox holds the world box, until a
    // later evaluation empties it or this method sets it again.
    boneBox.Transform(GetLocalToWorld());
    SetWorldBox(boneBox);
}

// Turns the box of the bone positions into the node's local box. It transforms boneBox in place,
// so it belongs after an evaluation that has refilled the box.
void SSkeletalInstance::FinishPoseBox()
{
    boneBox.Transform(mesh->GetMeshMatrix());
    boneBox.minimum += mesh->boxExpandMin;
    boneBox.maximum += mesh->boxExpandMax;
    // The expansion was added first and is scaled too: a minimum of -10 with an expansion of -5
    // becomes -30 at scale 2.
    if (std::fabs(scale.Value() - 1.0f) > POSE_SCALE_EPSILON)
    {
        boneBox.minimum = boneBox.minimum * scale.Value();
        boneBox.maximum = boneBox.maximum * scale.Value();
    }
    ClampBoxFloor(boneBox);
    SetLocalBox(boneBox);
    InvalidateWorldBox();
}

// Evaluates at most once for a given frame and time, unless the matrices are still empty or the
// caller asked to leave the stamp unrecorded.
void SSkeletalInstance::ComputePose(uint32_t computeFlags)
{
    if (mesh == nullptr || mesh->IsLoaded() == 0)
        return;
    if (animation == nullptr || animation->IsLoaded() == 0)
    {
        TakeBindBox();
        return;
    }
    // Channel 0 gives the time if it is active, else channel 1. With neither active the time is 0,
    // and the overlay's time plays no part.
    float time = 0.0f;
    if (channels[0].active != 0)
        time = channels[0].time;
    else if (channels[1].active != 0)
        time = channels[1].time;
    const uint32_t frame = FrameCounter();
    // Has to be compared before the stamp is written below, or the pose would count as current on
    // the call that should compute it.
    const int32_t current = poseFrame == frame && poseTime == time ? 1 : 0;
    if ((computeFlags & POSE_KEEP_STAMP) == 0)
    {
        poseTime = time;
        poseFrame = frame;
    }
    // Empty matrices force an evaluation even when the stamp matches, as there is no earlier pose
    // to keep.
    auto& matrices = frameData[0].boneMatrices;
    if (matrices.empty())
        matrices.assign(mesh->bones.size(), SMatrix4::IDENTITY);
    else if (current != 0)
        return;
    SPoseScratch& scratch = PoseScratch();
    // Comes before the data pointers are taken, since growing can move the buffers.
    scratch.Grow(mesh->bones.size());
    std::fill(scratch.checks.begin(), scratch.checks.begin() + mesh->bones.size(), 0);
    EvaluatePose(scratch.rotations[0].data(), scratch.positions[0].data(),
                 scratch.rotations[1].data(), scratch.positions[1].data(),
                 scratch.rotations[2].data(), scratch.positions[2].data());
    FinishPoseBox();
}

// The bind pose of a bone is the inverse of its inverse bind matrix. It is written when no channel
// could be sampled, and the bone box grows from it as from a played pose.
void SSkeletalInstance::WriteBindPose()
{
    const uint32_t count = PoseBoneCount();
    const auto& inverseBind = mesh->inverseBindMatrices;
    for (uint32_t i = 0; i < count; ++i)
    {
        SMatrix4 matrix = SMatrix4::IDENTITY;
        // Starting at 0 sends a bone without an inverse bind matrix down the same path as one
        // whose matrix cannot be inverted: both get the identity.
        float determinant = 0.0f;
        if (i < inverseBind.size())
            SM4Inverse(&matrix, &determinant, &inverseBind[i]);
        if (determinant == 0.0f)
            matrix = SMatrix4::IDENTITY;
        frameData[0].boneMatrices[i] = matrix;
        // Elements 12 to 14 hold the translation, so the box encloses the bone origins and not the
        // skin; FinishPoseBox adds the mesh's expansion.
        SPoseMath::GrowBox(boneBox, SVector3{matrix.m[12], matrix.m[13], matrix.m[14]});
    }
}

// Samples each playable channel into its own buffers, then picks the combining method by which of
// them gave a pose. Leaving early keeps the matrices as they were.
void SSkeletalInstance::EvaluatePose(SQuaternion* rotationsA, SVector3* positionsA,
                                     SQuaternion* rotationsB, SVector3* positionsB,
                                     SQuaternion* rotationsC, SVector3* positionsC)
{
    // A null animation passes, and every channel is then skipped so that the bind pose is written.
    // One that is set but not loaded stops here.
    if (mesh == nullptr || mesh->IsLoaded() == 0 || mesh->bones.empty() ||
        (animation != nullptr && animation->IsLoaded() == 0))
        return;
    uint32_t mapCount = 0;
    // Maps a mesh bone to its track. Bones past the end of the map are sampled as NO_BONE.
    const uint16_t* map = GetBoneIndexMap(&mapCount, 0);
    if (map == nullptr)
        return;
    const uint32_t count = PoseBoneCount();
    auto& matrices = frameData[0].boneMatrices;
    if (matrices.size() != count)
        matrices.assign(count, SMatrix4::IDENTITY);
    SQuaternion* rotations[3] = {rotationsA, rotationsB, rotationsC};
    SVector3* positions[3] = {positionsA, positionsB, positionsC};
    int32_t sampled[3] = {0, 0, 0};
    int32_t overlay = 0;
    for (int32_t c = 0; c < 3; ++c)
    {
        const SMeshAnimChannel& channel = channels[c];
        if (channel.active == 0 || channel.sequence == nullptr || animation == nullptr)
            continue;
        // The sequence is looked up by name in the instance's present animation, and the channel's
        // own pointer gives only the name. A name not found there leaves the channel unsampled.
        SAnimSequence* sequence = animation->FindSequence(channel.sequence->GetName());
        if (sequence == nullptr)
            continue;
        if (c == 2)
        {
            // An overlay faded to nothing still takes the overlay form, with weight 0.
            overlay = 1;
            if (channel.weight <= 0.0f)
                continue;
        }
        sampled[c] = 1;
        for (uint32_t b = 0; b < count; ++b)
            SampleTrack(sequence->tracks, b < mapCount ? map[b] : SSkeletalMesh::NO_BONE,
                        &rotations[c][b], &positions[c][b], channel.time);
    }
    if (overlay != 0 && sampled[2] == 0 && (sampled[0] != 0 || sampled[1] != 0))
    {
        // An overlay of weight 0 lays the main pose over itself: the shared buffer holds another
        // pose's leftovers, which the in-place accumulation would grow frame after frame.
        const int32_t main = sampled[0] != 0 ? 0 : 1;
        std::copy(rotations[main], rotations[main] + count, rotationsC);
        std::copy(positions[main], positions[main] + count, positionsC);
    }
    // Emptied so that the box grows from this pose's bones alone and does not keep the reach of
    // the last one.
    boneBox.state = SBox::EMPTY;
    if (sampled[0] == 0 && sampled[1] == 0 && sampled[2] == 0)
    {
        WriteBindPose();
        return;
    }
    // When only channel 1 was sampled, the A and B buffers swap places: B is the pose and A the
    // scratch space.
    if (sampled[0] != 0 && sampled[1] != 0)
        ComposeTwoChannels(rotationsA, positionsA, rotationsB, positionsB, rotationsC, positionsC,
                           overlay);
    else if (sampled[0] != 0)
        BlendOneChannel(0, rotationsA, positionsA, rotationsB, positionsB, rotationsC, positionsC,
                        overlay);
    else if (sampled[1] != 0)
        BlendOneChannel(1, rotationsB, positionsB, rotationsA, positionsA, rotationsC, positionsC,
                        overlay);
    else
        BlendSingleSequence(rotationsC, positionsC); // the overlay alone
}

// Picks the blend by three things: the body part in transition, the overlay and the aim. The
// scratch buffers are used only by the part-body forms.
void SSkeletalInstance::BlendOneChannel(int32_t mainIndex, SQuaternion* rotations,
                                        SVector3* positions, SQuaternion* scratchRotations,
                                        SVector3* scratchPositions, SQuaternion* alphaRotations,
                                        SVector3* alphaPositions, int32_t overlay)
{
    const SMeshAnimChannel& channel = channels[mainIndex];
    const SMeshAnimChannel& alpha = channels[2];
    const int32_t aim = (flags & FLAG_UP_ROTATION) != 0 ? 1 : 0;
    // A stored pose shorter than the skeleton counts as no transition. The body part is then -1,
    // which leads to the plain forms below.
    const int32_t running =
        transition.weight.active != 0 && transition.pose.size() >= PoseBoneCount() ? 1 : 0;
    const int32_t bodyPart = running != 0 ? transition.bodyPart : -1;
    if (bodyPart == 0 || bodyPart == 1)
    {
        // Body part 0 takes the up forms and 1 the down forms. Both members of a pair share a
        // signature, so a member pointer can choose between them.
        const bool up = bodyPart == 0;
        if (overlay == 0 && aim == 0)
            (this->*(up ? &SSkeletalInstance::BlendUpPose : &SSkeletalInstance::BlendDownPose))(
                rotations, positions, scratchRotations, scratchPositions, channel);
        else if (overlay == 0)
            (this->*(up ? &SSkeletalInstance::BlendUpPoseUpRot
                        : &SSkeletalInstance::BlendDownPoseUpRot))(
                rotations, positions, scratchRotations, scratchPositions, channel);
        else if (aim == 0)
            (this->*(up ? &SSkeletalInstance::BlendUpPosAlphaBlend
                        : &SSkeletalInstance::BlendDownPosAlphaBlend))(
                rotations, positions, scratchRotations, scratchPositions, alphaRotations,
                alphaPositions, channel, alpha);
        else
            (this->*(up ? &SSkeletalInstance::BlendUpPosAlphaBlendUpRot
                        : &SSkeletalInstance::BlendDownPosAlphaBlendUpRot))(
                rotations, positions, scratchRotations, scratchPositions, alphaRotations,
                alphaPositions, channel, alpha);
        return;
    }
    // A whole-body transition is faded into the pose first. The pose then goes through the same
    // four forms as one without a transition.
    if (bodyPart == 2)
        BlendFullPose(rotations, positions, channel);
    if (overlay == 0 && aim == 0)
        BlendSingleSequence(rotations, positions);
    else if (overlay == 0)
        BlendSingleSequenceUpRot(rotations, positions);
    else if (aim == 0)
        BlendSingleSequenceAlphaBlend(rotations, positions, alphaRotations, alphaPositions, alpha);
    else
        BlendSingleSequenceAlphaBlendUpRot(rotations, positions, alphaRotations, alphaPositions,
                                           alpha);
}
