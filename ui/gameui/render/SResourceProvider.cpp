#include "ui/gameui/render/SResourceProvider.h"

#include <memory>
#include <new>
#include <string>

#include "engine/base/pak/SPakfile.h"
#include "ui/third/cegui/resource/RawDataContainer.h"
#include "ui/third/cegui/system/System.h"

namespace CEGUI
{
namespace
{
void LogThroughSystem(const std::string& message)
{
    if (System* system = System::getSingletonPtr())
        system->logMessage(String(reinterpret_cast<const utf8*>(message.c_str())));
}

// Reads up to `size` bytes; the count of bytes read (less at the end or on a failure).
uint32_t ReadAll(SPakfile& file, uint8_t* block, uint32_t size)
{
    uint32_t total = 0;
    while (total < size)
    {
        uint32_t count = 0;
        if (!file.ReadFile(block + total, size - total, &count) || count == 0)
            break;
        total += count;
    }
    return total;
}
} // namespace

void SResourceProvider::loadRawDataContainer(const String& filename, RawDataContainer& output,
                                             const String& resourceGroup)
{
    output.setSize(0);
    if (filename.empty())
    {
        LogThroughSystem(
            "SResourceProvider::load - Filename supplied for data loading must be valid");
        return;
    }
    const String& group = resourceGroup.empty() ? d_defaultResourceGroup : resourceGroup;
    const std::string path = (getResourceGroupDirectory(group) + filename).c_str();
    SPakfile file;
    if (!file.Open(path.c_str()))
    {
        LogThroughSystem("SResourceProvider::load - " + path + " does not exist");
        return;
    }
    uint32_t high = 0;
    const uint32_t size = file.GetFileSize(&high);
    if (high != 0 || size > MAX_FILE_SIZE)
    {
        LogThroughSystem("SResourceProvider::load - " + path + " is too large to load");
        return;
    }
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[static_cast<size_t>(size) + 1]());
    if (block == nullptr)
    {
        LogThroughSystem("SResourceProvider::load - " + path + " is too large to load");
        return;
    }
    const uint32_t got = ReadAll(file, block.get(), size);
    file.Close();
    if (got != size)
        LogThroughSystem("SResourceProvider::load - short read of " + path + ": " +
                         std::to_string(got) + " of " + std::to_string(size) + " bytes");
    output.setData(block.release());
    output.setSize(size);
}
} // namespace CEGUI
