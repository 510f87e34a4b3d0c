#include "PathResolver.h"

#include "TextCase.h"

#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace files
{

namespace
{

bool IsSeparator(const char c)
{
    return c == '/' || c == '\\';
}

std::vector<std::string> SplitComponents(const std::string& path)
{
    std::vector<std::string> components;
    std::string current;
    for (const char c : path)
    {
        if (IsSeparator(c))
        {
            if (!current.empty())
            {
                components.push_back(current);
                current.clear();
            }
        }
        else
        {
            current += c;
        }
    }
    if (!current.empty())
    {
        components.push_back(current);
    }
    return components;
}

std::string CurrentDirectory()
{
    std::vector<char> buffer(4096);
    if (getcwd(buffer.data(), buffer.size()) == nullptr)
    {
        return ".";
    }
    return std::string(buffer.data());
}

// The entry of a directory that names `component`: exact first, then without regard to case.
bool FindEntry(const std::string& directory, const std::string& component, std::string& found)
{
    DIR* dir = opendir(directory.empty() ? "/" : directory.c_str());
    if (dir == nullptr)
    {
        return false;
    }
    std::vector<std::string> candidates;
    bool exact = false;
    while (const dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name == component)
        {
            exact = true;
            break;
        }
        if (EqualIgnoringCase(name, component))
        {
            candidates.push_back(name);
        }
    }
    closedir(dir);
    if (exact)
    {
        found = component;
        return true;
    }
    if (candidates.empty())
    {
        return false;
    }
    std::sort(candidates.begin(), candidates.end());
    found = candidates.front();
    return true;
}

std::string Join(const std::string& directory, const std::string& name)
{
    if (directory == "/")
    {
        return "/" + name;
    }
    return directory + "/" + name;
}

std::string ParentOf(const std::string& directory)
{
    const size_t slash = directory.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
    {
        return "/";
    }
    return directory.substr(0, slash);
}

} // namespace

std::string ResolvePath(const std::string& path)
{
    if (path.empty())
    {
        return path;
    }
    std::string start = path;
    std::string resolved;
    if (IsSeparator(start[0]))
    {
        resolved = "/";
    }
    else if (start.size() >= 2 && start[1] == ':' && std::isalpha(static_cast<unsigned char>(start[0])))
    {
        // A drive letter names the one drive there is: the root.
        resolved = "/";
        start = start.substr(2);
    }
    else
    {
        resolved = CurrentDirectory();
    }

    bool matching = true;
    for (const std::string& component : SplitComponents(start))
    {
        if (component == ".")
        {
            continue;
        }
        if (component == "..")
        {
            resolved = ParentOf(resolved);
            continue;
        }
        std::string entry;
        if (matching && FindEntry(resolved, component, entry))
        {
            resolved = Join(resolved, entry);
        }
        else
        {
            matching = false;
            resolved = Join(resolved, component);
        }
    }
    return resolved;
}

bool FileExists(const std::string& path)
{
    struct stat info = {};
    return stat(ResolvePath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::FILE* OpenFile(const std::string& path, const char* mode)
{
    if (path.empty() || mode == nullptr)
    {
        return nullptr;
    }
    return std::fopen(ResolvePath(path).c_str(), mode);
}

} // namespace files
