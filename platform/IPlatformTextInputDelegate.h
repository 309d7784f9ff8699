#pragma once

class SPlatformView;

/// The system's side of text input: a view that takes keyboard text tells it
/// before and after its text or selection changes. Main thread.
class IPlatformTextInputDelegate
{
public:
    virtual void textWillChange(SPlatformView* view) = 0;
    virtual void textDidChange(SPlatformView* view) = 0;
    virtual void selectionWillChange(SPlatformView* view) = 0;
    virtual void selectionDidChange(SPlatformView* view) = 0;

protected:
    ~IPlatformTextInputDelegate() = default;
};
