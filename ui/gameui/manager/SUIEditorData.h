#pragma once

#include "ui/gameui/manager/IUiData.h"

/// The data side of the in-game UI editor over the live windows of the UI toolkit. It keeps no
/// state: every operation finds its windows by full name through the window manager. Only the
/// two property listings log (a missing window, while the UI system exists); everything else
/// fails quietly with 0, false or the empty text, the toolkit's exceptions caught and logged by
/// the UI guard. The UI manager owns the one instance. UI thread only.
class SUIEditorData : public IUiData
{
public:
    SUIEditorData() = default;
    ~SUIEditorData() override = default;
    SUIEditorData(const SUIEditorData&) = delete;
    SUIEditorData& operator=(const SUIEditorData&) = delete;

    uint32_t AddRef() override { return 0; }
    uint32_t Release() override { return 0; }
    uint32_t GetRefCount() override { return 0; }

    void GetLookProperties(const std::string& look, SPropertyDataMap& properties) override;
    void GetWndProperties(const std::string& window, const std::vector<std::string>& names,
                          SPropertyDataMap& properties) override;
    void GetWndProperties(const std::string& window, SPropertyDataMap& properties) override;
    std::string GetWndProperty(const std::string& window, const std::string& property) override;
    void GetWndTree(const std::string& window, SWndTreeNode& node) override;
    bool SetWndProperty(const std::string& window, const std::string& property,
                        const std::string& value) override;
    bool SetWndProperties(const std::string& window, const SPropertyDataMap& properties) override;
    bool RenameWnd(const std::string& oldName, const std::string& newName,
                   STextMap& renamed) override;
    void WriteWndLayout(const std::string& window, std::ostream& out) override;
    bool LoadLayout(const std::string& file, std::string& rootName,
                    const std::string& parent) override;
    bool CreateWnd(const std::string& name, const std::string& type,
                   const std::string& parent) override;
    bool CreateWndWithProperties(const std::string& name, const std::string& type,
                                 const std::string& parent, const STextMap& properties) override;
    bool CreateWndTree(const SCEWindow& window) override;
    bool DestroyWnd(const std::string& name) override;
    bool CreateRootWnd() override;
    void GetWndData(const std::string& name, SCEWindow& window) override;
    void GetWndRect(const std::string& window, SCEWndRect& rect) override;
    void GetRootWndRects(SCEWndRect& rect) override;
    bool SetWndRect(const std::string& window, bool offsets, float x, float y, float width,
                    float height) override;
    void GetWndRects(const std::string& window, SCEWndRect& rect) override;
    bool AddChildWnd(const std::string& child, const std::string& parent) override;
    void MoveWndToFront(const std::string& window) override;
    void SetSoundEffect(const std::string& name, const std::string& file) override;
    void RenameSoundEffect(const std::string& oldName, const std::string& newName) override;
    void RemoveSoundEffect(const std::string& name) override;
    void GetSoundEffects(STextMap& effects) override;
    void WriteSoundEffects(std::ostream& out) override;
    int32_t ScaleWnd(const std::string& window, float factor) override;
};
