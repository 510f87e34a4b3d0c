#pragma once

// A surface material, read when an actor is made (the game sets it before it makes any). Bullet
// knows one friction coefficient; the dynamic friction stands for it.
class PhysicsMaterial
{
public:
    void SetRestitution(float restitution) { this->restitution = restitution; }
    void SetStaticFriction(float friction) { staticFriction = friction; }
    void SetDynamicFriction(float friction) { dynamicFriction = friction; }
    float GetRestitution() const { return restitution; }
    float GetStaticFriction() const { return staticFriction; }
    float GetDynamicFriction() const { return dynamicFriction; }

private:
    float restitution = 0.0f;
    float staticFriction = 0.5f;
    float dynamicFriction = 0.5f;
};
