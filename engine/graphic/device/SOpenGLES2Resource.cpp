/*
 * Stores the owning adapter and key; the pure virtual destructor needs this body.
 */
#include "engine/graphic/device/SOpenGLES2Resource.h"

SOpenGLES2Resource::SOpenGLES2Resource(SOpenGLES2Adapter* adapter, uint64_t resourceKey)
    : m_adapter(adapter), m_resourceKey(resourceKey)
{
}

SOpenGLES2Resource::~SOpenGLES2Resource() = default;
