#include "ui/gameui/scriptapi/services/ServicesBind.h"

#include <string>

#include "ui/gameui/config/SUIGameConfigs.h"
#include "ui/gameui/log/IUiLogger.h"
#include "ui/gameui/manager/SUIManager.h"

int SUIGameConfigsScriptLoad(SUIGameConfigs* self, const char*& name)
{
    return self->Load(name, "", 0);
}

void IUiLoggerScriptLogText(IUiLogger* self, const char* text)
{
    if (text == nullptr)
        return;
    // Scripts write "%%" for a percent sign, as if the text were a format; it is not read as one.
    std::string line;
    for (const char* c = text; *c != '\0'; ++c)
    {
        line += *c;
        if (c[0] == '%' && c[1] == '%')
            ++c;
    }
    self->WriteText(line.c_str());
}

int SUIManagerScriptOnTouchDown(SUIManager* self, int id, int x, int y, int, int)
{
    return self->OnTouchDown(static_cast<uint32_t>(id), x, y);
}
