/*
 * Checks the two views SClientModules keeps of its registered modules: a list in registration
 * order, and a table that maps a message's first byte to one module. Register feeds both,
 * GetModule and GetMsgModule read them back, and Dispatch routes through the table. Recording
 * modules write to one log owned by the test, so a single comparison shows who got which message
 * and in what order.
 */
#include "client/logic/SClientModules.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/IClientLogicModule.h"

namespace
{
// Records the messages routed to it as "name:id:length".
class TNamedModule : public IClientLogicModule
{
public:
    TNamedModule(const char* name, std::vector<std::string>& log) : m_name(name), m_log(log) {}
    int32_t Init() override { return 1; }
    void UnInit() override {}
    uint32_t DumpMemory(SOutput*) override { return 0; }
    void OnMsg(const uint8_t* message, uint32_t length) override
    {
        // The id byte is promoted to int, so {3, 1, 2} sent to "login" logs "login:3:3".
        m_log.push_back(m_name + ":" + std::to_string(message[0]) + ":" + std::to_string(length));
    }

private:
    std::string m_name;
    // Held by reference, so the log must outlive the module; the tests declare it first.
    std::vector<std::string>& m_log;
};

// A module that keeps the interface's defaults.
class TQuietModule : public IClientLogicModule
{
public:
    int32_t Init() override { return 1; }
    void UnInit() override {}
    uint32_t DumpMemory(SOutput*) override { return 0; }
};

TEST(SClientModulesTest, RegisterFillsListAndTable)
{
    std::vector<std::string> log;
    TNamedModule login("login", log), players("players", log), quiet("quiet", log),
        late("late", log);
    SClientModules modules;
    modules.Register(&login, 3, 3);
    // A null module joins neither view: the count stays 4 and ids such as 0 and 24 stay empty.
    modules.Register(nullptr, 0, 255);
    modules.Register(&players, 4, 22);
    modules.Register(&quiet, 0, -1); // no messages
    modules.Register(&late, 22, 23); // takes 22 over
    ASSERT_EQ(modules.GetModuleCount(), 4u);
    EXPECT_EQ(modules.GetModule(0), &login);
    EXPECT_EQ(modules.GetModule(2), &quiet);
    EXPECT_EQ(modules.GetModule(4), nullptr);
    // An int counter, since a uint8_t would wrap from 255 to 0 and never end the loop.
    for (int id = 0; id < 256; ++id)
    {
        IClientLogicModule* expected = id == 3                ? &login
                                       : id >= 4 && id <= 21  ? &players
                                       : id == 22 || id == 23 ? &late
                                                              : nullptr;
        EXPECT_EQ(modules.GetMsgModule(uint8_t(id)), expected) << id;
    }

    const uint8_t messages[][3] = {{3, 1, 2}, {21, 0, 0}, {22, 9, 9}, {24, 0, 0}, {255, 0, 0}};
    for (const auto& message : messages)
        modules.Dispatch(message, 3);
    modules.Dispatch(nullptr, 3);
    // Length 0 is dropped although id 3 has a module; otherwise "login:3:0" would be logged.
    modules.Dispatch(messages[0], 0);
    EXPECT_EQ(log, (std::vector<std::string>{"login:3:3", "players:21:3", "late:22:3"}));
}

TEST(SClientModulesTest, RangesOutsideTheTableOnlyJoinTheList)
{
    std::vector<std::string> log;
    TNamedModule a("a", log), b("b", log), c("c", log);
    SClientModules modules;
    // 256 is one past the last id, and the range is refused whole, not clipped: 250 to 254 stay
    // empty too.
    modules.Register(&a, 250, 256);
    modules.Register(&b, -1, 2);
    modules.Register(&c, 255, 255);
    EXPECT_EQ(modules.GetModuleCount(), 3u);
    for (int id = 0; id < 255; ++id)
        EXPECT_EQ(modules.GetMsgModule(uint8_t(id)), nullptr) << id;
    EXPECT_EQ(modules.GetMsgModule(255), &c);
}

TEST(SClientModulesTest, DefaultOperationsDoNothing)
{
    TQuietModule module;
    SClientModules modules;
    modules.Register(&module, 96, 96);
    const uint8_t message[] = {96, 1};
    // Id 96 is registered, so this reaches the inherited OnMsg.
    modules.Dispatch(message, 2);
    module.OnExit();
    module.OnHook();
    IClientLogicModule* asInterface = &module;
    EXPECT_EQ(asInterface->Init(), 1);
}
} // namespace
