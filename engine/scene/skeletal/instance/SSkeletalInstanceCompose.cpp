// Both main channels playing: the lower body from channel 0, the upper body from channel 1
// mixed with channel 0 by each bone's share, with the transition, the overlay and the aim.
#include "engine/scene/skeletal/SAnimSequence.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"

namespace
{
// Answers 1 when both sequences exist and both carry the root translation flag. A null sequence
// answers 0, so the callers can pass a channel's or the transition's sequence unchecked.
int32_t BothRootFlags(const SAnimSequence* a, const SAnimSequence* b)
{
    return a != nullptr && b != nullptr && a->rootTranslationFlag != 0 &&
                   b->rootTranslationFlag != 0
               ? 1
               : 0;
}

// Moves one bone in place toward another pose: t of 0 keeps it and t of 1 replaces it. The order
// of successive calls matters, since each starts from the last result.
void Mix(SQuaternion* rotation, SVector3* position, const SQuaternion& toRotation,
         const SVector3& toPosition, float t)
{
    *rotation = SPoseMath::Slerp(*rotation, toRotation, t);
    *position = SPoseMath::Lerp(*position, toPosition, t);
}
} // namespace

// Works on the sampled poses before they are accumulated down the skeleton. The transition's body
// part picks the target: 0 fades only pose B, 1 only pose A, 2 both.
void SSkeletalInstance::FadeTwoChannels(SQuaternion* rotationsA, SVector3* positionsA,
                                        SQuaternion* rotationsB, SVector3* positionsB)
{
    const float w = TransitionWeight();
    SPoseTransHelp& root = transition.pose[0];
    const SAnimSequence* first = channels[0].sequence;
    const SAnimSequence* second = channels[1].sequence;
    if (transition.bodyPart == 0)
    {
        // Without matching root flags the stored root takes the current position, so fading from
        // it cannot shift the root.
        if (BothRootFlags(second, transition.sequence) == 0)
            root.translation = positionsB[0];
        FadeBones(rotationsB, positionsB, 0);
        return;
    }
    // Rule 1 blends the whole root position, rule 2 only its z, and another rule keeps the sampled
    // one. With a stored z of 10, a sampled z of 20 and w 0.25, rule 2 gives 12.5.
    const uint32_t rule = RootRule(first);
    if (rule == 1)
        positionsA[0] = SPoseMath::Lerp(root.translation, positionsA[0], w);
    else if (rule == 2)
        positionsA[0].z = root.translation.z + w * (positionsA[0].z - root.translation.z);
    rotationsA[0] = SPoseMath::Slerp(root.rotation, rotationsA[0], w);
    // The root was blended above by its own rule, so the fade starts at bone 1.
    FadeBones(rotationsA, positionsA, 1);
    if (transition.bodyPart != 2)
        return;
    if (BothRootFlags(second, transition.sequence) != 0)
        positionsB[0] = SPoseMath::Lerp(root.translation, positionsB[0], w);
    rotationsB[0] = SPoseMath::Slerp(root.rotation, rotationsB[0], w);
    FadeBones(rotationsB, positionsB, 1);
}

void SSkeletalInstance::ComposeTwoChannels(SQuaternion* rotationsA, SVector3* positionsA,
                                           SQuaternion* rotationsB, SVector3* positionsB,
                                           SQuaternion* rotationsC, SVector3* positionsC,
                                           int32_t overlay)
{
    const uint32_t count = PoseBoneCount();
    const SMeshBoneInfo* bones = mesh->bones.data();
    const int32_t aimed = (flags & FLAG_UP_ROTATION) != 0 ? 1 : 0;
    const float a = channels[2].weight;
    // The stored pose must cover every bone that is faded, so a shorter one skips the transition.
    if (transition.weight.active != 0 && transition.pose.size() >= count &&
        transition.bodyPart >= 0 && transition.bodyPart <= 2)
        FadeTwoChannels(rotationsA, positionsA, rotationsB, positionsB);
    // Puts the upper body on the lower body's root. It has to follow the fade, which may move A's
    // root, and precede the accumulation, which carries the root to the children.
    positionsB[0] = positionsA[0];
    SPoseAim aim;
    if (aimed != 0)
        aim = SPoseMath::ComputeAim(m_rotation, upperBodyTurn.GetYaw(), upperBodyTurn.GetPitch());
    SPoseMath::Accumulate(bones, count, rotationsA, positionsA);
    // An aimed pose stays relative to its root, so the loop can turn it before putting the root
    // back.
    if (aimed != 0)
        SPoseMath::AccumulateRootRelative(bones, count, rotationsB, positionsB);
    else
        SPoseMath::Accumulate(bones, count, rotationsB, positionsB);
    if (overlay != 0)
    {
        SPoseMath::Accumulate(bones, count, rotationsC, positionsC);
        if (BothRootFlags(channels[2].sequence, channels[0].sequence) == 0)
            positionsC[0] = positionsA[0];
    }
    // Copies, because the loop may overwrite bone 0 while later bones still need the unturned
    // root.
    const SQuaternion qr = rotationsB[0];
    const SVector3 pr = positionsB[0];
    for (uint32_t b = 0; b < count; ++b)
    {
        const SBoneProperty& property = GetBoneProperty(b);
        const float m = property.baseShare;
        SQuaternion q = rotationsA[b];
        SVector3 p = positionsA[b];
        if (property.upperBody == 0)
        {
            if (overlay != 0)
                Mix(&q, &p, rotationsC[b], positionsC[b], a);
        }
        else if (aimed == 0)
        {
            // The share of channel 0 first, the overlay last.
            Mix(&rotationsB[b], &positionsB[b], rotationsA[b], positionsA[b], m);
            // With B at 0, A at 8, the overlay at 10, m 0.25 and a 0.5, the first mix gives 2 and
            // the overlay then gives 6.
            q = rotationsB[b];
            p = positionsB[b];
            if (overlay != 0)
                Mix(&q, &p, rotationsC[b], positionsC[b], a);
        }
        else
        {
            // With the overlay only the turn about Z follows the bone's aim weight; without
            // it all three angles do. The overlay comes first, the share of channel 0 last.
            const float k = property.aimWeight;
            // For angles 20, 10 and 30 with k 0.5, the overlay form uses 20, 10 and 15, the other
            // 10, 5 and 15.
            const SQuaternion e =
                overlay != 0
                    ? SPoseMath::AimRotation(aim.yawAngle, aim.pitchAngle, aim.rollAngle * k)
                    : SPoseMath::AimRotation(aim.yawAngle * k, aim.pitchAngle * k,
                                             aim.rollAngle * k);
            const SQuaternion g = e * qr;
            rotationsB[b] = g * rotationsB[b];
            positionsB[b] = pr + SPoseMath::Rotate(g, positionsB[b]);
            q = rotationsB[b];
            p = positionsB[b];
            if (overlay != 0)
                Mix(&q, &p, rotationsC[b], positionsC[b], a);
            // With the numbers 0, 8 and 10 and the same weights, this order gives 5 and then 5.75,
            // not 6.
            Mix(&q, &p, rotationsA[b], positionsA[b], m);
        }
        WriteBone(b, q, p);
    }
}
