/*
 * Streams a PCM file through one OpenAL source fed by a ring of four buffers. Starting fills the
 * ring on the caller's thread; after that a refill takes back played buffers, decodes into them
 * and queues them again, in three calls made in that order. The queue array mirrors the source's
 * own queue, and the position comes from walking it with the mixer's offset; while nothing is
 * queued, resumeFrame holds the position instead. Emptying the queue raises generation, which
 * tells a refill under way not to queue its buffers. A nonzero source marks an open stream.
 */
#include "MusicStream.h"

#include "AudioTestHooks.h"
#include "BufferUpload.h"

namespace audio
{

MusicStream::~MusicStream()
{
    Release();
}

bool MusicStream::Open(const char* path, bool isLooping, LPALGETSOURCEI64VSOFT readOffsetAndLatency)
{
    // Whatever was open goes first, so a failed Open leaves the stream closed.
    Release();
    if (!file.Open(path))
    {
        return false;
    }
    // Music plays plainly in mono or stereo; other layouts are refused rather than guessed at.
    if (file.GetChannels() > 2)
    {
        file.Close();
        return false;
    }
    // OpenAL keeps an error until it is read; an old one left here would be blamed on alGenSources
    // below.
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR)
    {
        source = 0;
        file.Close();
        return false;
    }
    alGenBuffers(BUFFER_COUNT, buffers);
    if (alGetError() != AL_NO_ERROR)
    {
        // No buffers were made, so the names are zeroed to keep Release from deleting them.
        for (ALuint& buffer : buffers)
        {
            buffer = 0;
        }
        Release();
        return false;
    }
    // Heard at the listener whatever the listener does.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);

    readOffsetLatency = readOffsetAndLatency;
    looping = isLooping;
    channels = file.GetChannels();
    nativeRate = file.GetRate();
    frequency = nativeRate;
    frameCount = file.GetFrameCount();
    for (int slot = 0; slot < BUFFER_COUNT; ++slot)
    {
        pcm[slot].assign(BUFFER_FRAMES * static_cast<std::size_t>(channels), 0);
        freeSlots[slot] = slot;
    }
    freeSlotCount = BUFFER_COUNT;
    return true;
}

void MusicStream::Play(bool restart)
{
    if (source == 0)
    {
        return;
    }
    if (restart)
    {
        StartFrom(0);
        return;
    }
    if (state == State::PLAYING)
    {
        return;
    }
    // If SetPositionBytes emptied the queue during the pause, this test fails and play starts from
    // resumeFrame below.
    if (state == State::PAUSED && queueCount > 0)
    {
        ALint sourceState = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &sourceState);
        if (sourceState == AL_PAUSED)
        {
            alSourcePlay(source);
            state = State::PLAYING;
            return;
        }
        // It ran dry before the pause: what is queued has been heard already.
        resumeFrame = GetPositionFrame();
    }
    StartFrom(resumeFrame);
}

void MusicStream::Stop()
{
    if (source == 0 || state == State::STOPPED)
    {
        return;
    }
    // Read before ClearQueue, which empties the queue the position is worked out from.
    resumeFrame = GetPositionFrame();
    ClearQueue();
    state = State::STOPPED;
}

void MusicStream::Pause()
{
    if (source == 0 || state != State::PLAYING)
    {
        return;
    }
    alSourcePause(source);
    state = State::PAUSED;
}

std::uint64_t MusicStream::GetPositionBytes() const
{
    if (source == 0)
    {
        return 0;
    }
    return GetPositionFrame() * GetBytesPerFrame();
}

bool MusicStream::SetPositionBytes(std::uint64_t bytes)
{
    if (source == 0)
    {
        return false;
    }
    // Rounds down to a whole frame: in stereo, at 4 bytes a frame, byte 10 lands on frame 2.
    const std::uint64_t frame = bytes / GetBytesPerFrame();
    if (frame >= frameCount)
    {
        return false;
    }
    if (state == State::PLAYING)
    {
        StartFrom(frame);
        return true;
    }
    // Buffers queued before a pause hold the old place, so they go. With the queue empty,
    // resumeFrame is both the position reported and the place where Play begins.
    ClearQueue();
    resumeFrame = frame;
    return true;
}

void MusicStream::SetFrequency(std::uint32_t hz)
{
    if (source == 0)
    {
        return;
    }
    frequency = hz == 0 ? nativeRate : hz;
    // The buffers keep the file's own rate and the pitch makes the difference: 22050 asked of a
    // 44100 Hz file gives 0.5.
    alSourcef(source, AL_PITCH, static_cast<float>(frequency) / static_cast<float>(nativeRate));
}

bool MusicStream::ReadAudibleMono(float* mono, std::size_t frameLimit) const
{
    if (source == 0 || mono == nullptr || state != State::PLAYING || queueCount == 0)
    {
        return false;
    }
    std::uint64_t offset = 0;
    std::uint64_t latencyFrames = 0;
    ReadQueueOffset(offset, latencyFrames);
    // What is heard now left the mixer a little earlier, when the mixer stood at offset - latency.
    std::uint64_t frame = offset > latencyFrames ? offset - latencyFrames : 0;

    std::size_t written = 0;
    constexpr float SCALE = 1.0f / 32768.0f;
    for (int index = 0; index < queueCount && written < frameLimit; ++index)
    {
        const QueuedBuffer& queued = queue[(queueHead + index) % BUFFER_COUNT];
        // Skips buffers wholly behind the audible point. With offset 5000 and latency 882, frame
        // 4118 passes a first buffer of 4096, and reading starts at frame 22 of the second.
        if (frame >= queued.frames)
        {
            frame -= queued.frames;
            continue;
        }
        const std::int16_t* samples = pcm[queued.slot].data();
        for (std::size_t at = static_cast<std::size_t>(frame); at < queued.frames && written < frameLimit;
             ++at)
        {
            float sum = 0.0f;
            for (int channel = 0; channel < channels; ++channel)
            {
                sum += static_cast<float>(
                    samples[at * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)]);
            }
            // Dividing by the channel count keeps the mix within -1 to 1: stereo samples 16384 and
            // 0 give 0.25.
            mono[written] = sum * SCALE / static_cast<float>(channels);
            ++written;
        }
        frame = 0;
    }
    // The queue may end before the caller's window is full; the rest becomes silence.
    for (; written < frameLimit; ++written)
    {
        mono[written] = 0.0f;
    }
    return true;
}

bool MusicStream::TakePlayedBuffers()
{
    setAsideCount = 0;
    // Noted under the layer's lock, for QueueDecoded to compare once the decode is over.
    setAsideGeneration = generation;
    if (source == 0 || state != State::PLAYING)
    {
        return false;
    }
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    DropHeard(processed);
    // Takes every free slot, not just those played now, so one that an earlier refill failed to
    // queue is tried again.
    while (freeSlotCount > 0)
    {
        --freeSlotCount;
        setAside[setAsideCount] = QueuedBuffer{freeSlots[freeSlotCount], 0, 0};
        ++setAsideCount;
    }
    return setAsideCount > 0;
}

void MusicStream::DecodeSetAside()
{
    audio_test::PassDecodingHold();
    std::lock_guard<std::mutex> decoding(decoderMutex);
    // The slots continue one another in the file, so this order must also be the order of
    // queueing. Past the end of a stream that does not loop, they come back with 0 frames.
    for (int index = 0; index < setAsideCount; ++index)
    {
        QueuedBuffer& buffer = setAside[index];
        buffer.frames = Decode(buffer.slot, buffer.startFrame);
    }
}

void MusicStream::QueueDecoded()
{
    const int count = setAsideCount;
    setAsideCount = 0;
    // A stop, a new position or a restart meanwhile made the whole queue afresh, free slots included.
    if (source == 0 || state == State::STOPPED || setAsideGeneration != generation)
    {
        // After ClearQueue the free list already holds every slot; adding these again would run
        // past its end.
        return;
    }
    // What was queued before this refill; if the source has run dry since, all of it has been heard.
    const int queuedBefore = queueCount;
    bool refused = false;
    for (int index = 0; index < count; ++index)
    {
        const QueuedBuffer& buffer = setAside[index];
        if (!refused && buffer.frames > 0)
        {
            if (Enqueue(buffer.slot, buffer.startFrame, buffer.frames))
            {
                continue;
            }
            // After one refusal the later buffers are given up too, since queueing them would
            // leave a hole in the music.
            refused = true;
            RewindDecoder(buffer.startFrame);
        }
        freeSlots[freeSlotCount] = buffer.slot;
        ++freeSlotCount;
    }
    if (state != State::PLAYING)
    {
        return;
    }
    ALint sourceState = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &sourceState);
    if (sourceState == AL_PLAYING)
    {
        return;
    }
    // It ran dry before the fresh buffers came. Playing a stopped source starts its queue from the
    // front, so the buffers already heard come off first.
    DropHeard(queuedBefore);
    if (queueCount > 0)
    {
        alSourcePlay(source);
        return;
    }
    // A stream without looping has played to its end; a later play starts it again.
    ClearQueue();
    resumeFrame = 0;
    state = State::STOPPED;
}

void MusicStream::ReadQueueOffset(std::uint64_t& offset, std::uint64_t& latencyFrames) const
{
    offset = 0;
    latencyFrames = 0;
    if (readOffsetLatency != nullptr)
    {
        ALint64SOFT values[2] = {0, 0};
        readOffsetLatency(source, AL_SAMPLE_OFFSET_LATENCY_SOFT, values);
        // The offset is 32.32 fixed point, the latency nanoseconds of output still to be heard.
        offset = values[0] > 0 ? static_cast<std::uint64_t>(values[0]) >> 32U : 0;
        if (values[1] > 0)
        {
            // Nanoseconds become frames at the current playback rate: 20,000,000 ns at 44100 Hz
            // are 882 frames.
            latencyFrames = static_cast<std::uint64_t>(values[1]) * frequency / 1000000000ULL;
        }
        return;
    }
    ALint sampleOffset = 0;
    alGetSourcei(source, AL_SAMPLE_OFFSET, &sampleOffset);
    offset = sampleOffset > 0 ? static_cast<std::uint64_t>(sampleOffset) : 0;
}

std::uint64_t MusicStream::GetPositionFrame() const
{
    if (state == State::STOPPED || queueCount == 0 || frameCount == 0)
    {
        return resumeFrame;
    }
    // The source itself is asked because a stopped one reads as offset 0, which would put the
    // position back at the front of the queue.
    ALint sourceState = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &sourceState);
    if (sourceState == AL_STOPPED)
    {
        // Ran dry before the thread refilled it: everything queued has been heard.
        return queuedEndFrame;
    }
    std::uint64_t offset = 0;
    std::uint64_t latencyFrames = 0;
    ReadQueueOffset(offset, latencyFrames);
    for (int index = 0; index < queueCount; ++index)
    {
        const QueuedBuffer& queued = queue[(queueHead + index) % BUFFER_COUNT];
        // The offset counts from the front of the queue, played buffers included. The modulo
        // serves a buffer that spans the loop point: in a file of 10000 frames, offset 2000 into a
        // buffer starting at 8192 is frame 192.
        if (offset < queued.frames)
        {
            return (queued.startFrame + offset) % frameCount;
        }
        offset -= queued.frames;
    }
    return queuedEndFrame;
}

void MusicStream::StartFrom(std::uint64_t frame)
{
    ClearQueue();
    {
        std::lock_guard<std::mutex> decoding(decoderMutex);
        if (!file.Seek(frame))
        {
            frame = 0;
            file.Seek(0);
        }
        decodeFrame = frame;
        decoderAtEnd = false;
    }
    // A slot leaves the free list only once it is queued, so one that yields no frames or is
    // refused stays free.
    while (freeSlotCount > 0 && QueueSlot(freeSlots[freeSlotCount - 1]))
    {
        --freeSlotCount;
    }
    if (queueCount == 0)
    {
        resumeFrame = 0;
        state = State::STOPPED;
        return;
    }
    alSourcePlay(source);
    state = State::PLAYING;
}

void MusicStream::ClearQueue()
{
    if (source != 0)
    {
        // OpenAL refuses to change the buffer of a playing or paused source, so it must stop
        // first.
        alSourceStop(source);
        // Detaching the buffer of a stopped source empties its whole queue.
        alSourcei(source, AL_BUFFER, 0);
    }
    queueHead = 0;
    queueCount = 0;
    for (int slot = 0; slot < BUFFER_COUNT; ++slot)
    {
        freeSlots[slot] = slot;
    }
    freeSlotCount = BUFFER_COUNT;
    ++generation;
}

void MusicStream::DropHeard(int count)
{
    while (count > 0 && queueCount > 0)
    {
        ALuint played = 0;
        // Buffers come off in the order they were queued, so the one returned is the one at
        // queueHead and its name needs no lookup.
        alSourceUnqueueBuffers(source, 1, &played);
        freeSlots[freeSlotCount] = queue[queueHead].slot;
        ++freeSlotCount;
        queueHead = (queueHead + 1) % BUFFER_COUNT;
        --queueCount;
        --count;
    }
}

bool MusicStream::QueueSlot(int slot)
{
    std::uint64_t startFrame = 0;
    std::size_t frames = 0;
    {
        // The lock ends with this block because RewindDecoder below takes the same mutex, which
        // one thread cannot lock twice.
        std::lock_guard<std::mutex> decoding(decoderMutex);
        frames = Decode(slot, startFrame);
    }
    if (frames == 0)
    {
        return false;
    }
    if (Enqueue(slot, startFrame, frames))
    {
        return true;
    }
    RewindDecoder(startFrame);
    return false;
}

bool MusicStream::Enqueue(int slot, std::uint64_t startFrame, std::size_t frames)
{
    if (!UploadBuffer(buffers[slot], channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm[slot].data(),
                      static_cast<ALsizei>(frames * GetBytesPerFrame()), static_cast<ALsizei>(nativeRate)))
    {
        return false;
    }
    alSourceQueueBuffers(source, 1, &buffers[slot]);
    // UploadBuffer left the error state clear, so an error here comes from the queueing.
    if (alGetError() != AL_NO_ERROR)
    {
        return false;
    }
    // Recorded only once OpenAL has accepted the buffer, to keep this ring in step with the
    // source's queue.
    QueuedBuffer& queued = queue[(queueHead + queueCount) % BUFFER_COUNT];
    queued.slot = slot;
    queued.startFrame = startFrame;
    queued.frames = frames;
    ++queueCount;
    queuedEndFrame = (startFrame + frames) % frameCount;
    return true;
}

void MusicStream::RewindDecoder(std::uint64_t frame)
{
    std::lock_guard<std::mutex> decoding(decoderMutex);
    if (file.Seek(frame))
    {
        decodeFrame = frame;
        decoderAtEnd = false;
    }
}

std::size_t MusicStream::Decode(int slot, std::uint64_t& startFrame)
{
    // After the last frame is read decodeFrame can equal frameCount; the modulo turns that into 0,
    // where a looping buffer really begins.
    startFrame = frameCount > 0 ? decodeFrame % frameCount : 0;
    std::size_t frames = 0;
    std::int16_t* samples = pcm[slot].data();
    while (frames < BUFFER_FRAMES && !decoderAtEnd)
    {
        const std::size_t read =
            file.Read(samples + frames * static_cast<std::size_t>(channels), BUFFER_FRAMES - frames);
        // A short read is not the end; only an empty one is. Looping over 10000 frames from 8192,
        // the buffer takes 1808, then 2288 from the start, and decodeFrame ends at 2288.
        if (read > 0)
        {
            frames += read;
            decodeFrame += read;
            continue;
        }
        // The loop goes on from the start within the same buffer, so there is no gap; a file that
        // yields nothing even from its start ends the stream instead of spinning.
        if (looping && decodeFrame > 0 && file.Seek(0))
        {
            decodeFrame = 0;
            continue;
        }
        decoderAtEnd = true;
    }
    return frames;
}

void MusicStream::Release()
{
    if (source != 0)
    {
        // OpenAL will not delete a buffer that is still queued on a source, so the queue is
        // emptied and the source deleted before the buffers.
        ClearQueue();
        alDeleteSources(1, &source);
    }
    bool anyBuffer = false;
    for (const ALuint buffer : buffers)
    {
        anyBuffer = anyBuffer || buffer != 0;
    }
    if (anyBuffer)
    {
        alDeleteBuffers(BUFFER_COUNT, buffers);
    }
    for (ALuint& buffer : buffers)
    {
        buffer = 0;
    }
    source = 0;
    {
        // Waits for a decode in progress to finish before the file closes.
        std::lock_guard<std::mutex> decoding(decoderMutex);
        file.Close();
        decoderAtEnd = false;
        decodeFrame = 0;
    }
    state = State::STOPPED;
    queueHead = 0;
    queueCount = 0;
    freeSlotCount = 0;
    resumeFrame = 0;
    queuedEndFrame = 0;
}

} // namespace audio
