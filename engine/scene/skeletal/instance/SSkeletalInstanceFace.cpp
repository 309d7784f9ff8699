// Facial actions of a skeletal instance: face tracks started, stopped and advanced, the default
// face kept playing, and the hand-over to the instances of a "face" attach group.
#include <cstring>

#include "engine/base/codec/SCrc32.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/SSkeletalMeshCFG.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"

namespace
{
// The attach group whose skeletal instances show the face instead of the body.
constexpr const char* FACE_ATTACH_GROUP = "face";

// The key of a face in the configuration's vertex tracks. The name must not be null, since its
// length is measured here.
uint32_t FaceNameCrc(const char* name)
{
    return SToCrc32(name, static_cast<int32_t>(std::strlen(name)));
}

// The cast is needed because IsLoaded is not a const method.
int32_t FaceMeshLoaded(const SSkeletalMesh* mesh)
{
    return mesh != nullptr && const_cast<SSkeletalMesh*>(mesh)->IsLoaded() != 0 ? 1 : 0;
}
} // namespace

// Without a face group the instance shows its own face. With one, only the skeletal instances in
// it do, so a group holding none gives an empty list and the face commands reach nobody.
std::vector<SSkeletalInstance*> SSkeletalInstance::FaceTargets()
{
    std::vector<SSkeletalInstance*> targets;
    std::map<uint32_t, SGraphicObject*>* group = FindAttachGroup(FACE_ATTACH_GROUP);
    if (group == nullptr)
    {
        targets.push_back(this);
        return targets;
    }
    for (const auto& entry : *group)
        if (SSkeletalInstance* face = dynamic_cast<SSkeletalInstance*>(entry.second))
            targets.push_back(face);
    return targets;
}

void SSkeletalInstance::EnableDefaultFaceAction(int32_t flag)
{
    // Only bit 0 counts: 1 and 3 turn the default face on, 0 and 2 turn it off.
    if ((flag & 1) != 0)
        flags |= FLAG_DEFAULT_FACE;
    else
        flags &= ~FLAG_DEFAULT_FACE;
}

void SSkeletalInstance::AddFaceTrack(const char* name, int32_t loop, float rate)
{
    if (name == nullptr || IsMeshReady() == 0)
        return;
    // The track's length comes from the mesh configuration, so a name it does not know starts
    // nothing.
    auto track = mesh->config->vertexTracks.find(FaceNameCrc(name));
    if (track != mesh->config->vertexTracks.end())
        faceTracks.Start(name, track->second.duration, loop, rate);
}

void SSkeletalInstance::RemoveFaceTrack(const char* name)
{
    if (FaceMeshLoaded(mesh) != 0)
        faceTracks.Remove(name);
}

void SSkeletalInstance::PlayFacialAction(const char* name, int32_t loop, int32_t stopAll,
                                         float rate)
{
    // The default face is refused because StepDefaultFace starts it. The null test comes first, as
    // comparing a string with a null pointer is undefined.
    if (name == nullptr || FaceMeshLoaded(mesh) == 0 || faceTracks.GetDefaultAction() == name)
        return;
    for (SSkeletalInstance* target : FaceTargets())
    {
        // This stop goes through the target's own face group, while the two track calls below act
        // on the target itself. The default name is the one held by this instance.
        target->StopFacialAction(faceTracks.GetDefaultAction().c_str());
        if (stopAll != 0)
            target->RemoveFaceTrack(nullptr);
        target->AddFaceTrack(name, loop, rate);
    }
}

void SSkeletalInstance::StopFacialAction(const char* name)
{
    if (FaceMeshLoaded(mesh) == 0)
        return;
    for (SSkeletalInstance* target : FaceTargets())
        target->RemoveFaceTrack(name);
}

void SSkeletalInstance::SetDefaultFaceAction(const char* name)
{
    if (name == nullptr || faceTracks.GetDefaultAction() == name)
        return;
    // The old default has to be stopped before its name is replaced, since the name is what finds
    // the track.
    if (!faceTracks.GetDefaultAction().empty())
        StopFacialAction(faceTracks.GetDefaultAction().c_str());
    faceTracks.SetDefaultAction(name);
}

void SSkeletalInstance::StepDefaultFace()
{
    if (faceTracks.GetDefaultAction().empty())
        return;
    // With the flag off the track is stopped but the name is kept, so turning the flag on again
    // brings the same face back.
    if ((flags & FLAG_DEFAULT_FACE) == 0)
    {
        StopFacialAction(faceTracks.GetDefaultAction().c_str());
        return;
    }
    // A copy: the face instances may be handed the same name.
    const std::string name = faceTracks.GetDefaultAction();
    for (SSkeletalInstance* target : FaceTargets())
        target->AddFaceTrack(name.c_str(), 1, 1.0f);
}
