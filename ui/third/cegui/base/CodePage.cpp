/*
 * Keeps the code-page name in a function-local static, built on first use whatever the
 * initialisation order.
 */
#include "ui/third/cegui/base/CodePage.h"

#include "ui/third/cegui/base/String.h"

namespace CEGUI
{
namespace
{
String& codePageSlot()
{
    static String name;
    return name;
}
} // namespace

void setCodePageName(const String& name)
{
    codePageSlot() = name;
}

const String& getCodePageName()
{
    return codePageSlot();
}
} // namespace CEGUI
