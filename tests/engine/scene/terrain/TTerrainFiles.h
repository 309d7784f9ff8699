/*
 * Builds the bytes of a terrain object for tests, so that loading can be checked against a known
 * description. A test fills a TTerrainFile, whose empty lists stand for a flat, evenly cut
 * terrain, and TTerrainBytes writes it in the order the reader expects. It calls on the volume
 * part, the tile bodies and the mask textures along the way. The version passed in decides which
 * optional fields are written, so it has to match the version of the reading archive.
 */
#pragma once

// Terrain files as the map files hold them, built field by field from a description: the
// volume part, the grid, the bush lists, the tiles and the layers.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/env/SVolume.h"
#include "engine/scene/node/SSceneNode.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/TTextureFiles.h"

// Column, row and size count vertices, so a tile of size 9 covers 8 quads. Tests fill this by
// position in braces, so the order of the members matters.
struct TTerrainTileFile
{
    uint32_t column = 0;
    uint32_t row = 0;
    uint32_t level = 0;
    uint32_t size = 0;
    std::vector<uint32_t> layers;
    uint32_t boxKind = 1;
};

struct TTerrainBush
{
    float position[3] = {1.0f, 2.0f, 3.0f};
    uint32_t color = 0x80402010u;
    uint32_t prepareFlag = 0; // as a prepared terrain wrote it
    float amplitude = 0.25f;
};

// Lists that are not empty are written as given, with their own length as the count, even if they
// do not fit n. The default cut covers the grid when tilesPerSide * (tileSize - 1) equals n - 1,
// as with 2 tiles of 3 vertices on n = 5.
struct TTerrainFile
{
    uint32_t n = 9;
    uint32_t tileSize = 9;
    uint32_t tilesPerSide = 1;
    float cell = 10.0f;                      // both cell sizes
    float heightScale = 256.0f;              // one world unit per height step
    std::vector<int16_t> heights;            // empty: flat, N x N
    std::vector<uint8_t> flags;              // empty: all 0, (N - 1)^2
    std::vector<TTerrainTileFile> tiles;     // empty: the grid cut evenly at level 0
    std::vector<std::vector<uint8_t>> masks; // one detail layer per mask (layer 0's is unused)
    uint32_t maskSide = 0;                   // 0: N - 1
    // The braces give one layer whose single list holds two default bushes.
    std::vector<std::vector<TTerrainBush>> bushes = {{{}, {}}}; // one layer, one tile list
    uint32_t rosebushLayers = 1;
    uint32_t projectorFlag = 0;
    uint32_t skippedBytes = 3;

    std::vector<int16_t> Heights() const
    {
        return heights.empty() ? std::vector<int16_t>(static_cast<size_t>(n) * n, 0) : heights;
    }
    std::vector<uint8_t> Flags() const
    {
        // The check on n keeps n - 1 from wrapping around to a huge unsigned count when n is 0.
        return flags.empty() && n > 0
                   ? std::vector<uint8_t>(static_cast<size_t>(n - 1) * (n - 1), 0)
                   : flags;
    }
    std::vector<TTerrainTileFile> Tiles() const
    {
        if (!tiles.empty())
            return tiles;
        std::vector<TTerrainTileFile> cut;
        // Neighbouring tiles share their border vertices, hence the step of tileSize - 1: tiles of
        // 3 start at columns 0 and 2. The order is row by row, so tile (tx, ty) has index tx +
        // tilesPerSide * ty.
        for (uint32_t ty = 0; ty < tilesPerSide; ++ty)
            for (uint32_t tx = 0; tx < tilesPerSide; ++tx)
                cut.push_back({tx * (tileSize - 1), ty * (tileSize - 1), 0, tileSize, {0}, 1});
        return cut;
    }
};

// The common node fields and the volume's, as a default volume writes them, cut to the version.
inline std::string TTerrainVolumePart(uint32_t version)
{
    TObjectPtr<SSceneNode> node = TCreate<SSceneNode>("SSceneNode");
    TObjectPtr<SVolume> volume = TCreate<SVolume>("SVolume");
    std::string nodeBytes = TWritten(*node);
    const std::string volumeBytes = TWritten(*volume);
    // A volume writes the node fields first, so dropping as many bytes as a bare node takes leaves
    // the volume's own. This has to come before the cut below, which shortens nodeBytes.
    const std::string own = volumeBytes.substr(nodeBytes.size());
    const size_t links = 8;
    // Older versions lack 12 bytes that sit just before the 8 link bytes closing the node part, so
    // they are cut out of the middle and the links stay.
    if (version < SSceneNode::INSTANCE_PARAMS_VERSION)
        nodeBytes.erase(nodeBytes.size() - links - 12, 12);
    return nodeBytes + own;
}

inline std::string TTerrainTileBody(const TTerrainTileFile& tile, const TTerrainFile& file)
{
    const std::vector<int16_t> heights = file.Heights();
    // Both limits start at 0, so the box always takes in height 0, even when the tile's heights
    // all lie above or below it.
    int16_t low = 0;
    int16_t high = 0;
    for (uint32_t r = tile.row; r < tile.row + tile.size && r < file.n; ++r)
        for (uint32_t c = tile.column; c < tile.column + tile.size && c < file.n; ++c)
        {
            // A test may give fewer heights than n * n; positions past the end of the list are
            // skipped instead of read.
            if (c + file.n * r >= heights.size())
                continue;
            low = std::min(low, heights[c + file.n * r]);
            high = std::max(high, heights[c + file.n * r]);
        }
    const float scale = file.heightScale / 256.0f;
    TFixtureWriter w;
    w.U32(tile.column).U32(tile.row).U32(tile.level).U32(tile.size);
    w.U32(2).F32(1.5f).F32(2.5f); // values P
    w.U32(1).F32(3.5f);           // values Q
    w.F32(4.0f).F32(5.0f).F32(6.0f);
    w.F32(static_cast<float>(tile.column) * file.cell).F32(low * scale - 1.0f);
    // Rows run towards negative z, so the last row gives the minimum and the first row the
    // maximum. A tile at row 2 of size 3 with cells of 10 spans z from -40 to -20.
    w.F32(-static_cast<float>(tile.row + tile.size - 1) * file.cell);
    w.F32(static_cast<float>(tile.column + tile.size - 1) * file.cell).F32(high * scale + 1.0f);
    w.F32(-static_cast<float>(tile.row) * file.cell);
    w.U32(tile.boxKind);
    w.U16(7).U16(9); // flags recomputed by the post-load
    w.U32(11);       // value R
    w.U32(static_cast<uint32_t>(tile.layers.size()));
    for (uint32_t layer : tile.layers)
        w.U32(layer);
    return w.Bytes();
}

// Wraps the mask as a square texture with a single mip level. The sides are written as given and
// not checked against the mask, so the caller has to supply side * side bytes.
inline std::string TTerrainMaskBody(const std::vector<uint8_t>& mask, uint32_t side,
                                    uint32_t version)
{
    TTextureBody body;
    body.Format(9, side, side);
    TMipRecord record;
    record.Width = side;
    record.Height = side;
    record.Bytes.assign(mask.begin(), mask.end());
    body.Mips.push_back(record);
    return body.Bytes(version);
}

// Fields are read by position, so one added, dropped or moved here shifts everything after it.
// Version 366 writes the projector flag and no skipped bytes; version 317 does the reverse.
inline std::string TTerrainBytes(uint32_t version, const TTerrainFile& file)
{
    TFixtureWriter w;
    w.Raw(TTerrainVolumePart(version));
    w.U32(file.tileSize).U32(file.n);
    w.F32(file.cell).F32(file.heightScale).F32(file.cell).F32(0.0f).F32(0.0f);
    w.U32(21).U32(file.tilesPerSide);
    w.F32(700.0f).F32(81.0f).U32(2).F32(82.0f);
    for (uint32_t value : {31u, 32u, 33u, 34u, 35u})
        w.U32(value);
    w.F32(0.75f);
    w.U32(static_cast<uint32_t>(file.bushes.size()));
    for (const std::vector<TTerrainBush>& list : file.bushes)
    {
        w.U32(1); // one tile list per layer
        w.U32(static_cast<uint32_t>(list.size()));
        for (const TTerrainBush& bush : list)
        {
            w.F32(bush.position[0]).F32(bush.position[1]).F32(bush.position[2]);
            w.F32(1.0f).F32(2.0f).F32(0.5f); // scale
            w.F32(7.0f).F32(8.0f).F32(9.0f);
            w.U32(bush.color).U32(41).U32(42);
            w.F32(43.0f).F32(44.0f).F32(45.0f);
            w.U32(bush.prepareFlag);
            w.F32(46.0f).F32(bush.amplitude);
        }
    }
    if (version > 365)
        w.U32(file.projectorFlag);
    const std::vector<uint8_t> flags = file.Flags();
    w.U32(static_cast<uint32_t>(flags.size()));
    w.Raw(std::string(flags.begin(), flags.end()));
    const std::vector<int16_t> heights = file.Heights();
    w.U32(static_cast<uint32_t>(heights.size()));
    // The cast keeps the bit pattern, so a height of -1 is written as 0xFFFF and reads back as -1
    // when taken as signed.
    for (int16_t height : heights)
        w.U16(static_cast<uint16_t>(height));
    if (version <= 317)
        w.U32(file.skippedBytes).Raw(std::string(file.skippedBytes, '\x5A'));
    const std::vector<TTerrainTileFile> tiles = file.Tiles();
    w.U32(static_cast<uint32_t>(tiles.size()));
    // An embedded object's body follows its header at once, so the two are written as a pair. The
    // index in the name keeps the tiles apart.
    for (size_t i = 0; i < tiles.size(); ++i)
        w.Embedded("STerrainTile", "tile" + std::to_string(i))
            .Raw(TTerrainTileBody(tiles[i], file));
    w.U32(static_cast<uint32_t>(file.masks.size()));
    // By default a mask has one byte per quad along each side: n = 9 gives 8 x 8, or 64 bytes.
    const uint32_t side = file.maskSide != 0 ? file.maskSide : file.n - 1;
    for (size_t i = 0; i < file.masks.size(); ++i)
    {
        w.Embedded("STerrainDetailLayer", "layer" + std::to_string(i));
        w.Embedded("STexture", "mask" + std::to_string(i))
            .Raw(TTerrainMaskBody(file.masks[i], side, version));
        w.Ref("STexture", "ground" + std::to_string(i));
        w.F32(12.0f).F32(14.0f).F32(30.0f);
    }
    w.U32(file.rosebushLayers);
    // This count is independent of the number of bush lists written above; both are 1 by default.
    for (uint32_t i = 0; i < file.rosebushLayers; ++i)
    {
        w.Embedded("SRosebushLayer", "grass" + std::to_string(i));
        w.U32(1).U32(2).U32(3).U32(4).U32(5);
        w.F32(6.0f).F32(2.0f).F32(4.0f).F32(1.0f);
        w.U32(7).F32(0.5f).F32(1.5f).F32(2.5f).F32(3.5f).U32(8);
        w.F32(9.0f).F32(10.0f).F32(11.0f).F32(12.0f);
        w.U32(13).F32(14.0f).F32(15.0f);
        w.Ref("STexture", "blades");
    }
    return w.Bytes();
}
