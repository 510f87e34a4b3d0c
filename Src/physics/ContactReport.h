#pragma once

#include "platform/physics/Physics.h"

// The scene's contact report: the start of a touch between a dynamic object and a static, a dynamic
// object or a character's controller. It keeps no state; one object serves every world.
class ContactReport : public UserContactReport
{
public:
    void OnContactNotify(ContactPair& pair, std::uint32_t events) override;
};

extern ContactReport theContactReport;
