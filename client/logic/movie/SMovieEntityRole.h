#pragma once

#include <cstdint>
#include <string>

#include "client/logic/movie/SMovieRole.h"
#include "client/logic/movie/SMovieScriptTracks.h"
#include "engine/base/math/SLogicVectorBase.h"

class SNpc;

/// An actor of a movie embodied by an NPC: one created for the movie from a template (a
/// normal role), or a real person of the game (the own player or a team member), borrowed
/// itself or copied into a new NPC. Key frames place, turn and move the NPC; eighteen typed
/// script tracks set its action, figure, scale, sound and other states frame by frame and are
/// restored when the movie seeks. The role keeps the NPC's pool index only and tests the slot
/// live each time it needs the NPC. Logic thread only.
class SMovieEntityRole : public SMovieRole
{
public:
    /// Runtime kinds: a normal role, the own player, team members 1 to 4.
    static constexpr int32_t RUNTIME_NORMAL = -1;
    static constexpr int32_t RUNTIME_PLAYER = 0;
    static constexpr int32_t RUNTIME_NUM = 5;
    /// Entity script types (the tracks).
    static constexpr int32_t SCRIPT_ACTION = 0;
    static constexpr int32_t SCRIPT_COMMON = 1;
    static constexpr int32_t SCRIPT_FIGURE_BEGIN = 2;
    static constexpr int32_t SCRIPT_FIGURE_END = 10;
    static constexpr int32_t SCRIPT_HEADINFO = 11;
    static constexpr int32_t SCRIPT_ACTRATE = 12;
    static constexpr int32_t SCRIPT_SCALE = 13;
    static constexpr int32_t SCRIPT_AI = 14;
    static constexpr int32_t SCRIPT_SOUND_SCALE = 15;
    static constexpr int32_t SCRIPT_SOUND_ALPHA = 16;
    static constexpr int32_t SCRIPT_ENV = 17;
    static constexpr int32_t SCRIPT_TYPE_NUM = 18;
    /// The figure parts that seeking restores.
    static constexpr int32_t SEEK_FIGURE_PARTS = 4;
    /// The NPC's marks of how the movie holds it (SNpc::SetHideAction).
    static constexpr uint32_t HOLD_NONE = 0;
    static constexpr uint32_t HOLD_BORROWED = 1;
    static constexpr uint32_t HOLD_CREATED = 2;
    /// The action speed percent of an NPC at rest.
    static constexpr int32_t NORMAL_ACT_SPEED = 100;

    using STrack = SMovieScriptTracks::STrack;

    /// A role of `runtimeKind` (RUNTIME_NORMAL: of template `templateId`; else the person's,
    /// `templateId` being the fallback of a copy). Takes its NPC at once while the cut-scene
    /// module keeps the preloaded state.
    SMovieEntityRole(const char* name, int32_t runtimeKind, int32_t templateId);
    /// Gives the NPC back: handed to the world, released, or (borrowed) restored.
    ~SMovieEntityRole() override;

    // The scripts' operations.

    /// Appends a blank and `text` to track `type` (0 to 17) at the frame being set; nothing
    /// while no key frame is being set or for another type.
    void ExcScript(int32_t type, const char* text);
    int32_t GetNpcIdx() const { return m_npcIndex; }
    int32_t GetRtType() const { return m_runtimeKind; }
    int32_t GetTemplateId() const { return m_templateId; }
    int32_t GetSavedActSpeed() const { return m_savedActSpeed; }
    /// The live NPC, or null.
    SNpc* GetNpc() const;
    /// The live NPC's position; zero without one.
    SLogicVectorBase GetPos() const;
    /// The live NPC's facing; 0 without one.
    int32_t GetDir() const;
    /// The NPC runs to the first key frame of role "Defender_0" (`value` its run parameter).
    void RuntoOrgPos(int32_t value);
    /// The track of `type` (0 to 17).
    const STrack& GetTrack(int32_t type) const { return m_tracks.GetTrack(type); }

    // The role's virtual operations.

    /// "NpcId" (a template) or "NpcType" (a runtime kind): the role takes a new NPC for it;
    /// 1 when it did.
    int32_t ChgAttr(const char* name, const char* value) override;
    /// Stores the key frame, empties every track at its frame and runs its script, which fills
    /// the tracks at that frame through ExcScript; 1.
    int32_t SetKeyFrame(uint32_t frame, const SLogicMovieKeyFrameData& data) override;
    /// Also empties every track at the frame when a key frame was removed.
    int32_t RemoveKeyFrame(uint32_t frame) override;
    /// 0 hides the NPC; 1 shows it when the current key frame is visible.
    void ForceVisible(int32_t flag, int32_t fade) override;
    /// Makes sure the NPC exists (taking one and hiding it when it had none); 0 also hides it.
    void Valid(int32_t flag) override;
    void InitKeyFrameData(SLogicMovieKeyFrameData* data) override;
    /// The base step, then the NPC's own 20-a-second update.
    void Tick() override;
    void ApplyKeyFrame(uint32_t frame, const SLogicMovieKeyFrameData& data,
                       const SLogicMovieKeyFrameData* next, uint32_t distance,
                       int32_t prevTrans) override;
    /// The NPC's updates of `frames` frames.
    void Interpolation(uint32_t frames) override;
    /// Restores figure, body effects, action and the seek-restored tracks before `frame`.
    void SeekLifeUpdate(uint32_t frame) override;

    /// A walk parameter: a decimal integer, 0 for a text that is not one or lies outside 32
    /// bits.
    static int32_t ParseWalkParam(const std::string& text);

private:
    // What reaches the world (through IMovieWorld).

    /// An NPC for runtime kind `kind` and template `templateId`: its pool index, or -1.
    int32_t TakeNpc(int32_t kind, int32_t templateId) const;
    /// The NPC of a reference kind 0 to 4 with `templateId` as a copy's fallback; -1 when none.
    static int32_t TakeReference(int32_t kind, int32_t templateId);
    /// Gives the NPC of pool slot `index` back (live or not).
    static void GiveBack(int32_t index, int32_t savedActSpeed);
    /// Stores a live new NPC of `index` as the role's and seeks to the current frame; 1, or 0.
    int32_t AdoptNpc(int32_t index, int32_t templateId);
    /// Brings the NPC to the key frame's place when it was placed directly.
    void ArriveAt(SNpc* npc, int32_t unit, const SLogicMovieKeyFrameData& data,
                  int32_t prevTrans) const;
    /// Starts the NPC's transition toward `next`.
    void StartTransition(SNpc* npc, int32_t unit, const SLogicMovieKeyFrameData& data,
                         const SLogicMovieKeyFrameData& next, uint32_t distance) const;
    /// Runs the tracks' texts at exactly `frame`.
    void RunTracksAt(SNpc* npc, uint32_t frame);
    /// The value seeking gives track `type` without a text before the frame.
    void RestoreDefault(SNpc* npc, int32_t type);

    SMovieScriptTracks m_tracks{SCRIPT_TYPE_NUM};
    int32_t m_npcIndex = -1;
    int32_t m_runtimeKind;
    int32_t m_templateId;
    int32_t m_savedActSpeed = NORMAL_ACT_SPEED;
};
