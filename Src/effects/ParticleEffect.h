#pragma once

struct Texture;

// One short particle effect that the EffectManager owns, advances every play frame and deletes once
// it is finished. An effect whose engine objects could not all be made is inert: it only counts its
// time, draws nothing and finishes after its duration like the others.
class ParticleEffect
{
public:
    ParticleEffect() = default;
    virtual ~ParticleEffect();
    ParticleEffect(const ParticleEffect&) = delete;
    ParticleEffect& operator=(const ParticleEffect&) = delete;

    // True when the effect's engine objects were made.
    virtual bool Create() = 0;
    virtual void Update(float dt) = 0;
    virtual void Render() = 0;

    bool IsFinished() const { return finished; }

protected:
    // Reads one of the effect sprites from "textures/"; null when the file is missing. The caller
    // holds the reference and gives it back.
    static Texture* ReadTexture(const char* name);

    bool finished = false;
};
