#pragma once

// The effect tests' bench: an effect's body after the node body, built field by field in the
// file's own step order from an effect's settings (independently of the effect's reader and
// writer), with the two dropped words filled as the test says and the fields of later versions
// left out for older ones; and settings that give every stored field a value of its own.
#include <cstdint>
#include <string>

#include "engine/scene/effect/SEffect.h"
#include "tests/engine/scene/TFixtureWriter.h"

struct TEffectFixture
{
    uint32_t Version = 366;
    // What the two words the reader skips hold: any value must read back as the same effect.
    uint32_t DroppedWord = 0;
    float DroppedFloat = 0.0f;
    // Replacements of whole lists (each as the file holds it, count included); empty: an empty
    // list.
    std::string Triggers;
    std::string Emitters;
    std::string Materials;

    // The node body, then the effect's own steps.
    std::string Body(const std::string& nodeBody, const SEffect& e) const
    {
        TFixtureWriter w;
        w.Raw(nodeBody);
        // 1 to 7.
        w.U32(e.Loop);
        const SRangeVector& r = e.OffsetRange;
        w.F32(r.xFirst).F32(r.xSecond).F32(r.yFirst).F32(r.ySecond).F32(r.zFirst).F32(r.zSecond);
        w.F32(e.RestartDelayA).F32(e.RestartDelayB);
        w.U32(DroppedWord).U32(e.PlayMode).F32(DroppedFloat);
        List(w, Triggers);
        // 8 to 16.
        for (float value : e.FileParams)
            w.F32(value);
        w.U32(e.FileFlagA).U32(e.FileFlagB).U32(e.FileFlagC).U32(e.FileWord1);
        w.F32(e.MoveSpeed);
        w.U32(e.RepeatCount).U32(e.StartAtNode).U32(e.FileWord2).U32(e.FileWord0).U32(e.FileWord3);
        w.F32(e.MoveParam).F32(e.LightInfluence);
        w.U32(e.FileWord4).U32(e.TimeDilationOn);
        w.F32(e.TimeDilationScale).F32(e.TimeDilationTime);
        w.U32(e.FileWord5).U32(e.FileWord6).U32(e.Scalable);
        w.F32(e.MaxScale).F32(e.StopFadeTime).F32(e.MinScale);
        // 17 to 22.
        w.U32(static_cast<uint32_t>(e.NotifyTimes.size()));
        for (float time : e.NotifyTimes)
            w.F32(time);
        w.U32(e.DilationOn);
        w.U32(static_cast<uint32_t>(e.Dilations.size()));
        for (const SEffectDilation& key : e.Dilations)
            w.F32(key.factor).F32(key.time);
        w.F32(e.AttachParam).U32(e.UseAttachPoints);
        w.Str(e.SourceBone).Str(e.TargetBone);
        w.U32(e.SourceAttachKind).U32(e.TargetAttachKind);
        // 23.
        const SWeatherBlock& b = e.WeatherBlock;
        for (float value : b.Fog)
            w.F32(value);
        w.Str(b.MusicName);
        for (float value : b.Music)
            w.F32(value);
        w.U32(b.Word0).F32(b.Tail[0]).F32(b.Tail[1]).U32(b.Word1);
        // 24 to 28.
        if (Version >= 332)
            w.U32(e.SnapToGround);
        if (Version >= 356)
            w.U32(e.KindMoveFlag).F32(e.KindMoveParam);
        if (Version >= 359)
            w.U32(e.ScreenConstant);
        if (Version >= 360)
            w.U32(e.FitOwnerBox).F32(e.FitReferenceWidth);
        if (Version >= 363)
            w.U32(e.UiLayerFlag);
        // 29, 30.
        List(w, Emitters);
        List(w, Materials);
        return w.Bytes();
    }

private:
    static void List(TFixtureWriter& w, const std::string& bytes)
    {
        if (bytes.empty())
            w.U32(0);
        else
            w.Raw(bytes);
    }
};

// Every stored field of `e` set to a value of its own (no two alike, none its default).
inline void TSetDistinctEffect(SEffect& e)
{
    float next = 101.0f;
    auto f = [&next] { return next += 1.0f; };
    uint32_t word = 1001;
    auto u = [&word] { return ++word; };
    e.Loop = u();
    e.OffsetRange = {f(), f(), f(), f(), f(), f()};
    e.RestartDelayA = f();
    e.RestartDelayB = f();
    e.PlayMode = u();
    for (float& value : e.FileParams)
        value = f();
    e.FileFlagA = u();
    e.FileFlagB = u();
    e.FileFlagC = u();
    e.FileWord1 = u();
    e.MoveSpeed = f();
    e.RepeatCount = u();
    e.StartAtNode = u();
    e.FileWord2 = u();
    e.FileWord0 = u();
    e.FileWord3 = u();
    e.MoveParam = f();
    e.LightInfluence = f();
    e.FileWord4 = u();
    e.TimeDilationOn = u();
    e.TimeDilationScale = f();
    e.TimeDilationTime = f();
    e.FileWord5 = u();
    e.FileWord6 = u();
    e.Scalable = u();
    e.MaxScale = f();
    e.StopFadeTime = f();
    e.MinScale = f();
    e.NotifyTimes = {f(), f(), f()};
    e.DilationOn = u();
    e.Dilations = {{f(), f()}, {f(), f()}};
    e.AttachParam = f();
    e.UseAttachPoints = u();
    e.SourceBone = "Bip01 L Hand";
    e.TargetBone = "Bip01 Head";
    e.SourceAttachKind = u();
    e.TargetAttachKind = u();
    for (float& value : e.WeatherBlock.Fog)
        value = f();
    e.WeatherBlock.MusicName = "MUSIC/rain.ogg";
    for (float& value : e.WeatherBlock.Music)
        value = f();
    e.WeatherBlock.Word0 = u();
    e.WeatherBlock.Tail[0] = f();
    e.WeatherBlock.Tail[1] = f();
    e.WeatherBlock.Word1 = u();
    e.SnapToGround = u();
    e.KindMoveFlag = u();
    e.KindMoveParam = f();
    e.ScreenConstant = u();
    e.FitOwnerBox = u();
    e.FitReferenceWidth = f();
    e.UiLayerFlag = u();
}
