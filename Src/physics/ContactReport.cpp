/*
 * Turns a contact pair into at most one sound. The type words in the two actors' user data choose
 * which hook plays and which actor supplies the sound id and the position; the hooks do the
 * playing, so this code needs no knowledge of the audio side.
 */
#include "physics/ContactReport.h"

#include "physics/PhysicsGroup.h"
#include "physics/PhysicsUserData.h"
#include "physics/ReportHooks.h"

ContactReport theContactReport;

ContactSoundChoice ChooseContactSound(const std::uint32_t type0, const std::uint32_t type1)
{
    // Starts as NONE, which stays for pairs matched by no branch. The pair can arrive in either
    // order, so each rule appears twice: static then dynamic gives DYNOBJ with actor 1.
    ContactSoundChoice choice;
    if (type0 == GROUP_DYNAMIC && type1 == GROUP_STATIC)
    {
        choice.sound = ContactSound::DYNOBJ;
        choice.actor = 0;
    }
    else if (type0 == GROUP_STATIC && type1 == GROUP_DYNAMIC)
    {
        choice.sound = ContactSound::DYNOBJ;
        choice.actor = 1;
    }
    else if (type0 == GROUP_ACTOR && type1 == GROUP_DYNAMIC)
    {
        choice.sound = ContactSound::ACTOR;
        choice.actor = 0;
    }
    else if (type0 == GROUP_DYNAMIC && type1 == GROUP_ACTOR)
    {
        choice.sound = ContactSound::ACTOR;
        choice.actor = 1;
    }
    return choice;
}

void ContactReport::OnContactNotify(ContactPair& pair, const std::uint32_t events)
{
    (void)events;
    if (!AreReportsLive())
    {
        return;
    }
    const PhysicsUserData* data0 = GetUserData(pair.actors[0]);
    const PhysicsUserData* data1 = GetUserData(pair.actors[1]);
    // Both sides need user data, since the choice depends on both types.
    if (data0 == nullptr || data1 == nullptr)
    {
        return;
    }
    const ContactSoundChoice choice = ChooseContactSound(data0->type, data1->type);
    if (choice.sound == ContactSound::NONE)
    {
        return;
    }
    const PhysicsActor* source = pair.actors[choice.actor];
    // Must follow the same index as source, or one actor's sound would play at the other's
    // position.
    const PhysicsUserData* data = choice.actor == 0 ? data0 : data1;
    const PhysicsVec3 where = source->GetGlobalPosition();
    const ReportHooks& hooks = GetReportHooks();
    // Either hook may be unset, in which case the touch is silent.
    const auto play = choice.sound == ContactSound::DYNOBJ ? hooks.playDynObjSoundAt : hooks.playActorSoundAt;
    if (play != nullptr)
    {
        play(static_cast<int>(data->sound), V3d{where.x, where.y, where.z});
    }
}
