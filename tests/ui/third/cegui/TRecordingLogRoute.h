#pragma once

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/base/String.h"

#include <string>
#include <vector>

// Installs a log route that records every toolkit message for the life of
// the object, then restores the previous route.
class TRecordingLogRoute
{
public:
    TRecordingLogRoute() : m_previous(CEGUI::getLogRoute())
    {
        Lines().clear();
        CEGUI::setLogRoute(&Record);
    }
    ~TRecordingLogRoute()
    {
        CEGUI::setLogRoute(m_previous);
        Lines().clear();
    }
    TRecordingLogRoute(const TRecordingLogRoute&) = delete;
    TRecordingLogRoute& operator=(const TRecordingLogRoute&) = delete;

    /// The messages so far, as UTF-8.
    const std::vector<std::string>& Messages() const { return Lines(); }
    /// Forgets the messages so far.
    void Clear() { Lines().clear(); }

private:
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static void Record(const CEGUI::String& message) { Lines().emplace_back(message.c_str()); }

    CEGUI::LogRouteFunction m_previous;
};
