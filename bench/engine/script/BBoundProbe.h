#pragma once

// The class and function the bound-call benchmark binds through the
// generator: each does the least work a binding can hand on, so that what is
// measured is the call itself.

class BBoundProbe
{
public:
    int Add(int v) { return total = Sum(total, v); }
    int AddGuarded(int v) { return total = Sum(total, v); }

    /// Scripts read and write it.
    int total = 0;
    /// Scripts read it and may not write it.
    int limit = 7;

private:
    // The sum wraps around as unsigned numbers do: a run of the benchmark adds far more than
    // an int holds, and a signed overflow is undefined.
    static int Sum(int a, int b)
    {
        return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b));
    }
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
