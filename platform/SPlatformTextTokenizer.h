#pragma once

class SPlatformView;

/// The system's tokenizer of a text-input view (word and line boundaries for
/// the keyboard). The headless platform has no keyboard that asks it
/// anything: it only records the view it serves.
class SPlatformTextTokenizer
{
public:
    /// A tokenizer for `view` (borrowed).
    explicit SPlatformTextTokenizer(SPlatformView* view) : m_view(view) {}

    SPlatformView* GetView() const { return m_view; }

private:
    SPlatformView* m_view; // non-owning
};
