#include "PathResolver.h"

#include "TextCase.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <dirent.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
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

// A folder's names as last read, kept while the folder stays as it was then.
struct Listing
{
    struct timespec changed = {};
    ino_t inode = 0;
    std::vector<std::string> names;
};

// The game looks up the same folders (textures, models, data) hundreds of times while it loads, a
// texture's DDS file that is not there among them. A folder whose change time is recent may change
// again within the same tick of the clock that stamps it, so only a folder left alone for a while is
// kept; any other is read afresh at every look-up.
constexpr time_t SETTLED_SECONDS = 2;

std::mutex listingsMutex;
std::unordered_map<std::string, Listing> listings;

bool ReadListing(const std::string& directory, std::vector<std::string>& names)
{
    DIR* dir = opendir(directory.c_str());
    if (dir == nullptr)
    {
        return false;
    }
    while (const dirent* entry = readdir(dir))
    {
        names.emplace_back(entry->d_name);
    }
    closedir(dir);
    return true;
}

bool SameChangeTime(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The folder's names, from the kept listing while the folder has not changed since it was read.
bool ListFolder(const std::string& directory, std::vector<std::string>& names)
{
    struct stat info = {};
    if (stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    {
        return false;
    }
    std::lock_guard<std::mutex> lock(listingsMutex);
    const auto kept = listings.find(directory);
    if (kept != listings.end() && kept->second.inode == info.st_ino &&
        SameChangeTime(kept->second.changed, info.st_mtim))
    {
        names = kept->second.names;
        return true;
    }
    if (!ReadListing(directory, names))
    {
        return false;
    }
    if (info.st_mtim.tv_sec + SETTLED_SECONDS < std::time(nullptr))
    {
        Listing& listing = listings[directory];
        listing.changed = info.st_mtim;
        listing.inode = info.st_ino;
        listing.names = names;
    }
    return true;
}

// The entry of a directory that names `component`: exact first, then without regard to case.
bool FindEntry(const std::string& directory, const std::string& component, std::string& found)
{
    std::vector<std::string> names;
    if (!ListFolder(directory.empty() ? "/" : directory, names))
    {
        return false;
    }
    std::vector<std::string> candidates;
    for (const std::string& name : names)
    {
        if (name == component)
        {
            found = component;
            return true;
        }
        if (EqualIgnoringCase(name, component))
        {
            candidates.push_back(name);
        }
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

// The path as written when every component of it exists under that very name, which the listings
// would find first anyway: one call instead of a listing per folder. A path that goes up a folder
// takes the listings' way, which goes up by name where the system would follow a link.
bool ExistsAsWritten(const std::string& base, const std::vector<std::string>& components, std::string& path)
{
    path = base;
    for (const std::string& component : components)
    {
        if (component == "..")
        {
            return false;
        }
        if (component != ".")
        {
            path = Join(path, component);
        }
    }
    struct stat info = {};
    return stat(path.c_str(), &info) == 0;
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

    const std::vector<std::string> components = SplitComponents(start);
    std::string asWritten;
    if (ExistsAsWritten(resolved, components, asWritten))
    {
        return asWritten;
    }
    bool matching = true;
    for (const std::string& component : components)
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
