/*
 * Turns renderer calls into lines of text, so that a test can compare what a widget asked for, and
 * in which order, with plain strings. Each override formats its arguments with N or F and hands
 * them to Note, which appends one line to the inherited `calls`. The two calls that carry a render
 * data block also copy it into animBlocks, since the line names only the ids.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/ui/gameui/render/RecordingUiRenderer.h"

/// The recording engine with the model, head-info and render-target operations noted too: each
/// as its name and arguments ("SetAnimTextureMask 7,-1"), floats printed as %g. The render data
/// blocks handed over are kept whole.
class TSceneRecordingUiRenderer : public RecordingUiRenderer
{
public:
    // Reports 1 for any point, whatever the coordinates.
    int32_t HitTestInteractiveTexture(int32_t id, int32_t x, int32_t y) override
    {
        Note("HitTestInteractiveTexture", {N(id), N(x), N(y)});
        return 1;
    }
    // The block is copied, so a test can read it after the caller's own is gone; `data` must not
    // be null. The result is whatever animTargetResult holds at the time of the call.
    int32_t CreateAnimRenderTarget(int32_t id, int32_t nodeId,
                                   const SUiAnimRenderData* data) override
    {
        Note("CreateAnimRenderTarget", {N(id), N(nodeId)});
        animBlocks.push_back(*data);
        return animTargetResult;
    }
    // Shares animBlocks with CreateAnimRenderTarget: a creation followed by one update leaves two
    // entries, the update's last.
    void SetAnimRenderData(int32_t id, const SUiAnimRenderData* data) override
    {
        Note("SetAnimRenderData", {N(id)});
        animBlocks.push_back(*data);
    }
    // Without arguments the line is the bare name, with no space after it.
    void ReservedSlot41() override { Note("ReservedSlot41", {}); }
    void ReservedSlot42() override { Note("ReservedSlot42", {}); }
    void ReservedSlot43(int32_t flag) override { Note("ReservedSlot43", {N(flag)}); }
    void ReservedSlot47() override { Note("ReservedSlot47", {}); }
    void CreateSceneNodeHeadTexture(int32_t id, int32_t width, int32_t height, int32_t nodeId,
                                    int32_t kind, int32_t mode, int32_t first,
                                    int32_t second) override
    {
        Note("CreateSceneNodeHeadTexture",
             {N(id), N(width), N(height), N(nodeId), N(kind), N(mode), N(first), N(second)});
    }
    void CreateScenNodeInteractiveTexture(int32_t id, int32_t width, int32_t height, int32_t nodeId,
                                          int32_t kind) override
    {
        Note("CreateScenNodeInteractiveTexture", {N(id), N(width), N(height), N(nodeId), N(kind)});
    }
    // The node id comes first here and in HideSceneNodeHeadTexture, while
    // CreateSceneNodeHeadTexture starts with the texture's id; the lines keep each call's own
    // order.
    void DestorySceneNodeHeadTexture(int32_t nodeId, int32_t id) override
    {
        Note("DestorySceneNodeHeadTexture", {N(nodeId), N(id)});
    }
    void HideSceneNodeHeadTexture(int32_t nodeId, int32_t id) override
    {
        Note("HideSceneNodeHeadTexture", {N(nodeId), N(id)});
    }
    void BeginAddRenderTargetQueue(int32_t id, int32_t x, int32_t y) override
    {
        Note("BeginAddRenderTargetQueue", {N(id), N(x), N(y)});
    }
    // The key is unsigned and stays so in the text: 0xFFFFFFFF reads 4294967295, not -1.
    void AddRenderTargetQueue(int32_t id, uint32_t key) override
    {
        Note("AddRenderTargetQueue", {N(id), N(key)});
    }
    void EndAddRenderTargetQueue(int32_t id) override { Note("EndAddRenderTargetQueue", {N(id)}); }
    void BegineCreateInteractiveTexture() override { Note("BegineCreateInteractiveTexture", {}); }
    void EndCreateInteractiveTexture() override { Note("EndCreateInteractiveTexture", {}); }
    // The edges are written left, right, top, bottom: id 7 with 1, 2, 3 and 4 for these gives
    // "SetAnimClipRect 7,1,2,3,4". `rect` must not be null.
    void SetAnimClipRect(int32_t id, const SUiAnimClipRect* rect) override
    {
        Note("SetAnimClipRect",
             {N(id), N(rect->left), N(rect->right), N(rect->top), N(rect->bottom)});
    }
    void AddEffectToHeadInfo(int32_t effectId, int32_t nodeId, int32_t value, int32_t x,
                             int32_t y) override
    {
        Note("AddEffectToHeadInfo", {N(effectId), N(nodeId), N(value), N(x), N(y)});
    }
    void ClearEffectFromHeadInfo(int32_t nodeId, int32_t value) override
    {
        Note("ClearEffectFromHeadInfo", {N(nodeId), N(value)});
    }
    void EnableAnimTextureAutoRotation(int32_t id, int32_t enable, float rate1, float rate2,
                                       float rate3) override
    {
        Note("EnableAnimTextureAutoRotation", {N(id), N(enable), F(rate1), F(rate2), F(rate3)});
    }
    void SetAnimTextureSceneNodeRot(int32_t id, int32_t enable, float x, float y, float z) override
    {
        Note("SetAnimTextureSceneNodeRot", {N(id), N(enable), F(x), F(y), F(z)});
    }
    void ChangeAnimTextureSceneNodeRot(int32_t id, int32_t enable, float x, float y, float z,
                                       float seconds) override
    {
        Note("ChangeAnimTextureSceneNodeRot", {N(id), N(enable), F(x), F(y), F(z), F(seconds)});
    }
    void EnableAnimTextureHorizontalFlip(int32_t id, int32_t flag) override
    {
        Note("EnableAnimTextureHorizontalFlip", {N(id), N(flag)});
    }
    void SetAnimTextureMask(int32_t id, int32_t maskId) override
    {
        Note("SetAnimTextureMask", {N(id), N(maskId)});
    }
    void SetAnimTextureShadowPower(int32_t id, int32_t enable, float power) override
    {
        Note("SetAnimTextureShadowPower", {N(id), N(enable), F(power)});
    }

    /// The render data blocks of CreateAnimRenderTarget and SetAnimRenderData, in order.
    std::vector<SUiAnimRenderData> animBlocks;
    // A test can change this before the call to see how a widget takes another result.
    int32_t animTargetResult = 1;

    // long long holds the whole range of both int32_t and uint32_t, so ids and keys share this one
    // helper.
    static std::string N(long long value) { return std::to_string(value); }
    // %g drops trailing zeros and keeps six significant digits: 1.0f reads "1", 0.5f reads "0.5"
    // and 1234567.0f reads "1.23457e+06". Expected strings have to be written that way.
    static std::string F(float value)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
        return text;
    }

private:
    // The separator is a space before the first argument and a comma from then on, so "3" and "4"
    // after HideSceneNodeHeadTexture give "HideSceneNodeHeadTexture 3,4".
    void Note(const char* name, std::initializer_list<std::string> args)
    {
        std::string line = name;
        const char* separator = " ";
        for (const std::string& arg : args)
        {
            line += separator + arg;
            separator = ",";
        }
        calls.push_back(line);
    }
};
