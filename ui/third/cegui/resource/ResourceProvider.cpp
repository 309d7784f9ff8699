#include "ui/third/cegui/resource/ResourceProvider.h"

#include "ui/third/cegui/resource/RawDataContainer.h"

namespace CEGUI
{
void ResourceProvider::unloadRawDataContainer(RawDataContainer& data)
{
    data.release();
}
} // namespace CEGUI
