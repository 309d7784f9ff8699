#pragma once

class SNpcStatusList;

/// An NPC's status list as the NPC record holds it. The record only owns it:
/// the status module binds, steps and empties it through
/// INpcStatusListServices, and the layers that know the list's class reach it
/// through Full (SNpc::GetStatusList). Made by the installed INpcPartFactory
/// when the record is constructed, destroyed with the record.
class INpcStatusList
{
public:
    virtual ~INpcStatusList() = default;

    /// The list itself.
    virtual SNpcStatusList& Full() = 0;
};
