/*
 * Times two engine costs: stepping many particle emitters by one 60 Hz frame, and decoding a DXT5
 * DDS image held in memory. Both benchmarks build their input before the timed loop. A particle
 * iteration moves every emitter's parent frame and then updates its atomic; a decode iteration
 * covers the decode and the freeing of the image.
 */
#include "platform/engine/Engine.h"
#include "platform/engine/TextureTestFiles.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{

// A break effect that never stops emitting, under a moving actor frame: the busiest an emitter gets.
struct BusyEmitter
{
    EmitterClass* emitterClass = EmitterClassCreate(0x33);
    ParticleClass* particleClass = ParticleClassCreate(0x65);
    Atomic* atomic = ParticleAtomicCreate(emitterClass, nullptr);
    Frame* actor = FrameCreate();
    Frame* frame = FrameCreate();

    BusyEmitter()
    {
        Emitter* emitter = ParticleAtomicGetEmitter(atomic);
        EmitterSetParticleClass(emitter, particleClass, 140);
        // The settings sit inside the emitter's own data, at the offset the class's property table
        // gives for id 1, so the table must come from the class that created the atomic.
        auto* standard = reinterpret_cast<EmitterStandardSettings*>(
            EmitterGetData(emitter) + PropertyTableGetOffset(EmitterClassGetPropertyTable(emitterClass), 1));
        standard->emitterSize = V3d{8.0f, 0.0f, 8.0f};
        // With 20 particles every 0.1 s and a life near 0.5 s, about 5 x 20 = 100 are alive at
        // once.
        standard->emitTime = 0.1f;
        standard->particlesPerEmission = 20;
        standard->initialSpeed = 240.0f;
        standard->initialSpeedVariation = 0.3f;
        standard->particleLife = 0.5f;
        standard->particleLifeVariation = 0.1f;
        standard->initialDirectionVariation = V3d{1.0f, 1.0f, 0.0f};
        FrameAddChild(actor, frame);
        AtomicSetFrame(atomic, frame);
    }
    ~BusyEmitter()
    {
        // Detached first, so that the atomic never points at a destroyed frame; the classes go
        // last because the atomic's emitter uses them.
        AtomicSetFrame(atomic, nullptr);
        FrameDestroy(frame);
        FrameDestroy(actor);
        AtomicDestroy(atomic);
        EmitterClassDestroy(emitterClass);
        ParticleClassDestroy(particleClass);
    }
    // The raw handles have one owner: a copy would destroy them twice.
    BusyEmitter(const BusyEmitter&) = delete;
    BusyEmitter& operator=(const BusyEmitter&) = delete;
};

// The stress scene's worst case: every one of its 250 characters with an effect at once, at 60 Hz.
void BM_ParticleFrameOfTheStressScene(benchmark::State& state)
{
    // Sized at construction, which builds each emitter in place; the type can't be copied, so the
    // vector can't grow later.
    std::vector<BusyEmitter> emitters(static_cast<std::size_t>(state.range(0)));
    const float dt = 1.0f / 60.0f;
    float time = 0.0f;
    for (auto _ : state)
    {
        time += dt;
        // A step of length 1 turning 1/60 radian a frame traces a circle of radius about 60, so
        // the actors never drift away.
        const V3d step{std::cos(time), 0.0f, std::sin(time)};
        for (BusyEmitter& emitter : emitters)
        {
            FrameTranslate(emitter.actor, &step, COMBINE_POSTCONCAT);
            ParticleAtomicUpdate(emitter.atomic, dt);
        }
    }
}
BENCHMARK(BM_ParticleFrameOfTheStressScene)->Arg(25)->Arg(250)->Unit(benchmark::kMicrosecond);

// The title screen is 1024 x 1024; a DXT5 file of that size is the largest texture the game reads.
void BM_DdsDecodeOfATitleScreen(benchmark::State& state)
{
    const texture_test::Bytes pixels = texture_test::MakePixels(1024, 1024, true);
    const texture_test::Bytes file = texture_test::MakeDxtDds(1024, 1024, pixels, squish::kDxt5, nullptr);
    for (auto _ : state)
    {
        Image* image = DdsImageDecode(file.data(), file.size());
        if (image == nullptr)
        {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError("the title screen did not decode");
            break;
        }
        ImageDestroy(image);
    }
}
BENCHMARK(BM_DdsDecodeOfATitleScreen)->Unit(benchmark::kMillisecond);

} // namespace
