/*
 * Owns the OpenAL device and context, the samples and the music streams, all guarded by one mutex.
 * Public calls take the lock, turn a handle into an object through FindSample or FindStream, and
 * pass the work on; a null from either ends the call. A handle is the slot number plus one, with
 * an extra bit for streams, and freed slots stay in their vector so that numbers do not shift.
 * Open starts a thread that keeps the stream queues filled, and Close must join it before anything
 * is destroyed.
 */
#include "AudioSystem.h"

#include <AL/al.h>

#include <chrono>

namespace audio
{

namespace
{
// Stream handles carry this bit, so that a sample handle never names a stream or the reverse.
constexpr Handle STREAM_HANDLE_BIT = 0x40000000U;
// How often the streaming thread looks at the queues: far inside the third of a second they hold.
constexpr std::chrono::milliseconds STREAMING_PERIOD{10};

// The game's positions and directions are left-handed; OpenAL's space is right-handed. Turning z
// over keeps a sound on the screen's right in the listener's right ear.
Vector3 ToOutputSpace(const Vector3& vector)
{
    return Vector3{vector.x, vector.y, -vector.z};
}
} // namespace

// The function's static is built on first use and destroyed at program exit, where the destructor
// closes whatever is still open.
AudioSystem& AudioSystem::Get()
{
    static AudioSystem system;
    return system;
}

AudioSystem::~AudioSystem()
{
    // Destroying a std::thread that is still joinable ends the program, so the thread has to be
    // joined here at the latest.
    Close();
}

bool AudioSystem::Open(std::uint32_t frequency)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (device != nullptr)
    {
        return true;
    }
    ALCdevice* const opened = alcOpenDevice(nullptr);
    if (opened == nullptr)
    {
        return false;
    }
    // The list is pairs of name and value ended by a 0. With a frequency of 0 it is not passed at
    // all, and OpenAL picks the rate.
    const ALCint attributes[] = {ALC_FREQUENCY, static_cast<ALCint>(frequency), 0};
    ALCcontext* const created = alcCreateContext(opened, frequency > 0 ? attributes : nullptr);
    // The members are assigned only after this test, so a failure undoes the local handles and
    // leaves the system closed, ready for another try.
    if (created == nullptr || alcMakeContextCurrent(created) == ALC_FALSE)
    {
        if (created != nullptr)
        {
            alcDestroyContext(created);
        }
        alcCloseDevice(opened);
        return false;
    }
    device = opened;
    context = created;
    readOffsetLatency = nullptr;
    // Asked only once the context is current, as the query depends on it. Without the extension
    // the pointer stays null, and OpenStream hands it to each stream in that state.
    if (alIsExtensionPresent("AL_SOFT_source_latency") == AL_TRUE)
    {
        readOffsetLatency = reinterpret_cast<LPALGETSOURCEI64VSOFT>(alGetProcAddress("alGetSourcei64vSOFT"));
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // Set back on every opening, so factors from an earlier device do not carry over.
    referenceDistance = 1.0f;
    rolloff = 1.0f;
    hasPendingListener = false;
    // Close leaves this true, so it must be cleared before the thread starts or the new thread
    // would end at once. The thread then waits for the mutex until Open returns.
    stopStreaming = false;
    streaming = std::thread(&AudioSystem::RunStreaming, this);
    return true;
}

// Works in two locked stages with the join between them. RunStreaming needs the mutex to see the
// flag and leave, so joining while holding it would deadlock. Calling this when nothing is open is
// allowed: there is no thread to join and the null device returns early.
void AudioSystem::Close()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopStreaming = true;
    }
    wakeStreaming.notify_all();
    if (streaming.joinable())
    {
        streaming.join();
    }
    std::lock_guard<std::mutex> lock(mutex);
    // Sources and buffers go while their context is still current.
    samples.clear();
    streams.clear();
    if (device == nullptr)
    {
        return;
    }
    // The context is detached first, as a current context should not be destroyed, and the device
    // closes only after its context is gone.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    context = nullptr;
    device = nullptr;
    readOffsetLatency = nullptr;
}

bool AudioSystem::IsOpen()
{
    std::lock_guard<std::mutex> lock(mutex);
    return device != nullptr;
}

// A distance of zero or less, or a negative rolloff or doppler, leaves that factor as it was. With
// a distance of 0.02 metres per unit, attenuation starts at 1 / 0.02 = 50 units.
void AudioSystem::SetFactors(float distance, float rolloffFactor, float doppler)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (device == nullptr)
    {
        return;
    }
    // Attenuation starts one metre from a sound, which is 1 / distance world units.
    if (distance > 0.0f)
    {
        referenceDistance = 1.0f / distance;
    }
    if (rolloffFactor >= 0.0f)
    {
        rolloff = rolloffFactor;
    }
    if (doppler >= 0.0f)
    {
        alDopplerFactor(doppler);
    }
    // Samples already loaded are updated here; later ones receive the stored values in LoadSample.
    // Music is not heard in 3D and is left out.
    for (const std::unique_ptr<SampleVoice>& sample : samples)
    {
        if (sample)
        {
            sample->SetAttenuation(referenceDistance, rolloff);
        }
    }
}

Handle AudioSystem::LoadSample(const char* path, bool positional)
{
    std::lock_guard<std::mutex> lock(mutex);
    // The next handle would be size + 1, which must stay below the stream bit or a sample could
    // pass for a stream.
    if (device == nullptr || samples.size() + 1 >= STREAM_HANDLE_BIT)
    {
        return 0;
    }
    std::unique_ptr<SampleVoice> sample = std::make_unique<SampleVoice>();
    if (!sample->Load(path, positional, referenceDistance, rolloff))
    {
        return 0;
    }
    samples.push_back(std::move(sample));
    // Taken after the push, so the sample in slot 0 has handle 1 and 0 remains free to mean
    // failure.
    return static_cast<Handle>(samples.size());
}

Handle AudioSystem::GetSampleVoice(Handle sample)
{
    std::lock_guard<std::mutex> lock(mutex);
    return FindSample(sample) != nullptr ? sample : 0;
}

void AudioSystem::SetSamplePosition(Handle sample, const Vector3& position)
{
    std::lock_guard<std::mutex> lock(mutex);
    SampleVoice* const voice = FindSample(sample);
    if (voice == nullptr)
    {
        return;
    }
    // Converted on the way in, so a sample's pending position is already in output space, unlike
    // the listener's, which Apply3D converts.
    voice->SetPendingPosition(ToOutputSpace(position));
}

void AudioSystem::Apply3D()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (device == nullptr)
    {
        return;
    }
    if (hasPendingListener)
    {
        // Clearing the flag means an unchanged listener is not sent again at the next call.
        hasPendingListener = false;
        const Vector3 position = ToOutputSpace(pendingListener.position);
        const Vector3 front = ToOutputSpace(pendingListener.front);
        const Vector3 top = ToOutputSpace(pendingListener.top);
        // OpenAL takes the orientation as six floats in this order: the front vector, then the top
        // vector.
        const ALfloat orientation[6] = {front.x, front.y, front.z, top.x, top.y, top.z};
        alListener3f(AL_POSITION, position.x, position.y, position.z);
        alListenerfv(AL_ORIENTATION, orientation);
    }
    for (const std::unique_ptr<SampleVoice>& sample : samples)
    {
        // Freed samples leave null slots behind, so each one is tested.
        if (sample)
        {
            sample->ApplyPosition();
        }
    }
}

void AudioSystem::PlaySample(Handle sample, bool restart)
{
    std::lock_guard<std::mutex> lock(mutex);
    SampleVoice* const voice = FindSample(sample);
    if (voice == nullptr)
    {
        return;
    }
    voice->Play(restart);
}

void AudioSystem::StopSample(Handle sample)
{
    std::lock_guard<std::mutex> lock(mutex);
    SampleVoice* const voice = FindSample(sample);
    if (voice == nullptr)
    {
        return;
    }
    voice->Stop();
}

bool AudioSystem::IsSamplePlaying(Handle sample)
{
    std::lock_guard<std::mutex> lock(mutex);
    const SampleVoice* const voice = FindSample(sample);
    return voice != nullptr && voice->IsPlaying();
}

void AudioSystem::FreeSample(Handle sample)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (FindSample(sample) == nullptr)
    {
        return;
    }
    // The slot stays empty, so a freed handle is never taken by another sample.
    samples[sample - 1].reset();
}

void AudioSystem::SetListener(const Vector3& position, const Vector3& front, const Vector3& top)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (device == nullptr)
    {
        return;
    }
    // Kept in the game's space; a second call before Apply3D simply replaces the first.
    pendingListener.position = position;
    pendingListener.front = front;
    pendingListener.top = top;
    hasPendingListener = true;
}

Handle AudioSystem::OpenStream(const char* path, bool looping)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (device == nullptr || streams.size() + 1 >= STREAM_HANDLE_BIT)
    {
        return 0;
    }
    // Shared and not unique, because the streaming thread holds its own reference while it decodes
    // without the lock.
    std::shared_ptr<MusicStream> stream = std::make_shared<MusicStream>();
    if (!stream->Open(path, looping, readOffsetLatency))
    {
        return 0;
    }
    streams.push_back(std::move(stream));
    // The first stream gets 0x40000001: slot 0, plus one, with the stream bit set.
    return STREAM_HANDLE_BIT | static_cast<Handle>(streams.size());
}

void AudioSystem::PlayStream(Handle stream, bool restart)
{
    std::lock_guard<std::mutex> lock(mutex);
    MusicStream* const music = FindStream(stream);
    if (music == nullptr)
    {
        return;
    }
    music->Play(restart);
}

void AudioSystem::StopStream(Handle stream)
{
    std::lock_guard<std::mutex> lock(mutex);
    MusicStream* const music = FindStream(stream);
    if (music == nullptr)
    {
        return;
    }
    music->Stop();
}

void AudioSystem::PauseStream(Handle stream)
{
    std::lock_guard<std::mutex> lock(mutex);
    MusicStream* const music = FindStream(stream);
    if (music == nullptr)
    {
        return;
    }
    music->Pause();
}

bool AudioSystem::IsStreamPlaying(Handle stream)
{
    std::lock_guard<std::mutex> lock(mutex);
    const MusicStream* const music = FindStream(stream);
    return music != nullptr && music->IsPlaying();
}

std::uint64_t AudioSystem::GetStreamPosition(Handle stream)
{
    std::lock_guard<std::mutex> lock(mutex);
    const MusicStream* const music = FindStream(stream);
    return music != nullptr ? music->GetPositionBytes() : 0;
}

bool AudioSystem::SetStreamPosition(Handle stream, std::uint64_t bytes)
{
    std::lock_guard<std::mutex> lock(mutex);
    MusicStream* const music = FindStream(stream);
    return music != nullptr && music->SetPositionBytes(bytes);
}

std::uint64_t AudioSystem::GetStreamLength(Handle stream)
{
    std::lock_guard<std::mutex> lock(mutex);
    const MusicStream* const music = FindStream(stream);
    return music != nullptr ? music->GetLengthBytes() : 0;
}

bool AudioSystem::GetStreamFrequency(Handle stream, std::uint32_t& frequency)
{
    std::lock_guard<std::mutex> lock(mutex);
    const MusicStream* const music = FindStream(stream);
    if (music == nullptr)
    {
        return false;
    }
    frequency = music->GetFrequency();
    return true;
}

void AudioSystem::SetStreamFrequency(Handle stream, std::uint32_t frequency)
{
    std::lock_guard<std::mutex> lock(mutex);
    MusicStream* const music = FindStream(stream);
    if (music == nullptr)
    {
        return;
    }
    music->SetFrequency(frequency);
}

bool AudioSystem::GetStreamSpectrum(Handle stream, float magnitudes[SPECTRUM_SIZE])
{
    if (magnitudes == nullptr)
    {
        return false;
    }
    // Zeroed before the handle is looked up, so a false answer for a stream that is missing or
    // silent still leaves defined values.
    for (int bin = 0; bin < SPECTRUM_SIZE; ++bin)
    {
        magnitudes[bin] = 0.0f;
    }
    std::lock_guard<std::mutex> lock(mutex);
    const MusicStream* const music = FindStream(stream);
    // spectrumWindow is a member shared between calls, so it is filled and analysed under the same
    // lock.
    if (music == nullptr || !music->ReadAudibleMono(spectrumWindow, SpectrumAnalyser::WINDOW_FRAMES))
    {
        return false;
    }
    analyser.Analyse(spectrumWindow, magnitudes);
    return true;
}

void AudioSystem::FreeStream(Handle stream)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (FindStream(stream) == nullptr)
    {
        return;
    }
    // Drops only the vector's reference. If the streaming thread is refilling this stream, the
    // object lives until the thread's copy goes.
    streams[(stream & ~STREAM_HANDLE_BIT) - 1].reset();
}

// Rejects 0, stream handles and numbers past the end before indexing; a freed slot yields its
// null. The caller must hold the mutex for as long as it uses the pointer, as the vector owns the
// object.
SampleVoice* AudioSystem::FindSample(Handle sample)
{
    if (device == nullptr || sample == 0 || (sample & STREAM_HANDLE_BIT) != 0 || sample > samples.size())
    {
        return nullptr;
    }
    return samples[sample - 1].get();
}

MusicStream* AudioSystem::FindStream(Handle stream)
{
    if (device == nullptr || (stream & STREAM_HANDLE_BIT) == 0)
    {
        return nullptr;
    }
    // Removing the bit leaves the slot number plus one, so 0x40000003 leads to index 2. A bare
    // stream bit leaves 0 and is refused.
    const Handle index = stream & ~STREAM_HANDLE_BIT;
    if (index == 0 || index > streams.size())
    {
        return nullptr;
    }
    return streams[index - 1].get();
}

// The streaming thread's loop. It holds the mutex except while decoding and while waiting, so game
// calls are held up only by the short queue work. The stop flag is tested between streams as well
// as between rounds, so Close waits for one decode at most.
void AudioSystem::RunStreaming()
{
    std::unique_lock<std::mutex> lock(mutex);
    while (!stopStreaming)
    {
        // By index, as a stream may be opened while the lock is let go; a stream freed meanwhile
        // lives on in the copy until its refill is over, and goes with the copy, under the lock.
        for (std::size_t index = 0; index < streams.size() && !stopStreaming; ++index)
        {
            const std::shared_ptr<MusicStream> stream = streams[index];
            if (!stream)
            {
                continue;
            }
            if (stream->TakePlayedBuffers())
            {
                // Decoding is the slow part and runs unlocked. Other calls may stop, move or free
                // the stream meanwhile, so its queue is touched again only after relocking.
                lock.unlock();
                stream->DecodeSetAside();
                lock.lock();
            }
            // Runs whether or not buffers were taken in this round.
            stream->QueueDecoded();
        }
        // Gives up the mutex while it sleeps, for up to 10 ms. The predicate ends the wait early
        // only when Close has set the flag, and also catches a flag set before the wait began.
        wakeStreaming.wait_for(lock, STREAMING_PERIOD, [this] { return stopStreaming; });
    }
}

} // namespace audio
