#include "tests/fuzz/TFuzzMemoryProvider.h"
#include "tests/fuzz/TFuzzTarget.h"
#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/resource/RawDataContainer.h"
#include "ui/third/cegui/resource/ResourceProvider.h"
#include "ui/third/cegui/xml/RapidXMLParser.h"
#include "ui/third/cegui/xml/XMLAttributes.h"
#include "ui/third/cegui/xml/XMLHandler.h"

#include <cstring>
#include <vector>

// UI toolkit XML files (layouts, looks, schemes, imagesets, fonts): arbitrary
// bytes through the toolkit's XML parser into a handler that reads every
// attribute every way a loader does.
namespace fuzz_cegui_xml
{
using CEGUI::String;

class TouchingHandler : public CEGUI::XMLHandler
{
public:
    void elementStart(const String& element, const CEGUI::XMLAttributes& attributes) override
    {
        ++events;
        ++depth;
        TFUZZ_CHECK(depth <= CEGUI::RapidXMLParser::MAX_NESTING);
        names.push_back(element);
        for (size_t i = 0; i < attributes.getCount(); ++i)
        {
            const String& name = attributes.getName(i);
            TFUZZ_CHECK(attributes.exists(name));
            TFUZZ_CHECK(attributes.getValue(name) == attributes.getValue(i));
            attributes.getValueAsBool(name, false);
            attributes.getValueAsInteger(name, 0);
            attributes.getValueAsFloat(name, 0.0f);
            attributes.getValueAsString(name);
        }
    }
    void elementEnd(const String& element) override
    {
        // Ends pair with starts, innermost first.
        TFUZZ_CHECK(!names.empty() && names.back() == element);
        names.pop_back();
        --depth;
    }
    void text(const String& text) override
    {
        ++events;
        TFUZZ_CHECK(!text.empty());
    }

    size_t events = 0;
    uint32_t depth = 0;
    std::vector<String> names;
};
} // namespace fuzz_cegui_xml

TFUZZ_TARGET(cegui_xml)
{
    if (size > 1u << 20)
        return;
    TFuzzMemoryProvider provider(data, size);
    CEGUI::RapidXMLParser parser;
    parser.setResourceProvider(&provider);
    fuzz_cegui_xml::TouchingHandler handler;
    try
    {
        parser.parseXMLFile(handler, "fuzz.layout", "GUILayout.xsd", "");
        TFUZZ_CHECK(handler.names.empty());
    }
    catch (const CEGUI::FileIOException&)
    {
        // A malformed document reports nothing at all.
        TFUZZ_CHECK(handler.events == 0);
    }
    TFUZZ_CHECK(provider.loaded == 0);
}
