#include "platform/SPlatformGLContext.h"

#include <gtest/gtest.h>
