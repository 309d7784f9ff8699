/*
 * Turns an emitter's settings into the bytes of a stored body for a chosen version, and supplies
 * the settings to put in it. TSetDistinct fills an emitter from a running counter,
 * TEmitterFixture::Body writes it out step by step, and TClearAbsent resets the fields that a body
 * of that version leaves out, so the result can be compared with what was read back. The version
 * limits in Body and TClearAbsent have to agree, and a new stored field needs a line in both Body
 * and TSetDistinct.
 */
#pragma once

// The particle tests' bench: an emitter's base body built field by field in the file's own step
// order from an emitter's settings (independently of the emitter's reader and writer), with the
// words older versions carry filled with garbage; and settings that give every stored field a
// value of its own, so that two fields swapped in a body cannot go unnoticed.
#include <cstdint>
#include <string>

#include "engine/scene/particle/SParticleEmitter.h"
#include "engine/scene/particle/SParticleSound.h"
#include "tests/engine/scene/TFixtureWriter.h"

struct TEmitterFixture
{
    // The default lies above every limit tested in Body, so it writes all the optional fields at
    // the end and none of the dropped words.
    uint32_t Version = 366;
    // What fills every word older versions carry and the current one dropped.
    uint32_t Garbage = 0xDEADBEEFu;
    // The first copy of the revolve switch; the emitter's value when negative.
    int64_t RevolveFirstCopy = -1;
    // Replacements of whole parts of the body (each as the file holds it); empty: built from
    // the emitter.
    std::string ColourCurve;
    // A replacement has to bring its own key count, because Body writes nothing else in its place.
    // A curve without keys is therefore a zero count word, not an empty string, which would select
    // the emitter's curve instead.
    std::string RevolveSpeedCurve;
    std::string RevolveRadiusCurve;
    std::string SpinCurve;
    std::string SizeCurve;
    std::string VelocityCurve;
    std::string AlphaTestCurve;
    std::string Sounds;
    std::string MaterialAndMesh;
    std::string Scripts;

    // Neither the emitter nor the fixture is changed, so one emitter can be written at several
    // versions by changing Version between calls. The version number itself is not part of the
    // bytes returned.
    std::string Body(const SParticleEmitter& e) const
    {
        TFixtureWriter w;
        // 1.
        Vec3(w, e.Acceleration);
        // From here on the order of the calls is the layout: there are no tags or offsets, so
        // moving one call shifts the meaning of whatever follows it.
        w.U32(e.StoredWordA).U32(e.Space).I32(e.MaxParticleCount).U32(e.ParticleLoop);
        w.U32(e.HideWhenDone).U32(e.EmitterLoop).F32(e.RestartDelayA).F32(e.RestartDelayB);
        // 2.
        w.U32(e.RateFromCount).F32(e.EmissionRate);
        // The limit is inclusive: version 346 still has this word and 347 does not.
        Skipped(w, 4, 346);
        // 3.
        Vec3(w, e.SpawnOffset);
        Range(w, e.BoxRange);
        w.I32(e.SourceEmitter).U32(e.Shape).F32(e.SphereRadiusA).F32(e.SphereRadiusB);
        Range(w, e.RingRange);
        w.U32(e.RingSequential);
        Vec3(w, e.RingStart);
        Vec3(w, e.RingStep);
        // 4.
        Skipped(w, 8, 350);
        // 5.
        if (!ColourCurve.empty())
            w.Raw(ColourCurve);
        else
        {
            // The count goes first, and it is what tells a reader where the keys end.
            w.U32(static_cast<uint32_t>(e.ColorCurve.size()));
            // Alpha leads the colour here, while TSetDistinct numbers red first. With red, green,
            // blue, alpha and time set to 1.25 to 5.25, the floats written are 4.25, 1.25, 2.25,
            // 3.25, 5.25.
            for (const SParticleColorScale& k : e.ColorCurve)
                w.F32(k.alpha).F32(k.red).F32(k.green).F32(k.blue).F32(k.time);
        }
        // 6.
        w.U32(e.ColorCurveOn).F32(e.ColorCurveRepeat);
        Range(w, e.ColorRandom);
        w.F32(e.Brightness);
        // Unlike the curves, the colour has no count in front, so its length is fixed by the array
        // in the emitter.
        for (float c : e.FadeOutColor)
            w.F32(c);
        w.F32(e.FadeOutStart).U32(e.FadeOutOn);
        for (float c : e.FadeInColor)
            w.F32(c);
        w.F32(e.FadeInTime).U32(e.FadeInOn);
        // 7.
        w.U32(RevolveFirstCopy >= 0 ? static_cast<uint32_t>(RevolveFirstCopy) : e.Revolve);
        // Revolve is stored twice, here and again after RevolveRadialSpeed. With RevolveFirstCopy
        // = 0 and e.Revolve = 1 the body holds 0 and then 1, which lets a test tell which copy a
        // reader keeps.
        w.U32(e.RevolveSpeedCurveOn);
        Range(w, e.RevolveCentreRange);
        Range(w, e.RevolveSpeedRange);
        w.F32(e.RevolveSpeedCurveRepeat).F32(e.RevolveRadialSpeed).U32(e.Revolve);
        w.U32(e.RevolveRadiusCurveOn).F32(e.RevolveRadiusCurveRepeat);
        // 8.
        Vector4Keys(w, RevolveSpeedCurve, e.RevolveSpeedCurve);
        if (!RevolveRadiusCurve.empty())
            w.Raw(RevolveRadiusCurve);
        else
        {
            // These keys have two floats rather than four, so they can't go through Vector4Keys.
            w.U32(static_cast<uint32_t>(e.RevolveRadiusCurve.size()));
            for (const SRevolutionRadius& k : e.RevolveRadiusCurve)
                w.F32(k.value).F32(k.time);
        }
        // 9.
        w.U32(e.Spin);
        Vec3(w, e.SpinSignChance);
        Range(w, e.SpinSpeedRange);
        Range(w, e.StartRotationRange);
        w.U32(e.BounceSpinDampingOn);
        Range(w, e.BounceSpinDamping);
        // Three words, numbered upwards from Garbage by Skipped.
        Skipped(w, 12, 346);
        // 10.
        w.U32(e.SpinCurveOn);
        Vector4Keys(w, SpinCurve, e.SpinCurve);
        w.F32(e.SpinCurveRepeat);
        // 11.
        w.U32(e.SizeCurveOn).U32(e.SizeByAge);
        Vector4Keys(w, SizeCurve, e.SizeCurve);
        w.F32(e.SizeCurveRepeat);
        Range(w, e.SizeRange);
        w.U32(e.UniformSize).F32(e.StretchSpeedLimit).U32(e.StretchX).U32(e.StretchY);
        w.U32(e.StretchZ);
        Vec3(w, e.StretchFactor);
        // SizeCurveByAge is a different field from SizeByAge, which is written at the start of
        // this step.
        w.U32(e.SizeCurveByAge).U32(e.StretchByDisplacement);
        // 12.
        w.I32(e.TextureColumns).I32(e.TextureRows).U32(e.FrameBlend).I32(e.FirstFrame);
        w.I32(e.LastFrame).U32(e.RandomStartFrame).I32(e.LoopsPerLife);
        // 13.
        w.U32(e.VelocityCurveOn).U32(e.InheritEffectVelocity);
        Range(w, e.VelocityRange);
        w.F32(e.SpeedA).F32(e.SpeedB).U32(e.VelocityClamp);
        Vec3(w, e.VelocityLimit);
        Range(w, e.DragRange);
        w.U32(e.DragInLocalAxes).I32(e.VelocitySourceEmitter);
        Range(w, e.InheritRange);
        w.U32(e.DirectionMode);
        Vector4Keys(w, VelocityCurve, e.VelocityCurve);
        w.F32(e.VelocityCurveRepeat).U32(e.Turbulence);
        Range(w, e.TurbulenceRange);
        // 14.
        w.F32(e.AgeOffsetA).F32(e.AgeOffsetB).F32(e.LifetimeA).F32(e.LifetimeB);
        w.F32(e.StartDelayA).F32(e.StartDelayB).U32(e.ReplayOn).U32(e.ReplayToggles);
        w.U32(e.ReplayResets).F32(e.BurstA).F32(e.BurstB);
        Skipped(w, 4, 346);
        // In bodies up to 346 this word sits between two dropped ones, so a reader that skips one
        // too few or one too many picks up garbage here.
        w.U32(e.StartDisabled);
        Skipped(w, 4, 346);
        w.F32(e.Prewarm);
        // 15.
        w.U32(e.Collide).U32(e.BounceLimit).U32(e.CollisionPush);
        Vec3(w, e.CollisionExtent);
        Range(w, e.BounceDamping);
        w.F32(e.BounceCountA).F32(e.BounceCountB).I32(e.CollisionEmitter);
        w.I32(e.CollisionSpawnCount);
        Range(w, e.CollisionPushRange);
        // 16.
        w.U32(e.SpawnOnOwnerMesh).U32(e.SpawnOnSection).U32(e.SpawnSection).U32(e.VertexPick);
        w.U32(e.UseVertexNormal);
        Range(w, e.NormalSpeedRange);
        Range(w, e.VertexOffsetRange);
        w.U32(e.UniformVertexOffset).U32(e.UniformNormalSpeed);
        Skipped(w, 4, 346);
        w.U32(e.FaceCull);
        Vec3(w, e.FacingDirection);
        w.F32(e.FaceThresholdA).F32(e.FaceThresholdB);
        // 17.
        w.U32(e.SpawnOnPath);
        Vec3(w, e.PathScale);
        w.F32(e.PathPositionA).F32(e.PathPositionB);
        // 18.
        if (!Sounds.empty())
            w.Raw(Sounds);
        else
        {
            // Null entries are counted too; EmbeddedSound writes a lone zero flag for each, which
            // keeps the count equal to the number of entries that follow.
            w.U32(static_cast<uint32_t>(e.Sounds.size()));
            for (const SParticleSound* sound : e.Sounds)
                EmbeddedSound(w, sound);
        }
        // 19.
        w.U32(e.SoundPick).F32(e.SoundIndexA).F32(e.SoundIndexB).F32(e.SoundChanceA);
        w.F32(e.SoundChanceB);
        // 20: no material, no spawn mesh unless the test gives them.
        w.Raw(MaterialAndMesh.empty() ? std::string(8, '\0') : MaterialAndMesh);
        // 21.
        w.U32(e.ShakeOn).U32(e.ShakeKind).F32(e.ShakeTime);
        Vec3(w, e.ShakeVectorA);
        Vec3(w, e.ShakeVectorB);
        Vec3(w, e.ShakeVectorC);
        Vec3(w, e.ShakeVectorD);
        w.F32(e.ShakeDistance).F32(e.ShakeDuration).F32(e.ShakeFrequency).U32(e.ShakeWordA);
        w.U32(e.ShakeByDistance).U32(e.ShakeWordB).I32(e.ExtraQuads);
        // 22.
        Skipped(w, 4, 346);
        // Up to version 346 dropped words alternate with live fields through this step. They can't
        // be merged into one skip, since each stands at its own place in the layout.
        w.U32(e.SizeCurveEase);
        Skipped(w, 4, 346);
        w.U32(e.RelativeStartRotation);
        Skipped(w, 4, 346);
        w.F32(e.StoredValueD);
        Skipped(w, 4, 346);
        w.U32(e.SpinRandomSign).F32(e.MinSize).F32(e.MaxSize);
        Skipped(w, 4, 346);
        w.U32(e.IgnoreEffectTransform).F32(e.StoredValueC);
        // 23.
        Skipped(w, 8, 346);
        w.U32(e.IgnoreEffectMotion).U32(e.Lighting).U32(e.NoPathSpread).U32(e.ShakeOwnOnly);
        w.F32(e.ShakeValueD).U32(e.SmoothColorCurve).U32(e.SmoothSizeCurve);
        w.U32(e.SmoothVelocityCurve);
        Skipped(w, 4, 346);
        w.U32(e.AlphaOnlyFades).U32(e.ColorModeB).F32(e.RingHeightStep).U32(e.RingHeightMode);
        w.U32(e.StoredWordB).U32(e.KeepRotation).U32(e.FollowSource);
        // 24.
        Skipped(w, 8, 331);
        // The dropped words around these fields end at 331, earlier than those of the steps
        // before. A body of version 340 therefore has the garbage of step 23 but none here.
        w.U32(e.RevolveLocalAxes).U32(e.SizeByIndex).F32(e.SizeIndexStep).U32(e.FollowAxes);
        w.U32(e.SourceIndexMode).F32(e.ShakeValueE).F32(e.ShakeValueF).F32(e.ShakeValueG);
        Skipped(w, 4, 331);
        // 25.
        w.U32(e.AlphaTestCurveOn);
        if (!AlphaTestCurve.empty())
            w.Raw(AlphaTestCurve);
        else
        {
            w.U32(static_cast<uint32_t>(e.AlphaTestCurve.size()));
            for (const SParticleAlphaTest& k : e.AlphaTestCurve)
                w.F32(k.value).F32(k.time);
        }
        w.U32(e.ShakeFollowedOnly);
        // 26.
        Vec3(w, e.EmitterPosition);
        // The rotation is written as x, y, z, w, with w last.
        w.F32(e.EmitterRotation.x).F32(e.EmitterRotation.y).F32(e.EmitterRotation.z);
        w.F32(e.EmitterRotation.w);
        // 27 to 33.
        if (Version >= 322)
            w.U32(e.StoredWordE);
        // Each of these closing fields has its own lower limit, and the limits rise in the order
        // of writing. Version 345 thus ends after StoredWordF, and version 352 after LinkIndex.
        if (Version >= 333)
        {
            if (!Scripts.empty())
                w.Raw(Scripts);
            else
            {
                w.U32(static_cast<uint32_t>(e.Scripts.size()));
                for (const SShellScript& script : e.Scripts)
                    w.Str(script.text);
            }
        }
        if (Version >= 340)
            w.U32(e.StoredWordF);
        // At exactly 346 both rules hold: the body has these newer fields and also the words that
        // Skipped drops only from 347 on.
        if (Version >= 346)
        {
            w.U32(e.StartRotationAccumulate);
            Range(w, e.StartRotationStepRange);
        }
        if (Version >= 352)
            w.U32(e.Linked).I32(e.LinkIndex);
        if (Version >= 357)
            w.U32(e.FollowOrigin).I32(e.FollowOriginIndex);
        if (Version >= 361)
            w.U32(e.UIScaling);
        return w.Bytes();
    }

    // A sound as an embedded object: flag, class name, object name and its body.
    static void EmbeddedSound(TFixtureWriter& w, const SParticleSound* sound)
    {
        // A missing sound is the zero flag alone, with no names or body after it.
        if (sound == nullptr)
        {
            w.U32(0);
            return;
        }
        // The flag 1 announces an object. The two names come before the sound's own fields, of
        // which FileName is the first.
        w.U32(1).Str("SParticleSound").Str(sound->GetName()).Str(sound->FileName);
        w.F32(sound->RefDistance1).F32(sound->RefDistance2).F32(sound->Volume1);
        w.F32(sound->Volume2).F32(sound->Chance1).F32(sound->Chance2).F32(sound->SpareValue);
        w.F32(sound->Rolloff).F32(sound->MaxDistance).U32(sound->Loop);
    }

private:
    // Writes nothing once Version is past lastVersion. The size should be a multiple of four, as
    // the division drops a remainder. The count restarts at Garbage on each call: 12 bytes give
    // 0xDEADBEEF, 0xDEADBEF0 and 0xDEADBEF1.
    void Skipped(TFixtureWriter& w, uint32_t bytes, uint32_t lastVersion) const
    {
        if (Version > lastVersion)
            return;
        for (uint32_t i = 0; i < bytes / 4; ++i)
            w.U32(Garbage + i);
    }
    static void Vec3(TFixtureWriter& w, const SVector3& v) { w.F32(v.x).F32(v.y).F32(v.z); }
    static void Range(TFixtureWriter& w, const SRangeVector& r)
    {
        // The two ends are interleaved axis by axis, not written as one whole vector after the
        // other.
        w.F32(r.xFirst).F32(r.xSecond).F32(r.yFirst).F32(r.ySecond).F32(r.zFirst).F32(r.zSecond);
    }
    // Takes the key type from the argument, so the same code serves the revolve, spin, size and
    // velocity curves; a key only needs x, y, z and time.
    template <class Keys>
    static void Vector4Keys(TFixtureWriter& w, const std::string& replacement, const Keys& keys)
    {
        // The replacement stands for the count as well as the keys, so the function has to return
        // before writing a count of its own.
        if (!replacement.empty())
        {
            w.Raw(replacement);
            return;
        }
        w.U32(static_cast<uint32_t>(keys.size()));
        for (const auto& k : keys)
            w.F32(k.x).F32(k.y).F32(k.z).F32(k.time);
    }
};

// Gives every stored field of `e` a value no other stored field has (counting up from `seed`),
// and two keys to every curve and two scripts. Run-time fields keep their defaults.
inline void TSetDistinct(SParticleEmitter& e, uint32_t seed = 1000)
{
    // The helpers below capture this one counter by reference, which is what keeps the values
    // distinct across types. With seed 1000, EmitterPosition takes 1000.25 to 1002.25, and
    // StoredWordA, after the rotation and the acceleration, gets 1010.
    uint32_t next = seed;
    auto u = [&next](uint32_t& field) { field = next++; };
    auto i = [&next](int32_t& field) { field = static_cast<int32_t>(next++); };
    // The added quarter keeps a float from equalling any whole-number field. It is exact in float
    // as long as the counter stays below 2^22, so a seed should stay well under that.
    auto f = [&next](float& field) { field = static_cast<float>(next++) + 0.25f; };
    auto v = [&f](SVector3& field)
    {
        f(field.x);
        f(field.y);
        f(field.z);
    };
    // Uses up six numbers, so the two ends of an axis differ as well and swapping them shows.
    auto r = [&f](SRangeVector& field)
    {
        f(field.xFirst);
        f(field.xSecond);
        f(field.yFirst);
        f(field.ySecond);
        f(field.zFirst);
        f(field.zSecond);
    };
    // The order here needn't match Body, which writes the position near its end; it only decides
    // which number a field gets.
    v(e.EmitterPosition);
    f(e.EmitterRotation.x);
    f(e.EmitterRotation.y);
    f(e.EmitterRotation.z);
    f(e.EmitterRotation.w);
    v(e.Acceleration);
    u(e.StoredWordA);
    u(e.Space);
    i(e.MaxParticleCount);
    u(e.ParticleLoop);
    // Switches get numbers such as 1014 rather than 0 or 1, so a reader that reduced them to a
    // truth value would lose the stored word.
    u(e.HideWhenDone);
    u(e.EmitterLoop);
    f(e.RestartDelayA);
    f(e.RestartDelayB);
    u(e.StoredWordB);
    v(e.SpawnOffset);
    r(e.BoxRange);
    i(e.SourceEmitter);
    u(e.FollowSource);
    u(e.FollowAxes);
    u(e.SourceIndexMode);
    u(e.Shape);
    f(e.SphereRadiusA);
    f(e.SphereRadiusB);
    r(e.RingRange);
    u(e.RingSequential);
    v(e.RingStart);
    v(e.RingStep);
    u(e.NoPathSpread);
    u(e.RingHeightMode);
    f(e.RingHeightStep);
    u(e.Collide);
    u(e.BounceLimit);
    u(e.CollisionPush);
    v(e.CollisionExtent);
    r(e.BounceDamping);
    f(e.BounceCountA);
    f(e.BounceCountB);
    i(e.CollisionEmitter);
    i(e.CollisionSpawnCount);
    r(e.CollisionPushRange);
    u(e.ColorCurveOn);
    f(e.ColorCurveRepeat);
    r(e.ColorRandom);
    f(e.Brightness);
    // The reference is needed so that the numbers land in the emitter's array and not in a copy.
    for (float& c : e.FadeOutColor)
        f(c);
    f(e.FadeOutStart);
    u(e.FadeOutOn);
    for (float& c : e.FadeInColor)
        f(c);
    f(e.FadeInTime);
    u(e.FadeInOn);
    u(e.Lighting);
    u(e.SmoothColorCurve);
    u(e.SpawnOnOwnerMesh);
    u(e.SpawnOnSection);
    u(e.SpawnSection);
    u(e.VertexPick);
    u(e.UseVertexNormal);
    r(e.NormalSpeedRange);
    r(e.VertexOffsetRange);
    u(e.UniformVertexOffset);
    u(e.UniformNormalSpeed);
    u(e.FaceCull);
    v(e.FacingDirection);
    f(e.FaceThresholdA);
    f(e.FaceThresholdB);
    u(e.Revolve);
    u(e.RevolveLocalAxes);
    u(e.RevolveSpeedCurveOn);
    r(e.RevolveCentreRange);
    r(e.RevolveSpeedRange);
    f(e.RevolveSpeedCurveRepeat);
    f(e.RevolveRadialSpeed);
    u(e.RevolveRadiusCurveOn);
    f(e.RevolveRadiusCurveRepeat);
    u(e.Spin);
    u(e.SpinRandomSign);
    v(e.SpinSignChance);
    r(e.SpinSpeedRange);
    r(e.StartRotationRange);
    r(e.StartRotationStepRange);
    u(e.StartRotationAccumulate);
    u(e.BounceSpinDampingOn);
    r(e.BounceSpinDamping);
    u(e.SpinCurveOn);
    f(e.SpinCurveRepeat);
    u(e.RelativeStartRotation);
    u(e.KeepRotation);
    u(e.SizeCurveOn);
    u(e.SizeByAge);
    u(e.SizeCurveEase);
    f(e.SizeCurveRepeat);
    r(e.SizeRange);
    u(e.UniformSize);
    f(e.StretchSpeedLimit);
    u(e.StretchX);
    u(e.StretchY);
    u(e.StretchZ);
    v(e.StretchFactor);
    u(e.SizeCurveByAge);
    u(e.StretchByDisplacement);
    f(e.MinSize);
    f(e.MaxSize);
    u(e.SmoothSizeCurve);
    u(e.SizeByIndex);
    f(e.SizeIndexStep);
    u(e.SpawnOnPath);
    v(e.PathScale);
    f(e.PathPositionA);
    f(e.PathPositionB);
    u(e.IgnoreEffectTransform);
    f(e.StoredValueC);
    u(e.IgnoreEffectMotion);
    f(e.EmissionRate);
    u(e.RateFromCount);
    i(e.TextureColumns);
    i(e.TextureRows);
    u(e.FrameBlend);
    i(e.FirstFrame);
    i(e.LastFrame);
    u(e.RandomStartFrame);
    i(e.LoopsPerLife);
    i(e.ExtraQuads);
    f(e.AgeOffsetA);
    f(e.AgeOffsetB);
    f(e.LifetimeA);
    f(e.LifetimeB);
    f(e.StartDelayA);
    f(e.StartDelayB);
    u(e.ReplayOn);
    u(e.ReplayToggles);
    u(e.ReplayResets);
    f(e.BurstA);
    f(e.BurstB);
    u(e.StartDisabled);
    u(e.VelocityCurveOn);
    u(e.InheritEffectVelocity);
    r(e.VelocityRange);
    f(e.SpeedA);
    f(e.SpeedB);
    u(e.VelocityClamp);
    v(e.VelocityLimit);
    r(e.DragRange);
    u(e.DragInLocalAxes);
    i(e.VelocitySourceEmitter);
    r(e.InheritRange);
    u(e.DirectionMode);
    f(e.VelocityCurveRepeat);
    u(e.Turbulence);
    r(e.TurbulenceRange);
    u(e.SmoothVelocityCurve);
    // Only the settings for choosing a sound are filled. The Sounds list is left as it is, so a
    // test that wants sounds adds them itself.
    u(e.SoundPick);
    f(e.SoundIndexA);
    f(e.SoundIndexB);
    f(e.SoundChanceA);
    f(e.SoundChanceB);
    f(e.Prewarm);
    f(e.StoredValueD);
    u(e.ShakeOn);
    u(e.ShakeKind);
    f(e.ShakeTime);
    v(e.ShakeVectorA);
    v(e.ShakeVectorB);
    v(e.ShakeVectorC);
    v(e.ShakeVectorD);
    f(e.ShakeDistance);
    f(e.ShakeDuration);
    f(e.ShakeFrequency);
    u(e.ShakeWordA);
    u(e.ShakeByDistance);
    u(e.ShakeWordB);
    u(e.ShakeOwnOnly);
    f(e.ShakeValueD);
    f(e.ShakeValueE);
    f(e.ShakeValueF);
    f(e.ShakeValueG);
    u(e.ShakeFollowedOnly);
    u(e.AlphaOnlyFades);
    u(e.ColorModeB);
    u(e.AlphaTestCurveOn);
    u(e.StoredWordE);
    u(e.StoredWordF);
    u(e.Linked);
    i(e.LinkIndex);
    u(e.FollowOrigin);
    i(e.FollowOriginIndex);
    u(e.UIScaling);

    // Keys are appended, so the lists should be empty beforehand; a second call on the same
    // emitter would leave four keys in each. Since the counter only rises, the second key of a
    // curve has a later time than the first.
    for (int k = 0; k < 2; ++k)
    {
        SParticleColorScale colour;
        f(colour.red);
        f(colour.green);
        f(colour.blue);
        f(colour.alpha);
        f(colour.time);
        e.ColorCurve.push_back(colour);
        SParticleAlphaTest alpha;
        f(alpha.value);
        f(alpha.time);
        e.AlphaTestCurve.push_back(alpha);
        SRotSpeedMultiplier revolve;
        f(revolve.x);
        f(revolve.y);
        f(revolve.z);
        f(revolve.time);
        e.RevolveSpeedCurve.push_back(revolve);
        SRevolutionRadius radius;
        f(radius.value);
        f(radius.time);
        e.RevolveRadiusCurve.push_back(radius);
        SRotSpeedMultiplier spin;
        f(spin.x);
        f(spin.y);
        f(spin.z);
        f(spin.time);
        e.SpinCurve.push_back(spin);
        SVector3Scale size;
        f(size.x);
        f(size.y);
        f(size.z);
        f(size.time);
        e.SizeCurve.push_back(size);
        SVector3Scale velocity;
        f(velocity.x);
        f(velocity.y);
        f(velocity.z);
        f(velocity.time);
        e.VelocityCurve.push_back(velocity);
        // The number is part of the text, so the two scripts differ from each other and swapping
        // them shows.
        e.Scripts.push_back({"SpawnSpark(" + std::to_string(next++) + ")"});
    }
}

// Puts back the defaults of the fields a body of `version` does not carry.
inline void TClearAbsent(SParticleEmitter& e, uint32_t version)
{
    // Each test is the exact opposite of the matching limit in Body: StoredWordE is written from
    // 322 on and reset below it. For version 350 the start rotation step is kept, while the link,
    // follow-origin and UI scaling fields are reset.
    if (version < 322)
        e.StoredWordE = 0;
    if (version < 333)
        e.Scripts.clear();
    if (version < 340)
        e.StoredWordF = 0;
    if (version < 346)
    {
        e.StartRotationAccumulate = 0;
        e.StartRotationStepRange = SRangeVector::Uniform(0.0f);
    }
    if (version < 352)
    {
        // The switch goes back to 0 but the index to -1, so clearing both to zero would not match.
        e.Linked = 0;
        e.LinkIndex = -1;
    }
    if (version < 357)
    {
        e.FollowOrigin = 0;
        e.FollowOriginIndex = -1;
    }
    if (version < 361)
        e.UIScaling = 0;
}
