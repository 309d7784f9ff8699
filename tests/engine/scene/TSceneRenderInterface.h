/*
 * Turns a run of render calls into data that a test can compare. Each slot formats its arguments
 * through Ints, Float, Color or Name and appends one line to Calls; slots that receive streams
 * first pass them to Keep, which copies their contents into Streams. Transforms, bones and
 * materials are also stored as values, since their text lines leave the contents out. Slots with a
 * result ask Answer, which looks in FailingSlots, so a test fills that list before the call that
 * should fail. Afterwards Of picks out the lines of one slot and BytesOf finds the copy of one
 * stream.
 */
#pragma once

// The scene's test bench: a render interface that records every slot it is called through as
// one line of text with its arguments, keeps the bytes of every stream bound to it (read again
// whenever the stream's revision changes) and can fail a chosen slot. The scene draws only
// through this interface, so what a test reads here is what the device would have been told.
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "engine/base/math/SMatrix4.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SIndexStream.h"
#include "engine/graphic/device/SVertexStream.h"

class TSceneRenderInterface : public IRenderInterface
{
public:
    // The bytes of a stream as last read, with the revision they were read at.
    struct TStreamBytes
    {
        // Means something only once reads is above zero; a new entry also holds 0 here without
        // having been read.
        uint32_t revision = 0;
        std::vector<uint8_t> bytes;
        // Counts actual reads, not binds: binding an unchanged stream three times leaves it at 1.
        int32_t reads = 0;
    };

    void PushState() override { Add("PushState"); }
    void PopState() override { Add("PopState"); }
    void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) override
    {
        Add("SetViewport " + Ints({x, y, width, height}));
    }
    void Clear(uint32_t colorFlag, const uint32_t* color, uint32_t depthFlag, uint32_t stencilFlag,
               uint32_t stencilValue, float depth) override
    {
        // Color and depth go through their own formatters, so the line mixes notations: flag 1,
        // color 0xFF000000, depth flag 1, no stencil and depth 1.0 give "Clear 1 FF000000 1 0 0
        // 1".
        Add("Clear " + Ints({colorFlag}) + " " + Color(color) + " " +
            Ints({depthFlag, stencilFlag, stencilValue}) + " " + Float(depth));
    }
    int32_t SetRenderTarget(IMaterialSource* target) override
    {
        // The line is added before the answer is worked out, so a slot made to fail still shows up
        // in Calls. The same holds for the other slots that use Answer.
        Add(std::string("SetRenderTarget ") + (target != nullptr ? "target" : "none"));
        return Answer("SetRenderTarget");
    }
    void SetCullMode(uint32_t mode) override { Add("SetCullMode " + Ints({mode})); }
    void SetAmbientColor(const uint32_t* color) override { Add("SetAmbientColor " + Color(color)); }
    void SetLighting(uint32_t enable, uint32_t doubleModulate, uint32_t vertexColorModulate,
                     uint32_t doubleIntensity, IMaterialSource* lightMap,
                     uint32_t lightMapTexCoord) override
    {
        Add("SetLighting " + Ints({enable, doubleModulate, vertexColorModulate, doubleIntensity}) +
            (lightMap != nullptr ? " map " : " none ") + Ints({lightMapTexCoord}));
    }
    void SetLight(uint32_t index, const SRenderLight* light) override
    {
        Add("SetLight " + Ints({index}) + (light != nullptr ? " light" : " none"));
    }
    void SetFog(uint32_t enable, const uint32_t* color, float start, float end) override
    {
        Add("SetFog " + Ints({enable}) + " " + Color(color) + " " + Float(start) + " " +
            Float(end));
    }
    void Reserved1() override { Add("Reserved1"); }
    void SetTransform(uint32_t kind, const SMatrix4* matrix) override
    {
        // Keeps the latest matrix of each kind. A null matrix is logged like any other call but
        // leaves the earlier one in place.
        if (matrix != nullptr)
            Transforms[kind] = *matrix;
        Add("SetTransform " + Ints({kind}));
    }
    void SetDepthBias(uint32_t flag, float factor, float units) override
    {
        Add("SetDepthBias " + Ints({flag}) + " " + Float(factor) + " " + Float(units));
    }
    void Reserved2() override { Add("Reserved2"); }
    void Reserved3() override { Add("Reserved3"); }
    void SetGrayOutput(uint32_t flag) override { Add("SetGrayOutput " + Ints({flag})); }
    int32_t SetVertexFormat(uint32_t vertexType, SVertexStream* const* streams) override
    {
        // No count comes with the array, so only its first entry can be read; further streams are
        // neither kept nor named in the line.
        SVertexStream* stream = streams != nullptr ? streams[0] : nullptr;
        Keep(stream);
        Add("SetVertexFormat " + Ints({vertexType}) + Name(stream));
        return Answer("SetVertexFormat");
    }
    int32_t SetVertexStream(uint32_t vertexType, SVertexStream* stream, uint32_t slot) override
    {
        Keep(stream);
        // The numbers come first and the stream last, unlike the parameter order: type 3, a stream
        // and slot 1 give "SetVertexStream 3 1 stream".
        Add("SetVertexStream " + Ints({vertexType, slot}) + Name(stream));
        return Answer("SetVertexStream");
    }
    int32_t SetVertexStreams(uint32_t vertexType, SVertexStream* const* streams,
                             uint32_t count) override
    {
        // A null array is skipped whatever the count, and null entries inside it are ignored by
        // Keep. The line below still shows the count as passed.
        for (uint32_t i = 0; streams != nullptr && i < count; ++i)
            Keep(streams[i]);
        Add("SetVertexStreams " + Ints({vertexType, count}));
        return Answer("SetVertexStreams");
    }
    int32_t SetIndexStream(SIndexStream* stream) override
    {
        Keep(stream);
        Add("SetIndexStream" + Name(stream));
        return Answer("SetIndexStream");
    }
    int32_t SetDynamicIndexStream(SIndexStream* stream, uint32_t slot) override
    {
        Keep(stream);
        Add("SetDynamicIndexStream " + Ints({slot}) + Name(stream));
        return Answer("SetDynamicIndexStream");
    }
    int32_t SetMaterial(IMaterialSource* material) override
    {
        // Null materials are pushed too, so entry n belongs to the n-th SetMaterial line,
        // including calls that answer 0.
        Materials.push_back(material);
        Add(std::string("SetMaterial ") + (material != nullptr ? "material" : "none"));
        return Answer("SetMaterial");
    }
    int32_t DrawPrimitive(uint32_t primitiveType, uint32_t firstVertex, uint32_t primitiveCount,
                          uint32_t firstIndex, uint32_t vertexCount, uint32_t lowestVertex) override
    {
        Add("DrawPrimitive " + Ints({primitiveType, firstVertex, primitiveCount, firstIndex,
                                     vertexCount, lowestVertex}));
        return Answer("DrawPrimitive");
    }
    void SetBoneMatrices(int32_t count, const SMatrix4* matrices) override
    {
        // Replaces the previous set instead of adding to it. A null pointer or a count of zero or
        // less gives an empty range and clears Bones, while the logged line keeps the count as
        // passed, for example "SetBoneMatrices -1".
        Bones.assign(matrices, matrices + (matrices != nullptr && count > 0 ? count : 0));
        Add("SetBoneMatrices " + std::to_string(count));
    }
    void SetDepthFuncOverride(uint32_t flag, int32_t compareIndex) override
    {
        Add("SetDepthFuncOverride " + Ints({flag}) + " " + std::to_string(compareIndex));
    }
    int32_t SetScissor(uint32_t flag, int32_t top, int32_t bottom, int32_t left,
                       int32_t right) override
    {
        // Two Ints calls are needed because one list must have a single element type, and the flag
        // is unsigned while the edges are signed.
        Add("SetScissor " + Ints({flag}) + " " + Ints({top, bottom, left, right}));
        return Answer("SetScissor");
    }
    int32_t Reserved4() override
    {
        Add("Reserved4");
        return Answer("Reserved4");
    }
    int32_t Reserved5() override
    {
        Add("Reserved5");
        // Fixed at 0, so naming this slot in FailingSlots has no effect, unlike Reserved4.
        return 0;
    }
    void SetDepthOfField(uint32_t flag, float nearDistance, float focusDistance,
                         float farDistance) override
    {
        Add("SetDepthOfField " + Ints({flag}) + " " + Float(nearDistance) + " " +
            Float(focusDistance) + " " + Float(farDistance));
    }
    void SetVertexStreamUsage(uint32_t mode, uint32_t slot) override
    {
        Add("SetVertexStreamUsage " + Ints({mode, slot}));
    }
    void UpdateVertexStream(SVertexStream* stream, uint32_t slot) override
    {
        // An update is no forced read: if the revision is the same as at the last read, the kept
        // bytes stay as they were.
        Keep(stream);
        Add("UpdateVertexStream " + Ints({slot}) + Name(stream));
    }
    void SetIndexStreamUsage(uint32_t mode, uint32_t slot) override
    {
        Add("SetIndexStreamUsage " + Ints({mode, slot}));
    }
    void UpdateIndexStream(SIndexStream* stream, uint32_t slot) override
    {
        Keep(stream);
        Add("UpdateIndexStream " + Ints({slot}) + Name(stream));
    }
    void SetMirror(uint32_t flag) override { Add("SetMirror " + Ints({flag})); }
    void SetViewportMask(IMaterialSource* mask) override
    {
        Add(std::string("SetViewportMask ") + (mask != nullptr ? "mask" : "none"));
    }

    // The calls of one slot (the text before the first blank), in order.
    std::vector<std::string> Of(const std::string& slot) const
    {
        std::vector<std::string> found;
        // Comparing the prefix alone would not do, as slot names begin alike: "SetVertexStream"
        // must not pick up "SetVertexStreams 1 2" or "SetVertexStreamUsage 0 1". The text must
        // therefore end or have a blank right after the name; the first test covers calls without
        // arguments, such as "PushState".
        for (const std::string& call : Calls)
            if (call.compare(0, slot.size(), slot) == 0 &&
                (call.size() == slot.size() || call[slot.size()] == ' '))
                found.push_back(call);
        return found;
    }
    // The kept bytes of a stream bound or handed over (null when it never was).
    const TStreamBytes* BytesOf(const void* stream) const
    {
        // Looks up without inserting, so asking about an unknown stream does not create an entry.
        // The returned pointer stays valid as other streams are added, but its contents change
        // when the stream is read again.
        auto found = Streams.find(stream);
        return found != Streams.end() ? &found->second : nullptr;
    }

    // Slots that answer 0 (by name, e.g. "SetMaterial"), for the failure paths.
    std::vector<std::string> FailingSlots;
    std::vector<std::string> Calls;
    std::map<uint32_t, SMatrix4> Transforms;
    std::vector<SMatrix4> Bones;
    std::vector<IMaterialSource*> Materials;
    // Keyed by address, with vertex and index streams sharing the one map.
    std::map<const void*, TStreamBytes> Streams;

private:
    void Add(const std::string& call) { Calls.push_back(call); }
    int32_t Answer(const std::string& slot) const
    {
        // The whole name must match, so "SetVertexStream" in the list does not fail
        // SetVertexStreams. The list is searched on every call, so a test can add or remove a name
        // between calls.
        for (const std::string& failing : FailingSlots)
            if (failing == slot)
                return 0;
        return 1;
    }
    template <class TStream> void Keep(TStream* stream)
    {
        if (stream == nullptr)
            return;
        // Creates an empty entry on first sight, with reads at 0.
        TStreamBytes& kept = Streams[stream];
        const uint32_t revision = stream->GetRevision();
        // The reads test matters for a stream whose revision is 0: its new entry also says 0, and
        // by revision alone it would pass as already read.
        if (kept.reads != 0 && kept.revision == revision)
            return;
        const int32_t size = stream->GetDataSize();
        // The buffer gets its full size before GetData writes into it. A size of zero or less
        // leaves it empty and GetData is not called; an answer of 0 from GetData empties it again,
        // so no half-filled bytes remain.
        kept.bytes.assign(static_cast<size_t>(size > 0 ? size : 0), 0);
        if (size > 0 && stream->GetData(kept.bytes.data()) == 0)
            kept.bytes.clear();
        // Also set after a failed read, so the stream is not tried again until its revision
        // changes.
        kept.revision = revision;
        ++kept.reads;
    }
    static std::string Name(const void* stream) { return stream != nullptr ? " stream" : " none"; }
    template <class T> static std::string Ints(std::initializer_list<T> values)
    {
        std::string text;
        // The blank goes in front of each value but the first, so {1, 0, 3} becomes "1 0 3" with
        // no blank at either end.
        for (T value : values)
            text += (text.empty() ? "" : " ") + std::to_string(value);
        return text;
    }
    static std::string Float(float value)
    {
        char text[32];
        // %g drops trailing zeros and keeps six significant digits: 1.0f reads "1" and 0.5f reads
        // "0.5", which is the form expected lines must use.
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
        return text;
    }
    static std::string Color(const uint32_t* color)
    {
        if (color == nullptr)
            return "none";
        char text[16];
        // Padded to eight upper-case hex digits, so 0xFF reads "000000FF"; with the terminator
        // that takes 9 of the 16 bytes.
        std::snprintf(text, sizeof(text), "%08X", *color);
        return text;
    }
};
