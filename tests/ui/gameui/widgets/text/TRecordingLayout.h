/*
 * Wraps a real layout so that a test can see which calls its user made while the text is still
 * measured and drawn as usual. Calls that are journalled add a line of text first and are then
 * forwarded; the remaining calls are forwarded silently. Tests read the lines with Of, which keeps
 * them, or with Take, which empties the journal so that the next step starts afresh. Reference
 * counting is the exception: it is answered here and does not reach the inner layout.
 */
#pragma once

#include "ui/gameui/layout/ILayout.h"

#include <memory>
#include <string>
#include <vector>

// A layout that hands every call to a real one and journals the calls the edit box's rules are
// about, one line each ("SetMarkup <markup>", "SetMaskMode 2", "SetClipRect 1 2 3 4", ...).
class TRecordingLayout : public ILayout
{
public:
    // Takes ownership of `inner`, which must not be null, since the calls are forwarded without a
    // check.
    explicit TRecordingLayout(ILayout* inner) : m_Inner(inner) {}

    /// The journal so far, emptied.
    std::vector<std::string> Take()
    {
        // Swapping with an empty vector hands the lines out and clears the journal in one step.
        std::vector<std::string> calls;
        calls.swap(m_Calls);
        return calls;
    }
    /// The journalled lines that start with `op`, journal kept.
    std::vector<std::string> Of(const std::string& op) const
    {
        // Matches by prefix: "SetWidth" finds "SetWidth 70", but "SetMask" would find both
        // SetMaskChar and SetMaskMode lines.
        std::vector<std::string> found;
        for (const std::string& call : m_Calls)
            if (call.compare(0, op.size(), op) == 0)
                found.push_back(call);
        return found;
    }

    // The counts are constant, so Release never destroys this object; whoever holds it must delete
    // it.
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    uint32_t GetRefCount() override { return 1; }

    void SetMarkup(const char* markup) override
    {
        // `markup` must not be null, because a std::string is built from it.
        Note("SetMarkup " + std::string(markup));
        m_Inner->SetMarkup(markup);
    }
    void Draw(int32_t x, int32_t y, float reserved, float scale, float alpha) override
    {
        // Only the position is noted; reserved, scale and alpha are passed on without a trace in
        // the journal.
        Note("Draw " + std::to_string(x) + " " + std::to_string(y));
        m_Inner->Draw(x, y, reserved, scale, alpha);
    }
    // Queries like this one leave no line. TNarrowingLayout overrides it and calls this version
    // for the real extent.
    SLORect GetExtent(bool measured) override { return m_Inner->GetExtent(measured); }
    SLORect GetBoxExtent() override { return m_Inner->GetBoxExtent(); }
    void SetClipRect(const SLORect& clip) override
    {
        // Written in the order x, y, width, height.
        Note("SetClipRect " + std::to_string(clip.x) + " " + std::to_string(clip.y) + " " +
             std::to_string(clip.w) + " " + std::to_string(clip.h));
        m_Inner->SetClipRect(clip);
    }
    bool GetElemInfoAt(int32_t x, int32_t y, SLOElemInfo& info) override
    {
        return m_Inner->GetElemInfoAt(x, y, info);
    }
    void SetSelection(uint32_t anchor, uint32_t caret) override
    {
        m_Inner->SetSelection(anchor, caret);
    }
    void GetSelection(uint32_t& anchor, uint32_t& caret) override
    {
        m_Inner->GetSelection(anchor, caret);
    }
    // Not journalled, so a test cannot find it through Of or Take, unlike Clear.
    void DeleteSelection() override { m_Inner->DeleteSelection(); }
    void Clear() override
    {
        Note("Clear");
        m_Inner->Clear();
    }
    void GetUnitPos(uint32_t unit, int32_t& x, int32_t& y) override
    {
        m_Inner->GetUnitPos(unit, x, y);
    }
    void ShowCaret(bool show) override
    {
        Note(std::string("ShowCaret ") + (show ? "1" : "0"));
        m_Inner->ShowCaret(show);
    }
    void SetCaretAlpha(float alpha) override { m_Inner->SetCaretAlpha(alpha); }
    void SetCaretFontSize(uint8_t size) override
    {
        // std::to_string promotes the uint8_t to int, so a size of 12 is noted as "12" and not as
        // a character.
        Note("SetCaretFontSize " + std::to_string(size));
        m_Inner->SetCaretFontSize(size);
    }
    bool HasContent() override { return m_Inner->HasContent(); }
    void SetTextColours(const SLOColourRect& colours) override { m_Inner->SetTextColours(colours); }
    void InsertElemInfo(const SLOElemInfo& info) override { m_Inner->InsertElemInfo(info); }
    void Relayout() override { m_Inner->Relayout(); }
    uint32_t GetElemInfos(std::vector<SLOElemInfo>& infos) override
    {
        return m_Inner->GetElemInfos(infos);
    }
    uint32_t GetUnitAtPoint(int32_t x, int32_t y) override { return m_Inner->GetUnitAtPoint(x, y); }
    uint32_t GetUnitCount() override { return m_Inner->GetUnitCount(); }
    void UnescapeNewlines(char* text) override { m_Inner->UnescapeNewlines(text); }
    void SetTextDrawParam(int32_t param) override { m_Inner->SetTextDrawParam(param); }
    void SetMaskChar(uint16_t maskChar) override
    {
        // Noted as the character's number: an asterisk appears as "SetMaskChar 42".
        Note("SetMaskChar " + std::to_string(maskChar));
        m_Inner->SetMaskChar(maskChar);
    }
    void SetMaskMode(int32_t mode) override
    {
        Note("SetMaskMode " + std::to_string(mode));
        m_Inner->SetMaskMode(mode);
    }
    void SetRevealIndex(int32_t index) override
    {
        Note("SetRevealIndex " + std::to_string(index));
        m_Inner->SetRevealIndex(index);
    }
    void SetWidth(int32_t width) override
    {
        // One line per call, even if the width repeats, which lets a test count the wrap rounds of
        // a page.
        Note("SetWidth " + std::to_string(width));
        m_Inner->SetWidth(width);
    }
    void GetCaretPos(int32_t& x, int32_t& y) override { m_Inner->GetCaretPos(x, y); }
    void MoveCaretToElemEnd(bool extend) override { m_Inner->MoveCaretToElemEnd(extend); }
    void MoveCaretUp(bool extend) override { m_Inner->MoveCaretUp(extend); }
    void MoveCaretDown(bool extend) override { m_Inner->MoveCaretDown(extend); }
    void SetCaretAtPoint(int32_t x, int32_t y, bool extend) override
    {
        // The last figure is the extend flag, as in "SetCaretAtPoint 3 4 1".
        Note("SetCaretAtPoint " + std::to_string(x) + " " + std::to_string(y) + " " +
             (extend ? "1" : "0"));
        m_Inner->SetCaretAtPoint(x, y, extend);
    }
    void SetSelectionBrush(const SLOString& brush) override { m_Inner->SetSelectionBrush(brush); }
    // The reference comes straight from the inner layout, so it must not be used after this object
    // is gone.
    const SLOString& GetSelectionBrush() override { return m_Inner->GetSelectionBrush(); }
    void SetSelectionColours(const SLOColourRect& colours) override
    {
        m_Inner->SetSelectionColours(colours);
    }
    const SLOColourRect& GetSelectionColours() override { return m_Inner->GetSelectionColours(); }
    void SetDrawLimit(uint32_t limit) override { m_Inner->SetDrawLimit(limit); }
    uint32_t GetDrawLimit() override { return m_Inner->GetDrawLimit(); }
    void ResetDrawLimit() override { m_Inner->ResetDrawLimit(); }
    void SetEditMode(bool editMode) override { m_Inner->SetEditMode(editMode); }
    uint32_t GetMemSize() override { return m_Inner->GetMemSize(); }
    uint8_t GetCaretFontSize() override { return m_Inner->GetCaretFontSize(); }
    const char* GetCaretFontName() override { return m_Inner->GetCaretFontName(); }
    int32_t GetCaretGlyphType() override { return m_Inner->GetCaretGlyphType(); }

private:
    void Note(const std::string& call) { m_Calls.push_back(call); }

    // The real layout, deleted together with this object.
    std::unique_ptr<ILayout> m_Inner;
    // Lines in call order; Note appends and Take empties.
    std::vector<std::string> m_Calls;
};
