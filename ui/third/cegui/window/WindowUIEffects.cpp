// A window's UI effects: engine effects shown over the window, created through System's effect
// manager when the window is drawn and attached to the window's geometry buffer. Each effect is
// one record of the extra-data record with five numbered properties of its own.

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/render/GeometryBuffer.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"

#include <iterator>

namespace CEGUI
{
namespace
{
int invalidUIEffectHandle()
{
    const System* system = System::getSingletonPtr();
    // Falls back to -1 so that records can be built while no System exists.
    return system ? system->getInvalidUIEffectHandle() : -1;
}

// Clippable effects are placed only while the whole window can be seen.
bool outerRectWithinClip(const Rect& clip, const Rect& outer)
{
    // Edges may coincide: a clip of 0 to 100 holds a window of 0 to 100, but not one of 0 to 101.
    return clip.d_left <= outer.d_left && clip.d_top <= outer.d_top &&
           clip.d_right >= outer.d_right && clip.d_bottom >= outer.d_bottom;
}
} // namespace

// All five properties get the same zero-based index, which ties them to one record. The handle
// starts invalid, which tells placeUIEffects to create the effect on first placement.
Window::UIEffectRecord::UIEffectRecord(const String& effectPropertyName,
                                       const String& positionPropertyName,
                                       const String& oncePropertyName,
                                       const String& canClipPropertyName,
                                       const String& scalePropertyName, const String& name,
                                       uint index)
    : effectProperty(effectPropertyName, index), positionProperty(positionPropertyName, index),
      onceProperty(oncePropertyName, index), canClipProperty(canClipPropertyName, index),
      scaleProperty(scalePropertyName, index), effectName(name), handle(invalidUIEffectHandle())
{
}

uint Window::getUIEffectCount() const
{
    return d_face ? static_cast<uint>(d_face->uiEffects.size()) : 0;
}

const Window::UIEffectRecord* Window::getUIEffectRecord(uint n) const
{
    // The range is checked before std::next, which must not step past the end.
    if (!d_face || n >= d_face->uiEffects.size())
        return nullptr;
    return &*std::next(d_face->uiEffects.begin(), n);
}

Window::UIEffectRecord* Window::findUIEffectRecord(uint n)
{
    // The lookup itself treats missing face data as "no record", so this call comes first. The
    // cast is sound because the record belongs to this non-const window.
    checkFaceProperty();
    return const_cast<UIEffectRecord*>(getUIEffectRecord(n));
}

void Window::setUIEffectNumber(uint count)
{
    // The count comes from layout files: a record per effect, so a bound keeps a bad value from
    // exhausting memory.
    if (count > MaxUIEffects)
    {
        // The request is refused as a whole, not cut down to the bound; existing records stay as
        // they are.
        logThroughRoute(
            String("Window '") + getName() + "': " + PropertyHelper::uintToString(count) +
            " UI effects refused, at most " + PropertyHelper::uintToString(MaxUIEffects) + ". ");
        return;
    }
    checkFaceProperty();
    // Only the difference is added or dropped at the end, so lower records keep their settings:
    // going from 2 to 4 adds indices 2 and 3, going from 4 to 1 drops indices 3, 2 and 1.
    while (d_face->uiEffects.size() < count)
        addUIEffectRecord(String());
    while (d_face->uiEffects.size() > count)
    {
        eraseLastUIEffectRecord();
        invalidateWithFlags(RR_PLACEMENT);
    }
}

void Window::addUIEffectRecord(const String& name)
{
    // Read before the record is added. The index counts from 0 but the property names from 1, so
    // the third record has index 2 and the property "UIEffect3".
    const uint index = static_cast<uint>(d_face->uiEffects.size());
    const String number = PropertyHelper::uintToString(index + 1);
    // The window's property table points at members of this record, so the container must not move
    // its elements when it grows or shrinks at the end.
    UIEffectRecord& record = d_face->uiEffects.emplace_back(
        String("UIEffect") + number, String("UIEffectPositioin") + number,
        String("PlayUIEffectOnce") + number, String("UIEffectCanClip") + number,
        String("UIEffectScale") + number, name, index);
    // A name the window already has is refused (logged) by the property set; the record stays.
    addProperty(&record.effectProperty);
    addProperty(&record.positionProperty);
    addProperty(&record.onceProperty);
    addProperty(&record.canClipProperty);
    addProperty(&record.scaleProperty);
}

void Window::eraseLastUIEffectRecord()
{
    // Needs at least one record; the loop in setUIEffectNumber ensures that.
    UIEffectRecord& record = d_face->uiEffects.back();
    // The handle is lost with the record, so the effect has to be destroyed first.
    releaseUIEffect(record);
    const Property* const properties[] = {&record.effectProperty, &record.positionProperty,
                                          &record.onceProperty, &record.canClipProperty,
                                          &record.scaleProperty};
    for (const Property* property : properties)
    {
        // Only the record's own object leaves: a clashing property of that name that the
        // window had before the record stays.
        if (findInTable(d_instanceMap, property->getName()) == property)
            removeProperty(property->getName());
    }
    // Comes last: the property table must no longer point into the record when it is destroyed.
    d_face->uiEffects.pop_back();
}

void Window::releaseUIEffect(UIEffectRecord& record)
{
    const int invalid = invalidUIEffectHandle();
    // Without a created effect there is nothing the manager could remove.
    if (record.handle == invalid)
        return;
    if (System* system = System::getSingletonPtr())
        system->destroyUIEffect(record.handle);
    // Makes a second release do nothing and lets a later placement create a new effect.
    record.handle = invalid;
}

void Window::setUIEffect(uint n, const String& name)
{
    UIEffectRecord* record = findUIEffectRecord(n);
    // Setting the same name again neither restarts a running effect nor resets its scale.
    if (!record || record->effectName == name)
        return;
    releaseUIEffect(*record);
    record->effectName = name;
    const System* system = System::getSingletonPtr();
    // A new name resets the scale, so a custom setUIEffectScale has to follow this call.
    record->scale = system ? system->getSystemScale() : 1.0f;
    invalidateWithFlags(RR_PLACEMENT);
}

void Window::setUIEffectPosition(uint n, const UVector2& position)
{
    // Only stored: nothing is invalidated here, and the effect moves when placeUIEffects next
    // attaches it.
    if (UIEffectRecord* record = findUIEffectRecord(n))
        record->position = position;
}

void Window::setUIEffectPosition(uint n, float xScale, float xOffset, float yScale, float yOffset)
{
    setUIEffectPosition(n, UVector2(UDim(xScale, xOffset), UDim(yScale, yOffset)));
}

void Window::setUIEffectScale(uint n, float scale)
{
    if (UIEffectRecord* record = findUIEffectRecord(n))
        record->scale = scale;
}

void Window::setPlayUIEffectOnce(uint n, bool once)
{
    UIEffectRecord* record = findUIEffectRecord(n);
    if (!record || record->playOnce == once)
        return;
    // The flag is passed when the effect is created, so an effect made with the old value is
    // destroyed.
    releaseUIEffect(*record);
    record->playOnce = once;
}

void Window::setUIEffectCanClip(uint n, bool canClip)
{
    UIEffectRecord* record = findUIEffectRecord(n);
    if (!record || record->canClip == canClip)
        return;
    releaseUIEffect(*record);
    record->canClip = canClip;
}

void Window::setPlayUIEffect(bool play, uint n)
{
    if (!play)
    {
        stopUIEffect(n);
        return;
    }
    UIEffectRecord* record = findUIEffectRecord(n);
    if (!record)
        return;
    // Cleared even if the record is already playing, because placeUIEffects skips a play-once
    // record that has been placed. Calling this again is therefore how such an effect gets another
    // placement.
    record->placed = false;
    if (record->playing)
        return;
    record->playing = true;
    if (System* system = System::getSingletonPtr())
        system->showUIEffect(record->handle, isVisible() && !isUsingAutoRenderingSurface());
    invalidateWithFlags(RR_PLACEMENT);
}

void Window::stopUIEffect(uint n)
{
    UIEffectRecord* record = findUIEffectRecord(n);
    if (!record)
        return;
    releaseUIEffect(*record);
    record->placed = false;
    // Releasing alone would not stop the effect: while this is set, a later placement could create
    // it again.
    record->playing = false;
    invalidateWithFlags(RR_PLACEMENT);
}

void Window::stopAllUIEffect()
{
    if (!d_face || d_face->uiEffects.empty())
        return;
    // Covers the records only; entries queued by addPlayOneceEffect stay in their own list.
    for (UIEffectRecord& record : d_face->uiEffects)
    {
        releaseUIEffect(record);
        record.placed = false;
        record.playing = false;
    }
    invalidateWithFlags(RR_CONTENT);
}

void Window::addPlayOneceEffect(uint n)
{
    if (!findUIEffectRecord(n))
        return;
    // The entry has a handle of its own, so one-shots of the same record can overlap each other
    // and the record's regular effect. Two calls queue two effects.
    d_oneShotEffects.emplace_back(static_cast<int>(n), invalidUIEffectHandle());
    invalidateWithFlags(RR_PLACEMENT);
}

void Window::releaseUIEffectsOfTree()
{
    checkFaceProperty();
    // `playing` and `placed` are kept. A looping record can thus get a new effect at the next
    // placement, while a play-once record that was already placed is not started again.
    for (UIEffectRecord& record : d_face->uiEffects)
        releaseUIEffect(record);
    setFlag(WF_EFFECTS_NEED_PLACING, true);
    for (Window* child : d_children)
        child->releaseUIEffectsOfTree();
}

Vector2 Window::getUIEffectPoint(const UIEffectRecord& record) const
{
    const UVector2& position = record.position;
    // Scale is a fraction of the window's pixel size and offset is added in pixels: with a width
    // of 200, a scale of 0.5 and an offset of 10, x is 110 before mapping.
    return mapScaledPoint(
        Vector2(d_pixelSize.d_width * position.d_x.d_scale + position.d_x.d_offset,
                d_pixelSize.d_height * position.d_y.d_scale + position.d_y.d_offset));
}

void Window::attachScaledUIEffect(int handle, bool flag, const Vector2& point, float scale)
{
    // The System must exist here; placeUIEffects checks that before calling.
    System& system = System::getSingleton();
    system.attachUIEffect(handle, flag, this, point.d_x, point.d_y);
    // Set on each attachment, so a changed scale also reaches an existing effect. A record scale
    // of 2, an effective scale of 0.5 and a transform of 1 give 1.
    system.setUIEffectScale(handle, scale * getEffectiveScale() * getTransfromScaleX());
}

void Window::placeUIEffects()
{
    System* system = System::getSingletonPtr();
    if (!d_face || d_face->uiEffects.empty() || !d_geometry || !system)
    {
        // With nothing to place, the request still counts as done.
        setFlag(WF_EFFECTS_NEED_PLACING, false);
        return;
    }
    // Attachments are rebuilt on each pass, so records skipped below are not attached again.
    d_geometry->clearEffects();
    // Scene content is placed by the engine itself and may reach outside the window.
    const bool inside =
        outerRectWithinClip(d_geometry->getClippingRegion(), getUnclippedOuterRect()) &&
        d_geometry->getFlagA() == 0;
    const int invalid = system->getInvalidUIEffectHandle();
    for (UIEffectRecord& record : d_face->uiEffects)
    {
        // A play-once record is attached in one pass only, then waits until `placed` is cleared. A
        // clippable one is passed over without losing its handle, so it can resume when the window
        // is wholly visible.
        if (!record.playing || (record.playOnce && record.placed) || (!inside && record.canClip))
            continue;
        const Vector2 point = getUIEffectPoint(record);
        // Creation waits until the effect is first placed; later passes reuse the handle and only
        // attach it again.
        if (record.handle == invalid)
            record.handle = system->createUIEffect(record.effectName.c_str(), record.playOnce,
                                                   point.d_x, point.d_y, false);
        attachScaledUIEffect(record.handle, record.playOnce, point, record.scale);
        record.placed = true;
    }
    // The step forward is taken only when an entry is kept, since erase already returns the next
    // one.
    for (auto entry = d_oneShotEffects.begin(); entry != d_oneShotEffects.end();)
    {
        const UIEffectRecord* record =
            entry->first < 0 ? nullptr : getUIEffectRecord(static_cast<uint>(entry->first));
        // The record may have gone since queuing: an entry for index 3 is dropped once only two
        // records remain.
        if (!record)
        {
            entry = d_oneShotEffects.erase(entry);
            continue;
        }
        const Vector2 point = getUIEffectPoint(*record);
        if (entry->second == invalid)
        {
            entry->second = system->createUIEffect(record->effectName.c_str(), false, point.d_x,
                                                   point.d_y, true);
        }
        else if (system->isUIEffectGone(entry->second))
        {
            // A finished one-shot leaves the list, otherwise it would be looked up on every pass.
            entry = d_oneShotEffects.erase(entry);
            continue;
        }
        attachScaledUIEffect(entry->second, true, point, record->scale);
        ++entry;
    }
    setFlag(WF_EFFECTS_NEED_PLACING, false);
}

void Window::writeUIEffectXML(XMLSerializer& xml_stream) const
{
    if (!d_face)
        return;
    // The play-once and can-clip settings are written by the window's own property writing.
    for (const UIEffectRecord& record : d_face->uiEffects)
    {
        const Property* const nested[] = {&record.effectProperty, &record.positionProperty,
                                          &record.scaleProperty};
        for (const Property* property : nested)
        {
            // The qualified call runs Property's own writer even if the property's class overrides
            // it.
            if (property->doesWriteXML() && !isPropertyAtDefault(property))
                property->Property::writeXMLToStream(this, xml_stream);
        }
    }
}
} // namespace CEGUI
