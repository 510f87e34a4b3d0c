#pragma once

#include "effects/ParticleEffect.h"

struct Actor;
struct Atomic;
struct Frame;
struct Matrix;

// Three "dizzystar" sprites circling over an actor that a pursuer chain's cut left dazed: a tank of
// three particles whose world positions the effect writes every update from the actor's model
// frame, blended additively, for 6 s.
class DizzyStarsEffect : public ParticleEffect
{
public:
    explicit DizzyStarsEffect(Actor* actor);
    ~DizzyStarsEffect() override;
    DizzyStarsEffect(const DizzyStarsEffect&) = delete;
    DizzyStarsEffect& operator=(const DizzyStarsEffect&) = delete;

    // Reads the sprite and makes the tank; false (inert) without the sprite or the actor's model.
    bool Create() override;
    void Update(float dt) override;
    void Render() override;

    // What the tests read back.
    float GetElapsed() const { return elapsed; }
    Atomic* GetTank() const { return tank; }
    Texture* GetTexture() const { return texture; }

    static constexpr int STAR_COUNT = 3;

private:
    bool SetupTank();
    void PlaceStars();

    float duration = 6.0f;
    float elapsed = 0.0f;
    Atomic* tank = nullptr;
    const Matrix* anchor = nullptr;
    Frame* frame = nullptr;
    float radius = 30.0f;
    float starSize = 16.0f;
    // Radians per second.
    float angularSpeed = 8.0f;
    Texture* texture = nullptr;
    float height = 50.0f;
};
