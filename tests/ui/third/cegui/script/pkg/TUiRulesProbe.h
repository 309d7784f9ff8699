/*
 * Gives binding tests a C++ object with predictable answers: values come back unchanged or by
 * simple arithmetic, and failures are chosen by number and thrown from one shared helper, so that
 * different catch paths of a binding can be provoked.
 */
#pragma once

#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/base/String.h"

#include <stdexcept>
#include <string>

// The class of the test-only package that checks the binding rules of the UI
// packages: each operation records what the binding handed it.
class X
{
public:
    /// What `Overwrite` throws.
    enum Failure
    {
        ToolkitMessage = 0,
        LongMessage = 1,
        PercentMessage = 2,
        StdFailure = 3,
        OtherFailure = 4,
        UnknownObject = 5,
        Nothing = 6
    };

    // One object serves the whole process, so exits and stored keep their values from one call to
    // the next.
    static X* Instance()
    {
        static X instance;
        return &instance;
    }

    void Exit() { ++exits; }
    void Explode() { Fail(ToolkitMessage); }

    int Overwrite(int failure) { return Fail(failure); }
    int Find(int failure) { return Fail(failure); }
    int Describe(int failure) { return Fail(failure); }

    int Pick(int a) { return a; }
    int Pick(const char* text, int b) { return static_cast<int>(std::string(text).size()) + b; }
    // The overloads differ in argument count, and the result tells them apart: a non-null object
    // with 1 and 2 gives 103, a null one gives 3.
    int Pick(X* other, int c, int d) { return (other != nullptr ? 100 : 0) + c + d; }

    bool Flip(bool value) { return !value; }
    bool Same(bool value) { return value; }
    int getCurrentKey() { return 7; }

    CEGUI::String Echo(const CEGUI::String& text) { return text; }
    int CodePoints(const CEGUI::String& text) { return static_cast<int>(text.size()); }
    int Store(const CEGUI::String& text)
    {
        stored = text;
        return static_cast<int>(stored.size());
    }

    int exits = 0;
    CEGUI::String stored;

private:
    static int Fail(int failure)
    {
        switch (failure)
        {
        case ToolkitMessage:
            throw CEGUI::Exception("boom");
        case LongMessage:
            throw CEGUI::Exception(CEGUI::String(5000, 'm'));
        case PercentMessage:
            throw CEGUI::Exception("50%s%n");
        case StdFailure:
            throw std::runtime_error("std boom");
        case OtherFailure:
            // Throws a plain int, which a handler for std::exception or a toolkit type does not
            // catch.
            throw failure;
        case UnknownObject:
            throw CEGUI::UnknownObjectException("no such thing");
        default:
            // Nothing, and numbers outside the enumeration, come back unchanged.
            return failure;
        }
    }
};
