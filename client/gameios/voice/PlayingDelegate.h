#pragma once

/// Receives the end of a playback from the player (PlayerManager).
class PlayingDelegate
{
public:
    /// The playback ended or was stopped; called on the main thread for a stop and on the
    /// thread that announced the end otherwise.
    virtual void playingStoped() = 0;

protected:
    virtual ~PlayingDelegate() = default;
};
