#pragma once

// The three callback interfaces of the physics layer. All of them are called on the game's thread,
// inside the game's own calls: the contact report inside NxScene::FetchResults, the controller-hit
// report inside NxController::Move, the ray report inside NxScene::RaycastAllShapes.

#include "platform/physics/PhysicsTypes.h"

class UserContactReport
{
public:
    virtual ~UserContactReport() = default;
    // Once for every actor pair whose touch began in the step; either actor may come first.
    virtual void OnContactNotify(ContactPair& pair, std::uint32_t events) = 0;
};

class UserControllerHitReport
{
public:
    virtual ~UserControllerHitReport() = default;
    // Once for each shape of an actor that the move touched.
    virtual ControllerAction OnShapeHit(const ControllerShapeHit& hit) = 0;
    // Once for each other controller that the move touched.
    virtual ControllerAction OnControllerHit(const ControllersHit& hit) = 0;
};

class RaycastReport
{
public:
    virtual ~RaycastReport() = default;
    // Answers true to go on receiving hits.
    virtual bool OnHit(const RaycastHit& hit) = 0;
};
