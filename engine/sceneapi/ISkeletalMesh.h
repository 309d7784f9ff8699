#pragma once

#include <cstdint>

/// What the graphics facade asks of a skeletal mesh (`SSkeletalMesh`, a resource that skeletal
/// instances draw). Render thread only.
class ISkeletalMesh
{
public:
    /// 1 once the mesh is loaded.
    virtual int32_t IsReady() = 0;
    /// 1 with the speed of the root-motion chunk of the action `actionName` into `speed`; 0 when
    /// the action has none.
    virtual int32_t GetMoveChunkSpeed(const char* actionName, float* speed) = 0;

protected:
    ~ISkeletalMesh() = default;
};
