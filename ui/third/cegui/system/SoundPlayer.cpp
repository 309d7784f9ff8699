/*
 * Tells the script layer that a sound player is going away.
 */
#include "ui/third/cegui/system/SoundPlayer.h"

#include "ui/third/cegui/script/ScriptModule.h"

namespace CEGUI
{
SoundPlayer::~SoundPlayer()
{
    ScriptModule::notifyObjectDestroyed(this, "CEGUI::SoundPlayer");
}
} // namespace CEGUI
