#pragma once

// The navigation's test bench: navigation files built field by field (independently of the
// reader under test), a stand-in current map for the scene host, and a fixture that writes a
// file into a fresh folder and loads it as the map's load completion does.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/resource/SGraphicObject.h"
#include "engine/scene/map/SNavigation.h"
#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneHost.h"

// A map object the host can name as the current map.
class TNavMap final : public SGraphicObject
{
public:
    ~TNavMap() override = default;
};

// One camera point of a group: X, Y, Z and the tag (written only from version 315).
struct TNavPoint
{
    int32_t x;
    int32_t y;
    int32_t z;
    uint32_t tag;
};

// What a fixture file holds; the defaults make a box of ±1000 around a ground at height 0
// with a rectangle of half extents 1000.
struct TNavFileLayout
{
    uint32_t version = 366;
    float box[6] = {-1000.0f, -1000.0f, -1000.0f, 1000.0f, 1000.0f, 1000.0f};
    uint32_t boxState = 1;
    float ground[3] = {0.0f, 0.0f, 0.0f};
    float halfExtents[2] = {1000.0f, 1000.0f};
    uint32_t boundaryMode = 0;
    float circleCentre[3] = {0.0f, 0.0f, 0.0f};
    float circleValue = 700.0f;
    float circleRadius = 800.0f;
    std::vector<std::vector<float>> nodes;
    std::vector<std::vector<uint32_t>> costs;
    std::vector<std::pair<uint32_t, std::vector<TNavPoint>>> groups;
};

// The file bytes of the layout, items in the file's order under the layout's version.
inline TFixtureWriter TNavFileWriter(const TNavFileLayout& layout)
{
    TFixtureWriter out;
    out.U32(0).U32(layout.version);
    for (float value : layout.box)
        out.F32(value);
    out.U32(layout.boxState);
    out.F32(layout.ground[0]).F32(layout.ground[1]).F32(layout.ground[2]);
    out.F32(layout.halfExtents[0]).F32(layout.halfExtents[1]);
    if (layout.version >= 335)
    {
        out.U32(layout.boundaryMode);
        out.F32(layout.circleCentre[0]).F32(layout.circleCentre[1]).F32(layout.circleCentre[2]);
        out.F32(layout.circleValue).F32(layout.circleRadius);
    }
    out.U32(static_cast<uint32_t>(layout.nodes.size()));
    for (const std::vector<float>& node : layout.nodes)
        out.F32(node[0]).F32(node[1]).F32(node[2]);
    out.U32(static_cast<uint32_t>(layout.costs.size()));
    for (const std::vector<uint32_t>& row : layout.costs)
    {
        out.U32(static_cast<uint32_t>(row.size()));
        for (uint32_t cost : row)
            out.U32(cost);
    }
    if (layout.version >= 305)
    {
        out.U32(static_cast<uint32_t>(layout.groups.size()));
        for (const auto& group : layout.groups)
        {
            out.U32(group.first).U32(static_cast<uint32_t>(group.second.size()));
            for (const TNavPoint& point : group.second)
            {
                out.I32(point.x).I32(point.y).I32(point.z);
                if (layout.version >= 315)
                    out.U32(point.tag);
            }
        }
    }
    return out;
}

inline std::string TNavFileBytes(const TNavFileLayout& layout)
{
    return TNavFileWriter(layout).Bytes();
}

// A navigation loaded from a fixture file under "Map/" in a fresh folder, with the current
// map set in the host: PrepareLoad, Read and the loaded flag as the map's load completion
// runs them. Each fixture names its navigation after the test so the registry never mixes
// two tests.
class TNavFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_cwd = std::make_unique<TCurrentDir>(m_dir.Path());
        m_host.Map = &m_map;
        m_name = std::string("Map/") +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".Nav";
    }
    void TearDown() override
    {
        if (m_navigation != nullptr)
            m_navigation->Release();
        m_navigation = nullptr;
        m_cwd.reset();
    }

    // Writes the layout's file and loads it; the navigation is loaded when the read succeeds.
    SNavigation* Load(const TNavFileLayout& layout) { return LoadBytes(TNavFileBytes(layout)); }
    SNavigation* LoadBytes(const std::string& bytes)
    {
        TWriteFileBytesIn(m_name, bytes);
        if (m_navigation == nullptr)
            m_navigation = SNavigation::LoadByMapName(m_name.c_str());
        m_navigation->SetSceneHost(m_host.Parts());
        m_navigation->PrepareLoad();
        m_readResult = m_navigation->Read();
        m_navigation->SetLoaded(m_readResult);
        return m_navigation;
    }

    // A box shape of the given corners (a mesh's record: centre, base and sizes).
    static SMeshCollisionShape Box(float x0, float y0, float z0, float x1, float y1, float z1)
    {
        SMeshCollisionShape shape;
        shape.kind = SCollisionDesc::KIND_BOX;
        shape.boxCentreX = (x0 + x1) * 0.5f;
        shape.boxBaseY = y0;
        shape.boxCentreZ = (z0 + z1) * 0.5f;
        shape.boxSizeX = x1 - x0;
        shape.boxHeight = y1 - y0;
        shape.boxSizeZ = z1 - z0;
        return shape;
    }
    // A vertical cylinder on (x, base y, z); its box is the cylinder's.
    static SMeshCollisionShape Cylinder(float x, float y, float z, float radius, float height)
    {
        SMeshCollisionShape shape =
            Box(x - radius, y, z - radius, x + radius, y + height, z + radius);
        shape.kind = SCollisionDesc::KIND_CYLINDER;
        shape.values[0] = x;
        shape.values[1] = y;
        shape.values[2] = z;
        shape.extra[0] = radius;
        shape.extra[1] = height;
        return shape;
    }
    static SMeshCollisionShape Sphere(float x, float y, float z, float radius)
    {
        SMeshCollisionShape shape =
            Box(x - radius, y - radius, z - radius, x + radius, y + radius, z + radius);
        shape.kind = SCollisionDesc::KIND_SPHERE;
        shape.sphereCentre = SVector3{x, y, z};
        shape.sphereRadius = radius;
        return shape;
    }

    // The logic point of a world point in the default box (±1000).
    static SLogicVectorBase Logic(float x, float y, float z)
    {
        return SLogicVectorBase{static_cast<int32_t>(x + 1000.0f),
                                static_cast<int32_t>(1000.0f - z),
                                static_cast<int32_t>(y + 1000.0f)};
    }

    TTempDir m_dir;
    std::unique_ptr<TCurrentDir> m_cwd;
    TSceneHost m_host;
    TNavMap m_map;
    std::string m_name;
    SNavigation* m_navigation = nullptr;
    int32_t m_readResult = 0;
};
