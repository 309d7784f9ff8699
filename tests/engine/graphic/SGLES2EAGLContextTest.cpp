#include "engine/graphic/SGLES2EAGLContext.h"

#include <gtest/gtest.h>

#include "tests/engine/graphic/TGLHeadless.h"
#include "tests/engine/graphic/TGLReadBack.h"
#include "tests/engine/graphic/TGLRecorder.h"
