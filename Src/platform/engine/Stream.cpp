/*
 * Reads and writes chunked data through a byte buffer held in memory. For reading, StreamOpen
 * fills the buffer and the find, read and skip calls move position along it; position never passes
 * the end of the data, which the subtractions for the remaining bytes rely on. For writing,
 * StreamWrite appends to the buffer and StreamClose puts a file stream's bytes on disk, so its
 * result tells whether the file was saved. Searches only go forward, so chunks have to be asked
 * for in the order they are stored.
 */
#include "platform/engine/Stream.h"

#include "platform/engine/FileSystem.h"
#include "platform/files/PathResolver.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace
{
// Builds the value from single bytes, so neither the host's byte order nor the alignment of p
// matters: 1e 01 00 00 gives 0x11e.
std::uint32_t ReadU32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out)
{
    std::FILE* file = files::OpenFile(path, "rb");
    if (file == nullptr)
    {
        return false;
    }
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    // The size is checked before the buffer is resized, so a refused file costs no memory; the -1
    // of a failed ftell is caught here too.
    ok = ok && size >= 0 && static_cast<unsigned long>(size) <= STREAM_MAX_FILE_SIZE &&
         std::fseek(file, 0, SEEK_SET) == 0;
    if (ok)
    {
        out.resize(static_cast<std::size_t>(size));
        // An empty file counts as read, while a short read fails the whole load.
        ok = out.empty() || std::fread(out.data(), 1, out.size(), file) == out.size();
    }
    std::fclose(file);
    return ok;
}
} // namespace

Stream* StreamOpen(const int type, const int access, const void* data)
{
    if ((access != STREAM_READ && access != STREAM_WRITE) ||
        (type != STREAM_FILENAME && type != STREAM_MEMORY))
    {
        return nullptr;
    }
    Stream* stream = new Stream();
    stream->type = type;
    stream->access = access;
    if (type == STREAM_FILENAME)
    {
        const char* name = static_cast<const char*>(data);
        if (name == nullptr || name[0] == '\0')
        {
            delete stream;
            return nullptr;
        }
        const std::string path = FileSystemManagerResolve(name);
        if (access == STREAM_READ)
        {
            if (!ReadWholeFile(path, stream->data))
            {
                delete stream;
                return nullptr;
            }
        }
        else
        {
            // The content builder writes into folders that may not exist yet.
            std::error_code ignored;
            const std::filesystem::path folder = std::filesystem::path(path).parent_path();
            if (!folder.empty())
            {
                // The error is dropped because the open below fails anyway if the folder is still
                // missing.
                std::filesystem::create_directories(folder, ignored);
            }
            // Open now, so that a name that cannot be written fails at once.
            std::FILE* file = files::OpenFile(path, "wb");
            if (file == nullptr)
            {
                delete stream;
                return nullptr;
            }
            // Opening with "wb" has already emptied an existing file, and it stays empty until
            // StreamClose writes the collected bytes.
            std::fclose(file);
            stream->path = path;
        }
        return stream;
    }
    if (access == STREAM_READ)
    {
        const StreamMemory* memory = static_cast<const StreamMemory*>(data);
        // A null start is accepted only with length 0, which gives an empty stream.
        if (memory == nullptr || (memory->start == nullptr && memory->length != 0))
        {
            delete stream;
            return nullptr;
        }
        stream->data.assign(memory->start, memory->start + memory->length);
    }
    return stream;
}

bool StreamClose(Stream* stream, void* /*data*/)
{
    if (stream == nullptr)
    {
        return false;
    }
    bool ok = true;
    if (stream->type == STREAM_FILENAME && stream->access == STREAM_WRITE)
    {
        std::FILE* file = files::OpenFile(stream->path, "wb");
        ok = file != nullptr;
        if (file != nullptr)
        {
            ok = stream->data.empty() ||
                 std::fwrite(stream->data.data(), 1, stream->data.size(), file) == stream->data.size();
            // fclose stands first so that the file is closed even after a failed write. Its result
            // counts because buffered bytes may reach the disk only then.
            ok = std::fclose(file) == 0 && ok;
        }
    }
    // The stream is freed even when writing failed, so the caller cannot try again with it.
    delete stream;
    return ok;
}

// Walks chunk by chunk, jumping over each body that does not match, so chunks nested in a skipped
// one are not seen. After a match the stream stands at the body, and the next search looks at the
// chunks inside it; to reach the next sibling, the caller must first move past that body.
bool StreamFindChunk(Stream* stream, const std::uint32_t type, std::uint32_t* length, std::uint32_t* version)
{
    if (stream == nullptr || stream->access != STREAM_READ)
    {
        return false;
    }
    while (stream->data.size() - stream->position >= CHUNK_HEADER_SIZE)
    {
        const std::uint8_t* header = stream->data.data() + stream->position;
        const std::uint32_t chunkType = ReadU32(header);
        const std::uint32_t size = ReadU32(header + 4);
        const std::uint32_t chunkVersion = ReadU32(header + 8);
        const std::size_t bodyStart = stream->position + CHUNK_HEADER_SIZE;
        // Comparing with the bytes left avoids a sum that could overflow; the loop condition
        // ensures that bodyStart is within the data.
        if (size > stream->data.size() - bodyStart)
        {
            break;
        }
        if (chunkType == type)
        {
            stream->position = bodyStart;
            stream->hasChunk = true;
            stream->chunkStart = bodyStart;
            stream->chunkEnd = bodyStart + size;
            if (length != nullptr)
            {
                *length = size;
            }
            if (version != nullptr)
            {
                *version = chunkVersion;
            }
            return true;
        }
        // A chunk at 0 with a 20-byte body has its body at 12 and the next header at 32.
        stream->position = bodyStart + size;
    }
    stream->position = stream->data.size();
    return false;
}

std::size_t StreamRead(Stream* stream, void* buffer, const std::size_t size)
{
    if (stream == nullptr || buffer == nullptr)
    {
        return 0;
    }
    // Limited by the end of the stream, not of the chunk: with 10 bytes left, a request for 16
    // gives 10. Readers that must stay in a chunk ask StreamGetChunkRemaining first.
    const std::size_t count = std::min(size, stream->data.size() - stream->position);
    if (count > 0)
    {
        std::memcpy(buffer, stream->data.data() + stream->position, count);
    }
    stream->position += count;
    return count;
}

// Skips all or nothing: unlike StreamRead, a size beyond the end leaves the position where it was.
bool StreamSkip(Stream* stream, const std::size_t size)
{
    if (stream == nullptr || size > stream->data.size() - stream->position)
    {
        return false;
    }
    stream->position += size;
    return true;
}

std::size_t StreamGetRemaining(const Stream* stream)
{
    return stream != nullptr ? stream->data.size() - stream->position : 0;
}

Stream* StreamWrite(Stream* stream, const void* buffer, const std::size_t size)
{
    if (stream == nullptr || stream->access != STREAM_WRITE || (buffer == nullptr && size != 0))
    {
        return nullptr;
    }
    const std::uint8_t* bytes = static_cast<const std::uint8_t*>(buffer);
    stream->data.insert(stream->data.end(), bytes, bytes + size);
    // Position stays at the end, so StreamRead and StreamGetRemaining find nothing in a stream
    // being written.
    stream->position = stream->data.size();
    return stream;
}

// The pointer is to the stream's own buffer, so it must not be used after StreamClose.
const std::vector<std::uint8_t>* StreamGetData(const Stream* stream)
{
    return stream != nullptr ? &stream->data : nullptr;
}

std::size_t StreamGetChunkRemaining(const Stream* stream)
{
    if (stream == nullptr)
    {
        return 0;
    }
    // Only the last chunk found is remembered, so finding a nested chunk replaces its parent's
    // bounds. With a body from 12 to 32 in 100 bytes, position 20 gives 12, but position 33 gives
    // 67, the rest of the stream.
    if (stream->hasChunk && stream->position >= stream->chunkStart && stream->position <= stream->chunkEnd &&
        stream->chunkEnd <= stream->data.size())
    {
        return stream->chunkEnd - stream->position;
    }
    return stream->data.size() - stream->position;
}
