#include "tests/fuzz/TFuzzTarget.h"
#include "ui/third/cegui/base/LoadScaleScope.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/base/String.h"

#include <vector>

// Property value texts from layouts, looks and scripts: every reader of the
// UI toolkit's text forms, on the input taken both as bytes and as UTF-8,
// with and without a load scale.
namespace fuzz_ui_values
{
using CEGUI::PropertyHelper;
using CEGUI::String;

void ReadAll(const String& text)
{
    PropertyHelper::stringToFloat(text);
    PropertyHelper::stringToUint(text);
    PropertyHelper::stringToInt(text);
    PropertyHelper::stringToBool(text);
    PropertyHelper::stringToSize(text);
    PropertyHelper::stringToPoint(text);
    PropertyHelper::stringToVector3(text);
    PropertyHelper::stringToRect(text);
    PropertyHelper::stringToColour(text);
    PropertyHelper::stringToColourRect(text);
    PropertyHelper::stringToUDim(text);
    PropertyHelper::stringToUVector2(text);
    PropertyHelper::stringToURect(text);
    const PropertyHelper::ImageHashId id = PropertyHelper::stringToImageHashId(text);
    PropertyHelper::imageHashIdToString(id);
    // Whatever the text, a reader that parses nothing leaves zeros.
    if (text.empty())
    {
        TFUZZ_CHECK(id.first == 0 && id.second == 0);
        TFUZZ_CHECK(PropertyHelper::stringToURect(text).d_max.d_y.d_offset == 0.0f);
        TFUZZ_CHECK(PropertyHelper::stringToColour(text).getARGB() == 0xFF000000u);
    }
}
} // namespace fuzz_ui_values

TFUZZ_TARGET(ui_values)
{
    if (size > 1u << 16)
        return;
    // Exact-size copies: the readers must not rely on anything after the text.
    const std::vector<char> bytes(data, data + size);
    const CEGUI::String asBytes(bytes.data(), bytes.size());
    const CEGUI::String asUtf8(reinterpret_cast<const CEGUI::utf8*>(data), size);
    fuzz_ui_values::ReadAll(asBytes);
    fuzz_ui_values::ReadAll(asUtf8);
    const float scale = 2.0f;
    CEGUI::LoadScaleScope loading(&scale);
    fuzz_ui_values::ReadAll(asBytes);
    fuzz_ui_values::ReadAll(CEGUI::String());
}
