#include "tests/fuzz/TFuzzMemoryProvider.h"
#include "tests/fuzz/TFuzzTarget.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/system/System.h"

// Look'n'feel files: arbitrary bytes through the look reader, twice, so that every look read
// is replaced once while its definitions stay owned by the manager. Whatever the file leaves
// open is discarded (the leak checker sees any working object kept), and the load scale is
// given back.
TFUZZ_TARGET(ui_looknfeel)
{
    if (size > 1u << 20)
        return;
    TFuzzMemoryProvider provider(data, size);
    CEGUI::System::create(&provider, nullptr);
    {
        CEGUI::WidgetLookManager& looks = CEGUI::WidgetLookManager::getSingleton();
        looks.parseLookNFeelSpecification("fuzz.looknfeel");
        const size_t count = looks.getWidgetLookCount();
        looks.parseLookNFeelSpecification("fuzz.looknfeel");
        // The same file gives the same looks, the second reading replacing the first.
        TFUZZ_CHECK(looks.getWidgetLookCount() == count);
        TFUZZ_CHECK(CEGUI::PropertyHelper::getActiveLoadScale() == nullptr);
    }
    CEGUI::System::destroy();
    TFUZZ_CHECK(provider.loaded == 0);
}
