#pragma once

#include "ui/third/cegui/base/Singleton.h"
#include "ui/third/cegui/render/UIEffectManager.h"

namespace CEGUI
{
/// The toolkit's UI-effect service on the program's effect centre: windows create and draw
/// their effects through it. One instance at a time; the UI manager owns it.
class SUIEffectManager : public UIEffectManager, public Singleton<SUIEffectManager>
{
public:
    SUIEffectManager();
    ~SUIEffectManager() override = default;

    /// A window effect, stored stopped: `flag` is its option flag, `once` releases it when it
    /// ends. The window's first draw plays it.
    int createEffect(const char* name, bool flag, float x, float y, bool once) override;
    bool removeEffect(int handle) override;
    int getInvalidHandle() const override { return -1; }
    bool isEffectGone(int handle) const override;
    void showEffect(int handle, bool visible) override;
    void setEffectScale(int handle, float scale) override;
    /// Plays the effect when stopped and adds it to the window's geometry at (x, y).
    void attachEffect(int handle, bool flag, Window* window, float x, float y) override;
    void reservedOperation() override {}

private:
    static SUIEffectManager* Unregistered(SUIEffectManager* self);
};
} // namespace CEGUI
