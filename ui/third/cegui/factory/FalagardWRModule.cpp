#include "ui/third/cegui/factory/FalagardWRModule.h"

namespace CEGUI
{
FalagardWRModule::FalagardWRModule()
{
    // The stock renderers' registerers go here in the order the header lists, each added with
    // its renderer class.
}
} // namespace CEGUI
