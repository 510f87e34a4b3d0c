/*
 * Chooses a reader for each texture by probing for a DDS file under the current image path. Once
 * installed, ReadTexturePreferDds is called by the engine and either answers with the DDS reader
 * or passes the unchanged names to the callback it replaced. That callback is held in one variable
 * for the whole program.
 */
#include "level/DdsTextureReader.h"

#include "platform/files/PathResolver.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace
{

constexpr const char* DDS_SUFFIX = ".dds";

TextureReadCallback previousReader = nullptr;

Texture* ReadWithPrevious(const char* name, const char* maskName)
{
    // A null previous reader means none was installed, so the engine's default read takes over.
    const TextureReadCallback reader = previousReader != nullptr ? previousReader : TextureDefaultRead;
    return reader(name, maskName);
}

} // namespace

void InstallDdsTextureReader()
{
    const TextureReadCallback current = TextureGetReadCallback();
    // Without this test a second install would make the callback its own previous reader, and
    // every fallback would call itself endlessly.
    if (current == ReadTexturePreferDds)
    {
        return;
    }
    previousReader = current;
    TextureSetReadCallback(ReadTexturePreferDds);
}

Texture* ReadTexturePreferDds(const char* name, const char* maskName)
{
    if (name == nullptr)
    {
        return ReadWithPrevious(name, maskName);
    }
    const char* imagePath = ImageGetPath();
    std::string probe = imagePath != nullptr ? imagePath : "";
    // Joined without a separator, so the image path must end in one, as "textures/" does.
    probe += name;
    AppendSuffixIfMissing(probe, DDS_SUFFIX);
    const bool hasMask = maskName != nullptr && maskName[0] != '\0';
    // The length tests come first, so an over-long probe never reaches the file system.
    if (probe.size() > MAX_TEXTURE_PROBE_LENGTH ||
        (hasMask && std::strlen(maskName) > MAX_TEXTURE_PROBE_LENGTH) || ProbeFileSize(probe.c_str()) == -1)
    {
        return ReadWithPrevious(name, maskName);
    }

    std::string ddsName = name;
    StripExtension(ddsName);
    if (!hasMask)
    {
        return DdsTextureRead(ddsName.c_str(), nullptr);
    }
    std::string ddsMask = maskName;
    StripExtension(ddsMask);
    return DdsTextureRead(ddsName.c_str(), ddsMask.c_str());
}

long ProbeFileSize(const char* path)
{
    if (path == nullptr)
    {
        return -1;
    }
    std::FILE* file = files::OpenFile(path, "rb");
    if (file == nullptr)
    {
        return -1;
    }
    std::fseek(file, 0, SEEK_END);
    // At the end of the file the position is its size in bytes.
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    std::fclose(file);
    return size;
}

void AppendSuffixIfMissing(std::string& text, const char* suffix)
{
    const std::size_t suffixLength = std::strlen(suffix);
    // Also keeps the subtraction below from wrapping round. A text that is just ".dds" is not
    // longer, so it becomes ".dds.dds".
    if (text.size() > suffixLength)
    {
        const char* tail = text.c_str() + (text.size() - suffixLength);
        bool matches = true;
        for (std::size_t i = 0; i < suffixLength; ++i)
        {
            // The casts matter: tolower is undefined for negative char values other than EOF.
            if (std::tolower(static_cast<unsigned char>(tail[i])) !=
                std::tolower(static_cast<unsigned char>(suffix[i])))
            {
                matches = false;
                break;
            }
        }
        if (matches)
        {
            return;
        }
    }
    text += suffix;
}

bool StripExtension(std::string& text)
{
    const std::size_t dot = text.find_last_of('.');
    if (dot == std::string::npos)
    {
        return false;
    }
    text.erase(dot);
    return true;
}
