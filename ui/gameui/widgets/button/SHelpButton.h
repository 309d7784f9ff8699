#pragma once

#include "ui/gameui/widgets/frame/SWidgetFactory.h"
#include "ui/gameui/widgets/frame/SWidgetProperty.h"
#include "ui/third/cegui/widgets/PushButton.h"

#include <string>

namespace CEGUI
{
/// A help button: every mouse or touch release that reaches it (over it or not, any button)
/// runs the script call built from its "ScriptFunction" text with its description line and
/// column through the System's guarded script execution.
class SHelpButton : public PropertyChain<SHelpButton, PushButton>
{
public:
    static const char* const WidgetTypeName;
    /// The longest script call run, in characters; longer results are cut.
    static const size_t MaxCallLength = 254;

    SHelpButton(const String& type, const String& name);

    int GetDescriptionLine() const { return m_DescriptionLine; }
    void SetDescriptionLine(int line) { m_DescriptionLine = line; }
    int GetDescriptionColumn() const { return m_DescriptionColumn; }
    void SetDescriptionColumn(int column) { m_DescriptionColumn = column; }
    String GetScriptFunction() const { return m_ScriptFunction; }
    void SetScriptFunction(const String& text) { m_ScriptFunction = text; }

    /// The script call of `format`: the first "%d" or "%i" becomes `line`, the second `column`,
    /// "%%" becomes "%", every other '%' is copied as it is (the layout's text is never used as
    /// a C format). Cut to MaxCallLength characters. `copiedOther` (when given) is set when a
    /// '%' was copied literally.
    static std::string FormatScriptCall(const std::string& format, int line, int column,
                                        bool* copiedOther = nullptr);

    /// The push button's count plus the members this class adds.
    size_t GetUsedBytes() const override;

    static PropertyInitializer d_propertyInitializer;

protected:
    void onMouseButtonUp(MouseEventArgs& e) override;
    void onTouchUp(TouchEventArgs& e) override;

private:
    void RunHelpCall();

    int m_DescriptionLine = 0;
    int m_DescriptionColumn = 0;
    String m_ScriptFunction;
    // A text with unsupported '%' sequences is logged once per button.
    bool m_LoggedFormat = false;
};

namespace SHelpButtonProperties
{
class SDescriptionLine
    : public SAccessorProperty<SHelpButton, int, &SHelpButton::GetDescriptionLine,
                               &SHelpButton::SetDescriptionLine>
{
public:
    SDescriptionLine() : SAccessorProperty("DescriptionLine", "", "int", "0") {}
};

class SDescriptionColumn
    : public SAccessorProperty<SHelpButton, int, &SHelpButton::GetDescriptionColumn,
                               &SHelpButton::SetDescriptionColumn>
{
public:
    SDescriptionColumn() : SAccessorProperty("DescriptionColumn", "", "int", "0") {}
};

class SScriptFunction
    : public SAccessorProperty<SHelpButton, String, &SHelpButton::GetScriptFunction,
                               &SHelpButton::SetScriptFunction>
{
public:
    SScriptFunction() : SAccessorProperty("ScriptFunction", "", "string", "") {}
};
} // namespace SHelpButtonProperties

class SHelpButtonFactory : public SWidgetFactory<SHelpButton, SAllocFailure::ReturnNull>
{
public:
    SHelpButtonFactory() : SWidgetFactory(SHelpButton::WidgetTypeName) {}

    /// The program's one factory of the type.
    static SHelpButtonFactory Instance;
};
} // namespace CEGUI
