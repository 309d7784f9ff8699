#pragma once

/// Receives the end of a voice file's playback from its reader (Decapsulator).
class DecapsulatingDelegate
{
public:
    /// Everything decoded has been played, or the playback could not start; called on the
    /// thread that announced the end (the reader's task or the output queue's thread).
    virtual void decapsulatingAndPlayingOver() = 0;

protected:
    virtual ~DecapsulatingDelegate() = default;
};
