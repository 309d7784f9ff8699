#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "client/gameios/voice/DecapsulatingDelegate.h"

class Decapsulator;
class PlayingDelegate;

/// Plays one voice file at a time (one manager per process). It sets the audio session up for
/// playback and, while a file plays, follows the proximity sensor: sound from the earpiece when
/// the device is held to the ear, from the loudspeaker otherwise. The end of a playback, or its
/// stop, reaches the delegate as playingStoped.
///
/// Threads: sharedManager, playAudioWithFileName, stopPlaying and the proximity reports on the
/// main thread; decapsulatingAndPlayingOver on the thread that announced the end (the reader's
/// task or the output queue's thread). The delegate is set and called under its own lock; it must
/// not stop or start a playback from inside playingStoped.
class PlayerManager final : public DecapsulatingDelegate
{
public:
    /// The process's manager, made on the first call (any later call returns it).
    static PlayerManager* sharedManager();

    PlayerManager(const PlayerManager&) = delete;
    PlayerManager& operator=(const PlayerManager&) = delete;

    /// Plays the file at `path`, reporting to `delegate` (not owned); a playback under way is
    /// stopped first and reports to its own delegate. Nothing for an empty path.
    void playAudioWithFileName(const std::string& path, PlayingDelegate* delegate);
    /// Stops the playback (if any) at once, drops its reader and reports playingStoped to the
    /// delegate, when there is one.
    void stopPlaying();
    /// Sets the delegate (null clears it).
    void setDelegate(PlayingDelegate* delegate);
    /// The reader's end report: the delegate gets playingStoped and proximity monitoring ends.
    void decapsulatingAndPlayingOver() override;

private:
    PlayerManager();
    ~PlayerManager() override;

    static void proximityObserver(void* userData);
    void sensorStateChange();
    void startProximityMonitering();
    void stopProximityMonitering();
    void restoreCategory();
    void reportPlayingStoped();

    std::unique_ptr<Decapsulator> m_decapsulator; // main thread only
    std::recursive_mutex m_delegateLock;          // guards m_delegate and the calls on it
    PlayingDelegate* m_delegate = nullptr;        // not owned
};
