#pragma once

#include "engine/script/IScriptPrinter.h"

class SPushService;

/// The printer of the push state: every text the state prints (its print
/// calls, its error reports) that is not empty becomes one time-stamped line
/// of the push log of the service it was made for; without a log it is
/// dropped. Any thread (the log has its own lock).
class SPushLoger : public IScriptPrinter
{
public:
    /// A printer into the log of `service` (non-owning; the service owns the printer).
    explicit SPushLoger(SPushService* service) : m_service(service) {}

    void PrintMsg(const char* text) override;

private:
    SPushService* m_service; // non-owning
};
