/*
 * Builds the texture's bytes in memory and runs them through its own Serialize, then reports the
 * load as complete, so a test needs no file. Frames begin on the fixture's adapter.
 */
#pragma once

// The headless-device fixture the scene's drawing tests share: a white 1 x 1 texture and a
// frame cleared to black on the full test viewport.
#include <GLES2/gl2.h>

#include <string>

#include "engine/graphic/device/SGraphicViewport.h"
#include "engine/graphic/device/SOpenGLES2RenderInterface.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/graphic/device/TGLHeadless.h"
#include "tests/engine/scene/TTextureFiles.h"

class TSceneDeviceTest : public TGLDeviceTest
{
protected:
    static void LoadWhiteTexel(STexture& texture)
    {
        TTextureBody body;
        body.Format(1, 1, 1);
        body.Header[0] = 1;
        body.Mips.push_back(TMipRecord{1, 1, std::string(4, '\xFF')});
        texture.SetName("white");
        TReadArchive archive(body.Bytes(), 366);
        texture.Serialize(*archive);
        // ASSERT leaves only this helper: after a failed read the load stays uncompleted and the
        // calling test runs on.
        ASSERT_FALSE(archive->HasFailed());
        texture.FileOverlapAsynComplete(nullptr, 1);
    }

    IRenderInterface* BeginFrame()
    {
        SGraphicViewport viewport;
        viewport.Width = TGL_FRAME_WIDTH;
        viewport.Height = TGL_FRAME_HEIGHT;
        IRenderInterface* ri = Adapter()->BeginRender(&viewport);
        EXPECT_NE(nullptr, ri);
        // EXPECT_NE does not stop the function, so callers must handle null.
        if (ri == nullptr)
            return nullptr;
        ri->SetViewport(0, 0, TGL_FRAME_WIDTH, TGL_FRAME_HEIGHT);
        const uint32_t black = 0xFF000000u;
        ri->Clear(1, &black, 1, 0, 0, 1.0f);
        // Takes a pending GL error off, so a later check does not report it.
        glGetError();
        return ri;
    }
};
