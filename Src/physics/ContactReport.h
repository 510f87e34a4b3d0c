#pragma once

#include "platform/physics/Physics.h"

#include <cstdint>

// The scene's contact report: the start of a touch between a dynamic object and a static, a dynamic
// object or a character's controller. It keeps no state; one object serves every world.
class ContactReport : public UserContactReport
{
public:
    void OnContactNotify(ContactPair& pair, std::uint32_t events) override;
};

extern ContactReport theContactReport;

// The sound the start of a touch plays, by the type words of the pair: a dynamic object against a
// static plays the object's own sound, a character's controller against a dynamic object the
// character's kind sound, each taken from that actor of the pair (0 or 1) and played where it is.
// Two dynamic objects, and any other pair, play nothing.
enum class ContactSound
{
    NONE,
    DYNOBJ,
    ACTOR
};

struct ContactSoundChoice
{
    ContactSound sound = ContactSound::NONE;
    int actor = 0;
};

ContactSoundChoice ChooseContactSound(std::uint32_t type0, std::uint32_t type1);
