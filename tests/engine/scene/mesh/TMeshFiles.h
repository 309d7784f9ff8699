/*
 * Builds the bytes of a static mesh file in memory and loads them into a mesh. A test changes the
 * fields of a TMeshFile, Bytes() writes them in file order with counts taken from the arrays, and
 * TReadMesh runs the mesh's Serialize over the result. Nothing is validated on the writing side,
 * so a test can produce broken files on purpose.
 */
#pragma once

// The static-mesh tests' files: a mesh body built field by field (a table of the counts and
// arrays a test wants, every other field at a plain value), and loading one into a mesh.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/mesh/SStaticMesh.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneMaterials.h"

struct TMeshFile
{
    struct TSection
    {
        uint16_t firstIndex;
        uint16_t firstVertex;
        uint16_t vertexCount;
        uint16_t triangleCount;
    };
    // A reference by class and object name; with both empty it gives the bytes of a null
    // reference.
    struct TRef
    {
        std::string className;
        std::string name;
    };

    uint32_t vertexCount = 4;
    std::vector<std::vector<float>> channels; // each: u, v pairs
    // Replaces only the channel count in the file, not the channels written after it. 0xFFFFFFFF
    // means the real count is used.
    uint32_t channelCountOverride = 0xFFFFFFFFu;
    std::vector<uint16_t> indices{0, 1, 2, 2, 1, 3};
    std::vector<TSection> sections{{0, 0, 4, 2}};
    std::vector<TRef> materials{{"STexture", "wall"}};
    TRef billMaterial{"", ""};
    uint32_t leafBills = 0;
    uint32_t batchable = 1;
    float boxMin = -1.0f;
    float boxMax = 1.0f;
    uint32_t boxState = 1;
    std::vector<TRef> attachments;

    std::string Bytes() const
    {
        TFixtureWriter w;
        w.U32(vertexCount);
        // Vertex i is at (i, 0, 2i) with the normal (0, 1, 0), 24 bytes in all, so each vertex can
        // be told apart by its position.
        for (uint32_t i = 0; i < vertexCount; ++i)
            w.F32(float(i)).F32(0.0f).F32(float(2 * i)).F32(0.0f).F32(1.0f).F32(0.0f);
        w.U32(channelCountOverride != 0xFFFFFFFFu ? channelCountOverride
                                                  : uint32_t(channels.size()));
        for (const std::vector<float>& channel : channels)
        {
            // Each channel has its own count in pairs: eight floats give 4. An odd float at the
            // end would be written but not counted.
            w.U32(uint32_t(channel.size() / 2));
            for (float value : channel)
                w.F32(value);
        }
        w.U32(uint32_t(indices.size()));
        for (uint16_t index : indices)
            w.U16(index);
        w.U32(uint32_t(sections.size()));
        for (const TSection& s : sections)
            w.U16(s.firstIndex).U16(s.firstVertex).U16(s.vertexCount).U16(s.triangleCount);
        w.U32(uint32_t(materials.size()));
        for (const TRef& ref : materials)
            w.Ref(ref.className, ref.name);
        w.Ref(billMaterial.className, billMaterial.name);
        w.U32(leafBills);
        // Nine floats, 36 bytes per record: the fourth is alpha, ahead of red, green and blue, and
        // the last is the height.
        for (uint32_t i = 0; i < leafBills; ++i)
            w.F32(1.0f).F32(2.0f).F32(3.0f).F32(0.5f).F32(0.1f).F32(0.2f).F32(0.3f).F32(7.0f).F32(
                8.0f);
        // Consecutive values reveal a setting read from the wrong place.
        for (int i = 0; i < 15; ++i)
            w.U32(100 + i);
        w.U32(batchable).U32(9);
        w.F32(boxMin).F32(boxMin).F32(boxMin).F32(boxMax).F32(boxMax).F32(boxMax).U32(boxState);
        w.U32(uint32_t(attachments.size()));
        for (const TRef& ref : attachments)
        {
            w.Ref(ref.className, ref.name);
            w.F32(0.0f).F32(0.0f).F32(0.0f).F32(1.0f);
            w.F32(10.0f).F32(20.0f).F32(30.0f);
            w.F32(2.0f).F32(2.0f).F32(2.0f);
        }
        return w.Bytes();
    }
};

// A mesh read from `bytes`; `failed` gets the archive's failure mark.
inline TObjectPtr<SStaticMesh> TReadMesh(const std::string& bytes, int32_t* failed)
{
    // The mesh is returned even when the load fails, so that a test can check what was left in it.
    TObjectPtr<SStaticMesh> mesh = TCreate<SStaticMesh>("SStaticMesh");
    TReadArchive archive(bytes, SGraphicObject::FILE_VERSION);
    mesh->Serialize(*archive);
    *failed = archive->HasFailed();
    return mesh;
}
