/*
 * Caches sound chunks by name, trying a file first and making the sound up only when asked. get
 * checks the cache under the lock, loads with the lock released so a slow file does not hold up
 * the other thread, then locks again to store the result. A name that gave nothing is cached as
 * null, which spares further disk searches until synthesis is requested. The bank owns the chunks,
 * so callers must not free them or use them after it is gone.
 */
#include "client/SoundBank.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "client/Synth.h"
#include "platform/core/Scene.h"

namespace sk::client {

namespace fs = std::filesystem;

// Freeing a synthesised chunk leaves its samples alone; those go with raw_, which is destroyed
// after this body has run.
SoundBank::~SoundBank() {
    std::lock_guard<std::mutex> lock(lock_);
    for (auto& [name, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
}

fs::path SoundBank::default_dir() { return assets_root() / "sounds"; }

std::vector<std::string> SoundBank::names_in(const fs::path& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    // With the error code passed in, a missing folder gives an empty list instead of an exception.
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string ext = e.path().extension().string();
        if (e.is_regular_file() && (ext == ".ogg" || ext == ".wav"))
            out.push_back(e.path().stem().string());
    }
    std::sort(out.begin(), out.end());
    // "hit.ogg" and "hit.wav" both give "hit". unique drops only neighbours, so the sort must come
    // first.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

fs::path SoundBank::file_of(std::string_view name) const {
    // Names are file stems: nothing that could climb out of the folder.
    if (name.empty() || name.find_first_of("/\\") != std::string_view::npos || name.front() == '.')
        return {};
    std::error_code ec;
    // The order decides which file wins when both exist.
    for (const char* ext : {".ogg", ".wav"}) {
        fs::path p = dir_ / (std::string(name) + ext);
        if (fs::is_regular_file(p, ec)) return p;
    }
    return {};
}

bool SoundBank::has_file(std::string_view name) const { return !file_of(name).empty(); }

Mix_Chunk* SoundBank::get(std::string_view name, bool synth) {
    {
        std::lock_guard<std::mutex> lock(lock_);
        // A cached null is an answer only when synthesis is off; otherwise the search goes on.
        if (auto it = chunks_.find(name); it != chunks_.end() && (it->second || !synth))
            return it->second;
    }
    Mix_Chunk* chunk = nullptr;
    if (const fs::path p = file_of(name); !p.empty()) chunk = Mix_LoadWAV(p.string().c_str());
    std::lock_guard<std::mutex> lock(lock_);
    // Done under the lock because synthesise appends to raw_.
    if (!chunk && synth) chunk = synthesise(name);
    // try_emplace leaves an existing entry alone, so a pointer already handed out stays valid and
    // the newcomer is the one freed.
    const auto [it, added] = chunks_.try_emplace(std::string(name), chunk);
    if (!added && chunk != it->second) {
        // Loaded on both threads at once, or a synthesised stand-in now asked for: keep one.
        if (!it->second) {
            it->second = chunk;
        } else if (chunk) {
            Mix_FreeChunk(chunk);
        }
    }
    return it->second;
}

Mix_Chunk* SoundBank::synthesise(std::string_view name) {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&freq, &format, &channels) == 0) return nullptr;
    const Samples mono = synth_clip(name, freq);
    if (mono.empty()) return nullptr;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, freq, format, static_cast<Uint8>(channels), freq) <
        0)
        return nullptr;
    cvt.len = static_cast<int>(mono.size() * sizeof(float));
    // SDL converts in place, so the buffer needs room for growth: 1000 mono floats take 4000
    // bytes, but 8000 as stereo floats.
    auto buf = std::make_unique<std::vector<Uint8>>(
        static_cast<std::size_t>(cvt.len) * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(buf->data(), mono.data(), static_cast<std::size_t>(cvt.len));
    cvt.buf = buf->data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
    Mix_Chunk* chunk =
        Mix_QuickLoad_RAW(buf->data(), static_cast<Uint32>(cvt.needed ? cvt.len_cvt : cvt.len));
    if (chunk) raw_.push_back(std::move(buf));
    return chunk;
}

}  // namespace sk::client
