/*
 * Answers both registration requests with a log line naming the module and changes no state.
 */
#include "ui/third/cegui/factory/FactoryModule.h"

#include "ui/third/cegui/base/LogRoute.h"

namespace CEGUI
{
// The parameter is unnamed because the message reports the module, not the requested type.
void FactoryModule::registerFactory(const String&) const
{
    logThroughRoute(String("FactoryModule::registerFactory - Required function export 'void "
                           "registerFactory(const String& type)' was not found in module '") +
                    d_moduleName + "'.");
}

uint FactoryModule::registerAllFactories() const
{
    logThroughRoute(String("FactoryModule::registerAllFactories - Required function export 'uint "
                           "registerAllFactories(void)' was not found in module '") +
                    d_moduleName + "'.");
    // The count of factories registered, which is none.
    return 0;
}
} // namespace CEGUI
