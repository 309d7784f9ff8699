/*
 * Stands in for a sound player by turning calls into journal lines in the order they arrive,
 * without playing anything.
 */
#pragma once

#include "ui/third/cegui/system/SoundPlayer.h"

#include <string>
#include <vector>

// Journals every call with its file name, an empty one included.
class FakeSoundPlayer : public CEGUI::SoundPlayer
{
public:
    void play(const CEGUI::String& filename) override { Log("play", filename); }
    void stop(const CEGUI::String& filename) override { Log("stop", filename); }
    void pause(const CEGUI::String& filename, int flag) override
    {
        // One call covers both directions: a non-zero flag is journalled as "pause", zero as
        // "resume".
        Log(flag != 0 ? "pause" : "resume", filename);
    }
    // The number has six decimals, so 0.5 gives "volume 0.500000".
    void setVolume(float volume) override { journal.push_back("volume " + std::to_string(volume)); }

    std::vector<std::string> journal;

private:
    void Log(const char* call, const CEGUI::String& filename)
    {
        journal.push_back(std::string(call) + " '" + filename.c_str() + "'");
    }
};
