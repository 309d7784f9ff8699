#pragma once

/// Receives the end of a voice file's writing from the writer (Encapsulator).
class EncapsulatingDelegate
{
public:
    /// The last page is written; called on the writer's task thread.
    virtual void encapsulatingOver() = 0;

protected:
    virtual ~EncapsulatingDelegate() = default;
};
