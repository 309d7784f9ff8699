#pragma once

#include "ui/gameui/layout/ILayout.h"
#include "ui/gameui/layout/ILayoutRender.h"
#include "ui/gameui/layout/SLOPieceArena.h"
#include "ui/gameui/layout/SLORectList.h"
#include "ui/gameui/layout/SLayoutSegList.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

/// The rich-text layout of one widget: the parsed box, the free space used while placing it,
/// caret, selection and drawing state. Measures through its renderer, which it does not own.
/// UI thread only.
class SLayout : public ILayout
{
public:
    /// Element type of the line-end marker kept in edit mode after a text ending in a newline.
    static constexpr int32_t LineEndMarker = 2;
    /// Text alignments of a segment.
    static constexpr int32_t AlignRight = 1;
    static constexpr int32_t AlignCenter = 2;
    /// Vertical alignments of an element.
    static constexpr int32_t AlignTop = 0;
    static constexpr int32_t AlignBottom = 1;
    static constexpr int32_t AlignMiddle = 2;
    /// What a finished segment blocks for the later ones.
    static constexpr int32_t FlowLeft = 1;
    static constexpr int32_t FlowRight = 2;
    static constexpr int32_t FlowWrap = 3;
    static constexpr int32_t FlowWidth = 4;

    /// A layout with the defaults bound to `render`.
    static ILayout* Create(ILayoutRender* render);

    uint32_t AddRef() override;
    uint32_t Release() override;
    uint32_t GetRefCount() override;

    void SetMarkup(const char* markup) override;
    void Draw(int32_t x, int32_t y, float reserved, float scale, float alpha) override;
    SLORect GetExtent(bool measured) override;
    SLORect GetBoxExtent() override;
    void SetClipRect(const SLORect& clip) override;
    bool GetElemInfoAt(int32_t x, int32_t y, SLOElemInfo& info) override;
    void SetSelection(uint32_t anchor, uint32_t caret) override;
    void GetSelection(uint32_t& anchor, uint32_t& caret) override;
    void DeleteSelection() override;
    void Clear() override;
    void GetUnitPos(uint32_t unit, int32_t& x, int32_t& y) override;
    void ShowCaret(bool show) override;
    void SetCaretAlpha(float alpha) override;
    void SetCaretFontSize(uint8_t size) override;
    bool HasContent() override;
    void SetTextColours(const SLOColourRect& colours) override;
    void InsertElemInfo(const SLOElemInfo& info) override;
    void Relayout() override;
    uint32_t GetElemInfos(std::vector<SLOElemInfo>& infos) override;
    uint32_t GetUnitAtPoint(int32_t x, int32_t y) override;
    uint32_t GetUnitCount() override;
    void UnescapeNewlines(char* text) override;
    void SetTextDrawParam(int32_t param) override;
    void SetMaskChar(uint16_t maskChar) override;
    void SetMaskMode(int32_t mode) override;
    void SetRevealIndex(int32_t index) override;
    void SetWidth(int32_t width) override;
    void GetCaretPos(int32_t& x, int32_t& y) override;
    void MoveCaretToElemEnd(bool extend) override;
    void MoveCaretUp(bool extend) override;
    void MoveCaretDown(bool extend) override;
    void SetCaretAtPoint(int32_t x, int32_t y, bool extend) override;
    void SetSelectionBrush(const SLOString& brush) override;
    const SLOString& GetSelectionBrush() override;
    void SetSelectionColours(const SLOColourRect& colours) override;
    const SLOColourRect& GetSelectionColours() override;
    void SetDrawLimit(uint32_t limit) override;
    uint32_t GetDrawLimit() override;
    void ResetDrawLimit() override;
    void SetEditMode(bool editMode) override;
    uint32_t GetMemSize() override;
    uint8_t GetCaretFontSize() override;
    const char* GetCaretFontName() override;
    int32_t GetCaretGlyphType() override;

    /// Places every segment afresh; returns the content height.
    int32_t DoRelayout();
    /// The parsed box with the positions of the last relayout.
    const SLayoutSegList& GetSegList() const { return m_Box; }

private:
    using ElemIter = SLayoutElemList::iterator;

    /// Where the current line starts, how wide it is so far and its height.
    struct LineRecord
    {
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
    };

    explicit SLayout(ILayoutRender* render);

    SLORect LayoutSegment(SLayoutSeg& seg);
    ElemIter LayoutLine(SLayoutSeg& seg, ElemIter current, const SLORect& free, LineRecord& line);
    /// Measures `e`; false when it does not go into the line. May split a text element.
    bool MeasureElement(SLayoutSeg& seg, ElemIter e, const SLORect& free, const LineRecord& line,
                        int32_t& w, int32_t& h);
    bool MeasureText(SLayoutSeg& seg, ElemIter e, const SLORect& free, const LineRecord& line,
                     int32_t& w, int32_t& h);
    bool MeasurePicture(SLayoutElement& e, const SLORect& free, const LineRecord& line, int32_t& w,
                        int32_t& h);
    /// Aligns the elements [first, end) of one finished line inside `taken`.
    void AlignLine(const SLayoutSeg& seg, ElemIter first, ElemIter end, const SLORect& taken,
                   const LineRecord& line);
    SLORect FlowBlock(const SLayoutSeg& seg, const SLORect& rect) const;
    /// The union of the rectangles of a segment's placed elements, in their order.
    struct SegmentBounds
    {
        void Add(const SLORect& r);
        SLORect rect;
        bool any = false;
    };
    /// The rectangle of a segment none of whose elements was placed.
    SLORect EmptySegmentRect(const SLayoutSeg& seg);
    void MergeTexts(SLayoutSeg& seg);
    void KeepLineEndMarker(SLayoutSeg& seg);
    /// Clears the working state of the segment's elements and announces its pictures; gives
    /// the caret units the segment holds once its texts are cut after their newlines.
    int32_t PrepareElements(SLayoutSeg& seg);
    /// The pieces `text` is cut into after its newlines (one when it has none before its last
    /// unit).
    static int32_t CountPieces(const SLOString& text);
    /// Cuts text element `e`, when it was not yet, after its first newline before its last
    /// unit: `e` keeps the piece up to it and a copy right after it the rest, to be cut when
    /// it is reached. A long text is so cut line by line as its lines are laid out, each
    /// piece made while it is still in the caches.
    void CutAtNewline(SLayoutSeg& seg, ElemIter e);
    /// SetSelection when the layout is known to hold `count` caret units.
    void SetSelectionWithin(uint32_t anchor, uint32_t caret, uint32_t count);
    /// Moves the segment's elements into nodes of the layout's pool, unless they are there.
    void PoolElements(SLayoutSeg& seg);
    /// The units of text element `e` not yet taken by earlier line pieces, and their count.
    static const uint16_t* WrapText(SLayoutElement& e, uint32_t& length);
    /// Whether `length` units of `text` (the text of `e`) are at most `room` wide; `w` is the
    /// whole width when they are.
    bool TextFits(const SLayoutElement& e, const uint16_t* text, uint32_t length, int64_t room,
                  int32_t& w);
    /// The renderer's character at `pixel` in `length` units of `text`.
    uint32_t CharAtPixel(const SLayoutElement& e, const uint16_t* text, uint32_t length,
                         int32_t pixel);
    /// The first `count` units of `text` as a zero-terminated text in the probe buffer.
    const uint16_t* Prefix(const uint16_t* text, uint32_t count);
    /// Gives an element that line pieces took units from the rest of its text alone.
    void DropTakenUnits(SLayoutElement& e);

    /// Draws the elements with the selection highlighted; no draw limit, no clip flag.
    void DrawSelected(int32_t x, int32_t y, float scale, float alpha);
    /// Draws the elements up to the draw limit, whole lines only under the clip flag.
    void DrawUnselected(int32_t x, int32_t y, float reserved, float scale, float alpha);
    /// Whether the line of `e`, moved down by `y`, lies wholly inside the view vertically.
    bool LineInView(const SLayoutElement& e, int32_t y) const;
    /// Applies the mask mode to a zero-terminated text drawn without a selection.
    void MaskForDrawing(std::vector<uint16_t>& text) const;
    void DrawSelectedDescription(const SLayoutElement& e, const SLORect& rect, bool selected,
                                 float scale, float alpha);
    void DrawSelectedPicture(const SLayoutElement& e, const SLORect& rect, bool selected,
                             float scale, float alpha);
    /// Draws a text in up to three pieces: before unit `a`, the brush and units [a, b), the
    /// rest; `a` and `b` count from the element's first unit.
    void DrawSelectedText(const SLayoutElement& e, const SLORect& rect, uint32_t a, uint32_t b,
                          float scale, float alpha);
    /// The unit of text element `e` under `dx` pixels from its left edge, at most its last.
    uint32_t UnitInText(const SLayoutElement& e, int64_t dx);

    /// One element in walking order (segments, then their elements) and the caret units before
    /// it, every element counted by `GetLength` (line-end markers 1).
    struct ElemAt
    {
        std::list<SLayoutSeg>::iterator seg;
        ElemIter elem;
        uint64_t start = 0;
        uint64_t End() const { return start + elem->GetLength(); }
    };
    /// Every element in walking order.
    std::vector<ElemAt> Walk();
    /// The position and caret font of caret unit `unit`, written into the arguments.
    void UpdateCaretState(uint32_t unit, int32_t& x, int32_t& y, char* fontName, uint8_t& size,
                          int32_t& glyphType);
    /// The width of `count` mask characters in the font of `e`.
    int32_t MaskWidth(const SLayoutElement& e, uint32_t count);
    /// The element at `unit` for an insertion and the offset within it; false when the box
    /// holds no element.
    bool FindElemAtUnit(uint32_t unit, ElemAt& found, uint32_t& offset);
    /// Puts `e` at the caret, replacing the selection; the caret moves past it.
    void InsertElement(const SLayoutElement& e);

    int32_t m_TextDrawParam = 0;
    ILayoutRender* m_Render = nullptr;
    SLayoutSegList m_Box;
    SLORectList m_FreeArea;
    bool m_Dirty = false;
    bool m_ShowCaret = false;
    int32_t m_MaskMode = SLOMTT_NORMAL;
    SLORect m_ClipRect{0, 0, 1024, 100000};
    uint32_t m_Anchor = 0;
    uint32_t m_Caret = 0;
    uint16_t m_MaskChar = 0;
    int32_t m_CaretPosX = 0;
    int32_t m_CaretPosY = 0;
    char m_CaretFontName[SLOElemHeader::FontNameSize] = {};
    int32_t m_CaretGlyphType = 0;
    uint8_t m_CaretFontSize = 10;
    SLOColourRect m_TextColours;
    float m_CaretAlpha = 1.0f;
    SLOString m_SelBrush;
    SLOColourRect m_SelColours;
    uint32_t m_DrawLimit = 0xFFFFFFFF;
    bool m_EditMode = false;
    int32_t m_RevealIndex = 0;
    /// The prefixes a long text is measured by while it is wrapped.
    std::vector<uint16_t> m_Probe;
    /// The nodes of the segments' element lists, taken over when a segment is first laid out.
    std::shared_ptr<SLOElemPool> m_ElemPool = std::make_shared<SLOElemPool>();
    /// Where the texts of line pieces are kept.
    SLOPieceArena m_Pieces;
    /// The caret units of the segments, counted by the last relayout.
    uint32_t m_RelaidUnits = 0;
};
