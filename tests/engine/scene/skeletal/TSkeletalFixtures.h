#pragma once

// Skeletal resource files built field by field for the skeletal tests and the issues that build
// on them: a three-bone chain ("Bip01" > "Bip01 Spine" > "Bip01 Head") with two levels of detail
// (plain and normal-mapped sections) and two materials, its configuration, and an animation set
// of three sequences ("idle" plain, "run" looping with a moving root, "combo" custom: "idle" then
// "run" looped). Bodies only: `TSkelFile` puts the resource header before one.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/codec/SCrc32.h"
#include "tests/engine/scene/TFixtureWriter.h"

inline uint32_t TSkelKey(const std::string& name)
{
    return SToCrc32(name.data(), static_cast<int32_t>(name.size()));
}

// A resource file: the header at `version`, then the body.
inline std::string TSkelFile(uint32_t version, const std::string& name, const std::string& body)
{
    TFixtureWriter out;
    out.Header(version, name).Raw(body);
    return out.Bytes();
}

// ---- Animation sets and sequences ----

// One custom entry as a file of `version` stores it.
struct TSkelEntry
{
    std::string sequenceName;
    float entryValue = 0.0f;
    uint32_t frameCount = 0;
    uint32_t loop = 0;
    uint32_t endFrame = 0;
    uint32_t flags[4] = {1, 1, 0, 0};
    int32_t indices[2] = {-1, -1};
    uint32_t hasRootOffset = 0;
    float rootOffset[3] = {0, 0, 0};
    uint32_t moveMode = 0;
    float scales[2] = {1, 1};

    void Write(TFixtureWriter& out, uint32_t version) const
    {
        out.Str(sequenceName).F32(entryValue).U32(frameCount).U32(loop);
        if (version >= 343)
            out.U32(endFrame);
        if (version < 344)
            return;
        for (uint32_t flag : flags)
            out.U32(flag);
        out.I32(indices[0]).I32(indices[1]).U32(hasRootOffset);
        out.F32(rootOffset[0]).F32(rootOffset[1]).F32(rootOffset[2]);
        out.U32(moveMode).F32(scales[0]).F32(scales[1]);
    }
};

// One key-frame track: `rotations` x, y, z, w records, `positions` and `times` as counted.
struct TSkelTrack
{
    uint32_t value = 0;
    std::vector<float> rotations; // 4 per key
    std::vector<float> positions; // 3 per key
    std::vector<float> times;

    void Write(TFixtureWriter& out) const
    {
        out.U32(value);
        out.U32(static_cast<uint32_t>(rotations.size() / 4));
        for (float v : rotations)
            out.F32(v);
        out.U32(static_cast<uint32_t>(positions.size() / 3));
        for (float v : positions)
            out.F32(v);
        out.U32(static_cast<uint32_t>(times.size()));
        for (float v : times)
            out.F32(v);
    }
};

// A sequence's fields as a file of `version` stores them (legacy words written as given).
struct TSkelSequence
{
    std::string name;
    uint32_t headerValue = 7;
    uint32_t frameCount = 30;
    float frameRate = 30.0f;
    float blendTime = 0.2f;
    uint32_t rootTranslationFlag = 1;
    uint32_t moveType = 1;
    uint32_t rootPin = 0;
    float extraVector[3] = {1, 2, 3};
    float rootLockValue = 0.0f;
    uint32_t noBlend = 0;
    float chunkVector[3] = {0, 0, 0};
    float frameCountF = 30.0f;
    uint32_t chunkValue = 0;
    std::vector<TSkelTrack> tracks;
    uint32_t useCustomSequences = 0;
    std::vector<TSkelEntry> entries;
    float customValue = 0.0f;
    float customRootOffset[3] = {0, -980, 0};

    void Write(TFixtureWriter& out, uint32_t version) const
    {
        const bool gaps = version <= 348;
        if (version < 320)
            out.Str(name);
        out.U32(headerValue).U32(frameCount).F32(frameRate).F32(blendTime);
        if (gaps)
            out.U32(0xA1).Str("legacy");
        out.U32(rootTranslationFlag).U32(moveType);
        if (gaps)
            out.U32(0xA2);
        if (version <= 343)
            out.U32(0xB1);
        if (gaps)
            out.U32(0xA3);
        out.U32(rootPin);
        if (gaps)
            out.U32(0xA4);
        out.F32(extraVector[0]).F32(extraVector[1]).F32(extraVector[2]).F32(rootLockValue);
        if (gaps)
            out.U32(0xA5);
        out.U32(noBlend);
        out.F32(chunkVector[0]).F32(chunkVector[1]).F32(chunkVector[2]);
        out.F32(frameCountF).U32(chunkValue).U32(static_cast<uint32_t>(tracks.size()));
        for (const TSkelTrack& track : tracks)
            track.Write(out);
        if (version >= 342)
        {
            out.U32(useCustomSequences).U32(static_cast<uint32_t>(entries.size()));
            for (const TSkelEntry& entry : entries)
                entry.Write(out, version);
            out.F32(customValue);
        }
        if (version >= 345)
            out.F32(customRootOffset[0]).F32(customRootOffset[1]).F32(customRootOffset[2]);
    }
};

// A track of `keys` keys turning about z and, unless `still`, moving along x.
inline TSkelTrack TSkelMovingTrack(uint32_t keys, bool still)
{
    TSkelTrack track;
    for (uint32_t k = 0; k < keys; ++k)
    {
        track.rotations.insert(track.rotations.end(), {0.0f, 0.0f, 0.1f * k, 1.0f});
        track.times.push_back(static_cast<float>(k * 10));
        if (!still || k == 0)
            track.positions.insert(track.positions.end(), {10.0f * k, 0.0f, 5.0f});
    }
    return track;
}

// The three sequences of the fixture set.
inline std::vector<TSkelSequence> TSkelSequences()
{
    TSkelSequence idle;
    idle.name = "idle";
    idle.tracks = {TSkelMovingTrack(2, true), TSkelMovingTrack(2, true), TSkelMovingTrack(2, true)};

    TSkelSequence run;
    run.name = "run";
    run.frameCount = 20;
    run.frameCountF = 20.0f;
    run.rootPin = 1;
    run.moveType = 2;
    run.tracks = {TSkelMovingTrack(3, false), TSkelMovingTrack(3, true), TSkelMovingTrack(3, true)};

    TSkelSequence combo;
    combo.name = "combo";
    combo.useCustomSequences = 1;
    combo.noBlend = 1;
    TSkelEntry first;
    first.sequenceName = "idle";
    first.frameCount = 30;
    first.endFrame = 30;
    TSkelEntry second;
    second.sequenceName = "run";
    second.frameCount = 20;
    second.endFrame = 20;
    second.loop = 1;
    second.moveMode = 1;
    second.hasRootOffset = 1;
    second.rootOffset[1] = -100.0f;
    combo.entries = {first, second};
    return {idle, run, combo};
}

inline const std::vector<std::string>& TSkelBoneNames()
{
    static const std::vector<std::string> names = {"Bip01", "Bip01 Spine", "Bip01 Head"};
    return names;
}

// An animation set body: the three bones (stored keys that the reader replaces), then the
// sequences embedded in ascending key order.
inline std::string TSkelAnimationBody(uint32_t version,
                                      std::vector<TSkelSequence> sequences = TSkelSequences())
{
    TFixtureWriter out;
    out.U32(static_cast<uint32_t>(TSkelBoneNames().size()));
    uint32_t value = 40;
    for (const std::string& name : TSkelBoneNames())
    {
        out.Str(name);
        if (version <= 319)
            out.U32(0xEE);
        out.U32(value++).U32(TSkelKey(name));
    }
    std::stable_sort(sequences.begin(), sequences.end(),
                     [](const TSkelSequence& a, const TSkelSequence& b)
                     { return TSkelKey(a.name) < TSkelKey(b.name); });
    out.U32(static_cast<uint32_t>(sequences.size()));
    for (const TSkelSequence& sequence : sequences)
    {
        out.Embedded("SAnimSequence", sequence.name);
        sequence.Write(out, version);
    }
    return out.Bytes();
}

// ---- Levels of detail ----

// A chunk: bone list, indices, and `vertices` vertices of `stride` bytes (52 or 76), each
// weighing bone slots 0 and 1 half and half (slot bytes as given).
struct TSkelChunk
{
    std::vector<uint32_t> bones{0, 1, 2};
    std::vector<uint16_t> indices{0, 1, 2};
    uint32_t vertices = 3;
    uint8_t slots[2] = {0, 1};
    float weights[2] = {0.5f, 0.5f};

    void Write(TFixtureWriter& out, uint32_t stride) const
    {
        out.U32(static_cast<uint32_t>(bones.size()));
        for (uint32_t bone : bones)
            out.U32(bone);
        out.U32(static_cast<uint32_t>(indices.size()));
        for (uint16_t index : indices)
            out.U16(index);
        out.U32(vertices);
        const uint32_t floats = stride == 52 ? 8 : 14; // position .. texture coordinate
        for (uint32_t v = 0; v < vertices; ++v)
        {
            for (uint32_t f = 0; f < floats; ++f)
                out.F32(static_cast<float>(v * 100 + f));
            out.Raw(std::string{static_cast<char>(slots[0]), static_cast<char>(slots[1]), 0, 0});
            out.F32(weights[0]).F32(weights[1]).F32(0).F32(0);
        }
    }
};

struct TSkelSection
{
    std::vector<TSkelChunk> chunks;
    uint32_t materialIndex = 0;
};

// A level-of-detail body at `version` (from 310): plain sections, then (from 331) normal-mapped.
inline std::string TSkelLodBody(uint32_t version, const std::vector<TSkelSection>& plain,
                                const std::vector<TSkelSection>& normalMapped)
{
    TFixtureWriter out;
    auto sections = [&](const std::vector<TSkelSection>& list, uint32_t stride)
    {
        out.U32(static_cast<uint32_t>(list.size()));
        for (const TSkelSection& section : list)
        {
            out.U32(static_cast<uint32_t>(section.chunks.size()));
            for (const TSkelChunk& chunk : section.chunks)
                chunk.Write(out, stride);
            if (version >= 336)
                out.U32(section.materialIndex);
        }
    };
    sections(plain, 52);
    if (version >= 331)
        sections(normalMapped, 76);
    return out.Bytes();
}

// ---- Skeletal meshes ----

struct TSkelBone
{
    std::string name;
    float rotation[4] = {0, 0, 0, 1};
    float translation[3] = {0, 0, 0};
    float scale[3] = {1, 1, 1};
    int32_t parent = -1;
    int32_t value = 0;
};

// The fields of a mesh as a file of `version` holds them; the defaults make the fixture mesh.
struct TSkelMesh
{
    std::vector<TSkelBone> bones;
    uint32_t boneSetValue = 3;
    uint32_t lodSetValue = 4;
    float scale[3] = {1, 1, 1};
    float euler[3] = {0, 0, 90};
    float position[3] = {0, 0, 0};
    float bindBox[6] = {-10, -10, 0, 10, 10, 180};
    int32_t bindState = 1;
    float lodScale = 1.5f;
    uint32_t lodBlockValue = 10;
    float lodBlockFloats[3] = {0.3f, 0.0f, 0.0f};
    float bounds[6] = {-20, -20, 0, 20, 20, 190};
    int32_t boundsState = 1;
    uint32_t lodEnabled = 1;
    uint32_t vertexOffsetValue = 0;
    uint32_t edgePassValue = 2;
    float height = 175.0f;
    uint32_t extraPassEnabled = 1;
    float extraPassValue = 0.5f;
    uint32_t uiColor = 0xFF112233;
    uint32_t uiLightColor = 0xFF445566;
    float uiLightPitch = 10.0f;
    float uiLightYaw = 20.0f;
    float boxExpand[6] = {-1, -2, -3, 4, 5, 6};
    float drawParams[2] = {2.0f, 8.0f};
    // Material references: class and name of the material and the two textures.
    std::vector<std::vector<std::pair<std::string, std::string>>> materials;
    // Embedded LOD bodies (class "SSkeletalMeshLODModel" unless given).
    std::vector<std::pair<std::string, std::string>> lods; // class, body
    std::string animation = "hero_anim";
    std::string secondAnimation;

    // The fixture's three-bone chain, two materials and two levels of detail.
    static TSkelMesh Chain(uint32_t version)
    {
        TSkelMesh mesh;
        TSkelBone root;
        root.name = "Bip01";
        root.rotation[2] = 0.70710678f;
        root.rotation[3] = 0.70710678f;
        root.translation[2] = 10.0f;
        root.scale[0] = root.scale[1] = root.scale[2] = 2.0f;
        TSkelBone spine;
        spine.name = "Bip01 Spine";
        spine.rotation[2] = 0.70710678f;
        spine.rotation[3] = 0.70710678f;
        spine.translation[0] = 5.0f;
        spine.parent = 0;
        spine.value = 1;
        TSkelBone head;
        head.name = "Bip01 Head";
        head.translation[1] = 3.0f;
        head.parent = 1;
        head.value = 2;
        mesh.bones = {root, spine, head};
        mesh.materials = {{{"SFinalMaterial", "hero_body"},
                           {"STexture", "hero_body_d"},
                           {"STexture", "hero_body_n"}},
                          {{"SFinalMaterial", "hero_head"}, {"", ""}, {"", ""}}};
        TSkelSection plain;
        plain.chunks = {TSkelChunk()};
        plain.materialIndex = 1;
        TSkelSection normalMapped;
        normalMapped.chunks = {TSkelChunk()};
        mesh.lods = {{"SSkeletalMeshLODModel", TSkelLodBody(version, {plain}, {})},
                     {"SSkeletalMeshLODModel", TSkelLodBody(version, {}, {normalMapped})}};
        return mesh;
    }

    std::string Body(uint32_t version) const
    {
        TFixtureWriter out;
        out.U32(static_cast<uint32_t>(bones.size()));
        for (const TSkelBone& bone : bones)
        {
            out.Str(bone.name);
            if (version <= 318)
                out.U32(0xC1);
            for (float v : bone.rotation)
                out.F32(v);
            for (float v : bone.translation)
                out.F32(v);
            if (version <= 318)
                out.U32(0xC2);
            for (float v : bone.scale)
                out.F32(v);
            out.I32(bone.parent);
            if (version <= 318)
                out.U32(0xC3);
            out.I32(bone.value).U32(TSkelKey(bone.name));
        }
        out.U32(boneSetValue).U32(lodSetValue);
        for (float v : scale)
            out.F32(v);
        for (float v : euler)
            out.F32(v);
        for (float v : position)
            out.F32(v);
        for (float v : bindBox)
            out.F32(v);
        out.I32(bindState);
        if (version < 350)
            out.F32(1).F32(2).F32(3).F32(4);
        out.F32(lodScale).U32(lodBlockValue);
        for (float v : lodBlockFloats)
            out.F32(v);
        for (float v : bounds)
            out.F32(v);
        out.I32(boundsState);
        if (version < 350)
            out.F32(5).F32(6).F32(7).F32(8);
        out.U32(lodEnabled);
        if (version <= 313)
            out.Raw(std::string(24, '\x5A'));
        out.U32(vertexOffsetValue);
        out.U32(1).U32(TSkelKey("blink")).Str("blink").U32(1).U32(2).F32(0.5f).F32(0).F32(1);
        if (version >= 331)
            out.U32(edgePassValue);
        if (version >= 334)
            out.F32(height);
        if (version >= 336)
            out.U32(extraPassEnabled).F32(extraPassValue);
        if (version >= 354)
            out.U32(uiColor).U32(uiLightColor).F32(uiLightPitch).F32(uiLightYaw);
        if (version >= 358)
            for (float v : boxExpand)
                out.F32(v);
        if (version >= 364)
            out.F32(drawParams[0]).F32(drawParams[1]);
        out.U32(static_cast<uint32_t>(materials.size()));
        for (const auto& material : materials)
        {
            out.Ref(material[0].first, material[0].second);
            if (version <= 330)
                out.Ref("SFinalMaterial", material[0].second + "_old");
            else
                out.Ref(material[1].first, material[1].second)
                    .Ref(material[2].first, material[2].second);
        }
        out.U32(static_cast<uint32_t>(lods.size()));
        uint32_t n = 0;
        for (const auto& lod : lods)
        {
            out.Embedded(lod.first, "lod" + std::to_string(n++));
            out.Raw(lod.second);
        }
        out.Ref(animation.empty() ? "" : "SSkelAnimation", animation);
        out.Ref(secondAnimation.empty() ? "" : "SSkelAnimation", secondAnimation);
        return out.Bytes();
    }
};

// ---- Configurations ----

// The fixture mesh's configuration at 366: no attach points or triggers, a sequence group, a
// bone property per bone, the speed of "run" and a head box.
inline std::string TSkelConfigBody()
{
    TFixtureWriter out;
    out.U32(0);
    out.U32(1).U32(TSkelKey("mounted")).Str("mounted");
    out.U32(1).U32(TSkelKey("run")).Str("ride_run").U32(1).Str("ride_run_alt");
    out.Str("mounted");
    out.U32(0);
    out.U32(3);
    out.U32(0).F32(0).F32(1).U32(1).F32(0.5f).F32(1).U32(1).F32(0.5f).F32(0.8f);
    out.U32(0);
    out.U32(1).U32(TSkelKey("run")).F32(300).Str("run").U32(0).U32(2).F32(0.5f).F32(1.0f);
    out.U32(0).U32(0);
    out.U32(1).F32(10).F32(10).F32(10).F32(0).F32(0).F32(170).Str("head");
    out.F32(20).F32(0).F32(0).F32(0);
    return out.Bytes();
}
