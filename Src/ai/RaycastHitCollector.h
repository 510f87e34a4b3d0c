#pragma once

#include "platform/physics/Physics.h"

#include <vector>

// Takes every hit of one probe ray, in the order the physics layer reports them.
class RaycastHitCollector : public RaycastReport
{
public:
    bool OnHit(const RaycastHit& hit) override;

    std::vector<RaycastHit> hits;
};
