#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Streams over the engine's chunked little-endian files. Every chunk starts with a 12-byte header
// {type u32, size u32 (bytes of the body), version u32}; chunks nest. A stream opened for reading holds
// the whole file (or memory block) in memory; one opened for writing collects the bytes and writes the
// file at StreamClose. File names go through the file-system manager and the path resolver.
enum StreamType
{
    STREAM_FILENAME = 2,
    STREAM_MEMORY = 3
};

enum StreamAccess
{
    STREAM_READ = 1,
    STREAM_WRITE = 2
};

// The chunk types of the engine's own files.
enum ChunkType : std::uint32_t
{
    CHUNK_STRUCT = 0x01,
    CHUNK_STRING = 0x02,
    CHUNK_MATERIAL = 0x07,
    CHUNK_MATERIAL_LIST = 0x08,
    CHUNK_WORLD = 0x0b,
    CHUNK_FRAME_LIST = 0x0e,
    CHUNK_GEOMETRY = 0x0f,
    CHUNK_CLUMP = 0x10,
    CHUNK_ATOMIC = 0x14,
    CHUNK_GEOMETRY_LIST = 0x1a,
    CHUNK_ANIMATION = 0x1b,
    CHUNK_SKIN = 0x116,
    CHUNK_HIERARCHY = 0x11e
};

// The one format version the readers accept and the writers write.
constexpr std::uint32_t SCENE_FORMAT_VERSION = 1;
constexpr std::size_t CHUNK_HEADER_SIZE = 12;
// Files larger than this are refused rather than read into memory.
constexpr std::size_t STREAM_MAX_FILE_SIZE = 256u * 1024u * 1024u;

// The block a memory stream reads (copied at open).
struct StreamMemory
{
    const std::uint8_t* start = nullptr;
    std::size_t length = 0;
};

struct Stream
{
    int type = STREAM_FILENAME;
    int access = STREAM_READ;
    std::vector<std::uint8_t> data;
    std::size_t position = 0;
    // Where the file is written at StreamClose (write access, file streams).
    std::string path;
    // The body of the chunk StreamFindChunk found last: readers stay inside it.
    bool hasChunk = false;
    std::size_t chunkStart = 0;
    std::size_t chunkEnd = 0;
};

// type STREAM_FILENAME: data is the file name (const char*); STREAM_MEMORY: data is a StreamMemory
// (read) or ignored (write). Writing a file makes its missing folders. Null when the file cannot be opened or
// read, or on a bad argument.
Stream* StreamOpen(int type, int access, const void* data);
// Writes a file stream opened for writing; frees the stream. False when writing failed or null.
bool StreamClose(Stream* stream, void* data);
// Moves on through the chunks from the current position to the next one of that type and leaves the
// stream at its body; false (stream at its end) when there is none or a header is broken.
bool StreamFindChunk(Stream* stream, std::uint32_t type, std::uint32_t* length, std::uint32_t* version);
// Reads up to size bytes; answers the count read.
std::size_t StreamRead(Stream* stream, void* buffer, std::size_t size);
bool StreamSkip(Stream* stream, std::size_t size);
std::size_t StreamGetRemaining(const Stream* stream);
// Appends bytes (write access).
Stream* StreamWrite(Stream* stream, const void* buffer, std::size_t size);
// The bytes of a stream (what a memory stream opened for writing collected).
const std::vector<std::uint8_t>* StreamGetData(const Stream* stream);
// The bytes a reader of the chunk body at the current position may use: up to the end of the chunk
// StreamFindChunk found when the stream stands in it, else up to the end of the stream.
std::size_t StreamGetChunkRemaining(const Stream* stream);
