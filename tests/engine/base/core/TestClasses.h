#pragma once

// A small class hierarchy for registry tests:
// SObject -> TAbstract (abstract) -> TConcrete -> TLeaf, and TSibling beside
// TConcrete.
#include "engine/base/core/SObject.h"

class TAbstract : public SObject
{
    S_DECLARE_CLASS(TAbstract)
public:
    void Serialize(SArchive&) override {}
};

class TConcrete : public TAbstract
{
    S_DECLARE_CLASS(TConcrete)
};

class TLeaf : public TConcrete
{
    S_DECLARE_CLASS(TLeaf)
public:
    static int s_destroyed;

protected:
    ~TLeaf() override { ++s_destroyed; }
};

class TSibling : public TAbstract
{
    S_DECLARE_CLASS(TSibling)
};
