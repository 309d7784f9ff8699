#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

/// The script tracks of a movie role: per script type, the Lua texts by frame. While a key
/// frame's own script runs (the frame being set), the role's ExcScript appends to the tracks at
/// that frame; the role runs them when the movie reaches their frame and restores the last ones
/// when it seeks. Logic thread only.
class SMovieScriptTracks
{
public:
    using STrack = std::map<uint32_t, std::string>;

    /// `count` empty tracks.
    explicit SMovieScriptTracks(int32_t count) : m_tracks(static_cast<size_t>(count)) {}

    int32_t GetCount() const { return static_cast<int32_t>(m_tracks.size()); }
    /// The track of `type` (0 to GetCount() - 1).
    const STrack& GetTrack(int32_t type) const { return m_tracks[static_cast<size_t>(type)]; }
    const std::vector<STrack>& GetTracks() const { return m_tracks; }

    /// The frame being set, or -1.
    int32_t GetFrameSetting() const { return m_frameSetting; }
    void SetFrameSetting(int32_t frame) { m_frameSetting = frame; }

    /// Appends a blank and `text` to track `type` at the frame being set; nothing while no key
    /// frame is being set, for another type or a null text.
    void Append(int32_t type, const char* text)
    {
        if (m_frameSetting < 0 || type < 0 || type >= GetCount() || !text)
            return;
        std::string& track =
            m_tracks[static_cast<size_t>(type)][static_cast<uint32_t>(m_frameSetting)];
        track += ' ';
        track += text;
    }
    /// Empties every track at `frame`.
    void EraseAt(uint32_t frame)
    {
        for (STrack& track : m_tracks)
            track.erase(frame);
    }
    /// The text of track `type` at exactly `frame`, or "".
    std::string TextAt(int32_t type, uint32_t frame) const
    {
        const STrack& track = GetTrack(type);
        const auto it = track.find(frame);
        return it != track.end() ? it->second : std::string();
    }
    /// The last non-empty text of track `type` strictly before `frame`, or ""; `at` (when
    /// given) gets its frame.
    std::string LastTextBefore(int32_t type, uint32_t frame, uint32_t* at = nullptr) const
    {
        const STrack& track = GetTrack(type);
        for (auto it = track.lower_bound(frame); it != track.begin();)
        {
            --it;
            if (it->second.empty())
                continue;
            if (at)
                *at = it->first;
            return it->second;
        }
        return std::string();
    }

private:
    std::vector<STrack> m_tracks;
    int32_t m_frameSetting = -1;
};
