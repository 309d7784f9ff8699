/*
 * Geometry is built by AddPart, which appends to the shared Vertices and Triangles arrays and
 * notes the ranges in Parts; the getters then read it back by part, triangle and vertex index.
 * Matrix, light-map placement, distance and position are plain fields that a test sets before the
 * batch asks for them. Calls that would draw something else only leave their name in Events.
 */
#pragma once

// A static-mesh instance as the light-mapped batches see it: a mesh of the
// vertices and triangles a test lists (one part per triangle range), its
// matrix, light-map placement, distance value and position, and a record of
// the end-of-draw calls it receives.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/sceneapi/IStaticMeshInstance.h"

class TStaticMeshInstance : public IStaticMeshInstance
{
public:
    struct Part
    {
        uint32_t firstTriangle = 0;
        uint32_t triangles = 0;
        uint32_t firstVertex = 0;
        uint32_t vertices = 0;
    };

    int32_t HasMesh() override { return Mesh; }
    int32_t GetPartCounts(uint32_t part, uint32_t* triangles, uint32_t* vertices,
                          uint32_t* firstVertex) override
    {
        // An unknown part answers 0 and leaves the three outputs untouched, so the caller must
        // check the result before reading them.
        if (part >= Parts.size())
            return 0;
        *triangles = Parts[part].triangles;
        *vertices = Parts[part].vertices;
        *firstVertex = Parts[part].firstVertex;
        return 1;
    }
    int32_t GetPartTriangle(uint32_t part, uint32_t triangle, uint32_t* corners) override
    {
        if (part >= Parts.size() || triangle >= Parts[part].triangles)
            return 0;
        // Three entries make a triangle: with firstTriangle 2, triangle 1 starts at (2 + 1) * 3 =
        // 9. The corners are indices into the whole mesh, not into the part, and so suit
        // GetMeshVertex directly.
        const uint32_t at = (Parts[part].firstTriangle + triangle) * 3;
        for (uint32_t c = 0; c < 3; ++c)
            corners[c] = Triangles[at + c];
        return 1;
    }
    int32_t GetMeshVertex(uint32_t index, SStaticMeshVertexHW* vertex) override
    {
        if (index >= Vertices.size())
            return 0;
        *vertex = Vertices[index];
        // The answer is the number a test chose, not a plain success flag; with CoordinateSets at
        // 0 it looks like the answer for an index out of range, although the vertex was written.
        return CoordinateSets;
    }
    SMatrix4 GetBatchMatrix() override { return Matrix; }
    int32_t IsMirrored() override { return Mirrored; }
    void GetLightMapPlacement(float* scale, float* offset) override
    {
        scale[0] = Scale[0];
        scale[1] = Scale[1];
        offset[0] = Offset[0];
        offset[1] = Offset[1];
    }
    float GetDistanceValue() override { return Distance; }
    SVector3 GetWorldPosition() override { return Position; }
    void AddRoseBushes() override { Events.push_back("AddRoseBushes"); }
    void RenderRemainingSections(IRenderInterface*, SViewport*) override
    {
        Events.push_back("RenderRemainingSections");
    }

    // A part of `triangles` triangles over `vertices` fresh vertices, triangle t being
    // (t, t + 1, t + 2) of them; its position.
    uint32_t AddPart(uint32_t triangles, uint32_t vertices)
    {
        Part part;
        // Both starts are taken before anything is appended. After AddPart(2, 4), a call of
        // AddPart(1, 3) gets firstTriangle 2 and firstVertex 4.
        part.firstTriangle = static_cast<uint32_t>(Triangles.size() / 3);
        part.triangles = triangles;
        part.firstVertex = static_cast<uint32_t>(Vertices.size());
        part.vertices = vertices;
        for (uint32_t v = 0; v < vertices; ++v)
        {
            SStaticMeshVertexHW vertex{};
            // The x coordinate equals the vertex's index in the whole mesh, so a vertex can be
            // recognised after it has been copied into a batch.
            vertex.position = {float(part.firstVertex + v), 0.0f, 0.0f};
            vertex.normal = {0.0f, 1.0f, 0.0f};
            vertex.texCoord[0] = 0.25f;
            vertex.lightMapCoord[0] = 0.5f;
            vertex.lightMapCoord[1] = 0.5f;
            Vertices.push_back(vertex);
        }
        // Corners wrap around when there are more triangles than fresh vertices allow: with 3
        // vertices, triangle 1 takes 1, 2, 0. The modulo needs at least one vertex whenever there
        // is a triangle.
        for (uint32_t t = 0; t < triangles; ++t)
            for (uint32_t c = 0; c < 3; ++c)
                Triangles.push_back(part.firstVertex + (t + c) % vertices);
        Parts.push_back(part);
        return static_cast<uint32_t>(Parts.size() - 1);
    }

    int32_t Mesh = 1;
    std::vector<Part> Parts;
    std::vector<uint32_t> Triangles;
    std::vector<SStaticMeshVertexHW> Vertices;
    int32_t CoordinateSets = 2;
    SMatrix4 Matrix = SMatrix4::IDENTITY;
    int32_t Mirrored = 0;
    float Scale[2] = {1.0f, 1.0f};
    float Offset[2] = {0.0f, 0.0f};
    float Distance = 0.0f;
    SVector3 Position{0.0f, 0.0f, 0.0f};
    // Holds the names in call order, so a test can check both that the calls came and which was
    // first.
    std::vector<std::string> Events;
};
