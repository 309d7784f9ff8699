#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/logic/core/IClientLogicModule.h"

/// One mail header of the page the server sent last.
struct SClientListMailInfo
{
    uint32_t MailId = 0;
    char Sender[35] = {};
    char Title[32] = {};
    uint32_t Attach1 = 0;
    uint32_t Attach2 = 0;
    uint8_t Class[4] = {};
    uint32_t Value3 = 0;
    int32_t LeftTime = 0;
    char LeftTimeText[64] = {};
};

/// The logic module of the mail box (Lua global `MailMgr`, message 97): keeps
/// the page of mail headers the server sent last and tells the scripts of new
/// mail, a new page and changed mail through the table `OnMailEvent`. Logic
/// thread only.
class SClientMailMgr : public IClientLogicModule
{
public:
    /// The page size the scripts know (`TVK_MAIL_NUM_PERPAGE_INLIST`); the page grows past it.
    static constexpr int32_t PAGE_SIZE = 6;
    /// Bytes of one header in a page message.
    static constexpr uint32_t RECORD_SIZE = 89;

    SClientMailMgr();
    ~SClientMailMgr() override;

    /// Publishes the module as `MailMgr`, resets it and registers its 10-per-second tick; 0
    /// without a script environment or when a step fails.
    int32_t Init() override;
    void UnInit() override;
    /// Writes "SClientMailMgr:" and the module's size as a line; returns the size.
    uint32_t DumpMemory(SOutput* stream) override;
    /// Message 97 by its sub-code; short messages and unknown sub-codes are ignored.
    void OnMsg(const uint8_t* message, uint32_t length) override;
    void OnExit() override;

    /// The automatic attachment fetch's tick; nothing starts a fetch, so it stays idle.
    void Active();
    static void ActiveInvoker(void* object);

    /// Empties the page, stops the automatic fetch and remembers the time.
    void Reset();
    const std::vector<SClientListMailInfo>& GetPage() const { return m_page; }
    size_t GetPageCapacity() const { return m_page.capacity(); }

    /// The remaining-time text: whole days (at least 1) and the time unit name 0.
    static void FormatLeftTime(int32_t seconds, char* text, size_t size);

private:
    void OnNewMailCount(const uint8_t* message, uint32_t length);
    void OnNewMail(const uint8_t* message, uint32_t length);
    void OnMailPage(const uint8_t* message, uint32_t length);
    void OnAttachTaken(const uint8_t* message, uint32_t length);

    std::vector<SClientListMailInfo> m_page;
    uint32_t m_resetTime = 0;
    // The automatic attachment fetch: pending flag and the attachment count of the open mail.
    int32_t m_fetchPending = 0;
    int32_t m_openMailAttachments = 0;
};
