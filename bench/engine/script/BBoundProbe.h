#pragma once

// The class and function the bound-call benchmark binds through the
// generator: each does the least work a binding can hand on, so that what is
// measured is the call itself.

class BBoundProbe
{
public:
    int Add(int v) { return total += v; }
    int AddGuarded(int v) { return total += v; }

    /// Scripts read and write it.
    int total = 0;
    /// Scripts read it and may not write it.
    int limit = 7;
};

/// A class derived from the probe with nothing of its own: its objects reach the probe's
/// methods and variables through the base, as the toolkit's windows reach Window's.
class BBoundDerived : public BBoundProbe
{
};

inline int BBoundTwice(int v)
{
    return v + v;
}
