/*
 * Copies paths into engine memory with backslashes for the file layer, and wraps text loading,
 * debug output and the clock. A path copy belongs to the caller until ShellDestroyPath releases
 * it.
 */
#include "ShellServices.h"

#include "platform/engine/Engine.h"
#include "platform/files/WordReader.h"
#include "platform/win/Win32.h"

#include <cstring>

char* ShellCreatePath(const char* path)
{
    if (path == nullptr)
    {
        return nullptr;
    }
    const std::size_t length = std::strlen(path);
    // The extra byte holds the terminator, so "a/b" takes 4 bytes; the memcpy below copies it too,
    // and the loop stops on it.
    char* copy = static_cast<char*>(EngineMalloc(length + 1, 0));
    if (copy == nullptr)
    {
        return nullptr;
    }
    std::memcpy(copy, path, length + 1);
    for (char* c = copy; *c != '\0'; ++c)
    {
        if (*c == '/')
        {
            *c = '\\';
        }
    }
    return copy;
}

void ShellDestroyPath(char* path)
{
    EngineFree(path);
}

bool ShellLoadTextFile(const char* path, std::string& text)
{
    char* copy = ShellCreatePath(path);
    if (copy == nullptr)
    {
        return false;
    }
    const bool loaded = WordReader::LoadText(copy, text);
    ShellDestroyPath(copy);
    return loaded;
}

void ShellPrintError(const char* message)
{
    win::OutputDebugString("Error: ");
    win::OutputDebugString(message);
    win::OutputDebugString("\n");
}

std::uint32_t ShellGetTime()
{
    return win::timeGetTime();
}
