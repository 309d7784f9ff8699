#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/base/math/SMatrix4.h"

class IMaterialSource;
class SOpenGLES2IndexStream_IOB;
class SOpenGLES2VertexDecl;
class SOpenGLES2VertexStream_VBO;
struct SOpenGLES2MaterialState;

/// The directional light of a snapshot.
struct SOpenGLES2DirLight
{
    float ViewDirection[3] = {}; ///< the world direction times the view's upper 3x3
    float Direction[3] = {};     ///< world space
    float Color[4] = {};         ///< RGBA
};

/// The point light of a snapshot.
struct SOpenGLES2PointLight
{
    float ViewPosition[3] = {}; ///< view space
    float Range = 0.0f;
    float Color[4] = {}; ///< RGBA
};

/// One snapshot of the render interface's state: viewport, transforms, the
/// bound streams, lighting, fog, the frame buffer drawn into and the
/// compiled passes of the current material (each entry holding one
/// reference). The interface keeps a stack of them; setters write the top
/// one. Render thread only.
struct SOpenGLES2SavedState
{
    static constexpr uint32_t MAX_STREAMS = 16;
    static constexpr uint32_t MAX_MATERIAL_STATES = 8;

    int32_t ViewportX = 0;
    int32_t ViewportY = 0;
    int32_t ViewportWidth = 0;
    int32_t ViewportHeight = 0;
    SMatrix4 World = SMatrix4::IDENTITY;
    SMatrix4 View = SMatrix4::IDENTITY;
    SMatrix4 Projection = SMatrix4::IDENTITY;
    float CameraPos[3] = {};
    SOpenGLES2VertexDecl* VertexDecl = nullptr; ///< declaration of stream 0
    SOpenGLES2VertexStream_VBO* Streams[MAX_STREAMS] = {};
    uint32_t Strides[MAX_STREAMS] = {};
    uint32_t StreamOffsets[MAX_STREAMS] = {}; ///< byte offsets of the vertices in the buffers
    uint32_t StreamCount = 0;                 ///< 0 makes every draw fail
    SOpenGLES2IndexStream_IOB* IndexBuffer = nullptr; ///< null: draws are not indexed
    uint32_t IndexOffset = 0;
    uint32_t CullMode = 2; ///< 0 none, 1 culls back faces, 2 front faces (keeps clockwise ones)
    uint32_t LightingEnable = 0;
    uint32_t DoubleModulate = 0;
    IMaterialSource* LightMap = nullptr; ///< borrowed
    float AmbientColor[4] = {};          ///< RGBA
    uint32_t VertexColorModulate = 0;
    uint32_t DoubleIntensity = 0;
    uint32_t LightMapTexCoord = 1;
    uint32_t VertexType = 3;
    uint32_t FrameBuffer = 0; ///< GL frame buffer this snapshot renders into
    SOpenGLES2DirLight DirLight;
    uint32_t HasDirLight = 0;
    SOpenGLES2PointLight PointLight;
    uint32_t HasPointLight = 0;
    uint32_t FogEnable = 0;
    uint32_t FogColor = 0; ///< 0xAARRGGBB
    float FogStart = 0.0f;
    float FogEnd = 0.0f;
    SOpenGLES2MaterialState* MaterialStates[MAX_MATERIAL_STATES] = {};
    uint32_t MaterialStateCount = 0;
};

static_assert(std::is_trivially_copyable<SOpenGLES2SavedState>::value,
              "a push copies the snapshot as a block");
