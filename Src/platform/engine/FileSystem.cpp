/*
 * Keeps one process-wide registry of file systems and uses it to turn a file name into a path. The
 * manager has to be open before a file system can be created or registered; creating only builds
 * an object for the caller, and registering hands it to the manager's list. Resolving tries the
 * name as absolute, then against the registered prefixes, then under the default. Closing puts the
 * whole registry back to its initial state.
 */
#include "FileSystem.h"
#include "EngineTestHooks.h"

#include "EngineLifecycle.h"
#include "platform/files/PathResolver.h"
#include "platform/files/TextCase.h"

#include <cctype>
#include <memory>
#include <vector>

namespace
{

struct FileSystemManager
{
    bool open = false;
    int maxFileSystems = 0;
    std::vector<std::unique_ptr<FileSystem>> fileSystems;
    // Points into fileSystems without owning; FileSystemManagerSetDefault accepts only a
    // registered object, so it lives as long as the list does.
    FileSystem* defaultFileSystem = nullptr;
};

FileSystemManager manager;

bool SameCharacter(const char a, const char b)
{
    const bool aSeparator = a == '/' || a == '\\';
    const bool bSeparator = b == '/' || b == '\\';
    if (aSeparator || bSeparator)
    {
        return aSeparator && bSeparator;
    }
    return files::SameLetterIgnoringCase(a, b);
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    // An empty prefix matches nothing, otherwise a device without one would claim every name in
    // FileSystemManagerResolve.
    if (prefix.empty() || prefix.size() > text.size())
    {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i)
    {
        if (!SameCharacter(text[i], prefix[i]))
        {
            return false;
        }
    }
    return true;
}

bool IsAbsolute(const std::string& name)
{
    if (name.empty())
    {
        return false;
    }
    if (name[0] == '/' || name[0] == '\\')
    {
        return true;
    }
    // The cast matters because isalpha is undefined for negative char values. "c:x" counts as
    // absolute even without a separator.
    return name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
}

} // namespace

bool FileSystemManagerOpen(const int maxFileSystems)
{
    engine_test::RecordCall("FileSystemManagerOpen");
    if (engine_test::ShouldFail("FileSystemManagerOpen") || manager.open)
    {
        return false;
    }
    manager.open = true;
    manager.maxFileSystems = maxFileSystems;
    return true;
}

void FileSystemManagerClose()
{
    engine_test::RecordCall("FileSystemManagerClose");
    // Overwriting the manager frees the owned file systems, so pointers obtained earlier from
    // FileSystemManagerGet dangle afterwards.
    manager = FileSystemManager{};
}

bool FileSystemManagerIsOpen()
{
    return manager.open;
}

FileSystem* Win32FileSystemCreate(const char* name, const char* devicePrefix, const int openFileSlots)
{
    if (!manager.open || name == nullptr || devicePrefix == nullptr || openFileSlots <= 0)
    {
        return nullptr;
    }
    engine_test::RecordCall("Win32FileSystemCreate");
    if (FileSystemManagerGet(name) != nullptr || engine_test::ShouldFail("Win32FileSystemCreate"))
    {
        return nullptr;
    }
    FileSystem* fileSystem = new FileSystem();
    fileSystem->name = name;
    fileSystem->devicePrefix = devicePrefix;
    fileSystem->openFileSlots = openFileSlots;
    return fileSystem;
}

void FileSystemDestroy(FileSystem* fileSystem)
{
    delete fileSystem;
}

bool FileSystemManagerRegister(FileSystem* fileSystem)
{
    if (!manager.open || fileSystem == nullptr)
    {
        return false;
    }
    // A negative limit disables the check; with a limit of 2 the third registration is refused,
    // and with 0 the first.
    const bool full =
        manager.maxFileSystems >= 0 && static_cast<int>(manager.fileSystems.size()) >= manager.maxFileSystems;
    if (full || FileSystemManagerGet(fileSystem->name.c_str()) != nullptr)
    {
        return false;
    }
    // Ownership moves only here, so after a false answer the caller still has to destroy the
    // object.
    manager.fileSystems.emplace_back(fileSystem);
    return true;
}

FileSystem* FileSystemManagerGet(const char* name)
{
    if (name == nullptr)
    {
        return nullptr;
    }
    for (const std::unique_ptr<FileSystem>& fileSystem : manager.fileSystems)
    {
        if (fileSystem->name == name)
        {
            return fileSystem.get();
        }
    }
    return nullptr;
}

bool FileSystemManagerSetDefault(FileSystem* fileSystem)
{
    // Comparing the pointer and not just the name rejects an unregistered object that shares a
    // registered one's name.
    if (fileSystem == nullptr || FileSystemManagerGet(fileSystem->name.c_str()) != fileSystem)
    {
        return false;
    }
    manager.defaultFileSystem = fileSystem;
    return true;
}

FileSystem* FileSystemManagerGetDefault()
{
    return manager.defaultFileSystem;
}

std::string FileSystemManagerResolve(const std::string& name)
{
    if (IsAbsolute(name))
    {
        return files::ResolvePath(name);
    }
    for (const std::unique_ptr<FileSystem>& fileSystem : manager.fileSystems)
    {
        if (StartsWith(name, fileSystem->devicePrefix))
        {
            return files::ResolvePath(name);
        }
    }
    if (manager.defaultFileSystem != nullptr)
    {
        // The prefix is joined as it stands, with no separator added: "data/" and "a.txt" give
        // "data/a.txt".
        return files::ResolvePath(manager.defaultFileSystem->devicePrefix + name);
    }
    return files::ResolvePath(name);
}
