/*
 * Draws 3D scene nodes as elements of the user interface. On the logic thread the setters copy
 * their arguments into small records and post them. On the render thread the Exec handlers read
 * the records and change the fields of the model registered under that id, or its scene node. When
 * the pass reaches a model element, RenderModelElement picks one of two routes: straight into the
 * element's box on the screen, or into a shared target that is then laid on the rotated quad. Both
 * routes check the subject, aim the camera of the one shared m_modelView, and then draw.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/core/SCRuntime.h"
#include "engine/base/math/SMath.h"
#include "engine/base/math/SMatrix4.h"
#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector2.h"
#include "engine/base/resource/IResourceHost.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/device/IMaterialSource.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SEngineCapabilityTable.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/pipeline/SEmitterBatch.h"
#include "engine/graphic/pipeline/SRenderPostProcessor.h"
#include "engine/graphic/ui/IUiHost.h"
#include "engine/graphic/ui/SReadUiRecord.h"
#include "engine/graphic/ui/SUiRenderer.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/IOctreeSceneManager.h"
#include "engine/sceneapi/ISceneNode.h"
#include "engine/sceneapi/ISkeletalInstance.h"
#include "engine/sceneapi/IUiSceneNodeTexture.h"
#include "engine/sceneapi/SClientRotBlend.h"

namespace
{
constexpr float MODEL_PI = 3.14159265358979f;
constexpr float MODEL_DEGREES = MODEL_PI / 180.0f;
constexpr float MODEL_FAR_PLANE = 100000.0f;
constexpr float MODEL_NEAR_PLANE = 25.0f;
constexpr float MODEL_VIEW_ANGLE = 20.0f; // degrees, unless the action frames itself
// From this camera distance on, PlaceModelCamera moves the near plane out to a fifth of the
// distance, so at 256 it jumps from 25 to 51.2.
constexpr float MODEL_FAR_DISTANCE = 256.0f;
// Taken out of the view's PassMask while the model's Shadow field is set; see PlaceModelCamera.
constexpr uint32_t MODEL_SHADOW_PASS_BIT = 1u << 3;
constexpr uint64_t MODEL_INSTANCE_BIT7 = 0x80;
constexpr int32_t MODEL_DEPTH_ALWAYS = 7;
constexpr int32_t MODEL_DEPTH_LESS_EQUAL = 3;
constexpr uint32_t MODEL_PARTICLE_SLOTS[2] = {5, 6};
// A model element turned by more than this (radians) counts as rotated.
constexpr float MODEL_MIN_ROTATION = 0.001f;
// The richest quality levels alone draw a rotated model through the shared target.
constexpr uint32_t MODEL_TARGET_LEVELS = 2;
// The device's vertex type of position and texture coordinate; triangle lists.
constexpr uint32_t MODEL_QUAD_VERTEX_TYPE = 4;
constexpr uint32_t MODEL_TRIANGLE_LIST = 3;

struct SModelTargetArgs
{
    int32_t id;
    int32_t nodeId;
    SUiAnimRenderData data;
};

struct SModelDataArgs
{
    int32_t id;
    SUiAnimRenderData data;
};

struct SModelClipArgs
{
    int32_t id;
    SUiAnimClipRect rect;
};

// rate3 sits before rate2. The posting side fills this struct by position, so a change of field
// order must be made there as well.
struct SModelRateArgs
{
    int32_t id;
    int32_t enable;
    float rate1;
    float rate3;
    float rate2;
};

// Shared by the handlers that set a rotation at once and that blend to it. Angles are in degrees,
// in the order yaw, pitch, roll.
struct SModelRotArgs
{
    int32_t id;
    int32_t enable;
    float angles[3];
    float seconds;
};

// Unlike in the other records, the flag comes before the id.
struct SModelFlipArgs
{
    int32_t flag;
    int32_t id;
};

struct SModelMaskArgs
{
    int32_t id;
    int32_t maskId;
};

struct SModelShadowArgs
{
    int32_t id;
    int32_t enable;
    float power;
};

void ExecCreateAnimRenderTarget(SGraphic*, const uint8_t* record, uint32_t size)
{
    SModelTargetArgs args{};
    if (SUiRenderer* renderer = SReadUiRecord(record, size, &args))
    {
        // The name arrives as a fixed array of characters and is later assigned to ActionName as a
        // C string. The forced terminator keeps that read inside the array, at the cost of the
        // last character of a name that fills it.
        args.data.actionName[sizeof(args.data.actionName) - 1] = '\0';
        renderer->_CreateAnimRenderTarget(args.id, args.nodeId, args.data);
    }
}

void ExecSetAnimRenderData(SGraphic*, const uint8_t* record, uint32_t size)
{
    SModelDataArgs args{};
    if (SUiRenderer* renderer = SReadUiRecord(record, size, &args))
    {
        args.data.actionName[sizeof(args.data.actionName) - 1] = '\0';
        renderer->_SetAnimRenderData(args.id, args.data);
    }
}

void ExecSetAnimClipRect(SGraphic*, const uint8_t* record, uint32_t size)
{
    SModelClipArgs args{};
    SUiRenderer* renderer = SReadUiRecord(record, size, &args);
    SUiSceneNodeFields* model = renderer != nullptr ? renderer->FindModel(args.id) : nullptr;
    if (model == nullptr)
        return;
    // The edges are stored unsigned and cast back to int32_t in RenderSceneNodeToUI, so a stored
    // 0xFFFFFFFF is used there as -1. Sending a rectangle also switches clipping on.
    model->ClipLeft = static_cast<uint32_t>(args.rect.left);
    model->ClipRight = static_cast<uint32_t>(args.rect.right);
    model->ClipTop = static_cast<uint32_t>(args.rect.top);
    model->ClipBottom = static_cast<uint32_t>(args.rect.bottom);
    model->ClipEnable = 1;
}

// The scene node of the model `id`, or null.
ISceneNode* ModelNode(SUiRenderer* renderer, int32_t id, SUiSceneNodeFields** model)
{
    *model = renderer != nullptr ? renderer->FindModel(id) : nullptr;
    // `*model` is filled in before the host and the node are looked up, so a caller can still
    // change the fields of a model whose scene node is gone.
    IUiHost* host = renderer != nullptr ? renderer->GetHost() : nullptr;
    if (*model == nullptr || host == nullptr)
        return nullptr;
    return dynamic_cast<ISceneNode*>(host->FindSceneNode(static_cast<int32_t>((*model)->NodeId)));
}

// Rates arrive in degrees and are handed over in radians. The state lives in the scene node rather
// than in the model's fields; PlaceModelCamera asks the node for it before it resets an
// orientation.
void ExecEnableAnimTextureAutoRotation(SGraphic*, const uint8_t* record, uint32_t size)
{
    SModelRateArgs args{};
    SUiSceneNodeFields* model = nullptr;
    SUiRenderer* renderer = SReadUiRecord(record, size, &args);
    ISceneNode* node = ModelNode(renderer, args.id, &model);
    if (node != nullptr)
        node->SetAutoRotation(args.enable,
                              SVector3{args.rate1 * MODEL_DEGREES, args.rate2 * MODEL_DEGREES,
                                       args.rate3 * MODEL_DEGREES});
}

// Turns degrees in the order yaw, pitch, roll into a quaternion; {90, 0, 0} is a quarter turn of
// yaw.
SQuaternion ModelRotation(const float angles[3])
{
    return SQuaternion::FromYawPitchRoll(angles[0] * MODEL_DEGREES, angles[1] * MODEL_DEGREES,
                                         angles[2] * MODEL_DEGREES);
}

// Reads a rotation record and turns the model's own rotation on or off; false when the record
// or the model is missing. `node` is the model's scene node, or null.
bool ApplyRotationRecord(const uint8_t* record, uint32_t size, SModelRotArgs* args,
                         ISceneNode** node)
{
    SUiSceneNodeFields* model = nullptr;
    SUiRenderer* renderer = SReadUiRecord(record, size, args);
    *node = ModelNode(renderer, args->id, &model);
    // The test is on the model, not on the node: without a node the flag below is still stored and
    // the callers skip the node themselves.
    if (model == nullptr)
        return false;
    // While this is nonzero PlaceModelCamera leaves the node's orientation alone. With 0, and no
    // automatic rotation, the next draw puts the node back to identity, which is why the handlers
    // need no reset of their own.
    model->NodeRotation = static_cast<uint32_t>(args->enable);
    return true;
}

// Takes effect at once, where the Change variant blends. NotifyMoved must follow SetOrientation so
// that the node learns of its new transform.
void ExecSetAnimTextureSceneNodeRot(SGraphic*, const uint8_t* record, uint32_t size)
{
    SModelRotArgs args{};
    ISceneNode* node = nullptr;
    if (!ApplyRotationRecord(record, size, &args, &node))
        return;
    if (args.enable != 0 && node != nullptr)
    {
        node->SetOrientation(ModelRotation(args.angles));
        node->NotifyMoved();
    }
}

void ExecChangeAnimTextureSceneNodeRot(SGraphic*, const uint8_t* record, uint32_t size)
{
    SModelRotArgs args{};
    ISceneNode* node = nullptr;
    if (!ApplyRotationRecord(record, size, &args, &node))
        return;
    SClientRotBlend* blend =
        args.enable != 0 && node != nullptr ? node->GetClientRotBlend(1) : nullptr;
    if (blend == nullptr)
        return;
    // The blend starts from the orientation the node has now, so a command that arrives in the
    // middle of a blend carries on from there without a jump. Clearing elapsed and done restarts a
    // finished blend.
    blend->start = node->GetOrientation();
    blend->target = ModelRotation(args.angles);
    blend->duration = args.seconds;
    blend->elapsed = 0.0f;
    blend->done = 0;
}

// The flag waits in the model's fields until FindModelSubject passes it to the skeletal instance
// at the next draw.
void ExecEnableAnimTextureHorizontalFlip(SGraphic*, const uint8_t* record, uint32_t size)
{
    SModelFlipArgs args{};
    SUiRenderer* renderer = SReadUiRecord(record, size, &args);
    if (SUiSceneNodeFields* model = renderer != nullptr ? renderer->FindModel(args.id) : nullptr)
        model->HorizontalFlip = static_cast<uint32_t>(args.flag);
}

// A maskId of -1 is stored as 0xFFFFFFFF, the value DrawModel takes for "no mask". The mask
// texture itself is looked up at each draw, so it may be registered after this command.
void ExecSetAnimTextureMask(SGraphic*, const uint8_t* record, uint32_t size)
{
    SModelMaskArgs args{};
    SUiRenderer* renderer = SReadUiRecord(record, size, &args);
    if (SUiSceneNodeFields* model = renderer != nullptr ? renderer->FindModel(args.id) : nullptr)
        model->MaskTextureId = static_cast<uint32_t>(args.maskId);
}

void ExecSetAnimTextureShadowPower(SGraphic*, const uint8_t* record, uint32_t size)
{
    SModelShadowArgs args{};
    SUiRenderer* renderer = SReadUiRecord(record, size, &args);
    if (SUiSceneNodeFields* model = renderer != nullptr ? renderer->FindModel(args.id) : nullptr)
    {
        model->Shadow = static_cast<uint32_t>(args.enable);
        model->ShadowPower = args.power;
    }
}

// The length of the side from `a` to `b` on the screen.
float SideLength(const SVector3& b, const SVector3& a)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Clip rectangle of screen pixels (y downwards): left, top, right, bottom.
struct SModelRect
{
    float left;
    float top;
    float right;
    float bottom;
};
} // namespace

// The logic thread's halves.

int32_t SUiRenderer::CreateAnimRenderTarget(int32_t id, int32_t nodeId,
                                            const SUiAnimRenderData* data)
{
    // The result tells that the command was posted, not that the model exists: the render thread
    // can still refuse it, for example when the node is not found. The data is copied into the
    // record, so the caller's struct need not outlive the call.
    if (nodeId == -1 || data == nullptr)
        return 0;
    m_host->PostCommand(&ExecCreateAnimRenderTarget, SModelTargetArgs{id, nodeId, *data}, 0,
                        "CreateAnimRenderTarget");
    return 1;
}

void SUiRenderer::SetAnimRenderData(int32_t id, const SUiAnimRenderData* data)
{
    if (data != nullptr)
        m_host->PostCommand(&ExecSetAnimRenderData, SModelDataArgs{id, *data}, 0,
                            "SetAnimRenderData");
}

void SUiRenderer::SetAnimClipRect(int32_t id, const SUiAnimClipRect* rect)
{
    if (rect != nullptr)
        m_host->PostCommand(&ExecSetAnimClipRect, SModelClipArgs{id, *rect}, 0, "SetAnimClipRect");
}

void SUiRenderer::EnableAnimTextureAutoRotation(int32_t id, int32_t enable, float rate1,
                                                float rate2, float rate3)
{
    // rate3 goes before rate2 to match the field order of SModelRateArgs.
    m_host->PostCommand(&ExecEnableAnimTextureAutoRotation,
                        SModelRateArgs{id, enable, rate1, rate3, rate2}, 0,
                        "EnableAnimTextureAutoRotation");
}

void SUiRenderer::SetAnimTextureSceneNodeRot(int32_t id, int32_t enable, float angle1, float angle2,
                                             float angle3)
{
    // The fields must keep the order and types of the leading fields of SModelRotArgs, into which
    // the handler reads them. There is no duration, since this command does not blend.
    struct SArgs
    {
        int32_t id;
        int32_t enable;
        float angles[3];
    };
    m_host->PostCommand(&ExecSetAnimTextureSceneNodeRot,
                        SArgs{id, enable, {angle1, angle2, angle3}}, 0,
                        "SetAnimTextureSceneNodeRot");
}

void SUiRenderer::ChangeAnimTextureSceneNodeRot(int32_t id, int32_t enable, float angle1,
                                                float angle2, float angle3, float seconds)
{
    m_host->PostCommand(&ExecChangeAnimTextureSceneNodeRot,
                        SModelRotArgs{id, enable, {angle1, angle2, angle3}, seconds}, 0,
                        "ChangeAnimTextureSceneNodeRot");
}

void SUiRenderer::EnableAnimTextureHorizontalFlip(int32_t id, int32_t flag)
{
    m_host->PostCommand(&ExecEnableAnimTextureHorizontalFlip, SModelFlipArgs{flag, id}, 0,
                        "EnableAnimTextureHorizontalFlip");
}

void SUiRenderer::SetAnimTextureMask(int32_t id, int32_t maskId)
{
    m_host->PostCommand(&ExecSetAnimTextureMask, SModelMaskArgs{id, maskId}, 0,
                        "SetAnimTextureMask");
}

void SUiRenderer::SetAnimTextureShadowPower(int32_t id, int32_t enable, float power)
{
    m_host->PostCommand(&ExecSetAnimTextureShadowPower, SModelShadowArgs{id, enable, power}, 0,
                        "SetAnimTextureShadowPower");
}

// The render thread's halves.

SGraphicObject* SUiRenderer::CreateRegistered(int32_t id, const char* className)
{
    // Creates an object by class name and registers it under `id`. An existing entry would be
    // replaced, so _CreateAnimRenderTarget calls this only after FindTexture has found nothing.
    SObject* object = SCRuntime::CreateObjectByName(className);
    SGraphicObject* texture = dynamic_cast<SGraphicObject*>(object);
    if (texture == nullptr)
    {
        // An object of some other kind was created but cannot be registered, so its reference is
        // given back here.
        if (object != nullptr)
            object->Release();
        return nullptr;
    }
    texture->FileOverlapAsynComplete(nullptr, 1);
    m_textures[id] = texture;
    return texture;
}

// Null stands both for an unknown id and for a texture that is not a model, because dynamic_cast
// of a null pointer gives null too.
SUiSceneNodeFields* SUiRenderer::FindModel(int32_t id) const
{
    IUiSceneNodeTexture* model = dynamic_cast<IUiSceneNodeTexture*>(FindTexture(id));
    return model != nullptr ? model->GetUiSceneNodeFields() : nullptr;
}

// `*node` is set even when the result is null, so callers can tell a missing node from one that is
// not skeletal.
ISkeletalInstance* SUiRenderer::FindSkeletal(int32_t nodeId, SGraphicObject** node) const
{
    *node = m_host->FindSceneNode(nodeId);
    return dynamic_cast<ISkeletalInstance*>(*node);
}

int32_t SUiRenderer::_CreateAnimRenderTarget(int32_t id, int32_t nodeId,
                                             const SUiAnimRenderData& data)
{
    SGraphicObject* existing = FindTexture(id);
    // The id may already belong to an ordinary texture, which must not be taken over. An id that
    // already holds a model is accepted, and its fields are overwritten below.
    if (existing != nullptr && FindModel(id) == nullptr)
        return 0;
    SGraphicObject* node = nullptr;
    ISkeletalInstance* skeletal = FindSkeletal(nodeId, &node);
    if (node == nullptr)
    {
        SGraphicOutputLine("Warning: Node " + std::to_string(nodeId) + " Is Not Founded! ");
        return 0;
    }
    // A node that is not skeletal is still accepted here, but FindModelSubject will refuse to draw
    // it.
    if (skeletal != nullptr)
    {
        skeletal->SetUiModelFlag(1);
        skeletal->SetInheritedFlag(0);
    }
    if (existing == nullptr && CreateRegistered(id, "SUiSceneNodeTexture") == nullptr)
        return 0;
    // Looked up again so that a reused model and a freshly created one go through the same code.
    SUiSceneNodeFields* model = FindModel(id);
    if (model == nullptr)
        return 0;
    model->Pitch = data.pitch * MODEL_DEGREES;
    model->Yaw = data.yaw * MODEL_DEGREES;
    model->NodeId = static_cast<uint32_t>(nodeId);
    model->AnimType = static_cast<uint32_t>(data.animType);
    model->ActionName = data.actionName;
    return 1;
}

void SUiRenderer::_SetAnimRenderData(int32_t id, const SUiAnimRenderData& data)
{
    SUiSceneNodeFields* model = FindModel(id);
    if (model == nullptr)
        return;
    // Changes framing and action of an existing model; NodeId and AnimType stay as
    // _CreateAnimRenderTarget set them. Angles are converted to radians here because
    // PlaceModelCamera adds them to radians.
    model->Scale = data.scale;
    model->ActionName = data.actionName;
    model->Pitch = data.pitch * MODEL_DEGREES;
    model->Yaw = data.yaw * MODEL_DEGREES;
}

// The pass.

int32_t SUiRenderer::TestModelOverlap(const SIRect& rect, IRenderInterface* renderInterface)
{
    // Tells whether `rect` crosses the rectangle of a model drawn earlier in the pass, and then
    // records it for the later ones. The caller clears the depth when the answer is 1.
    int32_t overlap = 0;
    if (m_modelRects.empty())
    {
        // The first model of the pass finds the scene's depth in the buffer unless the post
        // chain kept it apart.
        SRenderPostProcessor* post = m_host->GetPostProcessor();
        if (post != nullptr && post->IsPostOn() != 0 && renderInterface != nullptr)
            renderInterface->Clear(0, nullptr, 1, 0, 0, 1.0f);
    }
    else
    {
        // Rows count upwards in these rectangles, so bottom is less than top. The comparisons are
        // strict: columns 0 to 100 and 100 to 200 only touch and do not overlap, while 0 to 100
        // and 50 to 150 do if their rows cross as well.
        for (const SIRect& other : m_modelRects)
            if (rect.left < other.right && other.left < rect.right && rect.bottom < other.top &&
                other.bottom < rect.top)
                overlap = 1;
    }
    m_modelRects.push_back(rect);
    return overlap;
}

void SUiRenderer::RenderModelElement(IRenderInterface* renderInterface, SViewport* view,
                                     SUiBatchElement& element, SGraphicObject* texture)
{
    // The override that lets every pixel pass is lifted, so that the nearer parts of a model can
    // hide the farther ones. It is put back after the loop, which the early break also reaches.
    renderInterface->SetDepthFuncOverride(0, MODEL_DEPTH_ALWAYS);
    const std::vector<_SUiVertex>& vertices = m_geometry.GetCurrentStream().GetVertices();
    const float rotation = element.transform.rotation.z * MODEL_DEGREES;
    // Each quad takes six entries of the stream, and its first four are the corners: top left,
    // bottom left, bottom right, top right. With first 12 and count 12 the corners are read from
    // 12 to 15 and from 18 to 21. A remainder of fewer than six is ignored.
    for (int32_t group = 0; group + 6 <= element.count; group += 6)
    {
        const size_t first = static_cast<size_t>(element.first + group);
        // An element that points past the end of the stream ends the loop instead of reading
        // beyond it.
        if (first + 4 > vertices.size())
            break;
        SUiModelPlacement placement;
        placement.minX = placement.maxX = vertices[first].x;
        placement.minY = placement.maxY = vertices[first].y;
        SVector3 corners[4];
        for (size_t i = first; i < first + 4; ++i)
        {
            placement.minX = std::min(placement.minX, vertices[i].x);
            placement.maxX = std::max(placement.maxX, vertices[i].x);
            placement.minY = std::min(placement.minY, vertices[i].y);
            placement.maxY = std::max(placement.maxY, vertices[i].y);
            corners[i - first] = SVector3{vertices[i].x, vertices[i].y, vertices[i].z};
        }
        placement.rotation = rotation;
        placement.transform = &element.transform;
        m_modelRendering = 1;
        if (CanUseModelTarget(rotation) != 0)
        {
            // One rotated model a pass goes through the shared target; later ones are drawn
            // straight into their bounding boxes.
            m_sharedTargetUsed = 1;
            // The turn was marked as used before this call, so it is spent even if the method
            // returns early, for example because the mesh is still loading.
            RenderSceneNodeToUIWithRenderTarget(texture, renderInterface, view, corners, placement);
        }
        else
        {
            RenderSceneNodeToUI(texture, renderInterface, view, placement);
        }
        m_modelRendering = 0;
    }
    renderInterface->SetDepthFuncOverride(1, MODEL_DEPTH_ALWAYS);
}

// Decides whether the detour through the shared target is worth it and possible. `rotation` is in
// radians: 0.05 degrees is about 0.00087 and counts as upright, 10 degrees is about 0.175 and
// counts as rotated.
int32_t SUiRenderer::CanUseModelTarget(float rotation) const
{
    if (m_sharedTargetUsed != 0 || std::fabs(rotation) <= MODEL_MIN_ROTATION)
        return 0;
    SEngineCapabilityTable& quality = m_host->GetQualityTable();
    if (quality.GetCurrentLevel() >= MODEL_TARGET_LEVELS || quality.GetDownSample() != 0)
        return 0;
    // Without post-processing targets there is no shared target either.
    SRenderPostProcessor* post = m_host->GetPostProcessor();
    return post != nullptr && post->GetUiTarget() != nullptr ? 1 : 0;
}

// The common gate of both routes. It fills `subject` and returns 1 only when the model can be
// drawn now; it also sets the instance's flags and may start loading the mesh. After a 0 the
// subject may be partly filled and must not be used.
int32_t SUiRenderer::FindModelSubject(SGraphicObject* texture, const SUiModelPlacement& placement,
                                      SViewport* view, int32_t toTarget, SUiModelSubject* subject)
{
    IUiSceneNodeTexture* modelTexture = dynamic_cast<IUiSceneNodeTexture*>(texture);
    if (modelTexture == nullptr || view == nullptr || m_host->IsCurrentMapLoaded() == 0)
        return 0;
    subject->model = modelTexture->GetUiSceneNodeFields();
    const int32_t nodeId = static_cast<int32_t>(subject->model->NodeId);
    subject->skeletal = FindSkeletal(nodeId, &subject->nodeObject);
    subject->node = dynamic_cast<ISceneNode*>(subject->nodeObject);
    const int32_t warn = m_host->GetWarningFlags() != 0 ? 1 : 0;
    if (subject->nodeObject == nullptr)
    {
        if (warn)
            SGraphicOutputLine(
                std::string(toTarget ? "Waring: Render Anim To Target" : "Waring: Render Anim ") +
                std::to_string(nodeId) + " Failed Anim Is Not Find");
        return 0;
    }
    if (subject->skeletal == nullptr || subject->node == nullptr)
        return 0;
    subject->skeletal->SetUiModelFlag(1);
    subject->skeletal->SetMirrorFlag(subject->model->HorizontalFlip != 0 ? 1 : 0);
    SGraphicObject* mesh = subject->skeletal->GetMesh();
    if (mesh == nullptr)
        return 0;
    // A mesh that is not loaded skips this draw, and a later pass tries again. The pending test
    // keeps repeated passes from asking for the same load twice.
    if (mesh->IsLoaded() == 0)
    {
        if (mesh->IsPending() == 0)
            mesh->LoadOverlapped(2);
        return 0;
    }
    // The box must cover part of the screen; one that ends exactly at 0 or starts exactly at the
    // width is outside. This comes after the loading step, so a model that is still off the screen
    // gets its mesh loaded as well.
    const float width = static_cast<float>(view->Width);
    const float height = static_cast<float>(view->Height);
    if (placement.minX >= width || placement.maxX <= 0.0f || placement.minY >= height ||
        placement.maxY <= 0.0f)
    {
        if (warn)
            SGraphicOutputLine(std::string(toTarget ? "RenderSceneNodeToUIWithRenderTarget: "
                                                    : "RenderSceneNodeToUI: ") +
                               std::to_string(nodeId) + " Name: " + mesh->GetName() +
                               " Failed Coord Is Invalide!");
        return 0;
    }
    return 1;
}

// Aims the shared view's camera so that the action's box fills the view, and readies the node for
// drawing. Width and Height of m_modelView must be set first because the aspect comes from them.
// `roll` is in radians: the element's rotation on the straight route, 0 or a negative quarter turn
// for the target.
int32_t SUiRenderer::PlaceModelCamera(const SUiModelSubject& subject, float roll)
{
    SViewport& local = *m_modelView;
    ICamera* camera = local.GetCamera();
    // A zero height would divide by zero in the aspect, and a zero width would do so in the
    // projection below.
    if (camera == nullptr || local.Width == 0 || local.Height == 0)
        return 0;
    const SUiSceneNodeFields& model = *subject.model;
    ISkeletalInstance* skeletal = subject.skeletal;
    ISceneNode* node = subject.node;
    const float aspect = static_cast<float>(local.Width) / static_cast<float>(local.Height);

    // A unit cube, the default angle and zero offsets serve as the framing unless
    // GetHeadInfoAnchor replaces them for the current action.
    SBox box{SVector3{-0.5f, -0.5f, -0.5f}, SVector3{0.5f, 0.5f, 0.5f}, SBox::FINITE};
    float angle = MODEL_VIEW_ANGLE;
    SVector3 offsets = SVector3::ZERO;
    skeletal->GetHeadInfoAnchor(model.ActionName.c_str(), &box, &angle, &offsets);
    // Dividing the tangent by the aspect gives the tangent of half the vertical field, so `angle`
    // is half the horizontal field. At 20 degrees and aspect 0.5 the tangent goes from 0.364 to
    // 0.728, a vertical field of about 72 degrees.
    const float tanAngle = std::tan(angle * MODEL_DEGREES);
    camera->SetClipPlanes(MODEL_NEAR_PLANE, MODEL_FAR_PLANE);
    camera->SetAspect(aspect);
    camera->SetProjection(0, 2.0f * std::atan(tanAngle / aspect), 0.0f);
    // The view is shared by the models, so the mask is rebuilt from full each time; otherwise a
    // bit removed for one model would stay off for the next.
    local.PassMask = 0xFFFFFFFFu;
    if (model.Shadow != 0)
        local.PassMask &= ~MODEL_SHADOW_PASS_BIT;
    // This has to precede the target computation below, which turns the root offset by the node's
    // orientation.
    if (node->HasAutoRotation() == 0 && model.NodeRotation == 0)
    {
        node->SetOrientation(SQuaternion::IDENTITY);
        node->NotifyMoved();
    }
    // The extra half turn of yaw makes the camera look back along the z axis, so with zero angles
    // it stands on the positive z side of the model.
    const SQuaternion orientation = SQuaternion::FromYawPitchRoll(
        MODEL_PI + model.Yaw + offsets.x, model.Pitch + offsets.y, roll + offsets.z);

    const float boxHeight = box.maximum.y - box.minimum.y;
    const float boxDepth = box.maximum.z - box.minimum.z;
    // Distance at which half the box height fills half the view. Without roll the middle factor is
    // 1 and the height is fitted to the view's height; at a quarter turn the cosine is 0, the
    // factor is the aspect, and the height is fitted to the view's width. With aspect 1, angle 20
    // and a box 180 high this is 90 / 0.364, about 247.
    float distance =
        (boxHeight * 0.5f) / (aspect + (1.0f - aspect) * std::cos(roll)) / (tanAngle / aspect);
    // A larger scale brings the camera closer instead of enlarging the model. Values up to 0.001,
    // zero included, count as unset and also avoid a division by zero.
    if (model.Scale > 0.001f)
        distance /= model.Scale;
    // The fit is meant for the front face of the box, so the camera backs off by half the depth.
    // In the example a depth of 60 gives about 277, which passes the limit below and moves the
    // near plane to about 55.
    distance += boxDepth * 0.5f;
    if (distance >= MODEL_FAR_DISTANCE)
        camera->SetClipPlanes(0.2f * distance, MODEL_FAR_PLANE);

    // Looks at the centre of the box relative to the node, moved by the skeleton's root offset if
    // there is one. That offset is in the node's own axes and is rotated before it is added.
    SVector3 target = node->GetWorldPosition() + (box.minimum + box.maximum) * 0.5f;
    SVector3 root = SVector3::ZERO;
    if (skeletal->GetRootOffset(&root) != 0)
        target = target + node->GetOrientation().Rotate(root);
    const SVector3 direction = orientation.Rotate(SVector3{0.0f, 0.0f, 1.0f});
    camera->SetRotation(orientation);
    camera->SetPosition(target - direction * distance);
    // Must come after projection, rotation and position are set, since the callers read the
    // matrices straight afterwards.
    camera->UpdateMatrices();

    node->SetStatusFlags(
        static_cast<uint8_t>(node->GetStatusFlags() & ~ISceneNode::STATUS_VISIBLE));
    // A node that belongs to no scene yet is added to the current one, if there is one.
    if (node->GetSceneManager() == nullptr)
        if (IOctreeSceneManager* scene = m_host->GetCurrentSceneManager())
            scene->AddSceneNode(subject.nodeObject);
    node->NotifyMoved();
    skeletal->UpdateAttachedTransforms();
    skeletal->SetFlagBits(MODEL_INSTANCE_BIT7, 0);
    return 1;
}

// Draws the subject with the transforms and viewport the caller has set, first the skeletal model
// and then the particles it produced.
void SUiRenderer::DrawModel(IRenderInterface* renderInterface, const SUiModelSubject& subject)
{
    SViewport& local = *m_modelView;
    const SUiSceneNodeFields& model = *subject.model;
    SEmitterBatch* particles[2] = {m_host->GetEmitterBatch(0), m_host->GetEmitterBatch(1)};
    for (SEmitterBatch* batch : particles)
        if (batch != nullptr)
        {
            // Emptying the batches and turning batching on before RenderToUI means that what they
            // hold afterwards comes from this model alone. They are then submitted and rendered
            // under this model's camera, and batching is switched off again.
            batch->Clear();
            batch->SetBatching(1);
        }
    SGraphicObject* mask = model.MaskTextureId != 0xFFFFFFFFu
                               ? FindTexture(static_cast<int32_t>(model.MaskTextureId))
                               : nullptr;
    // A texture that is not a bitmap is not used as a mask; the model is then drawn unmasked.
    IMaterialSource* maskSource =
        mask != nullptr && m_bitmapClass != nullptr && mask->IsKindOf(m_bitmapClass) != 0
            ? dynamic_cast<IMaterialSource*>(mask)
            : nullptr;
    if (maskSource != nullptr)
        renderInterface->SetViewportMask(maskSource);
    subject.skeletal->RenderToUI(renderInterface, &local, static_cast<int32_t>(model.Shadow),
                                 model.ShadowPower);
    for (SEmitterBatch* batch : particles)
        if (batch != nullptr)
        {
            batch->Submit(renderInterface, &local, MODEL_PARTICLE_SLOTS[0],
                          MODEL_PARTICLE_SLOTS[1]);
            batch->Render(renderInterface, &local, MODEL_PARTICLE_SLOTS[0],
                          MODEL_PARTICLE_SLOTS[1]);
            batch->SetBatching(0);
        }
    // Reset after the particles, so that the mask covers them too but does not reach later draws.
    if (maskSource != nullptr)
        renderInterface->SetViewportMask(nullptr);
}

// Draws the model into the element's bounding box on the screen. A rotated element is handled by
// rolling the camera, not by turning the box. Example used below: a box from x -40 to 60 and y 10
// to 110 on a screen of 800 by 600.
void SUiRenderer::RenderSceneNodeToUI(SGraphicObject* texture, IRenderInterface* renderInterface,
                                      SViewport* view, const SUiModelPlacement& placement)
{
    SUiModelSubject subject;
    if (renderInterface == nullptr || FindModelSubject(texture, placement, view, 0, &subject) == 0)
        return;
    const SUiSceneNodeFields& model = *subject.model;
    const float width = static_cast<float>(view->Width);
    const float height = static_cast<float>(view->Height);
    float minX = placement.minX;
    float minY = placement.minY;
    const float maxX = placement.maxX;
    const float maxY = placement.maxY;
    float sx = 0.0f;
    float sy = 0.0f;
    // The part cut off at the left or top is remembered and the edge moved to 0. In the example sx
    // is 40, the width below is 40 + 60 - 0 = 100, the full size, and the visible part runs from 0
    // to 60.
    if (minX < 0.0f)
    {
        sx = -minX;
        minX = 0.0f;
    }
    if (minY < 0.0f)
    {
        sy = -minY;
        minY = 0.0f;
    }
    const int32_t shifted = sx > 0.0f || sy > 0.0f ? 1 : 0;
    const SModelRect visible{minX, minY, std::min(maxX, width), std::min(maxY, height)};

    if (!m_modelView)
        m_modelView.reset(new SViewport());
    SViewport& local = *m_modelView;
    // Adding a half before truncating rounds to the nearest pixel, which works because the values
    // are no longer negative here.
    const int32_t localX = static_cast<int32_t>(minX + 0.5f);
    const int32_t localY = static_cast<int32_t>(minY + 0.5f);
    local.X = static_cast<uint32_t>(localX);
    local.Y = static_cast<uint32_t>(localY);
    local.Width = static_cast<uint32_t>(std::max(0, static_cast<int32_t>(sx + maxX - minX)));
    local.Height = static_cast<uint32_t>(std::max(0, static_cast<int32_t>(sy + maxY - minY)));
    // Needs the size set just above. It runs before PushState, so returning here leaves no pushed
    // state behind.
    if (PlaceModelCamera(subject, placement.rotation) == 0)
        return;
    ICamera* camera = local.GetCamera();

    renderInterface->PushState();
    const int32_t viewHeight = static_cast<int32_t>(height);
    int32_t scissor = 0;
    SModelRect clip = visible;
    if (model.ClipEnable != 0)
    {
        clip = SModelRect{static_cast<float>(static_cast<int32_t>(model.ClipLeft)),
                          static_cast<float>(static_cast<int32_t>(model.ClipTop)),
                          static_cast<float>(static_cast<int32_t>(model.ClipRight)),
                          static_cast<float>(static_cast<int32_t>(model.ClipBottom))};
        // The clip rectangle is given for the unscaled element, so it is scaled about the same
        // centre. With the centre at x 100 and a scale of 2, a left edge of 90 becomes 100 + (90 -
        // 100) * 2 = 80.
        const SUiTransform* t = placement.transform;
        if (t != nullptr &&
            (std::fabs(t->scale.x - 1.0f) >= 0.001f || std::fabs(t->scale.y - 1.0f) >= 0.001f))
        {
            const float cx = t->pivot.x + t->translation.x;
            const float cy = t->pivot.y + t->translation.y;
            clip = SModelRect{cx + (clip.left - cx) * t->scale.x, cy + (clip.top - cy) * t->scale.y,
                              cx + (clip.right - cx) * t->scale.x,
                              cy + (clip.bottom - cy) * t->scale.y};
        }
        clip = SModelRect{
            std::max({clip.left, 0.0f, visible.left}), std::max({clip.top, 0.0f, visible.top}),
            std::min(clip.right, visible.right), std::min(clip.bottom, visible.bottom)};
        // Less than one pixel would be left, so nothing is drawn; the pushed state must still be
        // popped on this way out.
        if (clip.right - clip.left < 1.0f || clip.bottom - clip.top < 1.0f)
        {
            renderInterface->PopState();
            return;
        }
        // A clip that equals the whole screen needs no scissor.
        scissor =
            clip.left != 0.0f || clip.top != 0.0f || clip.right != width || clip.bottom != height
                ? 1
                : 0;
    }
    else if (shifted)
    {
        // The viewport keeps the full size, so without a scissor the model could spill past the
        // element's visible edge: in the example it covers columns 0 to 100 while only 0 to 60
        // belong to the element.
        scissor = 1;
    }
    else if (visible.right - visible.left <= 0.0f || visible.bottom - visible.top <= 0.0f)
    {
        renderInterface->PopState();
        return;
    }
    // The rectangle counts rows downwards and the device upwards. In the example the bottom
    // becomes 600 - 110 = 490 and the top 600 - 10 = 590.
    const int32_t clipLeft = static_cast<int32_t>(clip.left);
    const int32_t clipRight = static_cast<int32_t>(clip.right);
    const int32_t clipBottom = viewHeight - static_cast<int32_t>(clip.bottom);
    const int32_t clipTop = viewHeight - static_cast<int32_t>(clip.top);
    if (scissor)
        renderInterface->SetScissor(1, clipBottom, clipTop, clipLeft, clipRight);

    // The lower edge counted upwards, 600 - 10 - 100 = 490 in the example. It is negative when the
    // box hangs below the screen.
    const int32_t viewportY = viewHeight - localY - static_cast<int32_t>(local.Height);
    const SIRect rect{localX, localX + static_cast<int32_t>(local.Width), viewportY,
                      viewportY + static_cast<int32_t>(local.Height)};
    const int32_t overlap = TestModelOverlap(rect, renderInterface);
    renderInterface->SetViewport(localX, viewportY, static_cast<int32_t>(local.Width),
                                 static_cast<int32_t>(local.Height));
    // An earlier model left its depth in the shared area and could hide parts of this one. Only
    // depth is cleared, so the picture drawn so far stays.
    if (overlap)
        renderInterface->Clear(0, nullptr, 1, 0, 0, 1.0f);

    SMatrix4 projection = camera->GetProjMatrix();
    if (shifted)
    {
        // The rectangle reaches past the screen's left or top edge: the view keeps the model's
        // whole size and the image moves out by the cut part, so that nothing is squeezed.
        SMatrix4 shift = SMatrix4::IDENTITY;
        // The view is 2 units wide after projection, so 40 of 100 pixels are 0.8 units to the
        // left. The y term has the opposite sign because up is positive there.
        shift.m[12] = -sx * 2.0f / static_cast<float>(local.Width);
        shift.m[13] = sy * 2.0f / static_cast<float>(local.Height);
        projection = projection * shift;
    }
    renderInterface->SetTransform(0, &SMatrix4::IDENTITY);
    renderInterface->SetTransform(1, &camera->GetViewMatrix());
    renderInterface->SetTransform(2, &projection);
    DrawModel(renderInterface, subject);
    if (scissor)
        renderInterface->SetScissor(0, 0, 0, 0, 0);
    renderInterface->PopState();
}

// Draws the model upright into the shared target and then lays that image on the element's rotated
// corners. The element's rotation comes from the corners alone; the camera rolls just for an image
// stored on its side.
void SUiRenderer::RenderSceneNodeToUIWithRenderTarget(SGraphicObject* texture,
                                                      IRenderInterface* renderInterface,
                                                      SViewport* view, const SVector3 corners[4],
                                                      const SUiModelPlacement& placement)
{
    SUiModelSubject subject;
    SRenderPostProcessor* post = m_host->GetPostProcessor();
    IMaterialSource* target = post != nullptr ? post->GetUiTarget() : nullptr;
    if (renderInterface == nullptr || target == nullptr ||
        FindModelSubject(texture, placement, view, 1, &subject) == 0)
        return;
    // Corner 0 is the top left, 3 the top right and 1 the bottom left, so `e` is the element's
    // true width and `f` its height, whatever its rotation.
    const float e = SideLength(corners[3], corners[0]);
    const float f = SideLength(corners[1], corners[0]);
    // Written as a negation so that a length that is not a number is refused too.
    if (!(e > 1.0f && f > 1.0f))
        return;
    const SUiModelImage image = FitModelImage(e, f, view->Width, view->Height,
                                              post->GetUiTargetWidth(), post->GetUiTargetHeight());
    if (image.width <= 0 || image.height <= 0)
        return;

    if (!m_modelView)
        m_modelView.reset(new SViewport());
    SViewport& local = *m_modelView;
    local.X = 0;
    local.Y = 0;
    local.Width = static_cast<uint32_t>(image.width);
    local.Height = static_cast<uint32_t>(image.height);
    renderInterface->PushState();
    if (renderInterface->SetRenderTarget(target) != 0 &&
        PlaceModelCamera(subject, image.turned != 0 ? -MODEL_PI * 0.5f : 0.0f) != 0)
    {
        // The image takes the target's top left corner, where the quad's texture
        // coordinates find it.
        renderInterface->SetViewport(0, image.targetHeight - image.height, image.width,
                                     image.height);
        const uint32_t transparent = 0;
        renderInterface->Clear(1, &transparent, 1, 0, 0, 1.0f);
        ICamera* camera = local.GetCamera();
        renderInterface->SetTransform(0, &SMatrix4::IDENTITY);
        renderInterface->SetTransform(1, &camera->GetViewMatrix());
        renderInterface->SetTransform(2, &camera->GetProjMatrix());
        DrawModel(renderInterface, subject);
    }
    renderInterface->PopState();
    // The model's state is popped before the quad is drawn, because the quad samples the very
    // target the model was drawn into.
    renderInterface->PushState();
    DrawModelQuad(renderInterface, target, corners, image);
    renderInterface->PopState();
}

// Finds the size of the model's image in the target, shrunk in proportion where it does not fit.
// For an element of 512 by 2048, a screen of 2560 by 1440 and a target of 1024 by 1024, the sides
// are swapped to 2048 by 512 and then halved to 1024 by 256.
SUiModelImage SUiRenderer::FitModelImage(float e, float f, uint32_t screenWidth,
                                         uint32_t screenHeight, uint32_t targetWidth,
                                         uint32_t targetHeight)
{
    SUiModelImage image;
    image.targetWidth = static_cast<int32_t>(targetWidth);
    image.targetHeight = static_cast<int32_t>(targetHeight);
    const float rw = static_cast<float>(targetWidth);
    const float rh = static_cast<float>(targetHeight);
    float w = static_cast<float>(static_cast<int32_t>(e + 0.5f));
    float h = static_cast<float>(static_cast<int32_t>(f + 0.5f));
    // On a wide screen a tall model that does not fit the target's height is drawn turned,
    // along the target's width.
    if (screenWidth > screenHeight && w < h && h > rh)
    {
        std::swap(w, h);
        image.turned = 1;
    }
    if (w > rw)
    {
        // The factor equals rw / w, so the height shrinks in the same ratio as the width. It must
        // be computed before w is overwritten.
        h *= 1.0f - (w - rw) / w;
        w = rw;
    }
    if (h > rh)
    {
        w *= 1.0f - (h - rh) / h;
        h = rh;
    }
    // Truncation can bring a very thin side down to 0; the caller checks for that and draws
    // nothing.
    image.width = static_cast<int32_t>(w);
    image.height = static_cast<int32_t>(h);
    return image;
}

void SUiRenderer::DrawModelQuad(IRenderInterface* renderInterface, IMaterialSource* target,
                                const SVector3 corners[4], const SUiModelImage& image)
{
    if (image.targetWidth <= 0 || image.targetHeight <= 0)
        return;
    // The share of the target the image covers, measured from the top left with v counting
    // upwards. An image of 256 by 512 in a target of 1024 by 1024 gives u 0.25 and v 0.5.
    const float u = static_cast<float>(image.width) / static_cast<float>(image.targetWidth);
    const float v =
        1.0f - static_cast<float>(image.height) / static_cast<float>(image.targetHeight);
    // The image's corners in the target: top left, top right, bottom right, bottom left.
    const SVector2 imageCorners[4] = {{0.0f, 1.0f}, {u, 1.0f}, {u, v}, {0.0f, v}};
    // The quad runs top left, top right, bottom right, bottom left of the element; a turned
    // image is laid on it a quarter turn on.
    const int32_t step = image.turned != 0 ? 3 : 0;
    // The corners come as top left, bottom left, bottom right, top right and are reordered here to
    // go round the other way. With a step of 3 the element's top left takes the image's bottom
    // left and its top right the image's top left, so the element's height runs along the image's
    // width.
    const SVector3 positions[4] = {corners[0], corners[3], corners[2], corners[1]};
    SVector2 texCoords[4];
    for (int32_t i = 0; i < 4; ++i)
        texCoords[i] = imageCorners[(i + step) % 4];
    m_modelQuad.SetQuad(positions, texCoords);

    SVertexStream* streams[1] = {&m_modelQuad};
    const int32_t bound = renderInterface->SetVertexFormat(MODEL_QUAD_VERTEX_TYPE, streams);
    // Fog and lighting are off because the image already shows the finished model.
    const uint32_t noFog = 0;
    renderInterface->SetFog(0, &noFog, 0.0f, 0.0f);
    renderInterface->SetDepthFuncOverride(1, MODEL_DEPTH_ALWAYS);
    renderInterface->SetIndexStream(nullptr);
    renderInterface->SetLighting(0, 0, 0, 0, nullptr, 0);
    // A failure to bind the format or the material skips the draw but not the line that lifts the
    // depth override again.
    if (bound != 0 && renderInterface->SetMaterial(target) != 0)
        renderInterface->DrawPrimitive(MODEL_TRIANGLE_LIST, 0, 2, 0,
                                       SRenderUIRTVertexStream::VERTEX_COUNT, 0);
    // Leaves the override off, as RenderModelElement had it before the call, so that the next quad
    // of the element is depth tested as well.
    renderInterface->SetDepthFuncOverride(0, MODEL_DEPTH_LESS_EQUAL);
}
