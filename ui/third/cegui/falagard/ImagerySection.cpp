#include "ui/third/cegui/falagard/ImagerySection.h"

namespace CEGUI
{
ImagerySection::ImagerySection() : d_masterColours(colour(0xFFFFFFFF))
{
}

ImagerySection::ImagerySection(const String& name)
    : d_name(name), d_masterColours(colour(0xFFFFFFFF))
{
}
} // namespace CEGUI
