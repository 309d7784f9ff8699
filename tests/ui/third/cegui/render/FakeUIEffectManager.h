/*
 * Simulates effect handling with a handle counter, a set of live handles and a text journal.
 * Creating an effect puts its handle into the set, removing takes it out, and isEffectGone only
 * tests membership, without a journal entry.
 */
#pragma once

#include "ui/third/cegui/render/UIEffectManager.h"

#include <set>
#include <string>
#include <vector>

// Hands out handles 0, 1, ... and journals every call with its arguments. An effect is gone
// once removed or when a test marks it ended.
class FakeUIEffectManager : public CEGUI::UIEffectManager
{
public:
    int createEffect(const char* name, bool flag, float x, float y, bool once) override
    {
        journal.push_back(std::string("create ") + (name ? name : "(null)") + " " + Bool(flag) +
                          " " + Num(x) + " " + Num(y) + " " + Bool(once));
        live.insert(nextHandle);
        // The counter only goes up, so a removed handle is not handed out again.
        return nextHandle++;
    }
    bool removeEffect(int handle) override
    {
        journal.push_back("remove " + std::to_string(handle));
        // False for a handle that is not live, though the attempt is journalled all the same.
        return live.erase(handle) > 0;
    }
    int getInvalidHandle() const override { return -1; }
    bool isEffectGone(int handle) const override { return live.count(handle) == 0; }
    void showEffect(int handle, bool visible) override
    {
        journal.push_back("show " + std::to_string(handle) + " " + Bool(visible));
    }
    void setEffectScale(int handle, float scale) override
    {
        journal.push_back("scale " + std::to_string(handle) + " " + Num(scale));
    }
    void attachEffect(int handle, bool flag, CEGUI::Window* window, float x, float y) override
    {
        journal.push_back("attach " + std::to_string(handle) + " " + Bool(flag) + " " +
                          (window ? "window" : "null") + " " + Num(x) + " " + Num(y));
    }
    void reservedOperation() override { journal.push_back("reserved"); }

    std::vector<std::string> journal;
    // A test ends an effect by erasing its handle here.
    std::set<int> live;
    int nextHandle = 0;

private:
    static std::string Bool(bool value) { return value ? "true" : "false"; }
    static std::string Num(float value)
    {
        // std::to_string writes six decimals: "1.500000" is cut to "1.5", and "2.000000" to "2."
        // and then "2". The decimal point stops the cut, so 10 keeps its zero.
        std::string text = std::to_string(value);
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.')
            text.pop_back();
        return text;
    }
};
