#pragma once

#include "ui/third/cegui/base/Singleton.h"
#include "ui/third/cegui/base/String.h"

#include <iosfwd>
#include <map>

namespace CEGUI
{
/// The UI's sound effects: effect name -> the audio file to play, ordered by String order.
/// Windows play their sounds by name through `System::playSound`, which looks the file up
/// here; the editor data edits and saves the list. UI thread only.
class SoundEffectManager : public Singleton<SoundEffectManager>
{
public:
    using SoundEffectMap = std::map<String, String>;

    SoundEffectManager();
    ~SoundEffectManager();
    SoundEffectManager(const SoundEffectManager&) = delete;
    SoundEffectManager& operator=(const SoundEffectManager&) = delete;

    /// Reads the "Effect" elements of a sound-effect file through the System's XML parser (the
    /// provider's default group when `resourceGroup` is empty). An empty name is logged; a file
    /// that cannot be read throws what the parser throws.
    void parseSoundEffect(const String& filename, const String& resourceGroup = String());
    /// Sets the file of `name`, replacing an earlier one.
    void addSoundEffect(const String& name, const String& filename);
    /// Moves the file of `oldName` to `newName`; nothing when the names are equal or `oldName`
    /// is unknown.
    void renameSoundEffect(const String& oldName, const String& newName);
    void removeSoundEffect(const String& name);
    /// Empties `target`, then copies every entry into it.
    void copySoundEffectsTo(SoundEffectMap& target) const;
    /// The file of `name`, or the empty String when it is unknown.
    String getSoundEffectFile(const String& name) const;
    const SoundEffectMap& getSoundEffects() const { return d_soundEffects; }
    /// Writes the list as a sound-effect file: a "SoundEffect" root and, in map order, one
    /// "Effect" element with "Name" and "FileName" per entry (indentation 4).
    void writeSoundEffects(std::ostream& out) const;

private:
    SoundEffectMap d_soundEffects;
};
} // namespace CEGUI
