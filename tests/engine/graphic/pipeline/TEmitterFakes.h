#pragma once

// A particle emitter as the emitter batches see it: its counts, flags and
// material as tests set them; it writes vertices of its own marker byte and
// indices 0, 1, 2, ... from the base vertex it was given, never more than the
// room it is handed, and records what the batches asked of it.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/sceneapi/IEmitter.h"
#include "tests/engine/sceneapi/TSceneApiDefaults.h"

class TEmitter : public TEmitterDefaults
{
public:
    virtual ~TEmitter() = default;
    uint32_t GetBatchFlags() override { return Flags; }
    SGraphicObject* GetBatchMaterial() override { return Material; }
    int32_t GetBatchVertexDecl(int32_t* records) override
    {
        // Position (three floats) and colour.
        const int32_t decl[10] = {2, 0, 0, 0, 0, 9, 10, 0, 0, 0};
        std::memcpy(records, decl, sizeof(decl));
        return 2;
    }
    uint32_t GetBatchVertexCount() override { return Vertices; }
    uint32_t GetBatchVertexStride() override { return Stride; }
    uint32_t FillBatchVertices(void* destination, uint32_t capacity) override
    {
        VertexRoom.push_back(capacity);
        const uint32_t bytes = std::min(Vertices * Stride, capacity);
        std::memset(destination, Marker, bytes);
        return bytes;
    }
    uint32_t GetBatchVertexDataSize() override { return Vertices * Stride; }
    uint32_t GetBatchIndexDataSize() override { return Indices * 2; }
    uint32_t GetBatchIndexCount() override { return Indices; }
    uint32_t FillBatchIndices(void* destination, uint32_t capacity) override
    {
        const uint32_t count = std::min(Indices, capacity / 2);
        uint16_t* out = static_cast<uint16_t*>(destination);
        for (uint32_t i = 0; i < count; ++i)
            out[i] = static_cast<uint16_t>(Base + i % (Vertices != 0 ? Vertices : 1));
        return count * 2;
    }
    void SetBatchOwner(uint32_t baseVertex) override
    {
        Base = baseVertex;
        Owners.push_back(baseVertex);
    }
    int32_t IsMeshEmitter() override { return Mesh; }
    SGraphicObject* GetPointSpriteMaterial() override { return Sprite; }
    void ApplyBatchParameters(SGraphicObject* material) override { Applied.push_back(material); }

    uint32_t Flags = 0;
    SGraphicObject* Material = nullptr;
    uint32_t Vertices = 4;
    uint32_t Indices = 6;
    uint32_t Stride = 16;
    uint8_t Marker = 0xAB;
    int32_t Mesh = 0;
    SGraphicObject* Sprite = nullptr;
    uint32_t Base = 0;
    std::vector<uint32_t> Owners;
    std::vector<uint32_t> VertexRoom;
    std::vector<SGraphicObject*> Applied;
};
