/*
 * Effects are started by filling one request record and handing it to the logic graphic facade.
 * Create keeps the resulting node in the unit, while PlayOneTimeEffect turns its node once and
 * then drops the id. A kept effect ends either through Destory, which also clears the name, or
 * through Vanish, which stops it and merely forgets the node.
 */
#include "client/logic/movie/SEffectUnit.h"

#include "client/logic/core/SClientCoreValues.h"

SEffectUnit::~SEffectUnit()
{
    SEffectUnit::Destory();
}

void SEffectUnit::FillRequest(SPlayEffectRecord& request, const SRepresentEFParam* param)
{
    if (!param)
        return;
    request.moveToDest = param->MoveToDest;
    request.destId = param->DestRepId;
    request.destX = param->DestPos.nX;
    request.destY = param->DestPos.nY;
    request.destZ = param->DestPos.nZ;
    request.scale = param->Scale;
    request.shakeK = param->ShakeK;
}

int32_t SEffectUnit::Create(const char* name, int32_t x, int32_t y, int32_t z,
                            const SRepresentEFParam* param, uint32_t pickFlags,
                            const SRepresentUserData* userData, int32_t e, uint32_t* id)
{
    ILogicGraphic* graphic = SGetLogicGraphic();
    if (!graphic || !name || name[0] == '\0')
        return 0;
    SPlayEffectRecord request;
    // Checked before the held node is touched, so a name that does not fit leaves the current
    // effect playing.
    if (!SCopyRecordName(request.name, SPlayEffectRecord::NAME_SIZE, name))
        return 0;
    request.x = x;
    request.y = y;
    request.z = z;
    FillRequest(request, param);
    // -1 leaves the record's own initial value in place.
    if (e != -1)
        request.last = e;

    if (IsValid())
        Destory();
    // Must follow Destory, which clears the name.
    m_effectName = name;
    ResetForCreate();
    const uint32_t node = graphic->PlayEffect(request);
    if (node == NO_NODE)
        return 0;
    TakeNode(node);
    CopyUserData(userData);
    StorePickFlags(pickFlags);
    if (id)
        *id = node;
    return 1;
}

void SEffectUnit::Destory()
{
    // The map is left first, while the unit still holds the node id.
    LeaveMap();
    SRepresentUnit::Destory();
    m_effectName.clear();
}

void SEffectUnit::Vanish()
{
    ILogicGraphic* graphic = NodeGraphic();
    if (!graphic)
        return;
    LeaveMap();
    graphic->StopPlayEffect(m_representId);
    // The name stays, so GetEFName still answers after a vanish.
    m_representId = NO_NODE;
}

int32_t SEffectUnit::PlayOneTimeEffect(const char* name, int32_t x, int32_t y, int32_t z,
                                       int32_t r1, int32_t r2, int32_t r3,
                                       const SRepresentEFParam* param)
{
    ILogicGraphic* graphic = SGetLogicGraphic();
    if (!graphic || !name || name[0] == '\0')
        return 0;
    SPlayEffectRecord request;
    if (!SCopyRecordName(request.name, SPlayEffectRecord::NAME_SIZE, name))
        return 0;
    request.oneShot = 1;
    request.node = param ? param->ForceSrcRpId : SPlayEffectRecord::NO_NODE;
    request.x = x;
    request.y = y;
    request.z = z;
    FillRequest(request, param);
    const uint32_t node = graphic->PlayEffect(request);
    if (node == NO_NODE)
        return 0;
    // The request carries no angles here, so the rotation needs the node that PlayEffect returned.
    SRotParameter rot;
    rot.nPitch = r1;
    rot.nYaw = r2;
    rot.nRoll = r3;
    graphic->SetSceneNodeRotation(node, rot);
    return 1;
}
