// The engine's own model, world and clip files: readers that trust no count, and the matching writers.
#include "platform/engine/Animation.h"
#include "platform/engine/Clump.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/Material.h"
#include "platform/engine/Skin.h"
#include "platform/engine/Stream.h"
#include "platform/engine/Texture.h"
#include "platform/engine/World.h"

#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// Longest frame, texture or mask name a file may carry.
constexpr std::uint32_t kMaxNameLength = 1024;
// Smallest encodings, used to refuse counts the remaining bytes cannot hold before allocating.
constexpr std::size_t kFrameMinSize = 4 + 48 + 4;
// A geometry with no vertices, triangles or materials: its own header, the struct chunk's header,
// six 32-bit words of flags and counts (24), the bounding sphere (16), then the material list's
// header and count.
constexpr std::size_t kGeometryMinSize =
    CHUNK_HEADER_SIZE + CHUNK_HEADER_SIZE + 24 + 16 + CHUNK_HEADER_SIZE + 4;
// Header, four colour bytes, three surface floats, and the two lengths of empty names.
constexpr std::size_t kMaterialMinSize = CHUNK_HEADER_SIZE + 4 + 12 + 4 + 4;
constexpr std::size_t kAtomicSize = CHUNK_HEADER_SIZE + 12;
// Frame index and node count (8), then one node of parent, id and frame index (12).
constexpr std::size_t kHierarchyMinSize = CHUNK_HEADER_SIZE + 8 + 12;
// Time (4), rotation quaternion (16) and translation (12).
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kTriangleSize = 16;
// Four one-byte bone indices and four float weights.
constexpr std::size_t kSkinVertexSize = 4 + 16;

// A bounds-checked cursor over bytes it doesn't own, so the buffer has to outlive the reader and
// any body reader cut from it. Reads return false instead of running past the end. A failed
// compound read may already have moved the cursor and filled part of its output, so callers drop
// the whole object on the first false rather than try again.
class ByteReader
{
public:
    // An empty reader: nothing remains, so a read of one byte or more fails until Chunk assigns it
    // a body.
    ByteReader() = default;
    ByteReader(const std::uint8_t* start, const std::size_t size) : cursor(start), end(start + size) {}

    std::size_t Remaining() const { return static_cast<std::size_t>(end - cursor); }
    bool CanHold(const std::uint64_t count, const std::size_t elementSize) const
    {
        // Dividing keeps a huge count from overflowing a multiplication. With 100 bytes left and
        // 32-byte keys, 100 / 32 is 3, so 3 passes and 4 is refused. The element size must not be
        // 0.
        return count <= Remaining() / elementSize;
    }

    bool Bytes(void* out, const std::size_t size)
    {
        if (size > Remaining())
        {
            return false;
        }
        // An empty read may come with a null pointer, which memcpy may not be given even for zero
        // bytes.
        if (size > 0)
        {
            std::memcpy(out, cursor, size);
        }
        cursor += size;
        return true;
    }

    bool U32(std::uint32_t& value)
    {
        std::uint8_t b[4];
        if (!Bytes(b, 4))
        {
            return false;
        }
        // Lowest byte first, whatever the machine's own order: 78 56 34 12 in hex becomes
        // 0x12345678.
        value = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
        return true;
    }

    bool I32(std::int32_t& value)
    {
        std::uint32_t u = 0;
        if (!U32(u))
        {
            return false;
        }
        // Copies the bits as they are, so FF FF FF FF reads as -1, the value used for a root's
        // parent and for "no frame".
        std::memcpy(&value, &u, 4);
        return true;
    }

    // A NaN or an infinity is damage, never data: no position, normal, texture coordinate, radius,
    // weight, matrix or key of a model, world or clip may be one.
    bool F32(float& value)
    {
        std::uint32_t u = 0;
        if (!U32(u))
        {
            return false;
        }
        std::memcpy(&value, &u, 4);
        return std::isfinite(value);
    }

    bool Vector(V3d& v) { return F32(v.x) && F32(v.y) && F32(v.z); }

    // Twelve floats, 48 bytes: the figure used in the frame and skin size checks.
    bool Rows(Matrix& m) { return Vector(m.right) && Vector(m.up) && Vector(m.at) && Vector(m.pos); }

    bool String(std::string& text)
    {
        std::uint32_t length = 0;
        // The length is checked against the bytes left after its own four, before the string
        // allocates. No terminator is stored, so the length alone ends the name.
        if (!U32(length) || length > kMaxNameLength || length > Remaining())
        {
            return false;
        }
        text.assign(reinterpret_cast<const char*>(cursor), length);
        cursor += length;
        return true;
    }

    // Reads a chunk header of the given type and hands out its body; the body must fit.
    bool Chunk(const std::uint32_t type, ByteReader& body)
    {
        std::uint32_t chunkType = 0;
        std::uint32_t size = 0;
        std::uint32_t version = 0;
        if (!U32(chunkType) || !U32(size) || !U32(version))
        {
            return false;
        }
        // A version other than the one ByteWriter stamps is refused; there is no conversion.
        if (chunkType != type || version != SCENE_FORMAT_VERSION || size > Remaining())
        {
            return false;
        }
        body = ByteReader(cursor, size);
        // Steps over the whole body at once, so the parent goes on at the next chunk however much
        // of the body gets read, and a bad count inside can't run into a sibling chunk.
        cursor += size;
        return true;
    }

    // The type of the next chunk without reading it; false when no header follows.
    bool PeekType(std::uint32_t& type) const
    {
        // Reading from a copy leaves this reader's cursor where it was.
        ByteReader copy = *this;
        return copy.U32(type);
    }

private:
    const std::uint8_t* cursor = nullptr;
    const std::uint8_t* end = nullptr;
};

// Builds a file image in memory, in the layout ByteReader expects. A chunk's size isn't known
// until its body is written, so BeginChunk leaves a gap and EndChunk fills it; chunks nest by
// keeping each start offset until its own EndChunk.
class ByteWriter
{
public:
    std::vector<std::uint8_t> bytes;

    void U32(const std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
        {
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    }

    void I32(const std::int32_t value)
    {
        std::uint32_t u = 0;
        std::memcpy(&u, &value, 4);
        U32(u);
    }

    void F32(const float value)
    {
        std::uint32_t u = 0;
        std::memcpy(&u, &value, 4);
        U32(u);
    }

    void Vector(const V3d& v)
    {
        F32(v.x);
        F32(v.y);
        F32(v.z);
    }

    void Rows(const Matrix& m)
    {
        Vector(m.right);
        Vector(m.up);
        Vector(m.at);
        Vector(m.pos);
    }

    // Refuses a name longer than the reader accepts and then writes nothing, not even the length.
    // The callers below ignore the result, so they check or cut names beforehand.
    bool String(const std::string& text)
    {
        if (text.size() > kMaxNameLength)
        {
            return false;
        }
        U32(static_cast<std::uint32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return true;
    }

    std::size_t BeginChunk(const std::uint32_t type)
    {
        const std::size_t start = bytes.size();
        U32(type);
        U32(0);
        U32(SCENE_FORMAT_VERSION);
        // An offset rather than a pointer, because later push_backs may move the buffer.
        return start;
    }

    void EndChunk(const std::size_t start)
    {
        // The size covers the body alone: a chunk begun at 100 and ending at 136 gives 136 - 100 -
        // 12 = 24. Call this once the body is complete, nested chunks included, since bytes added
        // later wouldn't be counted.
        const std::uint32_t size = static_cast<std::uint32_t>(bytes.size() - start - CHUNK_HEADER_SIZE);
        for (int i = 0; i < 4; ++i)
        {
            // The + 4 skips the type word to reach the size word BeginChunk left at 0.
            bytes[start + 4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (8 * i));
        }
    }
};

// Gives a reader over the rest of the current chunk, whose header must have been read already. It
// points straight into the stream's data, so the stream has to stay open and unchanged while
// parsing. The position moves past the chunk before any parsing, so a failed parse still leaves
// the stream after it.
ByteReader ChunkBodyReader(Stream* stream)
{
    const std::size_t size = StreamGetChunkRemaining(stream);
    ByteReader reader(stream->data.data() + stream->position, size);
    stream->position += size;
    return reader;
}

// Materials.

Material* ReadMaterial(ByteReader& reader)
{
    ByteReader body;
    if (!reader.Chunk(CHUNK_MATERIAL, body))
    {
        return nullptr;
    }
    RGBA color;
    SurfaceProperties surface;
    std::string textureName;
    std::string maskName;
    // The colour is read as raw bytes, which needs RGBA to be laid out red, green, blue, alpha,
    // the order WriteMaterial writes. All fields are read before the material is created, so a
    // failure here has nothing to free.
    if (!body.Bytes(&color, 4) || !body.F32(surface.ambient) || !body.F32(surface.specular) ||
        !body.F32(surface.diffuse) || !body.String(textureName) || !body.String(maskName))
    {
        return nullptr;
    }
    Material* material = MaterialCreate();
    material->color = color;
    material->surface = surface;
    material->textureName = textureName;
    material->maskName = maskName;
    // The result isn't tested: a texture that comes back null doesn't fail the material, and the
    // names stay on it for writing back. An empty mask name is passed as null.
    if (!textureName.empty())
    {
        // TextureRead hands out one reference, which the material keeps.
        material->texture = TextureRead(textureName.c_str(), maskName.empty() ? nullptr : maskName.c_str());
    }
    return material;
}

void WriteMaterial(ByteWriter& writer, const Material* material)
{
    const std::size_t chunk = writer.BeginChunk(CHUNK_MATERIAL);
    writer.bytes.push_back(material->color.red);
    writer.bytes.push_back(material->color.green);
    writer.bytes.push_back(material->color.blue);
    writer.bytes.push_back(material->color.alpha);
    writer.F32(material->surface.ambient);
    writer.F32(material->surface.specular);
    writer.F32(material->surface.diffuse);
    // The material's own name wins; one that has a texture but no name of its own falls back to
    // the texture's name, so the link survives a write and read.
    std::string textureName = material->textureName;
    if (textureName.empty() && material->texture != nullptr)
    {
        const char* name = TextureGetName(material->texture);
        textureName = name != nullptr ? name : "";
    }
    // Cut to the limit so that String can't refuse, which would leave the field out and shift
    // everything after it.
    writer.String(textureName.substr(0, kMaxNameLength));
    writer.String(material->maskName.substr(0, kMaxNameLength));
    writer.EndChunk(chunk);
}

// Geometry.

bool ReadSkin(ByteReader& reader, Geometry* geometry)
{
    ByteReader body;
    if (!reader.Chunk(CHUNK_SKIN, body))
    {
        return false;
    }
    std::uint32_t boneCount = 0;
    if (!body.U32(boneCount) || boneCount < 1 || boneCount > HIERARCHY_MAX_NODES)
    {
        return false;
    }
    const std::size_t vertexCount = geometry->vertices.size();
    // Checks the room before SkinCreate allocates: the vertices alone, then vertices and bones
    // together at 48 bytes a bone matrix. 100 vertices and 20 bones need 100 * 20 + 20 * 48 = 2960
    // bytes.
    if (!body.CanHold(vertexCount, kSkinVertexSize) ||
        !body.CanHold(static_cast<std::uint64_t>(vertexCount) * kSkinVertexSize + boneCount * 48ull, 1))
    {
        return false;
    }
    Skin* skin = SkinCreate(static_cast<int>(vertexCount), static_cast<int>(boneCount));
    bool ok = skin != nullptr;
    for (std::size_t i = 0; ok && i < vertexCount; ++i)
    {
        ok = body.Bytes(skin->boneIndices[i].data(), SKIN_MAX_WEIGHTS);
        for (int k = 0; ok && k < SKIN_MAX_WEIGHTS; ++k)
        {
            float& weight = skin->boneWeights[i][static_cast<std::size_t>(k)];
            // All the slots are checked, so even an index whose weight is 0 must name a bone below
            // the count.
            ok = body.F32(weight) && skin->boneIndices[i][static_cast<std::size_t>(k)] < boneCount;
        }
    }
    for (std::uint32_t b = 0; ok && b < boneCount; ++b)
    {
        ok = body.Rows(skin->inverseBindMatrices[b]);
    }
    if (!ok)
    {
        // The geometry doesn't have the skin yet, so the GeometryDestroy in ReadGeometry wouldn't
        // reach it.
        SkinDestroy(skin);
        return false;
    }
    SkinGeometrySetSkin(geometry, skin);
    return true;
}

// Reads the fixed counts, has GeometryCreate size the arrays, then fills them in the order
// WriteGeometry writes: positions, normals, prelit colours, texture coordinates, triangles,
// bounding sphere. The material list follows, then an optional skin. The caller holds the result
// and gives it up with GeometryDestroy.
Geometry* ReadGeometry(ByteReader& reader)
{
    ByteReader body;
    ByteReader data;
    if (!reader.Chunk(CHUNK_GEOMETRY, body) || !body.Chunk(CHUNK_STRUCT, data))
    {
        return nullptr;
    }
    std::uint32_t flags = 0;
    std::uint32_t vertexCount = 0;
    std::uint32_t triangleCount = 0;
    std::uint32_t texCoordSets = 0;
    std::uint32_t hasNormals = 0;
    std::uint32_t hasPrelit = 0;
    if (!data.U32(flags) || !data.U32(vertexCount) || !data.U32(triangleCount) || !data.U32(texCoordSets) ||
        !data.U32(hasNormals) || !data.U32(hasPrelit))
    {
        return nullptr;
    }
    // The two presence fields are whole words used as booleans, so a value above 1 is taken as
    // damage.
    if (texCoordSets > GEOMETRY_MAX_TEXCOORD_SETS || hasNormals > 1 || hasPrelit > 1)
    {
        return nullptr;
    }
    // With normals, prelit colours and one coordinate set: 12 + 12 + 4 + 8 = 36 bytes a vertex.
    const std::size_t perVertex =
        12 + (hasNormals != 0 ? 12 : 0) + (hasPrelit != 0 ? 4 : 0) + 8 * texCoordSets;
    // Vertices and triangles may each fit alone but not together, so the sum is checked as well.
    // 100 vertices of 36 bytes and 50 triangles need 3600 + 800 + 16 = 4416; the last 16 are the
    // bounding sphere.
    const std::uint64_t needed = static_cast<std::uint64_t>(vertexCount) * perVertex +
                                 static_cast<std::uint64_t>(triangleCount) * kTriangleSize + 16;
    if (!data.CanHold(vertexCount, perVertex) || !data.CanHold(triangleCount, kTriangleSize) ||
        !data.CanHold(needed, 1))
    {
        return nullptr;
    }
    // The presence words decide what the data holds, so the matching flag bits are rebuilt from
    // them and the stored bits ignored. The loops below fill whatever arrays the geometry has, so
    // its flags must agree with the size check above.
    flags &= ~static_cast<std::uint32_t>(GEOMETRY_NORMALS | GEOMETRY_PRELIT);
    flags |= (hasNormals != 0 ? GEOMETRY_NORMALS : 0) | (hasPrelit != 0 ? GEOMETRY_PRELIT : 0);
    Geometry* geometry = GeometryCreate(static_cast<int>(vertexCount), static_cast<int>(triangleCount), flags,
                                        static_cast<int>(texCoordSets));
    if (geometry == nullptr)
    {
        return nullptr;
    }
    bool ok = true;
    // After a first failure ok stops further reads; the loops run on without touching the data.
    for (V3d& v : geometry->vertices)
    {
        ok = ok && data.Vector(v);
    }
    for (V3d& n : geometry->normals)
    {
        ok = ok && data.Vector(n);
    }
    for (RGBA& c : geometry->prelit)
    {
        ok = ok && data.Bytes(&c, 4);
    }
    for (auto& set : geometry->texCoordSets)
    {
        for (TexCoords& uv : set)
        {
            ok = ok && data.F32(uv.u) && data.F32(uv.v);
        }
    }
    for (Triangle& triangle : geometry->triangles)
    {
        ok = ok && data.U32(triangle.vertex[0]) && data.U32(triangle.vertex[1]) &&
             data.U32(triangle.vertex[2]) && data.U32(triangle.material);
        // Vertex indices can be checked at once; the material index waits until the material list
        // has given its count.
        ok = ok && triangle.vertex[0] < vertexCount && triangle.vertex[1] < vertexCount &&
             triangle.vertex[2] < vertexCount;
    }
    Sphere& sphere = geometry->boundingSphere;
    ok = ok && data.Vector(sphere.center) && data.F32(sphere.radius);

    ByteReader list;
    std::uint32_t materialCount = 0;
    ok = ok && body.Chunk(CHUNK_MATERIAL_LIST, list) && list.U32(materialCount) &&
         list.CanHold(materialCount, kMaterialMinSize);
    for (std::uint32_t i = 0; ok && i < materialCount; ++i)
    {
        Material* material = ReadMaterial(list);
        ok = material != nullptr;
        if (ok)
        {
            // Pushed as soon as it is read, so a later failure leaves it to GeometryDestroy with
            // the rest.
            geometry->materials.push_back(material);
        }
    }
    // Checked this late because the material count comes after the triangles in the file. A
    // geometry with triangles therefore needs at least one material.
    for (const Triangle& triangle : geometry->triangles)
    {
        ok = ok && triangle.material < materialCount;
    }
    std::uint32_t next = 0;
    // The skin is optional. A different chunk type here is left unread and isn't an error, while a
    // damaged skin chunk fails the whole geometry.
    if (ok && body.PeekType(next) && next == CHUNK_SKIN)
    {
        ok = ReadSkin(body, geometry);
    }
    if (!ok)
    {
        GeometryDestroy(geometry);
        return nullptr;
    }
    return geometry;
}

// Mirrors ReadGeometry field by field; a change to one needs the same change in the other and in
// the minimum sizes above. Callers run ValidGeometry first, since indices are written unchecked
// here.
void WriteGeometry(ByteWriter& writer, const Geometry* geometry)
{
    const std::size_t chunk = writer.BeginChunk(CHUNK_GEOMETRY);
    const std::size_t data = writer.BeginChunk(CHUNK_STRUCT);
    const std::size_t vertexCount = geometry->vertices.size();
    // An array whose length differs from the vertex count is left out, because the reader works
    // out its size from the vertex count alone.
    const bool hasNormals = geometry->normals.size() == vertexCount && vertexCount > 0;
    const bool hasPrelit = geometry->prelit.size() == vertexCount && vertexCount > 0;
    std::uint32_t sets = 0;
    for (const auto& set : geometry->texCoordSets)
    {
        // Counts the sets to be written by the same test as the writing loop below; the two must
        // agree, or the reader would take texture coordinates for triangles. With 4 vertices and
        // sets of 4, 0 and 4 entries, two are written and the third set becomes the second.
        if (set.size() == vertexCount && sets < GEOMETRY_MAX_TEXCOORD_SETS)
        {
            ++sets;
        }
    }
    writer.U32(geometry->flags);
    writer.U32(static_cast<std::uint32_t>(vertexCount));
    writer.U32(static_cast<std::uint32_t>(geometry->triangles.size()));
    writer.U32(sets);
    writer.U32(hasNormals ? 1 : 0);
    writer.U32(hasPrelit ? 1 : 0);
    for (const V3d& v : geometry->vertices)
    {
        writer.Vector(v);
    }
    if (hasNormals)
    {
        for (const V3d& n : geometry->normals)
        {
            writer.Vector(n);
        }
    }
    if (hasPrelit)
    {
        for (const RGBA& c : geometry->prelit)
        {
            writer.bytes.push_back(c.red);
            writer.bytes.push_back(c.green);
            writer.bytes.push_back(c.blue);
            writer.bytes.push_back(c.alpha);
        }
    }
    std::uint32_t written = 0;
    for (const auto& set : geometry->texCoordSets)
    {
        if (set.size() != vertexCount || written == sets)
        {
            continue;
        }
        ++written;
        for (const TexCoords& uv : set)
        {
            writer.F32(uv.u);
            writer.F32(uv.v);
        }
    }
    for (const Triangle& triangle : geometry->triangles)
    {
        writer.U32(triangle.vertex[0]);
        writer.U32(triangle.vertex[1]);
        writer.U32(triangle.vertex[2]);
        writer.U32(triangle.material);
    }
    writer.Vector(geometry->boundingSphere.center);
    writer.F32(geometry->boundingSphere.radius);
    writer.EndChunk(data);

    const std::size_t list = writer.BeginChunk(CHUNK_MATERIAL_LIST);
    writer.U32(static_cast<std::uint32_t>(geometry->materials.size()));
    for (const Material* material : geometry->materials)
    {
        WriteMaterial(writer, material);
    }
    writer.EndChunk(list);

    const Skin* skin = geometry->skin;
    // A skin whose arrays don't match the vertices is dropped instead of failing the write; the
    // geometry then reads back without one.
    if (skin != nullptr && skin->boneIndices.size() == vertexCount && skin->boneWeights.size() == vertexCount)
    {
        const std::size_t skinChunk = writer.BeginChunk(CHUNK_SKIN);
        writer.U32(static_cast<std::uint32_t>(skin->boneCount));
        for (std::size_t i = 0; i < vertexCount; ++i)
        {
            writer.bytes.insert(writer.bytes.end(), skin->boneIndices[i].begin(), skin->boneIndices[i].end());
            for (const float weight : skin->boneWeights[i])
            {
                writer.F32(weight);
            }
        }
        for (const Matrix& m : skin->inverseBindMatrices)
        {
            writer.Rows(m);
        }
        writer.EndChunk(skinChunk);
    }
    writer.EndChunk(chunk);
}

// Applies the reader's index rules before anything is written, and refuses a null geometry. The
// vertex limit is the largest count that survives the reader's cast to int.
bool ValidGeometry(const Geometry* geometry)
{
    if (geometry == nullptr || geometry->vertices.size() > 0x7fffffffu)
    {
        return false;
    }
    for (const Triangle& triangle : geometry->triangles)
    {
        if (triangle.material >= geometry->materials.size() ||
            triangle.vertex[0] >= geometry->vertices.size() ||
            triangle.vertex[1] >= geometry->vertices.size() ||
            triangle.vertex[2] >= geometry->vertices.size())
        {
            return false;
        }
    }
    return true;
}

void ReleaseGeometries(std::vector<Geometry*>& geometries)
{
    for (Geometry* geometry : geometries)
    {
        GeometryDestroy(geometry);
    }
    geometries.clear();
}

// Clumps.

Clump* ReadClump(ByteReader& reader)
{
    // The parts come in order of need: frames, then geometries, then hierarchies that point at
    // frames, then atomics that join a frame to a geometry.
    ByteReader header;
    std::uint32_t frameCount = 0;
    std::uint32_t geometryCount = 0;
    std::uint32_t atomicCount = 0;
    std::uint32_t hierarchyCount = 0;
    if (!reader.Chunk(CHUNK_STRUCT, header) || !header.U32(frameCount) || !header.U32(geometryCount) ||
        !header.U32(atomicCount) || !header.U32(hierarchyCount))
    {
        return nullptr;
    }
    // A frame can carry one hierarchy at most, so there can't be more hierarchies than frames.
    // These checks use the bytes left in the whole clump; the frame and geometry lists are checked
    // again against their own bodies.
    if (frameCount < 1 || frameCount > CLUMP_MAX_FRAMES || hierarchyCount > frameCount ||
        !reader.CanHold(frameCount, kFrameMinSize) || !reader.CanHold(geometryCount, kGeometryMinSize) ||
        !reader.CanHold(atomicCount, kAtomicSize) || !reader.CanHold(hierarchyCount, kHierarchyMinSize))
    {
        return nullptr;
    }
    ByteReader frameList;
    if (!reader.Chunk(CHUNK_FRAME_LIST, frameList) || !frameList.CanHold(frameCount, kFrameMinSize))
    {
        return nullptr;
    }
    Clump* clump = ClumpCreate();
    std::vector<Frame*> frames;
    frames.reserve(frameCount);
    // How many frames stand above each one.
    std::vector<std::uint32_t> depths;
    depths.reserve(frameCount);
    bool ok = true;
    for (std::uint32_t i = 0; ok && i < frameCount; ++i)
    {
        std::int32_t parent = 0;
        Matrix matrix;
        std::string name;
        ok = frameList.I32(parent) && frameList.Rows(matrix) && frameList.String(name);
        // Frame 0 is the one root; every other frame names an earlier parent.
        ok = ok && (i == 0 ? parent == -1 : (parent >= 0 && static_cast<std::uint32_t>(parent) < i));
        // The parent is used as an index only once ok has shown it to be valid. Parents -1, 0, 1
        // for three frames give depths 0, 1, 2.
        const std::uint32_t depth = ok && i > 0 ? depths[static_cast<std::size_t>(parent)] + 1 : 0;
        ok = ok && depth <= CLUMP_MAX_FRAME_DEPTH;
        if (!ok)
        {
            // Stops before the frame is created, so the frames that do exist are already linked
            // under the clump and go with ClumpDestroy.
            break;
        }
        depths.push_back(depth);
        Frame* frame = FrameCreate();
        frame->modelling = matrix;
        frame->name = name;
        frame->ownerClump = clump;
        if (i == 0)
        {
            ClumpSetFrame(clump, frame);
        }
        else
        {
            FrameAddChild(frames[static_cast<std::size_t>(parent)], frame);
        }
        frames.push_back(frame);
    }

    std::vector<Geometry*> geometries;
    ByteReader geometryList;
    ok = ok && reader.Chunk(CHUNK_GEOMETRY_LIST, geometryList) &&
         geometryList.CanHold(geometryCount, kGeometryMinSize);
    for (std::uint32_t i = 0; ok && i < geometryCount; ++i)
    {
        Geometry* geometry = ReadGeometry(geometryList);
        ok = geometry != nullptr;
        if (ok)
        {
            geometries.push_back(geometry);
        }
    }

    for (std::uint32_t h = 0; ok && h < hierarchyCount; ++h)
    {
        ByteReader body;
        std::uint32_t frameIndex = 0;
        std::uint32_t nodeCount = 0;
        // A second hierarchy for the same frame is refused rather than replacing the first. The 12
        // bytes a node are its parent, id and frame index.
        ok = reader.Chunk(CHUNK_HIERARCHY, body) && body.U32(frameIndex) && body.U32(nodeCount) &&
             frameIndex < frameCount && nodeCount >= 1 && nodeCount <= HIERARCHY_MAX_NODES &&
             body.CanHold(nodeCount, 12) && frames[frameIndex]->hierarchy == nullptr;
        if (!ok)
        {
            break;
        }
        std::vector<int> parents(nodeCount);
        std::vector<int> ids(nodeCount);
        std::vector<std::int32_t> nodeFrames(nodeCount);
        for (std::uint32_t n = 0; ok && n < nodeCount; ++n)
        {
            std::int32_t parent = 0;
            std::int32_t id = 0;
            // Parents must come before their children, so node n may name -1 or 0 to n - 1, and
            // node 0 can only be a root. A frame index of -1 ties the node to no frame.
            ok = body.I32(parent) && body.I32(id) && body.I32(nodeFrames[n]) && parent >= -1 &&
                 parent < static_cast<std::int32_t>(n) && nodeFrames[n] >= -1 &&
                 nodeFrames[n] < static_cast<std::int32_t>(frameCount);
            parents[n] = parent;
            ids[n] = id;
        }
        AnimHierarchy* hierarchy =
            ok ? HierarchyCreate(static_cast<int>(nodeCount), parents.data(), ids.data()) : nullptr;
        ok = hierarchy != nullptr;
        if (ok)
        {
            for (std::uint32_t n = 0; n < nodeCount; ++n)
            {
                hierarchy->nodes[n].frame =
                    nodeFrames[n] >= 0 ? frames[static_cast<std::size_t>(nodeFrames[n])] : nullptr;
            }
            FrameSetHierarchy(frames[frameIndex], hierarchy);
        }
    }

    for (std::uint32_t a = 0; ok && a < atomicCount; ++a)
    {
        ByteReader body;
        std::uint32_t frameIndex = 0;
        std::uint32_t geometryIndex = 0;
        std::uint32_t flags = 0;
        ok = reader.Chunk(CHUNK_ATOMIC, body) && body.U32(frameIndex) && body.U32(geometryIndex) &&
             body.U32(flags) && frameIndex < frameCount && geometryIndex < geometryCount;
        if (!ok)
        {
            break;
        }
        Atomic* atomic = AtomicCreate();
        atomic->flags = flags;
        // Atomics that name the same index share one geometry, as they did when written.
        AtomicSetGeometry(atomic, geometries[geometryIndex]);
        AtomicSetFrame(atomic, frames[frameIndex]);
        ClumpAddAtomic(clump, atomic);
    }
    // Runs on success and failure alike: it drops the loader's own hold, and the geometries live
    // on through the atomics that took them. One that no atomic uses goes here.
    ReleaseGeometries(geometries);
    if (!ok)
    {
        ClumpDestroy(clump);
        return nullptr;
    }
    return clump;
}

void CollectFrames(const Frame* top, std::vector<const Frame*>& order)
{
    // The order of this walk becomes the frame order of the file. The reader takes frame 0 as the
    // root and wants parents before children, so the walk has to yield them that way.
    for (const Frame* frame = top; frame != nullptr; frame = FrameNextInTree(frame, top))
    {
        order.push_back(frame);
    }
}

// What can be refused is refused before the first byte is written, so false leaves the writer
// untouched. Frames and geometries are numbered first; atomics and hierarchies then refer to them
// by those numbers.
bool WriteClump(ByteWriter& writer, const Clump* clump)
{
    if (clump->frame == nullptr)
    {
        return false;
    }
    std::vector<const Frame*> frames;
    CollectFrames(clump->frame, frames);
    std::unordered_map<const Frame*, std::int32_t> frameIndex;
    for (std::size_t i = 0; i < frames.size(); ++i)
    {
        frameIndex[frames[i]] = static_cast<std::int32_t>(i);
    }
    std::vector<const Geometry*> geometries;
    std::unordered_map<const Geometry*, std::uint32_t> geometryIndex;
    for (const Atomic* atomic : clump->atomics)
    {
        // An atomic hung on a frame outside this clump has no index to write, so the clump is
        // refused.
        if (!ValidGeometry(atomic->geometry) ||
            (atomic->frame != nullptr && frameIndex.count(atomic->frame) == 0))
        {
            return false;
        }
        // A geometry shared by atomics is stored once: atomics using A, B, A give two geometries
        // and the indices 0, 1, 0.
        if (geometryIndex.count(atomic->geometry) == 0)
        {
            geometryIndex[atomic->geometry] = static_cast<std::uint32_t>(geometries.size());
            geometries.push_back(atomic->geometry);
        }
    }
    std::uint32_t hierarchyCount = 0;
    for (const Frame* frame : frames)
    {
        if (frame->name.size() > kMaxNameLength)
        {
            return false;
        }
        hierarchyCount += frame->hierarchy != nullptr ? 1 : 0;
    }

    const std::size_t chunk = writer.BeginChunk(CHUNK_CLUMP);
    const std::size_t header = writer.BeginChunk(CHUNK_STRUCT);
    writer.U32(static_cast<std::uint32_t>(frames.size()));
    writer.U32(static_cast<std::uint32_t>(geometries.size()));
    writer.U32(static_cast<std::uint32_t>(clump->atomics.size()));
    writer.U32(hierarchyCount);
    writer.EndChunk(header);

    const std::size_t frameList = writer.BeginChunk(CHUNK_FRAME_LIST);
    for (const Frame* frame : frames)
    {
        // The top frame is written as -1 even when it hangs under a frame outside the clump, which
        // has no index here.
        writer.I32(frame->parent != nullptr && frame != clump->frame ? frameIndex[frame->parent] : -1);
        writer.Rows(frame->modelling);
        writer.String(frame->name);
    }
    writer.EndChunk(frameList);

    const std::size_t geometryList = writer.BeginChunk(CHUNK_GEOMETRY_LIST);
    for (const Geometry* geometry : geometries)
    {
        WriteGeometry(writer, geometry);
    }
    writer.EndChunk(geometryList);

    for (std::size_t i = 0; i < frames.size(); ++i)
    {
        const AnimHierarchy* hierarchy = frames[i]->hierarchy;
        if (hierarchy == nullptr)
        {
            continue;
        }
        const std::size_t h = writer.BeginChunk(CHUNK_HIERARCHY);
        writer.U32(static_cast<std::uint32_t>(i));
        writer.U32(static_cast<std::uint32_t>(hierarchy->nodes.size()));
        for (const HierarchyNode& node : hierarchy->nodes)
        {
            writer.I32(node.parent);
            writer.I32(node.nodeId);
            const auto it = node.frame != nullptr ? frameIndex.find(node.frame) : frameIndex.end();
            // A node tied to no frame, or to one outside the clump, is stored as -1 and reads back
            // as null.
            writer.I32(it != frameIndex.end() ? it->second : -1);
        }
        writer.EndChunk(h);
    }

    for (const Atomic* atomic : clump->atomics)
    {
        const std::size_t a = writer.BeginChunk(CHUNK_ATOMIC);
        // An atomic without a frame is written against frame 0, so it comes back attached to the
        // root.
        writer.U32(atomic->frame != nullptr ? static_cast<std::uint32_t>(frameIndex[atomic->frame]) : 0u);
        writer.U32(geometryIndex[atomic->geometry]);
        writer.U32(atomic->flags);
        writer.EndChunk(a);
    }
    writer.EndChunk(chunk);
    return true;
}

// Worlds.

World* ReadWorld(ByteReader& reader)
{
    ByteReader header;
    std::uint32_t geometryCount = 0;
    if (!reader.Chunk(CHUNK_STRUCT, header) || !header.U32(geometryCount) ||
        !reader.CanHold(geometryCount, kGeometryMinSize))
    {
        return nullptr;
    }
    World* world = WorldCreate();
    for (std::uint32_t i = 0; i < geometryCount; ++i)
    {
        // World geometries follow the count chunk directly, without the list chunk a clump puts
        // around them.
        Geometry* geometry = ReadGeometry(reader);
        if (geometry == nullptr)
        {
            WorldDestroy(world);
            return nullptr;
        }
        // The world takes its own hold before the loader's is dropped; the other way round, the
        // geometry could be freed before the world has it.
        WorldAddGeometry(world, geometry);
        GeometryDestroy(geometry);
    }
    return world;
}

bool WriteWorld(ByteWriter& writer, const World* world)
{
    // A single bad geometry refuses the whole world, before any chunk is begun.
    for (const Geometry* geometry : world->geometries)
    {
        if (!ValidGeometry(geometry))
        {
            return false;
        }
    }
    const std::size_t chunk = writer.BeginChunk(CHUNK_WORLD);
    const std::size_t header = writer.BeginChunk(CHUNK_STRUCT);
    writer.U32(static_cast<std::uint32_t>(world->geometries.size()));
    writer.EndChunk(header);
    for (const Geometry* geometry : world->geometries)
    {
        WriteGeometry(writer, geometry);
    }
    writer.EndChunk(chunk);
    return true;
}

// Clips.

Animation* ReadAnimation(ByteReader& reader)
{
    std::uint32_t nodeCount = 0;
    float duration = 0.0f;
    // A track takes at least its key count and one key, 4 + 32 = 36 bytes, so 10 nodes need 360.
    // The clip's fields lie straight in the chunk body, with no struct chunk around them.
    if (!reader.U32(nodeCount) || !reader.F32(duration) || nodeCount < 1 || nodeCount > HIERARCHY_MAX_NODES ||
        duration < 0.0f || !reader.CanHold(nodeCount, 4 + kKeySize))
    {
        return nullptr;
    }
    Animation* animation = AnimationCreate(static_cast<int>(nodeCount), duration);
    bool ok = animation != nullptr;
    for (std::uint32_t n = 0; ok && n < nodeCount; ++n)
    {
        std::uint32_t keyCount = 0;
        ok = reader.U32(keyCount) && keyCount >= 1 && reader.CanHold(keyCount, kKeySize);
        if (!ok)
        {
            break;
        }
        std::vector<KeyFrame>& keys = animation->tracks[n];
        keys.assign(keyCount, KeyFrame{});
        // Lets the first key have any finite time. After it times may repeat but not go back: 0,
        // 0.5, 0.5 passes and 0, 0.5, 0.4 fails. They aren't compared with the duration.
        float previous = -INFINITY;
        for (KeyFrame& key : keys)
        {
            ok = ok && reader.F32(key.time) && reader.F32(key.q.imag.x) && reader.F32(key.q.imag.y) &&
                 reader.F32(key.q.imag.z) && reader.F32(key.q.real) && reader.Vector(key.t);
            ok = ok && key.time >= previous;
            if (!ok)
            {
                break;
            }
            previous = key.time;
            // Brings the rotation to unit length, so a clip that is read and written again can
            // differ from its file in these four floats.
            QuatNormalize(&key.q, &key.q);
        }
    }
    if (!ok)
    {
        AnimationDestroy(animation);
        return nullptr;
    }
    return animation;
}

bool WriteAnimation(ByteWriter& writer, const Animation* animation)
{
    const std::size_t nodeCount = animation->tracks.size();
    // The same node and duration limits as ReadAnimation, checked before the chunk is begun.
    if (nodeCount < 1 || nodeCount > HIERARCHY_MAX_NODES || !std::isfinite(animation->duration) ||
        animation->duration < 0.0f)
    {
        return false;
    }
    for (const auto& keys : animation->tracks)
    {
        if (keys.empty())
        {
            return false;
        }
        for (std::size_t k = 1; k < keys.size(); ++k)
        {
            // Put as a negated >= so that a NaN on either side, which makes the comparison false,
            // is refused along with a time that goes back.
            if (!(keys[k].time >= keys[k - 1].time))
            {
                return false;
            }
        }
    }
    const std::size_t chunk = writer.BeginChunk(CHUNK_ANIMATION);
    writer.U32(static_cast<std::uint32_t>(nodeCount));
    writer.F32(animation->duration);
    for (const auto& keys : animation->tracks)
    {
        writer.U32(static_cast<std::uint32_t>(keys.size()));
        for (const KeyFrame& key : keys)
        {
            writer.F32(key.time);
            writer.F32(key.q.imag.x);
            writer.F32(key.q.imag.y);
            writer.F32(key.q.imag.z);
            writer.F32(key.q.real);
            writer.Vector(key.t);
        }
    }
    writer.EndChunk(chunk);
    return true;
}

bool Emit(Stream* stream, const ByteWriter& writer)
{
    return StreamWrite(stream, writer.bytes.data(), writer.bytes.size()) != nullptr;
}

// Builds the whole image in memory before opening the path, so an object the writer refuses leaves
// a file already there untouched. The write argument is one of the Write functions above, which
// returns false to refuse.
template <typename Object, typename Writer>
bool WriteFile(const Object* object, const char* path, Writer write)
{
    if (object == nullptr || path == nullptr)
    {
        return false;
    }
    ByteWriter writer;
    if (!write(writer, object))
    {
        return false;
    }
    Stream* stream = StreamOpen(STREAM_FILENAME, STREAM_WRITE, path);
    if (stream == nullptr)
    {
        return false;
    }
    const bool written = Emit(stream, writer);
    // StreamClose stands first in the && so that the stream is closed even when the write failed.
    return StreamClose(stream, nullptr) && written;
}
} // namespace

// The stream must be open for reading and stand just past the clump chunk's header, where
// ClumpRead has it after StreamFindChunk. A failed parse returns null with the chunk consumed all
// the same.
Clump* ClumpStreamRead(Stream* stream)
{
    if (stream == nullptr || stream->access != STREAM_READ)
    {
        return nullptr;
    }
    ByteReader reader = ChunkBodyReader(stream);
    return ReadClump(reader);
}

bool ClumpStreamWrite(const Clump* clump, Stream* stream)
{
    if (clump == nullptr || stream == nullptr)
    {
        return false;
    }
    ByteWriter writer;
    // The stream is touched only after the clump has been written out in memory, so a refused
    // clump adds nothing to it.
    return WriteClump(writer, clump) && Emit(stream, writer);
}

Clump* ClumpRead(const char* path)
{
    Stream* stream = StreamOpen(STREAM_FILENAME, STREAM_READ, path);
    if (stream == nullptr)
    {
        return nullptr;
    }
    Clump* clump = StreamFindChunk(stream, CHUNK_CLUMP, nullptr, nullptr) ? ClumpStreamRead(stream) : nullptr;
    // ReadClump copies out what it keeps, so the stream and its bytes can go before the clump is
    // returned.
    StreamClose(stream, nullptr);
    return clump;
}

bool ClumpWrite(const Clump* clump, const char* path)
{
    return WriteFile(clump, path, WriteClump);
}

// Needs the world chunk's header to have been read, on the same terms as ClumpStreamRead.
World* WorldStreamRead(Stream* stream)
{
    if (stream == nullptr || stream->access != STREAM_READ)
    {
        return nullptr;
    }
    ByteReader reader = ChunkBodyReader(stream);
    return ReadWorld(reader);
}

bool WorldStreamWrite(const World* world, Stream* stream)
{
    if (world == nullptr || stream == nullptr)
    {
        return false;
    }
    ByteWriter writer;
    // Adds one complete world chunk, header included, or nothing when WriteWorld refuses.
    return WriteWorld(writer, world) && Emit(stream, writer);
}

World* WorldRead(const char* path)
{
    Stream* stream = StreamOpen(STREAM_FILENAME, STREAM_READ, path);
    if (stream == nullptr)
    {
        return nullptr;
    }
    // A file without a world chunk gives null, just as a damaged one does; the stream is closed in
    // both cases.
    World* world = StreamFindChunk(stream, CHUNK_WORLD, nullptr, nullptr) ? WorldStreamRead(stream) : nullptr;
    StreamClose(stream, nullptr);
    return world;
}

bool WorldWrite(const World* world, const char* path)
{
    return WriteFile(world, path, WriteWorld);
}

// Needs the animation chunk's header to have been read; null covers a wrong stream mode as well as
// a clip that fails its checks.
Animation* AnimationStreamRead(Stream* stream)
{
    if (stream == nullptr || stream->access != STREAM_READ)
    {
        return nullptr;
    }
    ByteReader reader = ChunkBodyReader(stream);
    return ReadAnimation(reader);
}

bool AnimationStreamWrite(const Animation* animation, Stream* stream)
{
    if (animation == nullptr || stream == nullptr)
    {
        return false;
    }
    ByteWriter writer;
    // As with clumps and worlds, a clip refused by WriteAnimation leaves the stream as it was.
    return WriteAnimation(writer, animation) && Emit(stream, writer);
}

Animation* AnimationRead(const char* path)
{
    Stream* stream = StreamOpen(STREAM_FILENAME, STREAM_READ, path);
    if (stream == nullptr)
    {
        return nullptr;
    }
    // Chunks of other types ahead of the clip are left to StreamFindChunk; this code parses just
    // the body it stops at.
    Animation* animation =
        StreamFindChunk(stream, CHUNK_ANIMATION, nullptr, nullptr) ? AnimationStreamRead(stream) : nullptr;
    StreamClose(stream, nullptr);
    return animation;
}

bool AnimationWrite(const Animation* animation, const char* path)
{
    return WriteFile(animation, path, WriteAnimation);
}
