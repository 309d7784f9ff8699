#include "ui/gameui/render/SResourceProvider.h"

#include <memory>
#include <new>
#include <string>

#include "engine/base/pak/SPakfile.h"
#include "engine/base/pak/SPakfileMgr.h"
#include "ui/third/cegui/resource/RawDataContainer.h"
#include "ui/third/cegui/system/System.h"

namespace CEGUI
{
namespace
{
// The game files' words for a file found nowhere.
constexpr const char* MISSING = "is missing";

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
        const SPakfileMgr* files = SPakfileMgr::GetInstance();
        const std::string fault = files != nullptr ? files->GetReadFault(path.c_str()) : "";
        if (!fault.empty() && fault != MISSING)
        {
            // There, but not to be read: a missing file may be one the toolkit only looks for.
            LogThroughSystem("SResourceProvider::load - " + path + ": " + fault);
            files->NoteFault(path, fault);
            return;
        }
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
    {
        // A folder or a file the system refuses in the file's place holds none of its bytes:
        // the toolkit would take the zeros for the file. A file shorter than it says is read
        // as far as it goes.
        const SPakfileMgr* files = SPakfileMgr::GetInstance();
        const std::string fault = files != nullptr ? files->GetReadFault(path.c_str()) : "";
        if (!fault.empty())
        {
            LogThroughSystem("SResourceProvider::load - " + path + ": " + fault);
            files->NoteFault(path, fault);
            return;
        }
        LogThroughSystem("SResourceProvider::load - short read of " + path + ": " +
                         std::to_string(got) + " of " + std::to_string(size) + " bytes");
    }
    output.setData(block.release());
    output.setSize(size);
}
} // namespace CEGUI
