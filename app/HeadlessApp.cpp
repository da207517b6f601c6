/*
 * Opens a store, builds a World over it and steps that World by a fixed frame time until a frame
 * limit, the caller's condition or a stop reason ends the loop. Both run calls share the loop in
 * run_until(), and the Stop it returns is what stop_line() and exit_code() turn into text and a
 * status. The World borrows the store, which fixes the order of construction and teardown.
 */
#include "app/HeadlessApp.h"

#include <cstdlib>
#include <string>

#include "platform/Types.h"
#include "platform/device/Device.h"
#include "platform/device/ShutdownSignal.h"
#include "platform/prefs/StoreCommit.h"

namespace sk {

namespace fs = std::filesystem;

namespace {
fs::path make_temp_dir() {
    std::string templ = (fs::temp_directory_path() / "skykin-XXXXXX").string();
    // mkdtemp replaces the X's in place, so templ then holds the real path.
    if (!mkdtemp(templ.data())) throw PrefsError(templ + ": cannot make a temporary data folder");
    return templ;
}
}  // namespace

HeadlessApp::HeadlessApp(std::shared_ptr<const Registry> registry, const Options& options)
    : registry_(std::move(registry)), frame_time_(options.frame_time) {
    if (options.data_dir) {
        prefs_ = Prefs::open(*options.data_dir);
    } else {
        temp_dir_ = make_temp_dir();
        // The destructor does not run when a constructor throws, so the new folder is removed
        // here.
        try {
            prefs_ = Prefs::open(temp_dir_);
        } catch (...) {
            std::error_code ec;
            fs::remove_all(temp_dir_, ec);
            throw;
        }
    }
    registry_->reset_statics();
    world_ = std::make_unique<World>(registry_, options.seed);
    world_->lend(*prefs_);
    world_->set_huge_pages(options.huge_pages);
    install_platform_systems(*world_);
    // Each frame's progress reaches the disk at its end.
    world_->add_system<StoreCommit>(*world_);
}

HeadlessApp::~HeadlessApp() {
    // The World goes first because it uses the store; the folder goes last, once the store is
    // closed.
    world_.reset();
    if (prefs_) prefs_->commit();
    prefs_.reset();
    if (!temp_dir_.empty()) {
        std::error_code ec;
        fs::remove_all(temp_dir_, ec);
    }
}

HeadlessApp::Stop HeadlessApp::stopped() const {
    // A signal first: a load it cut short (a navigation build) fails for that reason only.
    if (shutdown_requested()) return Stop::Signal;
    if (world_->load_error()) return Stop::LoadError;
    if (device_of(*world_).quit_requested()) return Stop::Quit;
    return Stop::None;
}

HeadlessApp::Stop HeadlessApp::run_frames(std::uint64_t n) {
    return run_until([] { return false; }, n);
}

HeadlessApp::Stop HeadlessApp::run_until(const std::function<bool()>& done,
                                         std::uint64_t max_frames) {
    // A stop already pending runs no frame at all. Inside the loop a stop outranks done(); None
    // means either that done() held or that the frames ran out.
    if (Stop s = stopped(); s != Stop::None) return s;
    for (std::uint64_t i = 0; i < max_frames; ++i) {
        world_->frame(frame_time_);
        if (Stop s = stopped(); s != Stop::None) return s;
        if (done()) break;
    }
    return Stop::None;
}

std::string HeadlessApp::stop_line(Stop why) const {
    const std::string at = " at frame " + std::to_string(world_->clock().frame_count());
    switch (why) {
        case Stop::None:
            return "";
        case Stop::LoadError:
            return *world_->load_error();
        case Stop::Quit:
            return "the game quit" + at;
        case Stop::Signal:
            return "interrupted" + at + "; progress saved";
    }
    return "";
}

int HeadlessApp::exit_code(Stop why) {
    switch (why) {
        case Stop::LoadError:
            return 2;
        case Stop::Signal:
            return 1;
        default:
            return 0;
    }
}

}  // namespace sk
