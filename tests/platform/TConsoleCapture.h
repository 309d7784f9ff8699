/*
 * Gathers console text in a string for as long as the object lives, by registering itself as the
 * console's test sink.
 */
#pragma once

#include <mutex>
#include <string>

#include "platform/console/SConsole.h"

// Collects every console text while it lives, in place of standard output.
class TConsoleCapture
{
public:
    TConsoleCapture() { SConsoleSetTestSink(&TConsoleCapture::Collect, this); }
    // Clears the sink instead of restoring an earlier one, so captures must not be nested.
    ~TConsoleCapture() { SConsoleSetTestSink(nullptr, nullptr); }
    // The sink holds this object's address, and a copy's destructor would unhook the original.
    TConsoleCapture(const TConsoleCapture&) = delete;
    TConsoleCapture& operator=(const TConsoleCapture&) = delete;

    std::string Text() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_text;
    }
    bool Contains(const std::string& part) const { return Text().find(part) != std::string::npos; }

private:
    static void Collect(const char* text, void* self)
    {
        TConsoleCapture* capture = static_cast<TConsoleCapture*>(self);
        std::lock_guard<std::mutex> guard(capture->m_lock);
        capture->m_text += text;
    }

    mutable std::mutex m_lock;
    std::string m_text;
};
