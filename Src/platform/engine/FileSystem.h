#pragma once

#include <string>

// The engine's file systems: named devices with a prefix that the engine's file opens go through.
// The shell makes "unc" on the current directory, one per drive, and "uncd" for dropped files.
struct FileSystem
{
    std::string name;
    std::string devicePrefix;
    int openFileSlots = 0;
};

// maxFileSystems -1 means no limit.
bool FileSystemManagerOpen(int maxFileSystems);
// Destroys every registered file system.
void FileSystemManagerClose();
bool FileSystemManagerIsOpen();

// Null when the manager is closed or a file system of that name is already registered.
FileSystem* Win32FileSystemCreate(const char* name, const char* devicePrefix, int openFileSlots);
// For a file system that was never registered; a registered one belongs to the manager.
void FileSystemDestroy(FileSystem* fileSystem);
// The manager takes ownership; false when full or closed.
bool FileSystemManagerRegister(FileSystem* fileSystem);
FileSystem* FileSystemManagerGet(const char* name);
bool FileSystemManagerSetDefault(FileSystem* fileSystem);
FileSystem* FileSystemManagerGetDefault();

// Where the engine would open a file name: an absolute name or one that starts with a registered
// device prefix is taken as it is, any other goes under the default file system's prefix; the result
// then passes the path resolver (either separator, any letter case).
std::string FileSystemManagerResolve(const std::string& name);
