#pragma once

#include "platform/physics/PhysicsTypes.h"

#include <vector>

class NxScene;

// Makes, releases and updates the box controllers. It outlives the SDK and the scene: by then the
// scene has taken its controllers' Bullet objects away, and the destructor frees what is left.
class ControllerManager
{
public:
    ControllerManager() = default;
    ControllerManager(const ControllerManager&) = delete;
    ControllerManager& operator=(const ControllerManager&) = delete;
    ~ControllerManager();

    // Null when an extent is not above 0, a value is not finite or there is no scene.
    NxController* createController(NxScene* scene, const BoxControllerDesc& desc);
    void releaseController(NxController& controller);
    // Brings every controller's kinematic actor to its controller's position.
    void updateControllers();
    std::size_t getNbControllers() const { return controllers.size(); }

private:
    std::vector<NxController*> controllers;
};
