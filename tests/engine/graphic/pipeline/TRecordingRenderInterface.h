/*
 * Calls that the draw code makes are turned into text and appended to Calls through Add, so their
 * order across different kinds of call can be checked, and Of picks one kind back out. Since the
 * text holds only numbers and whether some pointers were null, the matrices, lights, materials and
 * streams themselves are kept beside it in public fields. The Result fields are to be set before
 * the code under test runs, because they decide what it gets back. Methods with an empty body or a
 * bare return leave no line, so a missing line for them proves nothing. No method empties Calls,
 * so a test that looks at one phase has to clear it first.
 */
#pragma once

// A render interface that records the calls the draw paths make, one text
// line each, with the values they pass; what it answers is in its public
// switches. Streams and materials it is handed are kept as given, so that
// tests can look at what was bound.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/math/SMatrix4.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SIndexStream.h"
#include "engine/graphic/device/SRenderLight.h"
#include "engine/graphic/device/SVertexStream.h"

class TRecordingRenderInterface : public IRenderInterface
{
public:
    void PushState() override { Add("PushState"); }
    void PopState() override { Add("PopState"); }
    void SetViewport(int32_t, int32_t, int32_t, int32_t) override {}
    void Clear(uint32_t, const uint32_t*, uint32_t, uint32_t, uint32_t, float) override {}
    int32_t SetRenderTarget(IMaterialSource*) override { return 1; }
    void SetCullMode(uint32_t mode) override { Add("SetCullMode " + std::to_string(mode)); }
    void SetAmbientColor(const uint32_t* color) override
    {
        // A null colour gives the same line as a pointer to 0, "SetAmbientColor 00000000", so the
        // two cannot be told apart in Calls.
        Add("SetAmbientColor " + Hex(color != nullptr ? *color : 0));
    }
    void SetLighting(uint32_t enable, uint32_t second, uint32_t vertexColor, uint32_t value,
                     IMaterialSource* lightMap, uint32_t lightMapSet) override
    {
        // Only the latest light map is kept, and a null one overwrites it too; the line says just
        // "map" or "none".
        LastLightMap = lightMap;
        Add("SetLighting " + std::to_string(enable) + " " + std::to_string(second) + " " +
            std::to_string(vertexColor) + " " + std::to_string(value) + " " +
            (lightMap != nullptr ? "map" : "none") + " " + std::to_string(lightMapSet));
    }
    void SetLight(uint32_t index, const SRenderLight* light) override
    {
        // Lights are copied, so a caller may reuse its struct for the next one. A null light still
        // leaves its line but adds no entry, so after one the positions in Lights no longer match
        // those of the SetLight lines.
        if (light != nullptr)
            Lights.push_back(*light);
        Add("SetLight " + std::to_string(index));
    }
    void SetFog(uint32_t, const uint32_t*, float, float) override {}
    void Reserved1() override {}
    void SetTransform(uint32_t kind, const SMatrix4* matrix) override
    {
        // World keeps only the last matrix of kind 0; other kinds leave their line alone, and a
        // null matrix leaves World as it was.
        if (matrix != nullptr && kind == 0)
            World = *matrix;
        Add("SetTransform " + std::to_string(kind));
    }
    void SetDepthBias(uint32_t, float, float) override {}
    void Reserved2() override {}
    void Reserved3() override {}
    void SetGrayOutput(uint32_t) override {}
    int32_t SetVertexFormat(uint32_t vertexType, SVertexStream* const* streams) override
    {
        // Only the first stream of the array is kept, so a non-null array must have at least one
        // entry. The field is shared with SetVertexStream, and whichever call came last wins.
        VertexStream = streams != nullptr ? streams[0] : nullptr;
        Add("SetVertexFormat " + std::to_string(vertexType));
        // The result is handed back after the line is added, so a call that is told to fail still
        // shows up in Calls.
        return VertexFormatResult;
    }
    int32_t SetVertexStream(uint32_t vertexType, SVertexStream* stream, uint32_t slot) override
    {
        // The slot goes into the text only: a stream set to slot 1 replaces the one remembered
        // from slot 0.
        VertexStream = stream;
        Add("SetVertexStream " + std::to_string(vertexType) + " " + std::to_string(slot));
        return VertexStreamResult;
    }
    // Unlike the single-stream call this leaves no line, does not touch VertexStream and answers a
    // fixed 0.
    int32_t SetVertexStreams(uint32_t, SVertexStream* const*, uint32_t) override { return 0; }
    int32_t SetIndexStream(SIndexStream* stream) override
    {
        IndexStream = stream;
        Add(stream != nullptr ? "SetIndexStream" : "SetIndexStream none");
        return IndexStreamResult;
    }
    int32_t SetDynamicIndexStream(SIndexStream* stream, uint32_t slot) override
    {
        // Shares IndexStream with SetIndexStream, but a null stream is not marked "none" in the
        // line; look at the field to see it.
        IndexStream = stream;
        Add("SetDynamicIndexStream " + std::to_string(slot));
        return IndexStreamResult;
    }
    int32_t SetMaterial(IMaterialSource* material) override
    {
        // Null materials are stored as well, so entry n of Materials belongs to the nth
        // SetMaterial line.
        Materials.push_back(material);
        Add(material != nullptr ? "SetMaterial" : "SetMaterial none");
        return MaterialResult;
    }
    int32_t DrawPrimitive(uint32_t type, uint32_t first, uint32_t count, uint32_t firstIndex,
                          uint32_t vertexCount, uint32_t lowest) override
    {
        // The numbers stand in parameter order: type 4, first 0, count 2, firstIndex 6,
        // vertexCount 4 and lowest 0 give "DrawPrimitive 4 0 2 6 4 0".
        Add("DrawPrimitive " + std::to_string(type) + " " + std::to_string(first) + " " +
            std::to_string(count) + " " + std::to_string(firstIndex) + " " +
            std::to_string(vertexCount) + " " + std::to_string(lowest));
        return DrawResult;
    }
    void SetBoneMatrices(int32_t count, const SMatrix4* matrices) override
    {
        // Each call replaces the earlier set. A count of zero or less is clamped to an empty range
        // and empties Bones, while the line below keeps the count as it was passed.
        Bones.assign(matrices, matrices + (count > 0 ? count : 0));
        Add("SetBoneMatrices " + std::to_string(count));
    }
    void SetDepthFuncOverride(uint32_t flag, int32_t index) override
    {
        Add("SetDepthFuncOverride " + std::to_string(flag) + " " + std::to_string(index));
    }
    int32_t SetScissor(uint32_t, int32_t, int32_t, int32_t, int32_t) override { return 1; }
    int32_t Reserved4() override { return 1; }
    int32_t Reserved5() override { return 0; }
    void SetDepthOfField(uint32_t, float, float, float) override {}
    void SetVertexStreamUsage(uint32_t mode, uint32_t slot) override
    {
        Add("SetVertexStreamUsage " + std::to_string(mode) + " " + std::to_string(slot));
    }
    void UpdateVertexStream(SVertexStream* stream, uint32_t slot) override
    {
        Updated.push_back(stream);
        Add("UpdateVertexStream " + std::to_string(slot));
    }
    void SetIndexStreamUsage(uint32_t mode, uint32_t slot) override
    {
        Add("SetIndexStreamUsage " + std::to_string(mode) + " " + std::to_string(slot));
    }
    void UpdateIndexStream(SIndexStream* stream, uint32_t slot) override
    {
        UpdatedIndices.push_back(stream);
        Add("UpdateIndexStream " + std::to_string(slot));
    }
    void SetMirror(uint32_t) override {}
    void SetViewportMask(IMaterialSource*) override {}

    // The calls of the given kind (the text before the first blank), in order.
    std::vector<std::string> Of(const std::string& name) const
    {
        std::vector<std::string> found;
        // The name must be followed by a blank or the end of the line, so "SetVertexStream" finds
        // "SetVertexStream 1 0" but not "SetVertexStreamUsage 1 0". Arguments may be part of the
        // name: "SetLight 1" does not find "SetLight 10". The prefix is compared first, which
        // keeps the index into the call within its length.
        for (const std::string& call : Calls)
            if (call.compare(0, name.size(), name) == 0 &&
                (call.size() == name.size() || call[name.size()] == ' '))
                found.push_back(call);
        return found;
    }

    static std::string Hex(uint32_t value)
    {
        char text[16];
        // Padded to eight digits, so 255 becomes "000000FF"; with the terminator that is nine
        // characters, which fit the buffer.
        std::snprintf(text, sizeof(text), "%08X", value);
        return text;
    }

    std::vector<std::string> Calls;
    std::vector<SRenderLight> Lights;
    std::vector<SMatrix4> Bones;
    std::vector<IMaterialSource*> Materials;
    // These pointers are not owned; what they point to must outlive any test code that looks
    // through them.
    std::vector<SVertexStream*> Updated;
    std::vector<SIndexStream*> UpdatedIndices;
    SVertexStream* VertexStream = nullptr;
    SIndexStream* IndexStream = nullptr;
    IMaterialSource* LastLightMap = nullptr;
    SMatrix4 World{};
    int32_t VertexFormatResult = 1;
    int32_t VertexStreamResult = 1;
    int32_t IndexStreamResult = 1;
    int32_t MaterialResult = 1;
    int32_t DrawResult = 1;

protected:
    void Add(const std::string& call) { Calls.push_back(call); }
};
