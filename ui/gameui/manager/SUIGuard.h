#pragma once

#include <exception>
#include <string>

#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/system/System.h"

/// The UI manager's guard round every call into the toolkit or Lua: nothing they throw leaves
/// the manager. A toolkit exception is logged by the UI system with its message, any other as
/// "other exception has been thrown." (both only while the UI system exists).
class SUIGuard
{
public:
    /// Runs `body`; true when it returned, false when it threw (with the message logged, and
    /// kept in `message` when one is given).
    template <typename F> static bool Run(F body, std::string* message = nullptr)
    {
        try
        {
            body();
            return true;
        }
        catch (const CEGUI::Exception& exception)
        {
            Log(exception.getMessage());
            if (message != nullptr)
                *message = exception.getMessage().c_str();
        }
        catch (...)
        {
            Log("other exception has been thrown.");
            if (message != nullptr)
                *message = "other exception has been thrown.";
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
