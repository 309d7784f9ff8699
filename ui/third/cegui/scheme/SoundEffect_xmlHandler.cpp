/*
 * Turns the parser's callbacks into addSoundEffect calls on the manager, so of two effects with
 * the same name the later wins.
 */
#include "ui/third/cegui/scheme/SoundEffect_xmlHandler.h"

#include "ui/third/cegui/scheme/SoundEffectManager.h"
#include "ui/third/cegui/xml/XMLAttributes.h"

namespace CEGUI
{
void SoundEffect_xmlHandler::elementStart(const String& element, const XMLAttributes& attributes)
{
    if (element == "Effect")
        d_manager.addSoundEffect(attributes.getValueAsString("Name"),
                                 attributes.getValueAsString("FileName"));
}
} // namespace CEGUI
