/*
 * Builds a script call from a text and two numbers and runs it when a mouse button or touch is
 * released. Both handlers let the base class finish first and then share one path that formats,
 * logs if needed and executes. The properties registered here let a layout supply the text and
 * numbers.
 */
#include "ui/gameui/widgets/button/SHelpButton.h"

#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/system/System.h"

namespace CEGUI
{
namespace
{
SHelpButtonProperties::SDescriptionLine s_DescriptionLine;
SHelpButtonProperties::SDescriptionColumn s_DescriptionColumn;
SHelpButtonProperties::SScriptFunction s_ScriptFunction;
} // namespace

PropertyInitializer SHelpButton::d_propertyInitializer{&s_DescriptionLine, &s_DescriptionColumn,
                                                       &s_ScriptFunction};

const char* const SHelpButton::WidgetTypeName = "CEGUI/SHelpButton";

SHelpButtonFactory SHelpButtonFactory::Instance;

SHelpButton::SHelpButton(const String& type, const String& name) : PropertyChain(type, name)
{
}

std::string SHelpButton::FormatScriptCall(const std::string& format, int line, int column,
                                          bool* copiedOther)
{
    std::string out;
    int used = 0;
    // The limit is tested before each step, and a number adds several characters at once: 253
    // characters plus "12345" make 258, which the cut after the loop brings back to 254.
    for (size_t i = 0; i < format.size() && out.size() < MaxCallLength; ++i)
    {
        const char c = format[i];
        const char next = i + 1 < format.size() ? format[i + 1] : '\0';
        if (c != '%')
        {
            out += c;
        }
        else if (next == '%')
        {
            out += '%';
            ++i;
        }
        else if ((next == 'd' || next == 'i') && used < 2)
        {
            out += std::to_string(used == 0 ? line : column);
            ++used;
            ++i;
        }
        else
        {
            // Only the '%' is consumed here; the next pass copies the character after it, so "%s"
            // stays whole. A '%' at the very end also lands here.
            out += '%';
            if (copiedOther != nullptr)
                *copiedOther = true;
        }
    }
    if (out.size() > MaxCallLength)
        out.resize(MaxCallLength);
    return out;
}

size_t SHelpButton::GetUsedBytes() const
{
    return PushButton::GetUsedBytes() + sizeof(m_DescriptionLine) + sizeof(m_DescriptionColumn) +
           sizeof(m_ScriptFunction);
}

void SHelpButton::onMouseButtonUp(MouseEventArgs& e)
{
    PushButton::onMouseButtonUp(e);
    RunHelpCall();
}

void SHelpButton::onTouchUp(TouchEventArgs& e)
{
    ButtonBase::onTouchUp(e);
    RunHelpCall();
}

void SHelpButton::RunHelpCall()
{
    // Logging and execution both need the System, so nothing is formatted without it.
    System* system = System::getSingletonPtr();
    if (system == nullptr)
        return;
    bool copiedOther = false;
    // The members are read at each release, so a changed property takes effect with the next one.
    const std::string call = FormatScriptCall(std::string(m_ScriptFunction.c_str()),
                                              m_DescriptionLine, m_DescriptionColumn, &copiedOther);
    if (copiedOther && !m_LoggedFormat)
    {
        m_LoggedFormat = true;
        system->logMessage(String("SHelpButton: unsupported '%' sequence copied as text in "
                                  "ScriptFunction of ") +
                           getName());
    }
    system->executeScriptString(String(call.c_str()));
}
} // namespace CEGUI
