/*
 * Stands in for the graphics facade and the audio system, turning camera, scene and sound calls
 * into journal lines instead of carrying them out. TSceneRecorder hands each operation's name and
 * arguments to the `Call` it inherits, and its audio member writes through the same `Call`, so one
 * list holds both in the order they happened. Queries answer from plain public fields, not from
 * what earlier calls set. A test therefore fills those fields first, runs the logic, and then
 * reads or swaps out the journal.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/logic/movie/SRepresentRecords.h"
#include "engine/audio/IAudioSystem.h"
#include "tests/client/logic/core/TLogicGraphicRecorder.h"

// The audio system of the scene tests: every call journalled, as the facade's calls are, into
// a journal it shares with the facade (so that the order across both is seen); prefixed "A.".
class TAudioRecorder : public IAudioSystem
{
public:
    // Only stores the pointer and calls nothing through it, so the owner may pass itself while it
    // is still being constructed.
    explicit TAudioRecorder(TLogicGraphicRecorder* journal) : m_journal(journal) {}
    ~TAudioRecorder() override = default;

    // The count is fixed at 1 and Release frees nothing, because the recorder holds this object as
    // a plain member and it dies with its owner.
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    uint32_t GetRefCount() override { return 1; }
    int32_t Init(uint32_t, int32_t, int32_t, float) override { return 1; }
    int32_t PlaySound(const char* name, int32_t loop, int32_t unused, int32_t key,
                      int32_t loopPause, float volume, float unused1, float unused2) override
    {
        // The fixture's `CallsOf` matches from the start of a line, so these are found with
        // "A.PlaySound"; a search for "PlaySound" gives none. The unused arguments are written
        // too, so a change in what the caller passes for them shows up.
        m_journal->Call("A.PlaySound", name, loop, unused, key, loopPause, volume, unused1,
                        unused2);
        // Success whatever the name, so logic that depends on a sound failing to start can't be
        // driven from here.
        return 1;
    }
    int32_t PlayNodeSound(const char* name, int32_t loop, int32_t nodeId, int32_t mode,
                          uint32_t priority, float volume, float unused) override
    {
        m_journal->Call("A.PlayNodeSound", name, loop, nodeId, mode, priority, volume, unused);
        return 1;
    }
    int32_t StopSound(const char* name, int32_t key) override
    {
        m_journal->Call("A.StopSound", name, key);
        return 1;
    }
    void IncreaseSound(const char* name, int32_t ms, int32_t stopAtEnd, int32_t key,
                       float target) override
    {
        // No fade runs: `stopAtEnd` is only written down, and no "A.StopSound" line follows when
        // `ms` has passed.
        m_journal->Call("A.IncreaseSound", name, ms, stopAtEnd, key, target);
    }
    void PauseSound(const char* name, int32_t pause, int32_t key) override
    {
        m_journal->Call("A.PauseSound", name, pause, key);
    }
    // The volume factor and interruption calls, like Init, leave no journal line, so a test can't
    // assert on them through `Calls`.
    void SetSoundVolumeFactor(float) override {}
    void PauseAllSound(int32_t pause) override { m_journal->Call("A.PauseAllSound", pause); }
    void StopAllSound() override { m_journal->Call("A.StopAllSound"); }
    void SetMusicVolumeFactor(float) override {}
    // Stays 1.0 even after SetMusicVolumeFactor, so logic that reads the factor back sees full
    // volume and not its own last value.
    float GetMusicVolumeFactor(int32_t) override { return 1.0f; }
    float GetSoundVolumeFactor(int32_t) override { return 1.0f; }
    void BeginInterruption() override {}
    void EndInterruption() override {}

private:
    TLogicGraphicRecorder* m_journal; // borrowed
};

// The facade of the scene tests: the camera and scene operations journalled into `Calls`
// beside the unit operations, the audio system's with them (`HasAudio` false: none).
class TSceneRecorder : public TLogicGraphicRecorder
{
public:
    // `HasAudio` is read at each call, so a test may switch it midway; a caller that kept the
    // pointer from before still reaches `Audio`.
    IAudioSystem* GetAudioSystem() override { return HasAudio ? &Audio : nullptr; }

    // Like the other void operations here, this changes no state: a PauseScene followed by
    // GoOnScene is just two lines, and only their order tells that the scene resumed.
    void SetTimeDeltaDilation(float scale) override { Call("SetTimeDeltaDilation", scale); }
    void GoOnScene() override { Call("GoOnScene"); }
    void PauseScene(int32_t flag) override { Call("PauseScene", flag); }
    void SetImageUnitBaseCoordinate(int32_t width, int32_t height) override
    {
        Call("SetImageUnitBaseCoordinate", width, height);
    }
    void SetCameraShakeEnable(int32_t on) override { Call("SetCameraShakeEnable", on); }
    void PreLoadResource(const char* name) override { Call("PreLoadResource", name); }
    void ClearPreLoadResource() override { Call("ClearPreLoadResource"); }
    void PauseCamera() override { Call("PauseCamera"); }
    void StopCurrentCurve() override { Call("StopCurrentCurve"); }
    void StopShakeCamera() override { Call("StopShakeCamera"); }
    void ShakeCamera(int32_t ms, int32_t a, int32_t b, int32_t c) override
    {
        Call("ShakeCamera", ms, a, b, c);
    }
    void SetCurrentViewDistance(int32_t index, float distance) override
    {
        Call("SetCurrentViewDistance", index, distance);
    }
    void SetViewFocus(int32_t unit) override { Call("SetViewFocus", unit); }
    void SetCameraControlModel(int32_t model, int32_t ms, int32_t c, int32_t d, int32_t e) override
    {
        Call("SetCameraControlModel", model, ms, c, d, e);
    }
    void SetCameraCurveModelMaxOffsetAngle(int32_t a, int32_t b, int32_t c, int32_t d) override
    {
        Call("SetCameraCurveModelMaxOffsetAngle", a, b, c, d);
    }
    void ChangeViewDistance(int32_t distance, int32_t ms) override
    {
        Call("ChangeViewDistance", distance, ms);
    }
    void ClearFreeControlOffsetAngle(float angle) override
    {
        Call("ClearFreeControlOffsetAngle", angle);
    }
    void ChangeViewRotationByAngle(int32_t pitch, int32_t yaw, int32_t time) override
    {
        Call("ChangeViewRotationByAngle", pitch, yaw, time);
    }
    void SetViewDistance(int32_t distance) override { Call("SetViewDistance", distance); }
    float GetViewDistance() override
    {
        // Reads are journalled as well, so an added or dropped query in the logic changes the
        // expected list of calls.
        Call("GetViewDistance");
        return ViewDistance;
    }
    // Kind 1 prints the node record, kind 2 the position, kind 0 its null record.
    void SetCameraFocus(int32_t kind, const void* record, int32_t time) override
    {
        // `kind` alone tells what the untyped record points to, so a caller must pair 1 with a
        // node record and 2 with a position. A null record fails both tests and takes the last
        // branch whatever its kind.
        if (kind == 1 && record)
        {
            const auto* r = static_cast<const SCameraFocusNode*>(record);
            // The id is cast so that it prints signed: a 32-bit id with all bits set reads as -1.
            Call("SetCameraFocus", kind,
                 "{" + std::to_string(static_cast<int32_t>(r->id)) + ", " +
                     std::to_string(r->value) + ", \"" + r->name + "\"}",
                 time);
        }
        else if (kind == 2 && record)
        {
            Call("SetCameraFocus", kind, *static_cast<const SPosParameter*>(record), time);
        }
        else
        {
            // The pointer itself is passed on here and nothing is read through it, so an unknown
            // kind can't be misread as one of the two records.
            Call("SetCameraFocus", kind, record, time);
        }
    }
    void SeekCameraFocusInterpolation(int32_t time) override
    {
        Call("SeekCameraFocusInterpolation", time);
    }
    void StopCameraInterpolation() override { Call("StopCameraInterpolation"); }
    void SetCameraFollowCurve(const char* curve, const char* first, const char* second,
                              float seconds) override
    {
        Call("SetCameraFollowCurve", curve, first, second, seconds);
    }
    void PlayCameraAction(const char* curve, int32_t zero, int32_t time,
                          const SPosParameter& startPos, const SRotParameter& startRot,
                          const SPosParameter& endPos, const SRotParameter& endRot, int32_t flag,
                          int32_t value, const char* mapName) override
    {
        Call("PlayCameraAction", curve, zero, time, startPos, startRot, endPos, endRot, flag, value,
             mapName);
    }
    void StopCameraAction() override { Call("StopCameraAction"); }
    void SetCameraPosition(const SPosParameter& pos, const char* name) override
    {
        Call("SetCameraPosition", pos, name);
    }
    void SetCameraRotation(const SRotParameter& rot, const char* name) override
    {
        Call("SetCameraRotation", rot, name);
    }
    void MoveCameraTo(const SPosParameter& pos, int32_t time) override
    {
        // The move isn't simulated over `time`; GetCameraLogicPos goes on giving `Answer`
        // afterwards, so a test that needs the new place has to set it there.
        Call("MoveCameraTo", pos, time);
    }
    void RotCameraTo(const SRotParameter& rot, int32_t time) override
    {
        Call("RotCameraTo", rot, time);
    }
    void SeekCamera(int32_t time) override { Call("SeekCamera", time); }
    void YawCamera(float yaw, float speed) override { Call("YawCamera", yaw, speed); }
    void LoadMapCurve(const char* map, const char* set) override { Call("LoadMapCurve", map, set); }
    void UnLoadMapCurve(const char* map, const char* set) override
    {
        Call("UnLoadMapCurve", map, set);
    }
    void FollowCurve(const char* curve, const SPosParameter& pos, const SRotParameter& a,
                     const SRotParameter& b, const SRotParameter& c, int32_t value) override
    {
        Call("FollowCurve", curve, pos, a, b, c, value);
    }
    void ShortDistanceMove(const SShortDistanceMoveDesc& d) override
    {
        // Just these three values reach the journal; a difference in any other part of the
        // descriptor would not show.
        Call("ShortDistanceMove", d.Speed, d.MinLimitedTime, d.SrcPointPosition);
    }
    void PlayFreeControlCurve(const SFreeControlCurveDesc& d) override
    {
        Call("PlayFreeControlCurve", d.curveName, d.mapName, d.duration, d.usePositions,
             d.startPosition, d.startRotation, d.endPosition, d.endRotation, d.unused, d.secondTime,
             d.scale, d.value, d.startKeyName, d.stopKeyName);
        // Keeps the descriptor so that a test can check single fields without parsing the line.
        // Each call overwrites it, while the journal keeps a line for every curve.
        LastCurve = d;
    }
    void ChangeFreeModeCurveScale(int32_t time, float scale) override
    {
        Call("ChangeFreeModeCurveScale", time, scale);
    }
    void GetCameraRotation(int32_t* pitch, int32_t* yaw, int32_t* roll) override
    {
        // Rotation and position share `Answer`: with {10, 20, 30} this gives pitch 10, yaw 20,
        // roll 30, and GetCameraLogicPos gives x 10, y 20, z 30. The three pointers are written
        // unchecked, so none may be null.
        Call("GetCameraRotation");
        *pitch = Answer[0], *yaw = Answer[1], *roll = Answer[2];
    }
    void GetCameraLogicPos(int32_t* x, int32_t* y, int32_t* z) override
    {
        Call("GetCameraLogicPos");
        *x = Answer[0], *y = Answer[1], *z = Answer[2];
    }
    void SetPostEffect(int32_t value) override { Call("SetPostEffect", value); }
    int32_t OpenMap(const char* name) override
    {
        // Written before the answer is given, so an attempt that a test makes fail still appears
        // in the journal.
        Call("OpenMap", name);
        return OpenAnswer;
    }
    void CloseMap(const char* name) override { Call("CloseMap", name); }
    void SwitchMap(const char* name) override { Call("SwitchMap", name); }
    void PlayMapMusic(int32_t ms, int32_t value) override { Call("PlayMapMusic", ms, value); }
    void StopMapMusic(int32_t ms, int32_t value) override { Call("StopMapMusic", ms, value); }
    void DisableAmbientSound(int32_t flag) override { Call("DisableAmbientSound", flag); }
    void EnableSceneFog(int32_t flag) override { Call("EnableSceneFog", flag); }
    void UseVolumeFogImmediately() override { Call("UseVolumeFogImmediately"); }
    void StartFuzzy() override { Call("StartFuzzy"); }
    void StopFuzzy() override { Call("StopFuzzy"); }
    void SetAmbientWeather(const char* scene, const char* description) override
    {
        Call("SetAmbientWeather", scene, description);
    }
    void EnableDownLoadRes(int32_t flag) override { Call("EnableDownLoadRes", flag); }

    bool HasAudio = true;
    // The base part is complete before this member is built, so the journal behind `this` already
    // exists. Keep the recorder in place, since a copy's `Audio` would still point to the journal
    // of the one it was copied from.
    TAudioRecorder Audio{this};
    // What OpenMap answers.
    int32_t OpenAnswer = 1;
    // Set by the test alone; SetViewDistance and ChangeViewDistance leave it as it is.
    float ViewDistance = 0.0f;
    // Emptying `Calls` doesn't reset this, so it may hold a curve from before the journal was last
    // taken.
    SFreeControlCurveDesc LastCurve;
};
