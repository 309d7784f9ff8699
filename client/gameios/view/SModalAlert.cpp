#include "client/gameios/view/SModalAlert.h"

#include <memory>

#include "client/gameios/view/SModalAlertDelegate.h"
#include "platform/driver/IPlatformDriver.h"

int32_t SModalAlert::queryWith(IPlatformDriver* driver, const char* title, const char* button1,
                               const char* button2)
{
    if (driver == nullptr)
        return -1;
    // Shared with the answer: a loop told to end may still deliver it after this call.
    auto delegate = std::make_shared<SModalAlertDelegate>(driver);
    driver->ShowAlert(title, button1, button2,
                      [delegate](int32_t button)
                      { delegate->alertViewClickedButtonAtIndex(button); });
    if (driver->RunUntil(delegate->answered()) == 0)
        return -1;
    return delegate->index();
}
