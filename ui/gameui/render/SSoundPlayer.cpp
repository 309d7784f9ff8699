/*
 * Forwards the toolkit's play, stop and pause requests by file name to the engine's audio system.
 * A request is dropped when no audio system is set or the name is empty.
 */
#include "ui/gameui/render/SSoundPlayer.h"

#include "engine/audio/IAudioSystem.h"

namespace CEGUI
{
namespace
{
constexpr int32_t ANY_KEY = -1;
}

SSoundPlayer& SSoundPlayer::Instance()
{
    static SSoundPlayer player;
    return player;
}

void SSoundPlayer::play(const String& filename)
{
    if (canPlay(filename))
        d_audio->PlaySound(filename.c_str(), 0, 0, ANY_KEY, 0, d_volume, 1.0f, -1.0f);
}

void SSoundPlayer::stop(const String& filename)
{
    if (canPlay(filename))
        d_audio->StopSound(filename.c_str(), ANY_KEY);
}

void SSoundPlayer::pause(const String& filename, int flag)
{
    if (canPlay(filename))
        d_audio->PauseSound(filename.c_str(), flag, ANY_KEY);
}
} // namespace CEGUI
