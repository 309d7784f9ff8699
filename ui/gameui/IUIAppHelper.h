#pragma once

#include "engine/base/core/ITolvek.h"

/// The application host's services as the UI manager and its application
/// controller reach them. The host implements it; the services themselves
/// join this interface with the UI's application controller.
class IUIAppHelper : public ITolvek
{
protected:
    ~IUIAppHelper() override = default;
};
