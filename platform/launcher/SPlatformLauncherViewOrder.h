#pragma once

#include <cstdint>
#include <vector>

#include "platform/launcher/SPlatformHeadlessLauncherView.h"

/// The launcher screen's views as they stack, the bottom first: the background, the
/// eye and the tappable picture on it, the 16 unit pictures, the bar and its thumb, the
/// labels, then the mini-game's combo and bomb on top.
inline const std::vector<int32_t>& SPlatformLauncherViewOrder()
{
    using View = IPlatformLauncherView;
    static const std::vector<int32_t> order = []
    {
        std::vector<int32_t> views = {View::VIEW_MAIN, View::VIEW_BLEE, View::VIEW_HONEY};
        for (int32_t i = 0; i < SPlatformHeadlessLauncherView::UNIT_COUNT; ++i)
            views.push_back(SPlatformHeadlessLauncherView::FIRST_UNIT_TAG + i);
        const int32_t rest[] = {View::VIEW_PROGRESS,   View::VIEW_PROGRESS_TUMB,
                                View::VIEW_DETAILTXT,  View::VIEW_SMALLPROGRESSTXT,
                                View::VIEW_TIPTXT,     View::VIEW_VISIONTXT,
                                View::VIEW_GAMERESTXT, View::VIEW_HITBG,
                                View::VIEW_HIT2,       View::VIEW_HIT1,
                                View::VIEW_HIT0,       View::VIEW_PAO,
                                View::VIEW_PAOTXT};
        views.insert(views.end(), std::begin(rest), std::end(rest));
        return views;
    }();
    return order;
}
