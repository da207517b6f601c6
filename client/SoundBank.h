#pragma once
// The window's sounds as SDL_mixer chunks, by name: assets/sounds/NAME.ogg (or NAME.wav), loaded
// on first use and kept. A name without a file (a clip a scene names that nobody has made yet)
// can be synthesised from its name by Synth instead, so every clip of a scene sounds. Needs an
// open mixer: chunks are converted to the device's format as they load. Safe to call from two
// threads (the window preloads the long sounds on one of its own).
#include <SDL_mixer.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace sk::client {

class SoundBank {
public:
    explicit SoundBank(std::filesystem::path dir) : dir_(std::move(dir)) {}
    ~SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    // The chunk for `name`, or null when there is no file (and `synthesise` is off, or the
    // mixer cannot take the made-up sound).
    Mix_Chunk* get(std::string_view name, bool synthesise);
    // Whether a file exists for `name`.
    bool has_file(std::string_view name) const;

    // assets/sounds under the game's assets folder.
    static std::filesystem::path default_dir();
    // The names of the sound files in a folder, sorted.
    static std::vector<std::string> names_in(const std::filesystem::path& dir);

private:
    std::filesystem::path file_of(std::string_view name) const;
    Mix_Chunk* synthesise(std::string_view name);

    std::filesystem::path dir_;
    mutable std::mutex lock_;  // over the maps; a file loads outside it
    std::map<std::string, Mix_Chunk*, std::less<>> chunks_;
    // Samples of synthesised chunks, which SDL_mixer only points at.
    std::vector<std::unique_ptr<std::vector<Uint8>>> raw_;
};

}  // namespace sk::client
