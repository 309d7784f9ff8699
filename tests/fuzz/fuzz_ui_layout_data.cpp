#include "tests/fuzz/TFuzzMemoryProvider.h"
#include "tests/fuzz/TFuzzTarget.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/layout/PointInfo.h"
#include "ui/third/cegui/layout/WindowDataManager.h"
#include "ui/third/cegui/system/System.h"

namespace fuzz_ui_layout_data
{
// Counts every read of the fuzz input.
class TCountingProvider : public TFuzzMemoryProvider
{
public:
    using TFuzzMemoryProvider::TFuzzMemoryProvider;
    void loadRawDataContainer(const CEGUI::String& filename, CEGUI::RawDataContainer& output,
                              const CEGUI::String& resourceGroup) override
    {
        ++reads;
        TFuzzMemoryProvider::loadRawDataContainer(filename, output, resourceGroup);
    }

    int reads = 0;
};
} // namespace fuzz_ui_layout_data

// Layout-data files: arbitrary bytes through the layout-data reader at System scale 2. A file
// that fails leaves nothing cached, a tree that loads is answered from the cache without a
// second read, no load scale stays set and every loaded block is given back.
TFUZZ_TARGET(ui_layout_data)
{
    if (size > 1u << 20)
        return;
    fuzz_ui_layout_data::TCountingProvider provider(data, size);
    CEGUI::System::create(nullptr, &provider, nullptr, nullptr, nullptr, "", "", nullptr, nullptr,
                          nullptr, nullptr);
    CEGUI::System::getSingleton().setSystemScale(2.0f);
    CEGUI::WindowDataManager& manager = CEGUI::WindowDataManager::getSingleton();
    CEGUI::PointInfo* root = manager.loadWindowLayout("fuzz.layout");
    TFUZZ_CHECK(CEGUI::PropertyHelper::getActiveLoadScale() == nullptr);
    TFUZZ_CHECK(provider.loaded == 0);
    TFUZZ_CHECK(manager.getWindowData("fuzz.layout") == root);
    if (root)
    {
        // Reading every answer of the tree walks what the file built.
        root->getAbsXPosition(800.0f);
        root->getEffect(0);
        root->getEffectScale(0);
        root->getChild("Root");
        TFUZZ_CHECK(manager.loadWindowLayout("fuzz.layout") == root);
        TFUZZ_CHECK(provider.reads == 1);
    }
    CEGUI::System::destroy();
}
