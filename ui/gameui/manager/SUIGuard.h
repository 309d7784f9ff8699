#pragma once

#include <exception>

#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/system/System.h"

/// The UI manager's guard round every call into the toolkit or Lua: nothing they throw leaves
/// the manager. A toolkit exception is logged by the UI system with its message, any other as
/// "other exception has been thrown." (both only while the UI system exists).
class SUIGuard
{
public:
    /// Runs `body`; true when it returned, false when it threw.
    template <typename F> static bool Run(F body)
    {
        try
        {
            body();
            return true;
        }
        catch (const CEGUI::Exception& exception)
        {
            Log(exception.getMessage());
        }
        catch (...)
        {
            Log("other exception has been thrown.");
        }
        return false;
    }

private:
    static void Log(const CEGUI::String& message)
    {
        // Logging itself must not throw out of the guard.
        try
        {
            if (const CEGUI::System* system = CEGUI::System::getSingletonPtr())
                system->logMessage(message);
        }
        catch (...)
        {
        }
    }
};
