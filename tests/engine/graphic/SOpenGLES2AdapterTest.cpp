/*
 * Prints the device's own lines, then the GL calls recorded while one Present runs with a null
 * viewport; it asserts nothing itself.
 */
#include "engine/graphic/SOpenGLES2Adapter.h"

#include <gtest/gtest.h>

#include "tests/engine/graphic/TGLHeadless.h"
#include "tests/engine/graphic/TGLReadBack.h"
#include "tests/engine/graphic/TGLRecorder.h"

TEST_F(TGLDeviceTest, ComesUp)
{
    for (const std::string& line : m_device->Lines())
        std::printf("%s\n", line.c_str());
    TGLRecorder recorder;
    Adapter()->Present(nullptr);
    for (const TGLCall& c : recorder.Calls())
        std::cout << c << "\n";
}
