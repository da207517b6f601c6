#pragma once
// Shared pieces of the app tests: the `skykin` program run through an argument vector (no shell)
// with its output captured, and a registry with a probe component whose operations destroy
// objects, log, quit or load scenes, which engine widgets alone cannot do.
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Types.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"
#include "support/TempDir.h"

extern char** environ;

namespace sk::test {

inline std::string read_file(const std::filesystem::path& p) {
    // A file that cannot be opened gives an empty string, not an error.
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Exec {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the built `skykin` with `args`; SKYKIN_DATA_DIR points at `data_dir` so that no test can
// reach a real saved game, and TMPDIR at `tmp_dir` when given.
inline Exec run_skykin(const std::vector<std::string>& args, const std::filesystem::path& data_dir,
                       const std::filesystem::path& tmp_dir = {}) {
#if defined(__EMSCRIPTEN__)
    // No processes under node: the tests that come here skip first (support/WebSkip.h).
    static_cast<void>(args), static_cast<void>(data_dir), static_cast<void>(tmp_dir);
    throw std::runtime_error("no child processes in the WebAssembly build");
#else
    int out_pipe[2], err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err_pipe[1], 2);
    for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
        posix_spawn_file_actions_addclose(&fa, fd);

    std::vector<std::string> argv_s{SKYKIN_BINARY};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_s;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "SKYKIN_DATA_DIR=", 16) != 0 &&
            (tmp_dir.empty() || std::strncmp(*e, "TMPDIR=", 7) != 0))
            env_s.emplace_back(*e);
    env_s.push_back("SKYKIN_DATA_DIR=" + data_dir.string());
    if (!tmp_dir.empty()) env_s.push_back("TMPDIR=" + tmp_dir.string());
    std::vector<char*> envp;
    for (auto& e : env_s) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (rc != 0) throw std::runtime_error("cannot start " + std::string(SKYKIN_BINARY));
    Exec r;
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&r.out, &r.err};
    int open_fds = 2;
    while (open_fds > 0) {
        if (poll(fds, 2, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_fds;
            }
        }
    }
    int ws = 0;
    waitpid(pid, &ws, 0);
    r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
    return r;
#endif
}

// A component for runner tests: references of each kind and operations with effects.
class Probe : public Component {
public:
    int count = 0;
    float speed = 1.5f;
    ObjRef target;
    Ref<Image> bar;
    std::vector<Ref<Image>> bars;
    // One value for the whole process, not one per component.
    static inline int Total = 7;

    void Bump() { ++count; }
    void Add(int n) { count += n; }
    void Point(GameObject* o) { target = o; }
    void Vanish() { world().destroy(&game_object()); }
    void Say(std::string line) { log(line); }
    void Quit() { device_of(world()).quit(); }
    void Load(int index) { world().load_scene(index); }
    // Logs (for traces) and reads the store (scenario prefs come before creation).
    void awake() override {
        log("awake " + game_object().id());
        count += prefs_of(world()).get_int("probe_bonus", 0);
    }

    static void describe(TypeBuilder<Probe>& t) {
        t.field("count", &Probe::count);
        t.field("speed", &Probe::speed);
        t.field("target", &Probe::target);
        t.field("bar", &Probe::bar);
        t.field("bars", &Probe::bars);
        t.op("Bump", &Probe::Bump);
        t.op("Add", &Probe::Add);
        t.op("Point", &Probe::Point);
        t.op("Vanish", &Probe::Vanish);
        t.op("Say", &Probe::Say);
        t.op("Quit", &Probe::Quit);
        t.op("Load", &Probe::Load);
        t.static_field("Total", &Probe::Total, 7);
    }
};

// Each call builds a new registry; it is handed out as const, so callers cannot add types through
// it.
inline std::shared_ptr<const Registry> probe_registry() {
    auto r = std::make_shared<Registry>();
    register_platform_types(*r);
    r->add<Probe>("Probe");
    return r;
}

}  // namespace sk::test
