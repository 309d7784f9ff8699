#pragma once

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/property/PropertyChain.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
class Image;

/// A bar that shows progress between 0 and 1 ("CEGUI/ProgressBar"). It also carries two end-cap
/// images with their widths in pixels, which its renderer draws at both ends of the filled part;
/// the caps are kept as image hash-id pairs, so they may name images loaded later. UI thread
/// only.
class ProgressBar : public PropertyChain<ProgressBar, Window>
{
public:
    static const char* const WidgetTypeName;
    /// The class table: "CurrentProgress", "ProgressStepSize", "ProgressL", "ProgressR",
    /// "ProgressLWidth", "ProgressRWidth".
    static PropertyInitializer d_propertyInitializer;

    ProgressBar(const String& type, const String& name);

    size_t GetUsedBytes() const override;

    float getProgress() const { return d_progress; }
    float getStep() const { return d_step; }
    /// Clamps to 0..1; a change redraws and fires EventProgressChanged, and reaching exactly 1
    /// fires EventProgressDone after it.
    void setProgress(float progress);
    void setStepSize(float step) { d_step = step; }
    /// Adds the step.
    void step() { setProgress(d_progress + d_step); }
    void adjustProgress(float delta) { setProgress(d_progress + delta); }

    float getLeftCapWidth() const { return d_leftCapWidth; }
    float getRightCapWidth() const { return d_rightCapWidth; }
    /// A different width is stored and redraws the bar.
    void setLeftCapWidth(float width);
    void setRightCapWidth(float width);
    const PropertyHelper::ImageHashId& getLeftCapImageId() const { return d_leftCapImage; }
    const PropertyHelper::ImageHashId& getRightCapImageId() const { return d_rightCapImage; }
    /// Stores the pair only: nothing is redrawn and the image need not exist yet.
    void setLeftCapImageId(const PropertyHelper::ImageHashId& id) { d_leftCapImage = id; }
    void setRightCapImageId(const PropertyHelper::ImageHashId& id) { d_rightCapImage = id; }
    /// The cap images as loaded now; null when unset or not loaded.
    const Image* getLeftCapImage() const;
    const Image* getRightCapImage() const;

protected:
    virtual void onProgressChanged(WindowEventArgs& e);
    virtual void onProgressDone(WindowEventArgs& e);

    bool testClassName_impl(const String& className) const override;

private:
    float d_progress = 0.0f;
    float d_step = 0.01f;
    float d_leftCapWidth = 0.0f;
    float d_rightCapWidth = 0.0f;
    PropertyHelper::ImageHashId d_leftCapImage{0, 0};
    PropertyHelper::ImageHashId d_rightCapImage{0, 0};
};
} // namespace CEGUI
