#pragma once

// A root view controller that notes what the host asks of the views.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/client/gameios/host/THostFixture.h"

class THelperRoot : public THostRoot
{
public:
    void triggerWebFromGame(uint32_t show, const char* url) override
    {
        m_calls.push_back("web " + std::to_string(show) + " " + url);
    }
    void refkeyView() override { m_calls.push_back("refkeyView"); }
    void reinitVoice() override { m_calls.push_back("reinitVoice"); }
    void keyboard(uint32_t show, int32_t cursor, const char* text, int32_t mask) override
    {
        m_calls.push_back("keyboard " + std::to_string(show) + " " + std::to_string(cursor) + " " +
                          text + " " + std::to_string(mask));
    }

    std::vector<std::string> m_calls;
};
