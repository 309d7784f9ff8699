#pragma once

#include <cstdint>
#include <map>
#include <string>

class SMovieScriptTracks;

/// One key frame of a movie role. For an image role the rotation fields carry its rotation
/// (`Rol`), alpha in percent (`Pitch`) and scale in percent (`Yaw`).
struct SLogicMovieKeyFrameData
{
    uint32_t Visible = 1;
    int32_t PosX = 0;
    int32_t PosY = 0;
    int32_t PosZ = 0;
    int32_t Rol = 0;
    int32_t Pitch = 0;
    int32_t Yaw = 0;
    std::string Script;
    /// The transition to the next key frame (SMovieRole::TRANS_...).
    int32_t TransType = 0;
    std::string ExtParam1;
    std::string ExtParam2;

    /// Takes the other key frame's place (position and rotation) and keeps everything else.
    void CopyPlaceFrom(const SLogicMovieKeyFrameData& other)
    {
        PosX = other.PosX;
        PosY = other.PosY;
        PosZ = other.PosZ;
        Rol = other.Rol;
        Pitch = other.Pitch;
        Yaw = other.Yaw;
    }
};

/// The base of the movie role kinds: a named actor of a cut-scene with its key frames by frame
/// number, stepped one frame per movie tick and repositioned when the movie seeks. The kinds
/// override the virtual operations; the base's do nothing. Logic thread only.
class SMovieRole
{
public:
    /// Role kinds.
    static constexpr uint32_t ROLE_CAMERA = 0;
    static constexpr uint32_t ROLE_NPC = 1;
    static constexpr uint32_t ROLE_EFFECT = 2;
    static constexpr uint32_t ROLE_SCRIPT = 3;
    static constexpr uint32_t ROLE_SOUND = 4;
    static constexpr uint32_t ROLE_SUBTITLE = 5;
    static constexpr uint32_t ROLE_DIRECTOR = 6;
    static constexpr uint32_t ROLE_IMAGE = 7;
    static constexpr uint32_t ROLE_NUM = 8;
    /// Transition types of a key frame.
    static constexpr int32_t TRANS_NULL = 0;
    static constexpr int32_t TRANS_NORMAL = 1;
    static constexpr int32_t TRANS_WALK = 2;
    static constexpr int32_t TRANS_CURVE = 3;
    static constexpr int32_t TRANS_ACCMOVE = 4;
    static constexpr int32_t TRANS_KEEP = 5;
    /// Movie frames per second.
    static constexpr uint32_t FRAMES_PER_SECOND = 20;
    /// A normal move toward the next key frame takes this much longer than its frames.
    static constexpr uint32_t MOVE_EXTRA_MS = 50;
    /// The fade of a role's show and hide.
    static constexpr int32_t ROLE_FADE_MS = 1250;
    /// The Lua global of the role whose key-frame script runs.
    static constexpr const char* CUR_MOVIE_ROLE = "CurMovieRole";

    using SKeyFrames = std::map<uint32_t, SLogicMovieKeyFrameData>;

    SMovieRole(const char* name, uint32_t kind);
    /// The scripts' handles of the role, as a role or as its kind, die.
    virtual ~SMovieRole();
    SMovieRole(const SMovieRole&) = delete;
    SMovieRole& operator=(const SMovieRole&) = delete;

    /// Changes a kind's attribute; 0 when the kind has none of that name.
    virtual int32_t ChgAttr(const char* name, const char* value);
    virtual void Preload();
    /// Stores a copy of `data` at `frame`, replacing one there; 1.
    virtual int32_t SetKeyFrame(uint32_t frame, const SLogicMovieKeyFrameData& data);
    /// 1 when a key frame at `frame` was erased, else 0.
    virtual int32_t RemoveKeyFrame(uint32_t frame);
    virtual void ForceVisible(int32_t flag, int32_t fade);
    virtual void Select(int32_t flag);
    /// 1: the role's world object exists; 0: the role is absent.
    virtual void Valid(int32_t flag);
    /// The defaults of a new key frame at the current frame (ExtParam2 kept).
    virtual void InitKeyFrameData(SLogicMovieKeyFrameData* data);
    /// One frame step.
    virtual void Tick();
    /// Puts the role into the state of the key frame at `frame` and starts its transition
    /// toward `next` (null: none), `distance` frames on; `prevTrans` is the transition of the
    /// key frame before (0 when placed directly).
    virtual void ApplyKeyFrame(uint32_t frame, const SLogicMovieKeyFrameData& data,
                               const SLogicMovieKeyFrameData* next, uint32_t distance,
                               int32_t prevTrans);
    /// Brings the role `frames` frames past the key frame applied last.
    virtual void Interpolation(uint32_t frames);
    virtual int32_t DoScriptAction();
    /// Restores what the role's scripts built up before `frame`.
    virtual void SeekLifeUpdate(uint32_t frame);
    /// The key frame at exactly the current frame, or null.
    virtual const SLogicMovieKeyFrameData* FindCurKeyFrame() const;

    /// Repositions the role at `frame`: absent before its first key frame, else the last key
    /// frame at or before it applied directly and brought forward.
    void SeekFrame(int32_t frame);
    /// Sets the current frame and applies a key frame lying exactly there.
    void SeekExact(int32_t frame);
    /// The visibility of the last key frame at or before the current frame; 0 without one.
    uint32_t IsCurKeyFrameVisible() const;

    /// Frames to milliseconds (50 ms a frame), unsigned 32-bit.
    static uint32_t FramesToMs(uint32_t frames) { return frames * 1000u / FRAMES_PER_SECOND; }

    const std::string& GetName() const { return m_name; }
    void SetName(const char* name) { m_name = name ? name : ""; }
    uint32_t GetKind() const { return m_kind; }
    int32_t GetCurFrame() const { return m_curFrame; }
    int32_t GetSelect() const { return m_select; }
    int32_t GetForceVisible() const { return m_forceVisible; }
    const SKeyFrames& GetKeyFrames() const { return m_keyFrames; }
    /// 1 while the scene may rename the role (0 for the scene's fixed roles).
    uint32_t GetRenamable() const { return m_renamable; }
    void SetRenamable(uint32_t renamable) { m_renamable = renamable; }

protected:
    /// Runs a key frame's script text in the client environment with `object` (of the script
    /// type `typeName`) in the global `global` and the global-modify mode on; the global is
    /// cleared after. 1 when the text ran, 0 without an environment or when it failed.
    static int32_t RunRoleScript(const char* text, void* object, const char* typeName,
                                 const char* global);
    /// The key frame step of a role with script tracks: stores the key frame, empties every
    /// track at its frame and runs its script (with `object` as RunRoleScript takes it) as the
    /// frame being set, which fills the tracks at that frame; 1.
    int32_t SetScriptedKeyFrame(uint32_t frame, const SLogicMovieKeyFrameData& data,
                                SMovieScriptTracks& tracks, void* object, const char* typeName,
                                const char* global);
    /// RemoveKeyFrame of a role with script tracks: the tracks at the frame are emptied too
    /// when a key frame was removed.
    int32_t RemoveScriptedKeyFrame(uint32_t frame, SMovieScriptTracks& tracks);
    /// Applies the key frame of `it` (an entry of the key frames) with its successor and
    /// distance, passing `prevTrans`.
    void ApplyEntry(SKeyFrames::const_iterator it, int32_t prevTrans);

    int32_t m_forceVisible = 1;

private:
    SKeyFrames m_keyFrames;
    int32_t m_curFrame = -1;
    int32_t m_select = 0;
    uint32_t m_kind;
    std::string m_name;
    uint32_t m_renamable = 1;
};
