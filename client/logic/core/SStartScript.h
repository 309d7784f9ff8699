#pragma once

#include <string>

#include "engine/script/IScriptPrinter.h"

class IScriptEnv;

/// One start script of the client (the logic's frame, the UI's main script) around its run:
/// made before the run, it learns whether the file can be run at all and catches what the
/// environment prints meanwhile (handed on to the printer it had); after the run Fault tells
/// why the script did not run. The start cannot go on without it, so it ends naming the file.
/// The thread that runs the environment.
class SStartScript : public IScriptPrinter
{
public:
    /// `path` as the run names the chunk (its spelling keys the environment's loaded chunks).
    SStartScript(IScriptEnv* env, const char* path);
    ~SStartScript() override;

    SStartScript(const SStartScript&) = delete;
    SStartScript& operator=(const SStartScript&) = delete;

    /// True when the file is there to run: not missing, a folder, unreadable or empty (an empty
    /// chunk runs without error and starts nothing).
    bool CanRun() const { return m_fileFault.empty(); }
    /// After the run: "" when the chunk ran without error, else what is wrong, as one line: the
    /// file's fault, the first line of the Lua error, or "did not run" when nothing said why.
    std::string Fault() const;

    void PrintMsg(const char* text) override;

    /// The Lua error's own line in a failure text of the environment: the message after the
    /// handler's "[<env>] Error:" head, its first line, without control characters.
    static std::string ErrorLine(const std::string& text);

private:
    IScriptEnv* m_env;          // borrowed
    IScriptPrinter* m_previous; // borrowed; the environment's printer before this one
    std::string m_path;
    std::string m_fileFault;
    std::string m_lastPrinted; // the last piece printed: a failed run's error comes last
};
