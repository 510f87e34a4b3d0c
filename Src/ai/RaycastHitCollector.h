#pragma once

#include "platform/physics/Physics.h"

#include <vector>

// Takes every hit of one probe ray, in the order the physics layer reports them.
class RaycastHitCollector : public RaycastReport
{
public:
    // The AI probes every frame: room for a crowded probe's hits from the start.
    RaycastHitCollector() { hits.reserve(HIT_CAPACITY); }

    bool OnHit(const RaycastHit& hit) override;

    static constexpr std::size_t HIT_CAPACITY = 64;

    std::vector<RaycastHit> hits;
};
