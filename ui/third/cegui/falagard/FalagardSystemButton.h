#pragma once

#include "ui/third/cegui/falagard/FalagardButton.h"

namespace CEGUI
{
/// "Falagard/SystemButton": a button drawn as "Falagard/Button" draws it, under its own name
/// (title-bar close buttons). UI thread only.
class FalagardSystemButton : public FalagardButton
{
public:
    static const char* const TypeName;

    explicit FalagardSystemButton(const String& type);
};
} // namespace CEGUI
