// The pose blends of a skeletal instance: the transition's cross-fade of the whole, upper or
// lower body, the overlay of the third channel and the upper-body aim, each ending in one model
// matrix per bone. Every frame of every animated character runs one of them, so they work in
// place on the caller's buffers and allocate nothing.
#include <cstring>

#include "engine/scene/skeletal/SAnimSequence.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"

namespace
{
// Rules for the root's position during a transition. NONE keeps the new sequence's position, FADE
// moves all three axes from the stored position to the new one, and HEIGHT does so for z alone.
// The root's rotation is faded under every rule.
constexpr uint32_t ROOT_RULE_NONE = 0;
constexpr uint32_t ROOT_RULE_FADE = 1;
constexpr uint32_t ROOT_RULE_HEIGHT = 2;

// What a bone without a configured property is: lower body, share 0, full aim.
const SBoneProperty DEFAULT_BONE_PROPERTY{};

// The bone turned by the aim about the root (rotation `qr`, position `pr`) from its
// root-relative values; the aim's third angle scaled by `k`.
void AimBone(const SPoseAim& aim, float k, const SQuaternion& qr, const SVector3& pr,
             SQuaternion* rotation, SVector3* position)
{
    // The root rotation is already part of g, so this one step aims the bone and takes it back to
    // model space; with an identity aim it gives the same result as RootBone. Only the roll is
    // scaled by k: a bone with k = 0 still takes the full yaw and pitch.
    const SQuaternion g =
        SPoseMath::AimRotation(aim.yawAngle, aim.pitchAngle, aim.rollAngle * k) * qr;
    *rotation = g * *rotation;
    *position = pr + SPoseMath::Rotate(g, *position);
}

// A root-relative bone back in model space under the root (operation 4's result).
void RootBone(const SQuaternion& qr, const SVector3& pr, SQuaternion* rotation, SVector3* position)
{
    *rotation = qr * *rotation;
    *position = pr + SPoseMath::Rotate(qr, *position);
}

// The raw byte copy needs both element types to stay trivially copyable and the source and target
// buffers not to overlap. Each buffer must hold at least `count` elements.
void CopyPose(SQuaternion* toRotations, SVector3* toPositions, const SQuaternion* rotations,
              const SVector3* positions, uint32_t count)
{
    std::memcpy(static_cast<void*>(toRotations), rotations, count * sizeof(SQuaternion));
    std::memcpy(static_cast<void*>(toPositions), positions, count * sizeof(SVector3));
}
} // namespace

// Reads the mesh without a null check, unlike GetBoneProperty, so every blend here needs a mesh to
// be set first.
uint32_t SSkeletalInstance::PoseBoneCount() const
{
    return static_cast<uint32_t>(mesh->bones.size());
}

const SBoneProperty& SSkeletalInstance::GetBoneProperty(uint32_t bone) const
{
    // The table may be shorter than the skeleton: with 10 entries, bone 12 gets the default. The
    // result is a reference, either to the shared default or into the config's table, so it must
    // not outlive that table.
    if (mesh == nullptr || mesh->config == nullptr || bone >= mesh->config->boneProperties.size())
        return DEFAULT_BONE_PROPERTY;
    return mesh->config->boneProperties[bone];
}

// 0 gives the stored pose and 1 the new one; the blends pass it on without clamping it here.
float SSkeletalInstance::TransitionWeight() const
{
    return transition.weight.current.x;
}

// Picks the root rule from the new sequence and the one stored with the transition. A rule applies
// only when both sequences qualify, so a change between a sequence with root translation and one
// without it never slides the root.
uint32_t SSkeletalInstance::RootRule(const SAnimSequence* sequence) const
{
    const SAnimSequence* stored = transition.sequence;
    if (sequence == nullptr || stored == nullptr)
        return ROOT_RULE_NONE;
    // Tested before the move type, so a pair that meets both conditions fades the whole position
    // and not just the height.
    if (sequence->rootTranslationFlag != 0 && stored->rootTranslationFlag != 0)
        return ROOT_RULE_FADE;
    if (sequence->moveType == 1 && stored->moveType == 1)
        return ROOT_RULE_HEIGHT;
    return ROOT_RULE_NONE;
}

// Cross-fades in place from the stored pose toward the buffers, bone by bone. The callers that
// also accumulate run this first, while the buffers still hold parent-relative values like the
// stored ones. `transition.pose` must have an entry for every bone of the mesh. Callers pass 1 as
// `first` because the root's position has its own rule.
void SSkeletalInstance::FadeBones(SQuaternion* rotations, SVector3* positions, uint32_t first)
{
    const uint32_t count = PoseBoneCount();
    const float w = TransitionWeight();
    const SPoseTransHelp* stored = transition.pose.data();
    for (uint32_t i = first; i < count; ++i)
    {
        rotations[i] = SPoseMath::Slerp(stored[i].rotation, rotations[i], w);
        positions[i] = SPoseMath::Lerp(stored[i].translation, positions[i], w);
    }
}

// Expects model-space values. The box grows by the bone's position, not by the skin around it, and
// none of the blends here resets it, so it has to be cleared before a new pose is meant to start
// from an empty box.
void SSkeletalInstance::WriteBone(uint32_t bone, const SQuaternion& rotation,
                                  const SVector3& position)
{
    SPoseMath::BoneMatrix(rotation, position, &frameData[0].boneMatrices[bone]);
    SPoseMath::GrowBox(boneBox, position);
}

// Fades the whole body but writes no matrix: the result stays parent-relative in the caller's
// buffers, ready for one of the single-sequence blends to turn it into matrices.
void SSkeletalInstance::BlendFullPose(SQuaternion* rotations, SVector3* positions,
                                      const SMeshAnimChannel& channel)
{
    const float w = TransitionWeight();
    const SPoseTransHelp& root = transition.pose[0];
    const uint32_t rule = RootRule(channel.sequence);
    // Without a matching rule the new position stays as it is. Under the height rule x and y stay
    // new and only z moves: stored 10, new 20 and w = 0.25 give 10 + 0.25 * 10 = 12.5.
    if (rule == ROOT_RULE_FADE)
        positions[0] = SPoseMath::Lerp(root.translation, positions[0], w);
    else if (rule == ROOT_RULE_HEIGHT)
        positions[0].z = root.translation.z + w * (positions[0].z - root.translation.z);
    rotations[0] = SPoseMath::Slerp(root.rotation, rotations[0], w);
    FadeBones(rotations, positions, 1);
}

void SSkeletalInstance::BlendSingleSequence(SQuaternion* rotations, SVector3* positions)
{
    // Local matrix times the parent's finished matrix: the same matrices as accumulating the
    // quaternions first.
    const uint32_t count = PoseBoneCount();
    const SMeshBoneInfo* bones = mesh->bones.data();
    SMatrix4* matrices = frameData[0].boneMatrices.data();
    // The root goes first because the loop multiplies by its finished matrix. Its rotation is used
    // as it stands, without the sign change the other bones get.
    WriteBone(0, rotations[0], positions[0]);
    for (uint32_t i = 1; i < count; ++i)
    {
        // Negating w yields the inverse rotation, since (x, y, z, -w) and (-x, -y, -z, w) describe
        // the same turn. The result is also stored back, so a second run over the same buffer
        // would undo the change and pose the bones wrongly.
        SQuaternion local = rotations[i];
        local.w = -local.w;
        rotations[i] = local;
        SMatrix4 matrix;
        SPoseMath::BoneMatrix(local, positions[i], &matrix);
        // Relies on each parent having a lower index than its child: bone 5 under parent 2 reads
        // matrices[2], which must already be final. The local matrix stands on the left, so
        // swapping the factors would change the pose.
        matrices[i] = matrix * matrices[bones[i].parent];
        // Elements 12 to 14 hold the translation of the finished matrix, which is the bone's
        // position in model space; positions[i] is still relative to the parent here and would
        // give a wrong box.
        SPoseMath::GrowBox(boneBox,
                           SVector3{matrices[i].m[12], matrices[i].m[13], matrices[i].m[14]});
    }
}

// Shared body of the single-sequence blends. A null `alphaChannel` means no overlay, and the alpha
// buffers may then be null too; a null `aim` means no turn. The transition weight is not applied
// here, so a full-body fade must already be in the buffers.
void SSkeletalInstance::BlendSingleImpl(SQuaternion* rotations, SVector3* positions,
                                        SQuaternion* alphaRotations, SVector3* alphaPositions,
                                        const SMeshAnimChannel* alphaChannel, const SPoseAim* aim)
{
    const uint32_t count = PoseBoneCount();
    const SMeshBoneInfo* bones = mesh->bones.data();
    const float a = alphaChannel != nullptr ? alphaChannel->weight : 0.0f;
    if (alphaChannel != nullptr)
    {
        // The overlay moves the root only for a sequence that carries its root translation.
        if (GetActiveSequenceValueA() == 0 || GetActiveSequenceValueB() != 0)
            alphaPositions[0] = positions[0];
        // If the overlay's root position was just replaced by the main one, this Lerp runs between
        // equal points and only the rotation follows the weight. The replacement also has to
        // precede the accumulation below, so that the overlay's other bones hang from the same
        // root.
        WriteBone(0, SPoseMath::Slerp(rotations[0], alphaRotations[0], a),
                  SPoseMath::Lerp(positions[0], alphaPositions[0], a));
        SPoseMath::Accumulate(bones, count, alphaRotations, alphaPositions);
    }
    else
    {
        WriteBone(0, rotations[0], positions[0]);
    }
    // The aim turns bones about the root, so it needs root-relative values; without an aim the
    // poses go straight to model space. The loop below must match this choice.
    if (aim != nullptr)
        SPoseMath::AccumulateRootRelative(bones, count, rotations, positions);
    else
        SPoseMath::Accumulate(bones, count, rotations, positions);
    const SQuaternion qr = rotations[0];
    const SVector3 pr = positions[0];
    for (uint32_t i = 1; i < count; ++i)
    {
        SQuaternion q = rotations[i];
        SVector3 p = positions[i];
        if (aim != nullptr)
        {
            const SBoneProperty& property = GetBoneProperty(i);
            // Lower-body bones are not aimed, but they are root-relative as well, so they still
            // have to be brought back under the root before they can be written.
            if (property.upperBody != 0)
                AimBone(*aim, property.aimWeight, qr, pr, &q, &p);
            else
                RootBone(qr, pr, &q, &p);
        }
        // The overlay comes after the aim and both sides are in model space, so it also fades the
        // aim out: at a = 0.25 a bone lies a quarter of the way from its aimed place to the
        // overlay's, and at a = 1 nothing of the aim is left.
        if (alphaChannel != nullptr)
        {
            q = SPoseMath::Slerp(q, alphaRotations[i], a);
            p = SPoseMath::Lerp(p, alphaPositions[i], a);
        }
        WriteBone(i, q, p);
    }
}

// Bones 1 on, after both halves are posed: upper-body bones from the scratch pose (aimed when
// an aim is given), lower-body bones from the main pose, each faded toward the alpha pose.
void SSkeletalInstance::WriteSplitBodyBones(SQuaternion* rotations, SVector3* positions,
                                            SQuaternion* scratchRotations,
                                            SVector3* scratchPositions, SQuaternion* alphaRotations,
                                            SVector3* alphaPositions,
                                            const SMeshAnimChannel* alphaChannel,
                                            const SPoseAim* aim)
{
    const uint32_t count = PoseBoneCount();
    const SMeshBoneInfo* bones = mesh->bones.data();
    const float a = alphaChannel != nullptr ? alphaChannel->weight : 0.0f;
    // The scratch pose arrives parent-relative and is accumulated here, because only the aim
    // decides which form is needed. The main pose and the overlay must already be accumulated by
    // the caller.
    if (aim != nullptr)
        SPoseMath::AccumulateRootRelative(bones, count, scratchRotations, scratchPositions);
    else
        SPoseMath::Accumulate(bones, count, scratchRotations, scratchPositions);
    // The aim pivots on the scratch pose's root, which can differ from the root matrix already
    // written, since only one of the two halves has been faded.
    const SQuaternion qr = scratchRotations[0];
    const SVector3 pr = scratchPositions[0];
    for (uint32_t i = 1; i < count; ++i)
    {
        const SBoneProperty& property = GetBoneProperty(i);
        SQuaternion q = property.upperBody != 0 ? scratchRotations[i] : rotations[i];
        SVector3 p = property.upperBody != 0 ? scratchPositions[i] : positions[i];
        // Lower-body bones need no counterpart to this call: they come from the main pose, which
        // is already in model space.
        if (aim != nullptr && property.upperBody != 0)
            AimBone(*aim, property.aimWeight, qr, pr, &q, &p);
        if (alphaChannel != nullptr)
        {
            q = SPoseMath::Slerp(q, alphaRotations[i], a);
            p = SPoseMath::Lerp(p, alphaPositions[i], a);
        }
        WriteBone(i, q, p);
    }
}

// Fades the upper body only. The scratch copy is blended with the stored pose and supplies the
// upper-body bones, while the main buffers keep the unfaded new pose for the lower body and the
// root matrix.
void SSkeletalInstance::BlendUpImpl(SQuaternion* rotations, SVector3* positions,
                                    SQuaternion* scratchRotations, SVector3* scratchPositions,
                                    SQuaternion* alphaRotations, SVector3* alphaPositions,
                                    const SMeshAnimChannel& channel,
                                    const SMeshAnimChannel* alphaChannel, const SPoseAim* aim)
{
    const uint32_t count = PoseBoneCount();
    const SMeshBoneInfo* bones = mesh->bones.data();
    const float w = TransitionWeight();
    const float a = alphaChannel != nullptr ? alphaChannel->weight : 0.0f;
    CopyPose(scratchRotations, scratchPositions, rotations, positions, count);
    // Deliberately not const: the assignment below changes the transition's stored pose itself, so
    // the new root translation is still there for later calls during the same transition.
    SPoseTransHelp& root = transition.pose[0];
    if (RootRule(channel.sequence) != ROOT_RULE_FADE)
    {
        // The fade then leaves the root where it is; the stored pose keeps the new position.
        root.translation = scratchPositions[0];
        if (alphaChannel != nullptr)
            alphaPositions[0] = positions[0];
    }
    if (alphaChannel != nullptr)
        WriteBone(0, SPoseMath::Slerp(rotations[0], alphaRotations[0], a),
                  SPoseMath::Lerp(positions[0], alphaPositions[0], a));
    else
        WriteBone(0, rotations[0], positions[0]);
    // The rotation fades under every rule. The position Lerp has an effect only under the fade
    // rule; otherwise both ends were made equal above. The height rule therefore acts like no rule
    // here.
    scratchRotations[0] = SPoseMath::Slerp(root.rotation, scratchRotations[0], w);
    scratchPositions[0] = SPoseMath::Lerp(root.translation, scratchPositions[0], w);
    SPoseMath::Accumulate(bones, count, rotations, positions);
    if (alphaChannel != nullptr)
        SPoseMath::Accumulate(bones, count, alphaRotations, alphaPositions);
    // Must come before WriteSplitBodyBones, which accumulates the scratch pose; fading afterwards
    // would mix parent-relative stored values with accumulated ones.
    FadeBones(scratchRotations, scratchPositions, 1);
    WriteSplitBodyBones(rotations, positions, scratchRotations, scratchPositions, alphaRotations,
                        alphaPositions, alphaChannel, aim);
}

// Mirror of BlendUpImpl: the main buffers are faded and supply the lower body and the root matrix,
// and the scratch copy keeps the unfaded new pose for the upper body.
void SSkeletalInstance::BlendDownImpl(SQuaternion* rotations, SVector3* positions,
                                      SQuaternion* scratchRotations, SVector3* scratchPositions,
                                      SQuaternion* alphaRotations, SVector3* alphaPositions,
                                      const SMeshAnimChannel& channel,
                                      const SMeshAnimChannel* alphaChannel, const SPoseAim* aim)
{
    const uint32_t count = PoseBoneCount();
    const SMeshBoneInfo* bones = mesh->bones.data();
    const float w = TransitionWeight();
    const float a = alphaChannel != nullptr ? alphaChannel->weight : 0.0f;
    // Has to precede every change to the main buffers, or the upper body would take part in the
    // fade.
    CopyPose(scratchRotations, scratchPositions, rotations, positions, count);
    const SPoseTransHelp& root = transition.pose[0];
    const uint32_t rule = RootRule(channel.sequence);
    if (rule == ROOT_RULE_FADE)
    {
        // The overlay is mixed into the root before accumulation, so the whole lower body is
        // carried along. With stored x = 0, new x = 8 and w = 0.5 the root is at 4; an overlay at
        // 12 with a = 0.25 then moves it to 6.
        positions[0] = SPoseMath::Lerp(root.translation, positions[0], w);
        if (alphaChannel != nullptr)
            positions[0] = SPoseMath::Lerp(positions[0], alphaPositions[0], a);
    }
    else if (rule == ROOT_RULE_HEIGHT)
    {
        positions[0].z = root.translation.z + w * (positions[0].z - root.translation.z);
    }
    rotations[0] = SPoseMath::Slerp(root.rotation, rotations[0], w);
    // Only the rotation is blended with the overlay here. Under the fade rule the position already
    // contains the overlay's share, and a second Lerp would count it twice; under the other rules
    // the overlay does not move the root.
    if (alphaChannel != nullptr)
        WriteBone(0, SPoseMath::Slerp(rotations[0], alphaRotations[0], a), positions[0]);
    else
        WriteBone(0, rotations[0], positions[0]);
    FadeBones(rotations, positions, 1);
    SPoseMath::Accumulate(bones, count, rotations, positions);
    if (alphaChannel != nullptr)
        SPoseMath::Accumulate(bones, count, alphaRotations, alphaPositions);
    WriteSplitBodyBones(rotations, positions, scratchRotations, scratchPositions, alphaRotations,
                        alphaPositions, alphaChannel, aim);
}

void SSkeletalInstance::BlendSingleSequenceAlphaBlend(SQuaternion* rotations, SVector3* positions,
                                                      SQuaternion* alphaRotations,
                                                      SVector3* alphaPositions,
                                                      const SMeshAnimChannel& alphaChannel)
{
    BlendSingleImpl(rotations, positions, alphaRotations, alphaPositions, &alphaChannel, nullptr);
}

// The null alpha buffers are never read, because each access to them depends on the alpha channel,
// which is null too.
void SSkeletalInstance::BlendUpPose(SQuaternion* rotations, SVector3* positions,
                                    SQuaternion* scratchRotations, SVector3* scratchPositions,
                                    const SMeshAnimChannel& channel)
{
    BlendUpImpl(rotations, positions, scratchRotations, scratchPositions, nullptr, nullptr, channel,
                nullptr, nullptr);
}

void SSkeletalInstance::BlendDownPose(SQuaternion* rotations, SVector3* positions,
                                      SQuaternion* scratchRotations, SVector3* scratchPositions,
                                      const SMeshAnimChannel& channel)
{
    BlendDownImpl(rotations, positions, scratchRotations, scratchPositions, nullptr, nullptr,
                  channel, nullptr, nullptr);
}

void SSkeletalInstance::BlendUpPosAlphaBlend(SQuaternion* rotations, SVector3* positions,
                                             SQuaternion* scratchRotations,
                                             SVector3* scratchPositions,
                                             SQuaternion* alphaRotations, SVector3* alphaPositions,
                                             const SMeshAnimChannel& channel,
                                             const SMeshAnimChannel& alphaChannel)
{
    BlendUpImpl(rotations, positions, scratchRotations, scratchPositions, alphaRotations,
                alphaPositions, channel, &alphaChannel, nullptr);
}

void SSkeletalInstance::BlendDownPosAlphaBlend(
    SQuaternion* rotations, SVector3* positions, SQuaternion* scratchRotations,
    SVector3* scratchPositions, SQuaternion* alphaRotations, SVector3* alphaPositions,
    const SMeshAnimChannel& channel, const SMeshAnimChannel& alphaChannel)
{
    BlendDownImpl(rotations, positions, scratchRotations, scratchPositions, alphaRotations,
                  alphaPositions, channel, &alphaChannel, nullptr);
}

// The aim is worked out anew on each call from the instance's rotation and the current upper-body
// turn, so both must be up to date before the pose is blended.
void SSkeletalInstance::BlendSingleSequenceUpRot(SQuaternion* rotations, SVector3* positions)
{
    const SPoseAim aim =
        SPoseMath::ComputeAim(m_rotation, upperBodyTurn.GetYaw(), upperBodyTurn.GetPitch());
    BlendSingleImpl(rotations, positions, nullptr, nullptr, nullptr, &aim);
}

void SSkeletalInstance::BlendSingleSequenceAlphaBlendUpRot(SQuaternion* rotations,
                                                           SVector3* positions,
                                                           SQuaternion* alphaRotations,
                                                           SVector3* alphaPositions,
                                                           const SMeshAnimChannel& alphaChannel)
{
    const SPoseAim aim =
        SPoseMath::ComputeAim(m_rotation, upperBodyTurn.GetYaw(), upperBodyTurn.GetPitch());
    BlendSingleImpl(rotations, positions, alphaRotations, alphaPositions, &alphaChannel, &aim);
}

// The aim acts on the upper body after its fade, so it has full strength even at the start of the
// transition.
void SSkeletalInstance::BlendUpPoseUpRot(SQuaternion* rotations, SVector3* positions,
                                         SQuaternion* scratchRotations, SVector3* scratchPositions,
                                         const SMeshAnimChannel& channel)
{
    const SPoseAim aim =
        SPoseMath::ComputeAim(m_rotation, upperBodyTurn.GetYaw(), upperBodyTurn.GetPitch());
    BlendUpImpl(rotations, positions, scratchRotations, scratchPositions, nullptr, nullptr, channel,
                nullptr, &aim);
}

void SSkeletalInstance::BlendDownPoseUpRot(SQuaternion* rotations, SVector3* positions,
                                           SQuaternion* scratchRotations,
                                           SVector3* scratchPositions,
                                           const SMeshAnimChannel& channel)
{
    const SPoseAim aim =
        SPoseMath::ComputeAim(m_rotation, upperBodyTurn.GetYaw(), upperBodyTurn.GetPitch());
    BlendDownImpl(rotations, positions, scratchRotations, scratchPositions, nullptr, nullptr,
                  channel, nullptr, &aim);
}

// The upper body is faded first, then aimed, then blended with the overlay; the lower body gets
// the overlay alone.
void SSkeletalInstance::BlendUpPosAlphaBlendUpRot(
    SQuaternion* rotations, SVector3* positions, SQuaternion* scratchRotations,
    SVector3* scratchPositions, SQuaternion* alphaRotations, SVector3* alphaPositions,
    const SMeshAnimChannel& channel, const SMeshAnimChannel& alphaChannel)
{
    const SPoseAim aim =
        SPoseMath::ComputeAim(m_rotation, upperBodyTurn.GetYaw(), upperBodyTurn.GetPitch());
    BlendUpImpl(rotations, positions, scratchRotations, scratchPositions, alphaRotations,
                alphaPositions, channel, &alphaChannel, &aim);
}

// The lower body is faded and then blended with the overlay, while the upper body skips the fade
// and is aimed before its overlay.
void SSkeletalInstance::BlendDownPosAlphaBlendUpRot(
    SQuaternion* rotations, SVector3* positions, SQuaternion* scratchRotations,
    SVector3* scratchPositions, SQuaternion* alphaRotations, SVector3* alphaPositions,
    const SMeshAnimChannel& channel, const SMeshAnimChannel& alphaChannel)
{
    const SPoseAim aim =
        SPoseMath::ComputeAim(m_rotation, upperBodyTurn.GetYaw(), upperBodyTurn.GetPitch());
    BlendDownImpl(rotations, positions, scratchRotations, scratchPositions, alphaRotations,
                  alphaPositions, channel, &alphaChannel, &aim);
}
