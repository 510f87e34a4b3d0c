// The content builder: makes every file the game reads (level lists, models, clips, the world,
// images, sounds and music) from code, and lays them out below the folder it is given, as the game
// opens them. One folder on disk serves every letter case the game spells a name in.
#include "Audio.h"
#include "Characters.h"
#include "DataFiles.h"
#include "Models.h"
#include "Textures.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <data folder>\n", argc > 0 ? argv[0] : "content_builder");
        return 2;
    }
    const std::string root = argv[1];
    const char* const folders[] = {"DATA",     "models/WORLD", "models/actors",
                                   "textures", "audio/sfx",    "audio/music"};
    for (const char* folder : folders)
    {
        std::error_code error;
        std::filesystem::create_directories(root + "/" + folder, error);
        if (error)
        {
            std::fprintf(stderr, "cannot make %s/%s\n", root.c_str(), folder);
            return 1;
        }
    }
    bool ok = data_files::WriteAll(root);
    ok = models::WriteProps(root) && ok;
    ok = models::WriteStatics(root) && ok;
    ok = models::WriteMirrors(root) && ok;
    ok = models::WriteWorld(root) && ok;
    ok = characters::WriteAll(root) && ok;
    ok = textures::WriteAll(root) && ok;
    ok = audio_content::WriteSamples(root) && ok;
    ok = audio_content::WriteMusic(root) && ok;
    if (!ok)
    {
        std::fprintf(stderr, "the game's data is incomplete\n");
        return 1;
    }
    return 0;
}
