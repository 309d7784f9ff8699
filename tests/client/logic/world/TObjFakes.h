/*
 * Turns calls on units and sounds into lines of a journal the test owns, so that the order of
 * calls across several fakes can be compared as plain text. A unit lives in two steps: a New call
 * hands out a handle, then MeshCreate or EffectCreate gives it a node, which Destory or DeleteUnit
 * takes away. The unit fake puts itself into SLogicEnv, whereas the audio fake is reached through
 * the `audio` pointer that a test sets on TAudioGraphic. The journal is held by raw pointer and
 * must outlive the fakes.
 */
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "client/logic/core/SLogicEnv.h"
#include "client/logic/movie/IRepresentUnitServices.h"
#include "engine/audio/IAudioSystem.h"
#include "tests/client/logic/core/TLogicGraphicRecorder.h"
#include "tests/client/logic/support/TNoRepresentUnitServices.h"

// Recording fakes of the representation layer's units and of the audio
// system, writing into a shared journal as text ("u3 SetPosition 1 2 3",
// "PlaySound drop.wav 0 0 -1 0 1 1 -1"). Units are named "u<handle>". Each
// installs itself for its lifetime.

inline std::string TParamText(const SRepresentEFParam* param)
{
    // Only the scale reaches the text, so a test cannot tell two parameters of equal scale apart
    // by the journal.
    return param ? "scale=" + std::to_string(param->Scale) : "none";
}

// Handles and nodes are tracked apart, in `live` and `nodes`, because a unit may lose its node and
// get another under the same handle. Calls not overridden here fall through to the base class.
class TFakeRepresentUnits : public TNoRepresentUnitServices
{
public:
    // The services in place are saved by the initializer, before the body overwrites the pointer.
    explicit TFakeRepresentUnits(std::vector<std::string>* journal)
        : m_journal(journal), m_replaced(SLogicEnv::Get().representUnitServices)
    {
        SLogicEnv::Get().representUnitServices = this;
    }
    // Puts back the services it replaced: the objects that outlive it still reach units.
    ~TFakeRepresentUnits() override
    {
        // Restores only while this fake is the installed one. Nested fakes unwind well in reverse
        // order: the inner one puts the outer back, then the outer puts back what it found. If
        // something else was installed meanwhile, it is left alone.
        if (SLogicEnv::Get().representUnitServices == this)
            SLogicEnv::Get().representUnitServices = m_replaced;
    }
    // SLogicEnv holds the address of this very object, so a copy would not be the installed one.
    TFakeRepresentUnits(const TFakeRepresentUnits&) = delete;
    TFakeRepresentUnits& operator=(const TFakeRepresentUnits&) = delete;

    static std::string Name(int32_t unit) { return "u" + std::to_string(unit); }

    // Mesh and effect units share one counter and creation is not logged: a mesh unit made first
    // is u1 and an effect unit made next is u2.
    int32_t NewMeshUnit() override { return New(); }
    int32_t NewEffectUnit() override { return New(); }
    void DeleteUnit(int32_t unit) override
    {
        // A normal deletion is silent; a line appears only for a handle that is not live, such as
        // one deleted twice.
        if (!live.erase(unit))
            Log("DeleteUnit of an unknown unit " + Name(unit));
        // A node still present goes without a "Destory" line, so that line in the journal proves
        // an explicit call.
        nodes.erase(unit);
    }
    uint32_t GetRepresentID(int32_t unit) override
    {
        // All bits set means no node. The count comes first because indexing a map inserts a
        // missing key, which would give the unit a node 0 and make a later Destory log.
        return nodes.count(unit) ? nodes[unit] : 0xFFFFFFFFu;
    }
    int32_t SetPosition(int32_t unit, int32_t x, int32_t y, int32_t z) override
    {
        // Only logged: the position is not stored in `positions`, so GetPosition does not see it.
        Log(Name(unit) + " SetPosition " + Join(x, y, z));
        return 1;
    }
    int32_t ChgPosition(int32_t unit, int32_t x, int32_t y, int32_t z, int32_t time) override
    {
        Log(Name(unit) + " ChgPosition " + Join(x, y, z, time));
        return 1;
    }
    // The position set in `positions` for the unit; none for the others.
    int32_t GetPosition(int32_t unit, int32_t* x, int32_t* y, int32_t* z) override
    {
        auto entry = positions.find(unit);
        // The outputs stay untouched for a unit without an entry. An entry must hold at least
        // three values, since they are read by index without a check.
        if (entry == positions.end())
            return 0;
        *x = entry->second[0];
        *y = entry->second[1];
        *z = entry->second[2];
        return 1;
    }
    void ChgScale(int32_t unit, int32_t first, float scale) override
    {
        // A stream prints floats in short form, 1.5 as "1.5", where std::to_string would give
        // "1.500000"; expected lines depend on this.
        std::ostringstream text;
        text << Name(unit) << " ChgScale " << first << " " << scale;
        Log(text.str());
    }
    void SetFade(int32_t unit, int32_t a, int32_t time) override
    {
        Log(Name(unit) + " SetFade " + Join(a, time));
    }
    void ShowHide(int32_t unit, int32_t visible, int32_t mode, int32_t time) override
    {
        Log(Name(unit) + " ShowHide " + Join(visible, mode, time));
    }
    int32_t Move(int32_t unit, const SMoveToPosDesc& d) override
    {
        // The two overloads differ only by descriptor type, so the labels Move1 and Move3 tell
        // them apart in the journal.
        Log(Name(unit) + " Move1 " +
            Join(d.targetId, d.pointCode, d.x, d.y, d.z, d.timed, d.timeMs, d.speed, d.value,
                 d.floatValue, d.unused));
        return 1;
    }
    int32_t Move(int32_t unit, const SFlyToScreenDesc& d) override
    {
        Log(Name(unit) + " Move3 " + Join(d.screenX, d.screenY, d.timeMs, d.screenHeight, d.value));
        // Kept as a descriptor too, so a test can check or reuse its values without parsing text.
        flights.push_back(d);
        return 1;
    }
    // Logged only for a unit with a node, which it then loses.
    void Destory(int32_t unit) override
    {
        if (nodes.erase(unit))
            Log(Name(unit) + " Destory");
    }
    int32_t MeshCreate(int32_t unit, int32_t pickFlags, const SRepresentUserData* userData,
                       int32_t report) override
    {
        Log(Name(unit) + " MeshCreate " + std::to_string(pickFlags) + " " +
            (userData ? Join(userData->type, userData->userIndex) : std::string("none")) + " " +
            std::to_string(report));
        // Each creation takes a fresh id: the first node is 500, the next 501. Creating again on
        // the same unit replaces its node without a "Destory" line.
        nodes[unit] = nextNode++;
        return 1;
    }
    void ResetRes(int32_t unit, int32_t ignored, const char* name) override
    {
        Log(Name(unit) + " ResetRes " + std::to_string(ignored) + " " + name);
    }
    void ExportSetAction(int32_t unit, const char* name, int32_t playKind, int32_t loop,
                         int32_t part, int32_t value, int32_t option, int32_t extra, float rate,
                         int32_t direction) override
    {
        std::ostringstream text;
        text << Name(unit) << " Action " << name << " "
             << Join(playKind, loop, part, value, option, extra) << " " << rate << " " << direction;
        Log(text.str());
    }
    uint32_t PlayAttachedEF(int32_t unit, int32_t posKind, const char* name, int32_t oneShot,
                            const SRepresentEFParam* param) override
    {
        Log(Name(unit) + " PlayAttachedEF " + std::to_string(posKind) + " " + name + " " +
            std::to_string(oneShot) + " " + TParamText(param));
        // The same id for each call until the test changes it; StopAttachedEF logs the id it is
        // given, so a test can match the two.
        return attachedEffectId;
    }
    void StopAttachedEF(int32_t unit, int32_t kind, uint32_t effectId) override
    {
        Log(Name(unit) + " StopAttachedEF " + Join(kind, effectId));
    }
    void Pause(int32_t unit, int32_t value) override { Log(Name(unit) + " Pause " + Join(value)); }
    void GoOn(int32_t unit) override { Log(Name(unit) + " GoOn"); }
    int32_t IsActionInSlot(int32_t unit, const char* name, int32_t value) override
    {
        Log(Name(unit) + " IsActionInSlot " + name + " " + std::to_string(value));
        return actionInSlot;
    }
    int32_t EffectCreate(int32_t unit, const char* name, int32_t x, int32_t y, int32_t z,
                         const SRepresentEFParam* param, int32_t pickFlags,
                         const SRepresentUserData* userData, int32_t e) override
    {
        // User data shows only as present or absent here, while MeshCreate prints its type and
        // index.
        Log(Name(unit) + " EffectCreate " + name + " " + Join(x, y, z) + " " + TParamText(param) +
            " " + std::to_string(pickFlags) + (userData ? " data " : " none ") + std::to_string(e));
        nodes[unit] = nextNode++;
        return 1;
    }
    int32_t PlayOneTimeEffect(const char* name, int32_t x, int32_t y, int32_t z, int32_t r1,
                              int32_t r2, int32_t r3, const SRepresentEFParam* param) override
    {
        // No handle is involved, so the line has no unit prefix and no node is made. The leading
        // std::string is needed because two character pointers cannot be added.
        Log(std::string("PlayOneTimeEffect ") + name + " " + Join(x, y, z, r1, r2, r3) + " " +
            TParamText(param));
        return 1;
    }

    // Handles not yet deleted; what remains at the end of a test was never given back.
    std::set<int32_t> live;
    std::map<int32_t, uint32_t> nodes;
    std::map<int32_t, std::vector<int32_t>> positions;
    std::vector<SFlyToScreenDesc> flights;
    int32_t actionInSlot = 1;
    uint32_t attachedEffectId = 77;
    uint32_t nextNode = 500;

private:
    template <class... Values> static std::string Join(Values... values)
    {
        // The separator is left out while the text is empty, that is before the first value only:
        // 1, 2, 3 becomes "1 2 3". Floating values come out with six decimals.
        std::string text;
        ((text += (text.empty() ? "" : " ") + std::to_string(values)), ...);
        return text;
    }
    int32_t New()
    {
        // Handles start at 1 and are not reused, so a stale one can never name a newer unit.
        const int32_t unit = m_next++;
        live.insert(unit);
        return unit;
    }
    void Log(const std::string& line) { m_journal->push_back(line); }

    std::vector<std::string>* m_journal;
    // Not owned; it has to live at least as long as this fake, which puts it back.
    IRepresentUnitServices* m_replaced;
    int32_t m_next = 1;
};

// The audio system: PlaySound goes into the journal; nothing else is used.
class TFakeAudioSystem : public IAudioSystem
{
public:
    // Unlike the unit fake, this installs nothing: the test hands it to whatever serves the audio
    // system.
    explicit TFakeAudioSystem(std::vector<std::string>* journal) : m_journal(journal) {}
    ~TFakeAudioSystem() override = default;

    // The count is a constant and Release destroys nothing; the lifetime belongs to the test.
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    uint32_t GetRefCount() override { return 1; }
    int32_t Init(uint32_t, int32_t, int32_t, float) override { return 1; }
    int32_t PlaySound(const char* name, int32_t loop, int32_t unused, int32_t key,
                      int32_t loopPause, float volume, float unused1, float unused2) override
    {
        std::ostringstream text;
        text << "PlaySound " << name << " " << loop << " " << unused << " " << key << " "
             << loopPause << " " << volume << " " << unused1 << " " << unused2;
        m_journal->push_back(text.str());
        return 1;
    }
    int32_t PlayNodeSound(const char*, int32_t, int32_t, int32_t, uint32_t, float, float) override
    {
        // Reports success like PlaySound but writes no line, so a test cannot see node sounds in
        // the journal.
        return 1;
    }
    int32_t StopSound(const char*, int32_t) override { return 1; }
    void IncreaseSound(const char*, int32_t, int32_t, int32_t, float) override {}
    void PauseSound(const char*, int32_t, int32_t) override {}
    void SetSoundVolumeFactor(float) override {}
    void PauseAllSound(int32_t) override {}
    void StopAllSound() override {}
    void SetMusicVolumeFactor(float) override {}
    // Stays at 1 whatever was passed to SetMusicVolumeFactor, which stores nothing.
    float GetMusicVolumeFactor(int32_t) override { return 1.0f; }
    float GetSoundVolumeFactor(int32_t) override { return 1.0f; }
    void BeginInterruption() override {}
    void EndInterruption() override {}

private:
    std::vector<std::string>* m_journal;
};

// The graphics facade of the logic with an audio system (null: none).
class TAudioGraphic : public TLogicGraphicRecorder
{
public:
    IAudioSystem* GetAudioSystem() override { return audio; }

    // Not owned. Set it before the logic under test asks for the system.
    IAudioSystem* audio = nullptr;
};
