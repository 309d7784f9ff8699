/*
 * Checks how a motion type number passed to `output` picks what happens to a pair of motion
 * states. Type `QUADRATIC` steps the motion, and the other types tried leave the output alone and
 * log a line. The first three tests use a manager of their own on the stack. The last lets System
 * create and destroy the registry, so it needs that no manager is alive when it starts.
 */
#include "ui/third/cegui/anim/PhysicMethodManager.h"
#include "tests/ui/third/cegui/TRecordingLogRoute.h"
#include "ui/third/cegui/system/Logger.h"
#include "ui/third/cegui/system/System.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using CEGUI::PhysicMethodManager;
using CEGUI::PhysicParam;
using CEGUI::String;
using CEGUI::System;

class TPhysicLogSink : public CEGUI::Logger
{
public:
    void logEvent(const String& message, CEGUI::LoggingLevel) override
    {
        // Stores a copy of the text, so the lines can still be compared after System has been
        // destroyed.
        lines.emplace_back(message.c_str());
    }
    void setLogFilename(const String&, bool) override {}
    std::vector<std::string> lines;
};

PhysicParam movingMotion()
{
    // No acceleration is set, so one step of 0.25 s at velocity 1 moves the position by 0.25.
    PhysicParam motion;
    motion.d_velocity = 1.0;
    motion.d_duration = 1.0;
    motion.d_timeStep = 0.25;
    return motion;
}

TEST(PhysicMethodManagerTest, TypeZeroAdvancesTheMotion)
{
    PhysicMethodManager manager;
    const PhysicParam in = movingMotion();
    PhysicParam out;
    manager.output(PhysicMethodManager::QUADRATIC, &in, &out);
    EXPECT_DOUBLE_EQ(out.d_position, 0.25);
    EXPECT_DOUBLE_EQ(out.d_elapsed, 0.25);
}

TEST(PhysicMethodManagerTest, UnknownTypesAreLoggedAndChangeNothing)
{
    TRecordingLogRoute log;
    PhysicMethodManager manager;
    const PhysicParam in = movingMotion();
    PhysicParam out;
    // 7 is neither the initial position nor the 0.25 that a step would give, so any write to the
    // output would show.
    out.d_position = 7.0;
    manager.output(1, &in, &out);
    manager.output(-3, &in, &out);
    EXPECT_EQ(out.d_position, 7.0);
    EXPECT_EQ(out.d_elapsed, 0.0);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"No defined Method. Method type is 1.",
                                                        "No defined Method. Method type is -3."}));
}

TEST(PhysicMethodManagerTest, NullStatesReachTheMethodsMessages)
{
    TRecordingLogRoute log;
    PhysicMethodManager manager;
    PhysicParam motion = movingMotion();
    manager.output(PhysicMethodManager::QUADRATIC, nullptr, &motion);
    manager.output(PhysicMethodManager::QUADRATIC, &motion, nullptr);
    EXPECT_EQ(motion.d_elapsed, 0.0);
    // Asserted rather than expected, because the two lines below index the vector.
    ASSERT_EQ(log.Messages().size(), 2u);
    EXPECT_EQ(log.Messages()[0],
              "Null point of in param whitch used in QuadraticInterpolation::Output.");
    EXPECT_EQ(log.Messages()[1],
              "Null point of out param whitch used in QuadraticInterpolation::Output.");
}

TEST(PhysicMethodManagerTest, SystemOwnsTheRegistryAndItLogsThroughTheSystem)
{
    // A manager left over from elsewhere would make the checks on System's ownership meaningless.
    ASSERT_EQ(PhysicMethodManager::getSingletonPtr(), nullptr);
    System::create(nullptr, nullptr);
    TPhysicLogSink sink;
    System::getSingleton().setLogSink(&sink);
    ASSERT_NE(PhysicMethodManager::getSingletonPtr(), nullptr);
    PhysicParam motion = movingMotion();
    // Type 2 is not defined, so this call does nothing but log.
    PhysicMethodManager::getSingleton().output(2, &motion, &motion);
    System::destroy();
    EXPECT_EQ(PhysicMethodManager::getSingletonPtr(), nullptr);
    // Read after `destroy`. The prefix before the message shows that the line went through System;
    // the recording route in the tests above gets the bare text.
    EXPECT_EQ(sink.lines,
              (std::vector<std::string>{"Tolvek GameUI No defined Method. Method type is 2."}));
}
} // namespace
