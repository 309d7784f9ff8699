#pragma once

#include <cstdint>

class SPlatformView;

/// The device's rendering context: it prepares the game view for GL, owns
/// the platform GL context and the frame buffer that draws into the view, and
/// presents finished frames. 15 operations in this order (the destructor
/// counts twice). The adapter holds the only instance and calls it on the
/// render thread.
class SGLES2Context
{
public:
    virtual ~SGLES2Context() = default;

    /// Sets up the view, the GL context and the frame buffer; 1, or 0 after logging why. Of
    /// the arguments only the view is read: the size comes from the screen, and the context
    /// renders single-sampled whatever `multisample` asks.
    virtual int32_t Init(uint32_t width, uint32_t height, SPlatformView* view, uint32_t displayMode,
                         uint32_t deviceValue, uint32_t threaded, uint32_t multisample,
                         uint32_t reserved) = 0;
    /// Makes the GL context current while the frame buffer is valid; 1 when it did.
    virtual int32_t MakeCurrent() = 0;
    /// Shows the finished frame; 1 when it was presented.
    virtual int32_t Present() = 0;
    /// Makes the context current and binds its frame buffer, while that is valid.
    virtual void StartRender() = 0;
    /// No effect.
    virtual void Reserved1() = 0;
    /// The colour bits of the frame buffer (32 once it exists).
    virtual int32_t GetColorBits() = 0;
    /// No effect; 0.
    virtual int32_t Reserved2() = 0;
    /// MakeCurrent, then the frame buffer made anew; 1 when it is complete.
    virtual int32_t RecreateFrameBuffers() = 0;
    /// No effect.
    virtual void Reserved3() = 0;
    /// Destroys the frame buffer and lets go of the GL context, the layer and the view.
    virtual void DestroyContext() = 0;
    /// Deletes the frame buffer and its render buffers when they exist; 1.
    virtual int32_t DestroyFrameBuffers() = 0;
    /// 1 while the frame buffer exists and is complete.
    virtual uint32_t IsValid() = 0;
    /// 1 while the application is anything but active.
    virtual int32_t IsApplicationInactive() = 0;
};
