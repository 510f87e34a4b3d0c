/*
 * Looks up an area's portals within the length its parallel lists share.
 */
#include "ai/PathArea.h"

#include <algorithm>

std::size_t PathArea::GetPortalCount() const
{
    return std::min({neighbourIds.size(), portalPoints.size(), portalRadii.size()});
}

V3d PathArea::GetPortalTo(const int& otherId) const
{
    const std::size_t count = GetPortalCount();
    for (std::size_t j = 0; j < count; ++j)
    {
        if (neighbourIds[j] == otherId)
        {
            return portalPoints[j];
        }
    }
    // GetPath takes a zero point as no shared border and skips that node.
    return V3d{};
}
