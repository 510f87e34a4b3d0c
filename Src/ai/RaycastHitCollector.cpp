/*
 * Appends each reported hit to the collector's list and always returns true.
 */
#include "ai/RaycastHitCollector.h"

bool RaycastHitCollector::OnHit(const RaycastHit& hit)
{
    hits.push_back(hit);
    return true;
}
