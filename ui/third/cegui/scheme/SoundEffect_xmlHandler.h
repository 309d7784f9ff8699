#pragma once

#include "ui/third/cegui/xml/XMLHandler.h"

namespace CEGUI
{
class SoundEffectManager;

/// Reads a sound-effect file into the manager: every "Effect" element adds its "Name" and
/// "FileName"; the root's name is not checked and other elements are ignored. UI thread only.
class SoundEffect_xmlHandler : public XMLHandler
{
public:
    explicit SoundEffect_xmlHandler(SoundEffectManager& manager) : d_manager(manager) {}

    void elementStart(const String& element, const XMLAttributes& attributes) override;

private:
    SoundEffectManager& d_manager;
};
} // namespace CEGUI
