/*
 * Keeps a table from effect name to audio file name and moves it to and from XML. Reading goes out
 * through the System's parser and comes back by way of SoundEffect_xmlHandler, which calls
 * addSoundEffect for the entries it finds; writing walks the same map. No method here opens or
 * plays an audio file.
 */
#include "ui/third/cegui/scheme/SoundEffectManager.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/resource/ResourceProvider.h"
#include "ui/third/cegui/scheme/SoundEffect_xmlHandler.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/xml/XMLParser.h"
#include "ui/third/cegui/xml/XMLSerializer.h"

namespace CEGUI
{
SoundEffectManager::SoundEffectManager() : Singleton<SoundEffectManager>(this)
{
}

SoundEffectManager::~SoundEffectManager() = default;

void SoundEffectManager::parseSoundEffect(const String& filename, const String& resourceGroup)
{
    if (filename.empty())
    {
        logThroughRoute("SoundEffectManager::parseSoundEffect - Filename supplied for look & "
                        "feel file must be valid");
        return;
    }
    System* system = System::getSingletonPtr();
    if (!system || !system->getXMLParser())
        return;
    const ResourceProvider* provider = system->getResourceProvider();
    const String group =
        resourceGroup.empty() && provider ? provider->getDefaultResourceGroup() : resourceGroup;
    // The handler writes straight into this map, which is not cleared first: a second file adds to
    // the first and replaces entries of the same name.
    SoundEffect_xmlHandler handler(*this);
    system->getXMLParser()->parseXMLFile(handler, filename, String(), group);
}

void SoundEffectManager::addSoundEffect(const String& name, const String& filename)
{
    d_soundEffects[name] = filename;
}

void SoundEffectManager::renameSoundEffect(const String& oldName, const String& newName)
{
    if (oldName == newName)
        return;
    const auto pos = d_soundEffects.find(oldName);
    if (pos == d_soundEffects.end())
        return;
    // A copy: the entry holding the file goes before the new one is read back.
    const String filename = pos->second;
    d_soundEffects.erase(pos);
    // An entry already under newName loses its file: with a -> x.wav and b -> y.wav, renaming a to
    // b leaves only b -> x.wav.
    d_soundEffects[newName] = filename;
}

void SoundEffectManager::removeSoundEffect(const String& name)
{
    d_soundEffects.erase(name);
}

void SoundEffectManager::copySoundEffectsTo(SoundEffectMap& target) const
{
    // insert skips keys that are already there, so old entries would win without this.
    target.clear();
    target.insert(d_soundEffects.begin(), d_soundEffects.end());
}

String SoundEffectManager::getSoundEffectFile(const String& name) const
{
    // operator[] would insert an empty entry for an unknown name.
    const auto pos = d_soundEffects.find(name);
    return pos == d_soundEffects.end() ? String() : pos->second;
}

void SoundEffectManager::writeSoundEffects(std::ostream& out) const
{
    XMLSerializer xml(out, 4);
    xml.openTag("SoundEffect");
    for (const auto& effect : d_soundEffects)
        xml.openTag("Effect")
            .attribute("Name", effect.first)
            .attribute("FileName", effect.second)
            .closeTag();
    xml.closeTag();
}
} // namespace CEGUI
