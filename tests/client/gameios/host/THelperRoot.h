/*
 * Turns view requests into lines of text in m_calls, in call order, so a test can compare them as
 * plain strings; the overrides do not call the base versions.
 */
#pragma once

// A root view controller that notes what the host asks of the views.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/client/gameios/host/THostFixture.h"

class THelperRoot : public THostRoot
{
public:
    void triggerWebFromGame(bool show, const std::string& url) override
    {
        m_calls.push_back("web " + std::to_string(show ? 1 : 0) + " " + url);
    }
    void refkeyView() override { m_calls.push_back("refkeyView"); }
    void reinitVoice() override { m_calls.push_back("reinitVoice"); }
    void keyboard(bool show, int32_t cursor, const std::string& text, int32_t mask) override
    {
        // Showing "ab" with cursor 2 and mask 0 gives "keyboard 1 2 ab 0".
        m_calls.push_back("keyboard " + std::to_string(show ? 1 : 0) + " " +
                          std::to_string(cursor) + " " + text + " " + std::to_string(mask));
    }

    std::vector<std::string> m_calls;
};
