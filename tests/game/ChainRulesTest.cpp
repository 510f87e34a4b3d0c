/*
 * Checks the rules that let actors push each other apart, let the player's leader pick up walkers
 * and cut pursuers' chains, and break chains whose links are stretched too far. Each case builds a
 * fresh world, places actors by x and z, calls one rule on the game once and then reads the
 * actors, the chains, the running effects and the recorded sounds. Positions are chosen so that
 * the distances between actors or links fall just inside or just outside a limit. Cases that build
 * chains first and then check sounds clear the recorded calls before the rule runs, so what is
 * left comes from the rule.
 */
#include "GameFixtures.h"

#include "actors/ChainLink.h"
#include "ai/BotState.h"
#include "audio/GameSoundId.h"
#include "effects/BreakEffect.h"
#include "effects/DizzyStarsEffect.h"
#include "effects/PickupEffect.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <typeinfo>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{

// The rules on actors of radius 10 with controllers in a world without statics, where a move goes
// where it is asked; the effects and the sounds are recorded.
class Rules : public game_test::TestGame
{
public:
    Rules()
    {
        MakePhysics();
        MakeEffects();
    }

    // A pursuers' chain (or another AI chain) of the leader and its members, in the AI's list.
    ::Chain* MakeAiChain(Actor* leader, const std::vector<Actor*>& members) const
    {
        // The leader goes in first and so is actors[0], with the members behind it in the order
        // given. Link k joins actors[k] and actors[k + 1], which is how the cases pick the link to
        // move or to stretch. Nothing here deletes the chain once the AI has it, and the tests do
        // not touch a chain again after it has left the AI's list.
        auto* chain = new ::Chain();
        chain->StartWithLeader(leader);
        for (Actor* member : members)
        {
            chain->AddActor(member, 0);
        }
        game->ai.AddChain(chain);
        return chain;
    }

    // Effects of exactly that kind: a pick-up is a break effect of its own kind.
    template <typename Effect>
    int CountEffects() const
    {
        int count = 0;
        for (const auto& effect : game->effects->GetEffects())
        {
            const ParticleEffect& running = *effect;
            // typeid compares the exact dynamic type. A dynamic_cast would also match derived
            // kinds, and a pick-up would then be counted as a break.
            count += typeid(running) == typeid(Effect) ? 1 : 0;
        }
        return count;
    }

    // In the world at the level's spawn height; the cases set x and z.
    static V3d At(const float x, const float z) { return V3d{x, 45.0f, z}; }
};

TEST(SeparateActors, OverlappingActorsGiveWayByTheirSharesOfTheOverlap)
{
    // Touching is 20 apart, so at 15 the overlap is 5. Against a free actor a free one gives way
    // by half, 2.5; two held ones give way by the whole 5 each; a held one meeting a free one
    // gives way by double, 10. In the third row a ends at 97.5 and b at 125, farther apart than
    // touching. Kinds 0 and 6 are treated like free actors even while held.
    const struct
    {
        const char* why;
        std::uint8_t freeA;
        int kindA;
        std::uint8_t freeB;
        int kindB;
        float apart;
        float moveA;
        float moveB;
    } rows[] = {
        {"two free", 1, 1, 1, 1, 15.0f, 2.5f, 2.5f},
        {"two held", 0, 1, 0, 1, 15.0f, 5.0f, 5.0f},
        {"free and held", 1, 1, 0, 1, 15.0f, 2.5f, 10.0f},
        {"the player's kind is soft when held", 0, 0, 0, 1, 15.0f, 2.5f, 10.0f},
        {"kind 6 is soft when held", 0, 6, 0, 1, 15.0f, 2.5f, 10.0f},
        {"just touching", 1, 1, 1, 1, 20.0f, 0.0f, 0.0f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.why);
        Rules rules;
        // a has the lower x, so it is pushed towards -x and b towards +x.
        Actor* a = rules.AddActor(row.kindA, Rules::At(100.0f, 50.0f));
        Actor* b = rules.AddActor(row.kindB, Rules::At(100.0f + row.apart, 50.0f));
        a->isFree = row.freeA;
        b->isFree = row.freeB;
        rules.game->SeparateActors();
        // The push lands on the controllers. The actors' own positions follow at the next sync, so
        // they are not what is read here.
        const V3d movedA = game_test::ControllerPosition(*a);
        const V3d movedB = game_test::ControllerPosition(*b);
        EXPECT_NEAR(movedA.x, 100.0f - row.moveA, 1e-3f);
        EXPECT_NEAR(movedB.x, 100.0f + row.apart + row.moveB, 1e-3f);
        EXPECT_NEAR(movedA.z, 50.0f, 1e-3f);
        EXPECT_NEAR(movedB.z, 50.0f, 1e-3f);
    }
}

TEST(SeparateActors, AMoveMadeSinceTheLastSyncIsKeptSoWalkersLeftARoundingShortOfTouchingWalkOn)
{
    Rules rules;
    // Frames a rounding short of touching, as a push by halves can leave two walkers: the overlap is
    // too small to move either of them.
    const float bx = std::nextafter(120.0f, 0.0f);
    Actor* a = rules.AddActor(1, Rules::At(100.0f, 50.0f));
    Actor* b = rules.AddActor(1, Rules::At(bx, 50.0f));
    // Each has walked a step since the last sync, as the AI moves its bots after it.
    a->MoveTo(100.0f, 45.0f, 20.0f);
    b->MoveTo(bx, 45.0f, 90.0f);
    // The frames still say z = 50 for both, while the controllers are at 20 and 90. A rule that
    // wrote frame position plus push back to the controllers would undo the step every frame, and
    // the two walkers would stay stuck beside each other.
    rules.game->SeparateActors();
    EXPECT_NEAR(game_test::ControllerPosition(*a).z, 20.0f, 1e-3f);
    EXPECT_NEAR(game_test::ControllerPosition(*b).z, 90.0f, 1e-3f);
    // The sync carries the controller's place to the actor, so the walked step has to show in
    // GetPosition as well.
    a->SyncToController();
    b->SyncToController();
    EXPECT_NEAR(a->GetPosition().z, 20.0f, 1e-3f);
    EXPECT_NEAR(b->GetPosition().z, 90.0f, 1e-3f);
}

// With no distance between the two, normalising the direction would divide zero by zero, and the
// NaN would spread into the controllers. The rule needs a fixed direction for this case, and x is
// the one it takes.
TEST(SeparateActors, ActorsOnOneSpotPartAlongXWithoutANaN)
{
    Rules rules;
    Actor* a = rules.AddActor(1, Rules::At(100.0f, 50.0f));
    Actor* b = rules.AddActor(1, Rules::At(100.0f, 50.0f));
    rules.game->SeparateActors();
    const V3d movedA = game_test::ControllerPosition(*a);
    const V3d movedB = game_test::ControllerPosition(*b);
    for (const float value : {movedA.x, movedA.y, movedA.z, movedB.x, movedB.y, movedB.z})
    {
        EXPECT_TRUE(std::isfinite(value));
    }
    EXPECT_LT(movedA.x, movedB.x) << "the earlier actor goes to -x, the later to +x";
    // Compared exactly, since the fallback direction has no z part that could add a rounding.
    EXPECT_EQ(movedA.z, 50.0f);
    EXPECT_EQ(movedB.z, 50.0f);
}

TEST(PickUpActors, TheLeaderPicksUpAFreeActorJustBeyondTouching)
{
    // Two radii of 10 touch at 20. The reach goes a little beyond that, with its limit somewhere
    // between 20.5 and 21.3.
    const struct
    {
        float apart;
        std::uint8_t picked;
    } rows[] = {{20.5f, 1}, {21.3f, 0}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.apart);
        Rules rules;
        Actor* leader = rules.MakePlayerChain(Rules::At(0.0f, 0.0f));
        Actor* walker = rules.AddActor(1, Rules::At(row.apart, 0.0f));
        rules.game->PickUpActors(leader);
        EXPECT_EQ(walker->recruited, row.picked);
        // The flag doubles as the expected count: one effect for a pick-up, none without.
        EXPECT_EQ(rules.CountEffects<PickupEffect>(), row.picked);
        if (row.picked != 0)
        {
            EXPECT_THAT(rules.PlayedSamples(),
                        ElementsAre(Rules::SampleAt(GAME_SOUND_PICKUP, walker->GetPosition())));
        }
        else
        {
            EXPECT_THAT(rules.PlayedSamples(), IsEmpty());
        }
    }
}

// The first and the second are both about 15 from the leader and from each other, so the second
// can be reached along two ways and must still be picked up once. The third is 20 from the second
// but about 34 from the leader and the first, so it can only come in through the second.
TEST(PickUpActors, APickUpSpreadsToEveryFreeActorTouchingARecruitedOneEachOnce)
{
    Rules rules;
    Actor* leader = rules.MakePlayerChain(Rules::At(0.0f, 0.0f));
    Actor* first = rules.AddActor(1, Rules::At(15.0f, 0.0f));
    Actor* second = rules.AddActor(1, Rules::At(7.5f, 13.0f));
    // Touches only the second.
    Actor* third = rules.AddActor(1, Rules::At(7.5f, 33.0f));
    rules.game->PickUpActors(leader);
    EXPECT_EQ(first->recruited, 1);
    EXPECT_EQ(second->recruited, 1);
    EXPECT_EQ(third->recruited, 1);
    // One effect and one sound for each actor. A larger number would mean that someone was picked
    // up again through another neighbour.
    EXPECT_EQ(rules.CountEffects<PickupEffect>(), 3);
    EXPECT_EQ(rules.PlayedSamples().size(), 3u);
}

TEST(PickUpActors, TheEscortedPursuersTheRecruitedTheDizzyAndTheChainsOwnAreNeverPickedUp)
{
    // The walker stands 15 away, well within reach, and each row changes one thing that would
    // otherwise leave it open to being picked up. A row that fails therefore names the condition
    // that was lost.
    const struct
    {
        const char* why;
        int kind;
        std::uint8_t escorted;
        int botState;
        std::uint8_t recruited;
        bool inChain;
    } rows[] = {
        {"escorted", 1, 1, PATROL, 0, false},
        {"a pursuer", ACTOR_KIND_ARRESTER, 0, PATROL, 0, false},
        {"running to the chain", 1, 0, RECRUITED, 0, false},
        {"dizzy", 1, 0, DIZZY, 0, false},
        {"picked up already", 1, 0, PATROL, 1, false},
        {"a member of the chain", 1, 0, PATROL, 0, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.why);
        Rules rules;
        Actor* leader = rules.MakePlayerChain(Rules::At(0.0f, 0.0f));
        Actor* walker = rules.AddActor(row.kind, Rules::At(15.0f, 0.0f));
        walker->escorted = row.escorted;
        walker->botState = row.botState;
        walker->recruited = row.recruited;
        if (row.inChain)
        {
            rules.game->playerChain->AddActor(walker, 0);
            // Free or not, a member is never picked up.
            walker->isFree = 1;
        }
        rules.game->PickUpActors(leader);
        // Compared with the row's own value and not with 0, because the actor picked up already
        // has to keep its 1 without a second effect or sound.
        EXPECT_EQ(walker->recruited, row.recruited);
        EXPECT_THAT(rules.game->effects->GetEffects(), IsEmpty());
        EXPECT_THAT(rules.PlayedSamples(), IsEmpty());
    }
}

TEST(PickUpActors, TouchingAnAiChainFreesOnlyALeaderThatIsNoPursuer)
{
    Rules rules;
    Actor* leader = rules.MakePlayerChain(Rules::At(0.0f, 0.0f));
    // Touched at its member: nothing.
    Actor* heldMember = rules.AddActor(1, Rules::At(15.0f, 0.0f));
    ::Chain* touchedAtMember = rules.MakeAiChain(rules.AddActor(1, Rules::At(15.0f, 40.0f)), {heldMember});
    // Touched at its leader, a pedestrian: the leader comes over with its chain.
    Actor* pedestrian = rules.AddActor(1, Rules::At(-15.0f, 0.0f));
    ::Chain* touchedAtLeader = rules.MakeAiChain(pedestrian, {rules.AddActor(1, Rules::At(-15.0f, -40.0f))});

    // The player's leader is 15 from the held member on one side and 15 from the pedestrian on the
    // other. The other two actors are more than 40 away, so each chain is touched at one actor.
    rules.game->PickUpActors(leader);
    EXPECT_EQ(heldMember->recruited, 0);
    EXPECT_EQ(heldMember->isFree, 0);
    EXPECT_EQ(touchedAtMember->GetLeader()->recruited, 0);
    // The pedestrian becomes free and recruited but keeps the chain it leads, and this way of
    // joining makes neither an effect nor a sound, unlike the pick-up of a single walker.
    EXPECT_EQ(pedestrian->isFree, 1);
    EXPECT_EQ(pedestrian->recruited, 1);
    EXPECT_EQ(pedestrian->ledChain, touchedAtLeader);
    EXPECT_THAT(rules.game->effects->GetEffects(), IsEmpty());
    EXPECT_THAT(rules.PlayedSamples(), IsEmpty());
}

// A pursuer at x = 200 leading members every 40 along -z.
class Cuts : public Rules
{
public:
    ::Chain* MakePursuerChain(const float z, const int members,
                              const int leaderKind = ACTOR_KIND_ARRESTER) const
    {
        // At 40 apart the links are not overstretched, and x = 200 keeps the actors 80 away from a
        // leader at x = 120. A cut can then only come from a link that MoveLink has brought over.
        Actor* pursuer = AddActor(leaderKind, At(200.0f, z));
        std::vector<Actor*> held;
        for (int k = 1; k <= members; ++k)
        {
            held.push_back(AddActor(1, At(200.0f, z - 40.0f * static_cast<float>(k))));
        }
        return MakeAiChain(pursuer, held);
    }

    // The link's controller where the player's leader can reach it.
    static V3d MoveLink(const ::Chain& chain, const int link, const float x, const float z)
    {
        NxController* controller = chain.links[static_cast<std::size_t>(link)]->controller;
        // The link keeps its own height, which need not be that of the actors. The point returned
        // is where the cut's sound is expected.
        const PhysicsVec3 now = controller->GetPosition();
        controller->SetPosition(PhysicsVec3{x, now.y, z});
        return V3d{x, now.y, z};
    }
};

TEST(CutEnemyChains, ALinkWithinItsSizeAndTheLeadersRadiusIsCutAndTheMembersBehindItGetDizzy)
{
    // Link size 10 (an arm of 20 less a radius of 10) and the leader's radius 10.
    const struct
    {
        // The limit is 10 + 10 = 20 and counts as touching: with the link at x = 100, a leader at
        // 120 cuts it and one at 120.01 does not.
        float leaderX;
        bool cut;
    } rows[] = {{120.0f, true}, {120.01f, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.leaderX);
        Cuts cuts;
        Actor* leader = cuts.MakePlayerChain(Cuts::At(row.leaderX, 0.0f));
        ::Chain* chain = cuts.MakePursuerChain(100.0f, 3);
        // The limit above rests on this size, so a change to the link's dimensions should stop the
        // case here and not show up as a wrong cut.
        ASSERT_EQ(chain->links[1]->size, 10.0f);
        // A copy, because the cut shortens chain->actors and the members that fell off are checked
        // afterwards.
        const std::vector<Actor*> members = chain->actors;
        const V3d q = Cuts::MoveLink(*chain, 1, 100.0f, 0.0f);
        cuts.backend.calls.clear();

        cuts.game->CutEnemyChains(leader);
        if (!row.cut)
        {
            EXPECT_EQ(chain->actors.size(), 4u);
            EXPECT_THAT(cuts.PlayedSamples(), IsEmpty());
            continue;
        }
        // Link 1 joins members 1 and 2. The pursuer and member 1 stay together, while 2 and 3 are
        // hit and get one burst of stars each.
        EXPECT_THAT(chain->actors, ElementsAre(members[0], members[1]));
        EXPECT_EQ(members[2]->gotHit, 1);
        EXPECT_EQ(members[3]->gotHit, 1);
        EXPECT_EQ(members[1]->gotHit, 0);
        EXPECT_EQ(cuts.CountEffects<DizzyStarsEffect>(), 2);
        EXPECT_THAT(cuts.PlayedSamples(), ElementsAre(Rules::SampleAt(GAME_SOUND_CHAIN_CUT, q)));
        EXPECT_EQ(members[0]->releaseTimer, -1.0f) << "the pursuer still escorts a member";
    }
}

TEST(CutEnemyChains, APursuerLeftAloneGivesUpItsEscortAndTheRuleRestsForTheFrame)
{
    Cuts cuts;
    Actor* leader = cuts.MakePlayerChain(Cuts::At(120.0f, 0.0f));
    ::Chain* first = cuts.MakePursuerChain(100.0f, 1);
    ::Chain* second = cuts.MakePursuerChain(500.0f, 2);
    Cuts::MoveLink(*first, 0, 100.0f, 0.0f);
    // Only 5 from the leader, so this link is well within reach and would be cut too if the rule
    // went on to the second chain.
    Cuts::MoveLink(*second, 0, 115.0f, 0.0f);
    cuts.backend.calls.clear();

    cuts.game->CutEnemyChains(leader);
    EXPECT_EQ(first->actors.size(), 1u);
    // The timer goes from its idle -1 to 0, which starts the pursuer's release. In the case above
    // a member was left and the timer stayed at -1.
    EXPECT_EQ(first->GetLeader()->releaseTimer, 0.0f);
    EXPECT_EQ(second->actors.size(), 3u) << "touched, but not examined in this frame";
    EXPECT_EQ(cuts.PlayedSamples().size(), 1u);
}

TEST(CutEnemyChains, AChainLedByAPedestrianIsNeverCut)
{
    Cuts cuts;
    Actor* leader = cuts.MakePlayerChain(Cuts::At(120.0f, 0.0f));
    ::Chain* chain = cuts.MakePursuerChain(100.0f, 2, 1);
    // 20 from the leader, the distance at which a pursuer's chain is cut. The kind of the chain's
    // leader is what makes the difference.
    Cuts::MoveLink(*chain, 0, 100.0f, 0.0f);
    cuts.backend.calls.clear();
    cuts.game->CutEnemyChains(leader);
    EXPECT_EQ(chain->actors.size(), 3u);
    EXPECT_THAT(cuts.PlayedSamples(), IsEmpty());
}

TEST(BreakOverstretchedChains, ThePlayersChainBreaksAtItsFirstOverstretchedLinkWithTheSoundAtTheOldHandHold)
{
    Rules rules;
    rules.MakePlayerChain(Rules::At(0.0f, 0.0f));
    ::Chain& chain = *rules.game->playerChain;
    // The gaps are 40, 40, 220 and 40, so link 2, between the actors at -80 and -300, is the one
    // that breaks. The last two are lost together although the link between them is sound.
    for (const float z : {-40.0f, -80.0f, -300.0f, -340.0f})
    {
        chain.AddActor(rules.AddActor(1, Rules::At(0.0f, z)), 0);
    }
    const std::vector<Actor*> members = chain.actors;
    // The split destroys the link, so the point is kept here.
    const V3d handHold = chain.links[2]->GetPosition();
    rules.backend.calls.clear();

    rules.game->BreakOverstretchedChains();
    EXPECT_THAT(chain.actors, ElementsAre(members[0], members[1], members[2]));
    EXPECT_EQ(chain.links.size(), 2u);
    for (const Actor* gone : {members[3], members[4]})
    {
        EXPECT_EQ(gone->isFree, 1);
    }
    // Five actors keep their controllers. Of the four links two are left, so 9 controllers become
    // 7.
    EXPECT_EQ(rules.game->physics->controllers.size(), 5u + 2u)
        << "the split's links went with their controllers";
    ASSERT_EQ(rules.game->effects->GetEffects().size(), 1u);
    const auto* burst = dynamic_cast<const BreakEffect*>(rules.game->effects->GetEffects().front().get());
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(rules.CountEffects<BreakEffect>(), 1) << "a break, not a pick-up";
    // The burst hangs on the frame of the first actor behind the break and so moves along with it.
    EXPECT_EQ(FrameGetParent(burst->GetFrame()), members[3]->frame);
    EXPECT_THAT(rules.PlayedSamples(), ElementsAre(Rules::SampleAt(GAME_SOUND_CHAIN_BREAK, handHold)));
}

TEST(BreakOverstretchedChains, AiChainsBreakOnceEachAndOneBrokenDownToItsLeaderGoesThroughTheAi)
{
    Rules rules;
    // Broken down to its pursuer, which also holds it as arrested.
    Actor* firstPursuer = rules.AddActor(ACTOR_KIND_ARRESTER, Rules::At(0.0f, 0.0f));
    Actor* stray = rules.AddActor(1, Rules::At(0.0f, -200.0f));
    ::Chain* first = rules.MakeAiChain(firstPursuer, {stray});
    // Both pointers lead to the same chain, and the break has to clear both. A bot that kept
    // either would go on using a chain that the AI no longer lists.
    firstPursuer->ledChain = first;
    firstPursuer->arrestedChain = first;
    rules.game->ai.AddBot(firstPursuer);
    stray->escorted = 1;
    // Moves into the first one's place and breaks behind its first member.
    Actor* secondPursuer = rules.AddActor(ACTOR_KIND_ARRESTER, Rules::At(400.0f, 0.0f));
    Actor* kept = rules.AddActor(1, Rules::At(400.0f, -40.0f));
    Actor* lost = rules.AddActor(1, Rules::At(400.0f, -240.0f));
    ::Chain* second = rules.MakeAiChain(secondPursuer, {kept, lost});
    ::Chain* whole = rules.MakeAiChain(rules.AddActor(ACTOR_KIND_ARRESTER, Rules::At(800.0f, 0.0f)),
                                       {rules.AddActor(1, Rules::At(800.0f, -40.0f))});
    const V3d firstHold = first->links[0]->GetPosition();
    const V3d secondHold = second->links[1]->GetPosition();
    rules.backend.calls.clear();

    rules.game->BreakOverstretchedChains();
    // Removing the first chain moves the second to its index. A loop that simply stepped on would
    // pass over it, and its stretched link would last another frame.
    EXPECT_THAT(rules.game->ai.chains, ElementsAre(second, whole));
    EXPECT_EQ(firstPursuer->ledChain, nullptr);
    EXPECT_EQ(firstPursuer->arrestedChain, nullptr);
    EXPECT_EQ(stray->escorted, 0);
    EXPECT_EQ(stray->isFree, 1);
    EXPECT_THAT(second->actors, ElementsAre(secondPursuer, kept));
    EXPECT_EQ(lost->isFree, 1);
    EXPECT_EQ(whole->actors.size(), 2u);
    EXPECT_EQ(rules.CountEffects<BreakEffect>(), 2);
    // One sound for each broken chain, in list order, at the places where the links were before
    // the break.
    EXPECT_THAT(rules.PlayedSamples(), ElementsAre(Rules::SampleAt(GAME_SOUND_CHAIN_BREAK, firstHold),
                                                   Rules::SampleAt(GAME_SOUND_CHAIN_BREAK, secondHold)));
}

} // namespace
