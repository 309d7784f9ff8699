/*
 * Provides two fakes that let a test see effect calls and step in while they are running. The
 * graphic facade turns each effect call into one line of text in a shared list, which a test takes
 * and compares as a whole, so the order of calls is checked too. Both fakes record first and run
 * the test's hook afterwards, so a hook finds the call that triggered it already noted.
 */
#pragma once

// A facade that notes its UI-effect calls as text (plays answer queued handles, then 100, 101,
// ...), and a script module that can act from inside a script run: the effect tests' fakes.
#include "tests/client/gameios/host/TStubGraphic.h"
#include "tests/ui/third/cegui/script/TRecordingScriptModule.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// The %g format drops trailing zeros, so 1.0f becomes "1" and 0.5f becomes "0.5" in the expected
// texts.
inline std::string TEffectNum(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

// Records the script texts and, when asked, does something more from inside the run.
class THookedScript : public TRecordingScriptModule
{
public:
    void executeString(const CEGUI::String& str) override
    {
        TRecordingScriptModule::executeString(str);
        // The hook is optional, and calling an empty std::function would throw.
        if (onString)
            onString(str.c_str());
    }
    std::function<void(const std::string&)> onString;
};

// Notes the UI-effect calls; plays answer the queued handles (then 100, 101, ...).
class TEffectGraphic : public TStubGraphic
{
public:
    int32_t PlayUiEffect(const SUiEffectDesc& desc, const SCallbackPair& callback) override
    {
        plays.push_back(desc);
        callbacks.push_back(callback);
        int32_t handle = 0;
        // Queued answers are used up from the front and do not advance the counter. With 7 queued,
        // the first play answers 7 and the next one 100.
        if (!answers.empty())
        {
            handle = answers.front();
            answers.erase(answers.begin());
        }
        else
            handle = m_nextHandle++;
        calls.push_back("PlayUiEffect " + std::string(desc.name) + " " + std::to_string(handle));
        return handle;
    }
    void StopUiEffect(int32_t id) override
    {
        calls.push_back("StopUiEffect " + std::to_string(id));
        if (onStop)
            onStop();
    }
    void SetUiEffectPos(int32_t id, int32_t x, int32_t y) override
    {
        calls.push_back("SetUiEffectPos " + std::to_string(id) + " " + std::to_string(x) + " " +
                        std::to_string(y));
    }
    void MoveUiEffect(int32_t id, int32_t dx, int32_t dy, uint32_t time, int32_t speed,
                      const SCallbackPair& callback) override
    {
        // From the callback just the user data is noted, as the last number of the line.
        calls.push_back("MoveUiEffect " + std::to_string(id) + " " + std::to_string(dx) + " " +
                        std::to_string(dy) + " " + std::to_string(time) + " " +
                        std::to_string(speed) + " " + std::to_string(callback.userData));
    }
    void SetUiEffectScale(int32_t id, uint32_t percent) override
    {
        calls.push_back("SetUiEffectScale " + std::to_string(id) + " " + std::to_string(percent));
    }
    void SetUiEffectExactScale(int32_t id, float scale) override
    {
        calls.push_back("SetUiEffectExactScale " + std::to_string(id) + " " + TEffectNum(scale));
    }
    void SetHideUiEffect(int32_t id, int32_t hide) override
    {
        calls.push_back("SetHideUiEffect " + std::to_string(id) + " " + std::to_string(hide));
    }
    void RotateSceneNode(int32_t id, const SRotParameter& r, int32_t time) override
    {
        calls.push_back("RotateSceneNode " + std::to_string(id) + " " + std::to_string(r.nPitch) +
                        " " + std::to_string(r.nYaw) + " " + std::to_string(r.nRoll) + " " +
                        std::to_string(time));
    }

    // Hands over the calls noted since the last take and leaves the list empty. The plays and
    // callbacks stay, so their counts run over the whole test.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }

    std::vector<std::string> calls;
    std::vector<SUiEffectDesc> plays;
    std::vector<SCallbackPair> callbacks;
    std::vector<int32_t> answers;
    // Runs inside StopUiEffect, which lets a test act while the caller is still in the middle of
    // stopping an effect.
    std::function<void()> onStop;

private:
    int32_t m_nextHandle = 100;
};
