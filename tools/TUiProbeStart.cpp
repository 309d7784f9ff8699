// The probe's start: the whole UI start-up on a folder's UI files, without GL.
#include "tools/TUiProbe.h"

#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/base/io/SOutput.h"
#include "engine/script/IScriptEnv.h"
#include "tests/ui/gameui/render/RecordingUiRenderer.h"
#include "ui/gameui/config/SUIConfigMgr.h"
#include "ui/gameui/log/IUiLogger.h"
#include "ui/gameui/manager/IUiData.h"
#include "ui/gameui/manager/SUIManager.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"

namespace
{
// The UI log's lines, kept for the report.
class TProbeOutput : public SOutput
{
public:
    TProbeOutput() : SOutput(0) {}
    uint32_t Write(const void* bytes, uint32_t count) override
    {
        // Text gathers here until EndLine, so one log line may arrive in several writes.
        m_line.append(static_cast<const char*>(bytes), count);
        return count;
    }
    SOutput& EndLine(uint32_t) override
    {
        // The date stamp in front of the text changes from run to run.
        static const std::string MARK = "| > ";
        // The first mark and all before it are cut: "stamp| > ready" is kept as "ready". A line
        // without the mark is kept whole.
        const size_t mark = m_line.find(MARK);
        lines.push_back(mark == std::string::npos ? m_line : m_line.substr(mark + MARK.size()));
        m_line.clear();
        return *this;
    }

    std::vector<std::string> lines;

private:
    // The text since the last EndLine; it joins `lines` only when the line is ended.
    std::string m_line;
};

// Runs in `folder` while it lives.
class TWorkingFolder
{
public:
    explicit TWorkingFolder(const std::string& folder, std::error_code& error)
        : m_previous(std::filesystem::current_path(error))
    {
        // Skipped when the previous folder could not be read, since a successful change would
        // clear that error and hide it from the caller.
        if (!error)
            std::filesystem::current_path(folder, error);
    }
    ~TWorkingFolder()
    {
        // The overload with an error code does not throw, and an exception leaving a destructor
        // would end the program.
        std::error_code ignored;
        std::filesystem::current_path(m_previous, ignored);
    }
    // A copy would switch the folder back a second time, when it died itself.
    TWorkingFolder(const TWorkingFolder&) = delete;
    TWorkingFolder& operator=(const TWorkingFolder&) = delete;

private:
    std::filesystem::path m_previous;
};

void PrintWindow(const CEGUI::Window& window, size_t depth, std::ostream& out)
{
    // With true CEGUI answers for the window's own flag alone, so a shown child of a hidden parent
    // is not marked hidden.
    out << std::string(depth * 2, ' ') << window.getName().c_str() << " ("
        << window.getType().c_str() << ")" << (window.isVisible(true) ? "" : " hidden") << "\n";
    for (size_t i = 0; i < window.getChildCount(); ++i)
        PrintWindow(*window.getChildAtIdx(i), depth + 1, out);
}
/// Starts the UI in `folder` as the probe's start does (the sheet, the start-up logo and one
/// frame), runs `body` on the started manager and shuts the UI down. Returns the start-up's
/// success; "start: cannot enter ..." or "start: failed" and the UI log go to `err` on failure.
template <typename F>
bool WithStartedUi(const std::string& folder, int32_t width, int32_t height, std::ostream& err,
                   F body)
{
    std::error_code error;
    // Declared before everything the UI uses, so it is destroyed last and relative paths resolve
    // in `folder` through the whole shutdown.
    TWorkingFolder working(folder, error);
    if (error)
    {
        err << "start: cannot enter " << folder << "\n";
        return false;
    }
    // Nothing else has been started yet, so a failure can simply return; `working` restores the
    // folder.
    IScriptEnv* env = TUiProbeScriptEnv();
    if (env == nullptr)
    {
        err << "start: no script environment\n";
        return false;
    }
    // The renderer and the log are handed over by address and live on this stack frame, so the UI
    // must be released before the function returns.
    RecordingUiRenderer renderer;
    TProbeOutput log;
    lua_State* state = env->GetLuaState();
    // Set before Init, so the lines logged during start-up are caught too.
    GetUiLogger()->SetOutput(&log);
    // The configuration is one shared object. Unloading it before and after the run keeps one
    // folder's settings from reaching the next start.
    SUIConfigMgr::Instance().Unload();
    SUIManager* ui = new SUIManager();
    // Only a result of exactly 1 counts as started.
    const bool started = ui->Init(&log, &renderer, state, 0, nullptr, nullptr, width, height, "",
                                  nullptr, nullptr, 0, 0, 1) == 1;
    if (started)
    {
        ui->SetDisplaySize(width, height, 0);
        ui->CreateDefaultSheet(1);
        ui->LoadLogoLayout();
        ui->Update(0.016f);
        ui->Render();
        // The manager is released right after this, so `body` must copy out whatever it wants to
        // keep.
        body(*ui);
    }
    // Runs after a failed Init as well. The UI goes first, while the renderer, the log and the Lua
    // state it was given still exist; the script environment goes last.
    ui->Release();
    // The logger outlives this function and `log` does not, so the pointer has to be taken back.
    GetUiLogger()->SetOutput(nullptr);
    SUIConfigMgr::Instance().Unload();
    env->Release();
    // Reported after the shutdown, so lines logged during Release are included.
    if (!started)
    {
        err << "start: failed\nlog:\n";
        for (const std::string& line : log.lines)
            err << "  " << line << "\n";
    }
    return started;
}

void PrintNode(const SWndTreeNode& node, size_t depth, std::ostream& out)
{
    out << std::string(depth * 2, ' ') << node.name << " (" << node.type << ")"
        << (node.autoWindow != 0 ? " auto" : "") << "\n";
    for (const SWndTreeNode& child : node.children)
        PrintNode(child, depth + 1, out);
}
} // namespace

IScriptEnv* TUiProbeScriptEnv()
{
    // The client's UI runs in the client's environment: the same libraries and sandbox here.
    return SCreateScriptEnv("Client");
}

// Takes the same start and shutdown steps as WithStartedUi, so a change to their order belongs in
// both. It differs in its report: the log is printed on success too, and the tree comes from the
// live CEGUI windows.
bool TUiProbeStart(const std::string& folder, int32_t width, int32_t height, std::ostream& out)
{
    std::error_code error;
    TWorkingFolder working(folder, error);
    if (error)
    {
        out << "start: cannot enter " << folder << "\n";
        return false;
    }
    IScriptEnv* env = TUiProbeScriptEnv();
    if (env == nullptr)
    {
        out << "start: no script environment\n";
        return false;
    }
    RecordingUiRenderer renderer;
    TProbeOutput log;
    lua_State* state = env->GetLuaState();
    GetUiLogger()->SetOutput(&log);
    SUIConfigMgr::Instance().Unload();
    SUIManager* ui = new SUIManager();
    const bool started = ui->Init(&log, &renderer, state, 0, nullptr, nullptr, width, height, "",
                                  nullptr, nullptr, 0, 0, 1) == 1;
    out << "start: " << (started ? "ok" : "failed") << "\n";
    if (started)
    {
        ui->SetDisplaySize(width, height, 0);
        ui->CreateDefaultSheet(1);
        ui->LoadLogoLayout();
        ui->Update(0.016f);
        ui->Render();
        out << "tree:\n";
        // The CEGUI system is asked only inside the started branch and before Release, while the
        // UI is up.
        if (const CEGUI::Window* sheet = CEGUI::System::getSingleton().getGUISheet())
            PrintWindow(*sheet, 1, out);
        else
            out << "  (none)\n";
    }
    ui->Release();
    GetUiLogger()->SetOutput(nullptr);
    SUIConfigMgr::Instance().Unload();
    env->Release();
    // The log was detached above but still holds its lines, those of the shutdown among them.
    out << "log:\n";
    for (const std::string& line : log.lines)
        out << "  " << line << "\n";
    return started;
}

bool TUiProbeTree(const std::string& folder, int32_t width, int32_t height, std::ostream& out)
{
    // `out` also serves as the error stream, so a failed start-up is told where the tree would
    // have been.
    return WithStartedUi(folder, width, height, out,
                         [&out](SUIManager& ui)
                         {
                             SWndTreeNode sheet;
                             ui.GetUiData()->GetWndTree("", sheet);
                             PrintNode(sheet, 0, out);
                         });
}

bool TUiProbeWrite(const std::string& folder, const std::string& window, int32_t width,
                   int32_t height, std::ostream& out, std::ostream& err)
{
    // The layout is gathered here first, so `out` stays untouched unless both the start-up and the
    // writing gave something.
    std::ostringstream layout;
    if (!WithStartedUi(folder, width, height, err,
                       [&window, &layout](SUIManager& ui)
                       { ui.GetUiData()->WriteWndLayout(window, layout); }))
        return false;
    // An empty buffer after a good start-up is taken to mean that the window does not exist.
    if (layout.str().empty())
    {
        err << "no window " << window << "\n";
        return false;
    }
    out << layout.str();
    return true;
}
