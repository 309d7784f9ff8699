#pragma once

#include <cstdint>

class SItem;
struct SItemTemplateId;

/// What the task module asks of the item objects (SItem) to describe the item
/// of an item condition to the scripts. The item module installs the one
/// implementation when it starts; until then (and in this base class) there is
/// no item object and the set-up fails. Logic thread only.
class IItemServices
{
public:
    virtual ~IItemServices() = default;

    /// The task module's scratch item object, constructed with no template reference; null
    /// without an item module. Borrowed: it lives as long as the services.
    virtual SItem* GetTaskScratchItem();
    /// Clears the item's three key values, then SItem::InitFromTemplate(a, b, templateId,
    /// count); its result, 0 without an item module.
    virtual int32_t InitFromTemplate(SItem* item, int32_t a, int32_t b,
                                     const SItemTemplateId& templateId, int32_t count);
};

/// Installs the item module's services (null: none); not owned. Logic thread.
void SSetItemServices(IItemServices* services);
/// The installed services, or the base class that has no item.
IItemServices& SGetItemServices();
