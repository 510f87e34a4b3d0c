#pragma once

// The two arm nodes of each kind's skeleton that turn towards the neighbours when it holds hands:
// the game turns them, and the content builder rigs each kind's model so its arms are those nodes.
// Both read this one table, so a model and the game can never disagree on which nodes are arms.
struct ArmNodes
{
    int a = 21;
    int b = 26;
};

constexpr ArmNodes ArmNodesOfKind(const int kind)
{
    switch (kind)
    {
        case 1:
        case 3:
            return ArmNodes{16, 22};
        case 2:
            return ArmNodes{27, 19};
        case 5:
            return ArmNodes{17, 25};
        default:
            return ArmNodes{};
    }
}
