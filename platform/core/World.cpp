#include "platform/core/World.h"

#include <algorithm>

#include "platform/core/HugePages.h"
#include "platform/core/Prefetch.h"
#include "platform/core/detail/MemoryHint.h"

namespace sk {

World::World(std::shared_ptr<const Registry> registry, std::uint64_t seed)
    : registry_(std::move(registry)), loader_(*registry_), random_(seed) {}

World::~World() {
    // As at a scene change, the systems let go of the scene first: otherwise every removed body
    // or collider scans the physics lists, and a large scene takes quadratic time to tear down.
    for (auto& s : systems_) s->scene_unloading();
    scheduler_.clear();
    std::vector<GameObject*> roots;
    // Roots are gathered before any is removed, because on_destroy hooks run during removal and a
    // hook that creates an object could grow pool_ under the loop.
    for (const auto& o : pool_)
        if (o->alive_ && !o->parent_) roots.push_back(o.get());
    for (GameObject* r : roots) remove_object(r, true);
    graveyard_.clear();
}

// --- objects ---------------------------------------------------------------------------------

GameObject* World::new_object() {
    if (!free_.empty()) {
        GameObject* o = free_.back();
        free_.pop_back();
        return o;
    }
    pool_.push_back(std::unique_ptr<GameObject>(new (slab::pool_of<GameObject>()) GameObject()));
    return pool_.back().get();
}

GameObject* World::create_object(std::string name, GameObject* parent) {
    GameObject* o = new_object();
    o->world_ = this;
    o->alive_ = true;
    o->name_ = std::move(name);
    o->tag_ = "Untagged";
    o->order_ = next_order_++;
    o->active_self_ = true;
    o->active_in_hierarchy_ = parent ? parent->active_in_hierarchy_ : true;
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
        o->transform_.invalidate();
    }
    // The order number just given is the largest so far, so appending keeps the tag list sorted,
    // as the binary searches on it require.
    by_tag_[o->tag_].push_back(o);
    ++live_objects_;
    return o;
}

GameObject* World::spawn(const TemplateRef& t, const Vec3& position, const Quat& rotation,
                         GameObject* parent) {
    if (!t) return nullptr;
    GameObject* root = SceneBuilder::build_template(*this, *t.desc, parent);
    // The pose is set before the creation hooks run, so they see the object where it was asked
    // for. Both values are in world space, even under a parent.
    root->transform().set_position(position);
    root->transform().set_rotation(rotation);
    SceneBuilder::run_awake({root});
    return root;
}

GameObject* World::spawn(const TemplateRef& t) {
    if (!t) return nullptr;
    GameObject* root = SceneBuilder::build_template(*this, *t.desc, nullptr);
    SceneBuilder::run_awake({root});
    return root;
}

void World::destroy(GameObject* obj, double seconds) {
    // A running timer also blocks later calls: after destroy(obj, 5), a plain destroy(obj) does
    // not bring the removal forward.
    if (!obj || !obj->alive_ || obj->destroying_ || obj->destroy_timer_) return;
    if (seconds > 0.0) {
        obj->destroy_timer_ = true;
        scheduler_.destroy_later(obj, clock_.time(), seconds);
        return;
    }
    mark_destroy(obj);
}

void World::mark_destroy(GameObject* obj) {
    if (!obj->alive_ || obj->destroying_) return;
    // The whole subtree is flagged, so a later destroy of a descendant is ignored, but only the
    // top object is queued: remove_object takes the children with it.
    std::vector<GameObject*> stack{obj};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->destroying_ = true;
        for (GameObject* ch : o->children_) stack.push_back(ch);
    }
    destroy_list_.push_back(obj);
}

namespace {

// The object's child and component lists lie side by side; a hint asks for both vectors' own
// headers (their pointers), not their elements.
constexpr std::size_t kListHeaders =
    sizeof(std::vector<GameObject*>) +                // NOLINT(bugprone-sizeof-container)
    sizeof(std::vector<std::unique_ptr<Component>>);  // NOLINT(bugprone-sizeof-container)

// The per-tag lists are in scene order, so an object is found by binary search rather than by
// a scan of every object of its tag (a scene build retags each tagged object once).
void erase_in_scene_order(std::vector<GameObject*>& v, const GameObject* obj) {
    // The search finds the first entry whose order is not below obj's; the pointer check then
    // leaves the list alone if obj is not in it. An object's order must not change while it is
    // listed.
    auto pos =
        std::lower_bound(v.begin(), v.end(), obj, [](const GameObject* a, const GameObject* b) {
            return a->scene_order() < b->scene_order();
        });
    if (pos != v.end() && *pos == obj) v.erase(pos);
}
}  // namespace

// A world with none of these (only small self-contained updates) runs the plain loop: the hints
// would cost more than the waits they save.
bool World::wants_hints(const Component* c) {
    return c->warm_ || (c->hooks_.update && c->type_ && !c->type_->ref_fields.empty());
}

void World::register_component(Component* c) {
    c->order_ = next_order_++;
    components_.push_back(c);
    const HookMask m = c->hooks_;
    hint_sources_ += wants_hints(c);
    if (m.update) updates_.push_back(c);
    if (m.late) late_updates_.push_back(c);
    if (m.fixed) fixed_updates_.push_back(c);
    pending_start_.push_back(c);
    by_type_[std::type_index(typeid(*c))].push_back(c);
}

void World::index_tag(GameObject* obj, std::string_view old_tag) {
    // The object already carries its new tag here, so the old one must be passed in to find the
    // list to leave. In the new list it goes by age, not by time of tagging: order 5 lands between
    // 3 and 9.
    if (auto it = by_tag_.find(std::string(old_tag)); it != by_tag_.end())
        erase_in_scene_order(it->second, obj);
    auto& v = by_tag_[obj->tag_];
    auto pos = std::lower_bound(
        v.begin(), v.end(), obj,
        [](const GameObject* a, const GameObject* b) { return a->order_ < b->order_; });
    v.insert(pos, obj);
}

void World::object_active_changed(GameObject* obj, bool active) {
    for (const auto& c : obj->components_) {
        // Refreshed before the hook is called, so the hook sees the component's new runnable
        // state.
        c->refresh_runnable();
        c->on_active_changed(active);
    }
}

void World::remove_destroyed() {
    while (!destroy_list_.empty()) {
        std::vector<GameObject*> batch;
        // on_destroy hooks may destroy more objects. Those go to the emptied list, not the batch
        // being walked, and the outer loop takes them up in the same frame.
        batch.swap(destroy_list_);
        for (GameObject* o : batch)
            if (o->alive_) remove_object(o);
    }
    compact();
}

void World::remove_object(GameObject* obj, bool bulk) {
    const std::vector<GameObject*> kids = obj->children_;
    for (GameObject* ch : kids) remove_object(ch, bulk);
    for (const auto& c : obj->components_) c->on_destroy();
    if (obj->parent_) {
        auto& sib = obj->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), obj), sib.end());
        obj->parent_ = nullptr;
        obj->transform_.invalidate();
    }
    // A bulk removal (the whole scene) clears the indexes wholesale afterwards.
    if (!bulk) {
        if (auto it = by_tag_.find(obj->tag_); it != by_tag_.end())
            erase_in_scene_order(it->second, obj);
        if (!obj->id_.empty()) {
            if (auto it = by_id_.find(obj->id_); it != by_id_.end() && it->second == obj)
                by_id_.erase(it);
            const auto slash = obj->id_.rfind('/');
            const std::string bare =
                slash == std::string::npos ? obj->id_ : obj->id_.substr(slash + 1);
            if (auto it = by_bare_id_.find(bare); it != by_bare_id_.end()) {
                auto& v = it->second;
                v.erase(std::remove(v.begin(), v.end(), obj), v.end());
            }
        }
    }
    for (auto& c : obj->components_) {
        scheduler_.forget(c.get());
        c->removed_ = true;
        c->runnable_ = false;
        if (!bulk) {
            const Component& comp = *c;  // typeid of a plain reference: no side effect to evaluate
            auto& v = by_type_[std::type_index(typeid(comp))];
            v.erase(std::remove(v.begin(), v.end(), c.get()), v.end());
        }
        // Freed once the frame's lists have forgotten it.
        graveyard_.push_back(std::move(c));
        components_dirty_ = true;
    }
    obj->components_.clear();
    obj->alive_ = false;
    ++obj->generation_;
    obj->children_.clear();
    obj->name_.clear();
    obj->tag_ = "Untagged";
    obj->id_.clear();
    obj->destroying_ = false;
    obj->destroy_timer_ = false;
    obj->active_self_ = true;
    obj->active_in_hierarchy_ = true;
    obj->transform_ = Transform(obj);
    free_.push_back(obj);
    --live_objects_;
}

void World::compact() {
    if (!components_dirty_) return;
    auto gone = [](Component* c) { return c->removed_; };
    for (auto* v : {&components_, &pending_start_, &updates_, &late_updates_, &fixed_updates_})
        v->erase(std::remove_if(v->begin(), v->end(), gone), v->end());
    hint_sources_ = static_cast<std::size_t>(
        std::count_if(components_.begin(), components_.end(), wants_hints));
    graveyard_.clear();
    components_dirty_ = false;
}

GameObject* World::find_with_tag(std::string_view tag) const {
    auto it = by_tag_.find(std::string(tag));
    if (it == by_tag_.end()) return nullptr;
    for (GameObject* o : it->second)
        if (o->active_in_hierarchy_) return o;
    return nullptr;
}

std::vector<GameObject*> World::find_all_with_tag(std::string_view tag) const {
    std::vector<GameObject*> out;
    auto it = by_tag_.find(std::string(tag));
    if (it == by_tag_.end()) return out;
    for (GameObject* o : it->second)
        if (o->active_in_hierarchy_) out.push_back(o);
    return out;
}

const std::vector<Component*>& World::components_of_type(std::type_index t) const {
    // The caller gets a reference to the live list, or to this shared empty one. Registering or
    // removing a component of the type changes the list under a loop over it.
    static const std::vector<Component*> kNone;
    auto it = by_type_.find(t);
    return it == by_type_.end() ? kNone : it->second;
}

GameObject* World::find_by_id(std::string_view id) const {
    const std::string key(id);
    // A full id path wins. A bare id answers only when exactly one object has it; with two
    // "healthbar" objects the result is null.
    if (auto it = by_id_.find(key); it != by_id_.end()) return it->second;
    if (auto it = by_bare_id_.find(key); it != by_bare_id_.end() && it->second.size() == 1)
        return it->second.front();
    return nullptr;
}

std::vector<GameObject*> World::objects() const {
    std::vector<GameObject*> out;
    for (const auto& o : pool_)
        if (o->alive_) out.push_back(o.get());
    // Pool order is not scene order: a reused slot near the front may hold the newest object.
    std::sort(out.begin(), out.end(),
              [](const GameObject* a, const GameObject* b) { return a->order_ < b->order_; });
    return out;
}

// --- scenes ----------------------------------------------------------------------------------

void World::load_scene(int build_index) {
    // Only one request is kept, so the last call before the next frame wins, whether by index or
    // by file.
    pending_index_ = build_index;
    pending_file_.reset();
}

void World::load_scene_file(const std::filesystem::path& file) {
    pending_file_ = file;
    pending_index_.reset();
}

void World::unload_all() {
    for (auto& s : systems_) s->scene_unloading();
    scheduler_.clear();
    std::vector<GameObject*> roots;
    for (const auto& o : pool_)
        if (o->alive_ && !o->parent_) roots.push_back(o.get());
    std::sort(roots.begin(), roots.end(),
              [](const GameObject* a, const GameObject* b) { return a->order_ < b->order_; });
    for (GameObject* r : roots) remove_object(r, true);
    destroy_list_.clear();
    by_id_.clear();
    by_bare_id_.clear();
    by_tag_.clear();
    by_type_.clear();
    components_.clear();
    pending_start_.clear();
    updates_.clear();
    hint_sources_ = 0;
    late_updates_.clear();
    fixed_updates_.clear();
    graveyard_.clear();
    components_dirty_ = false;
    fixed_accumulator_ = 0.0;
}

void World::load_scene_now(std::shared_ptr<const SceneDesc> scene, int build_index) {
    unload_all();
    scene_ = std::move(scene);
    scene_index_ = build_index;
    if (scene_->settings.contains("fixed_step") && scene_->settings["fixed_step"].is_number()) {
        const float fs = scene_->settings["fixed_step"].get<float>();
        if (fs > 0.0f) clock_.set_fixed_delta(fs);
    }
    const std::vector<GameObject*> roots = SceneBuilder::build_scene(*this, *scene_);
    try {
        for (auto& s : systems_) s->scene_loaded(*scene_);
    } catch (const SceneError&) {
        // A system refused the scene (no navigation surface, say): none of it stays.
        unload_all();
        scene_.reset();
        scene_index_ = -1;
        throw;
    }
    SceneBuilder::run_awake(roots);
    // The scene's objects move to large pages while the load holds the frame anyway (gathering
    // takes about 2 ms per MiB the first time); what its first frame makes (broad-phase entries,
    // paths) follows after that frame, at little cost.
    if (huge_pages_) {
        back_heap_with_huge_pages();
        huge_pages_pending_ = true;
    }
}

// --- the frame -------------------------------------------------------------------------------

// An object near the one updated (a child: a bar it fills, an emitter it turns; or a child's
// child), `level` stages after its own two lines and lists were asked for: its lists, then its
// components' heads and its children's lines and lists, then its components whole and its
// children's lists, and so on down to its grandchildren's components.
void World::warm_near(const GameObject& o, int level) {
    constexpr std::size_t kParts = 8;
    if (o.components_.size() > kParts || o.children_.size() > kParts) return;
    switch (level) {
        case 0:
            prefetch(o.components_.data(), o.components_.size() * sizeof(void*));
            prefetch(o.children_.data(), o.children_.size() * sizeof(void*));
            return;
        case 1:
            for (const auto& s : o.components_) prefetch(s.get(), sizeof(Component));
            break;
        case 2:
            for (const auto& s : o.components_) prefetch(s.get(), s->lines_ * kCacheLine);
            break;
        default:
            break;
    }
    if (level >= 1)
        for (const GameObject* g : o.children_) {
            if (level == 1) {
                prefetch(g, 2 * kCacheLine);
                prefetch(&g->children_, kListHeaders);
            } else if (level - 2 <= 2) {
                // The grandchild's own stages, two behind.
                if (level - 2 == 0) {
                    if (g->components_.size() <= kParts)
                        prefetch(g->components_.data(), g->components_.size() * sizeof(void*));
                } else if (g->components_.size() <= kParts) {
                    for (const auto& s : g->components_)
                        prefetch(s.get(),
                                 level - 2 == 1 ? sizeof(Component) : s->lines_ * kCacheLine);
                }
            }
        }
}

// The update pass's memory hints, from what the engine knows of a component: where it lies and
// how large its type is, its object (pose and flags first, then the lists of its components and
// children), the objects its type's scene fields refer to, the object's components, children and
// grandchildren, and the state in a system of the engine's own components among its components
// (detail/MemoryHint.h). A world of thousands of creatures does not fit in the caches; asking a
// few components ahead lets the waits overlap with the updates between. Every component of an
// object asks for the same ones, which costs little: the second time they are at hand.
void World::update_hint(const Component* c, int stage) {
    // More than this many on one object (a manager with many parts) are not walked.
    constexpr std::size_t kSiblings = 16;
    if (stage == kUpdateHintStages - 1) {  // reads nothing yet
        prefetch(c, 2 * kCacheLine);
        return;
    }
    const GameObject* o = c->object_;
    if (stage == kUpdateHintStages - 2) {
        prefetch(c, c->lines_ * kCacheLine);
        prefetch(o, 2 * kCacheLine);
        prefetch(&o->children_, kListHeaders);
        return;
    }
    if (o->components_.size() > kSiblings || o->children_.size() > kSiblings) return;
    const int step = kUpdateHintStages - 3 - stage;  // 0 once the object's lists are at hand
    // What its type's scene fields refer to (an emitter it turns, a waypoint it walks to).
    if (step <= 1 && c->type_)
        for (const RefFieldInfo& f : c->type_->ref_fields)
            f.warm(reinterpret_cast<const char*>(c) + f.offset, step);
    switch (step) {
        case 0:
            prefetch(o->components_.data(), o->components_.size() * sizeof(void*));
            prefetch(o->children_.data(), o->children_.size() * sizeof(void*));
            return;
        case 1:
            for (const auto& s : o->components_)
                if (s.get() != c) prefetch(s.get(), sizeof(Component));
            for (const GameObject* ch : o->children_) {
                prefetch(ch, 2 * kCacheLine);
                prefetch(&ch->children_, kListHeaders);
            }
            return;
        case 2:
            for (const auto& s : o->components_)
                if (s.get() != c) prefetch(s.get(), s->lines_ * kCacheLine);
            break;
        default:  // from stage 2 on: the engine components' own state
            if (stage <= 2)
                for (const auto& s : o->components_)
                    if (s->warm_) s->warm_(*s, stage);
            break;
    }
    for (const GameObject* ch : o->children_) warm_near(*ch, step - 2);
}

void World::run_starts() {
    // A start() may bring in new components, which the next round takes up. The limit of 16 ends a
    // chain that keeps adding more; the rest wait for the next frame.
    for (int round = 0; round < 16 && !pending_start_.empty(); ++round) {
        std::vector<Component*> ready;
        for (Component* c : pending_start_)
            if (!c->removed_ && !c->started_ && c->enabled_ && c->object_->active_in_hierarchy_)
                ready.push_back(c);
        // Disabled or inactive components stay pending, so the list alone may never become empty.
        if (ready.empty()) break;
        std::stable_sort(ready.begin(), ready.end(), [](const Component* a, const Component* b) {
            // Lower start_order goes first and a component without type info counts as 1000; equal
            // values go by registration. So 100 registered ninth starts before 1000 registered
            // third.
            const int oa = a->type_ ? a->type_->start_order : 1000;
            const int ob = b->type_ ? b->type_->start_order : 1000;
            return oa != ob ? oa < ob : a->order_ < b->order_;
        });
        for (Component* c : ready) {
            // Checked again because a start() earlier in this round may have disabled the
            // component or deactivated its object.
            if (c->removed_ || c->started_ || !c->enabled_ || !c->object_->active_in_hierarchy_)
                continue;
            c->started_ = true;
            c->refresh_runnable();
            c->start();
        }
        pending_start_.erase(
            std::remove_if(pending_start_.begin(), pending_start_.end(),
                           [](Component* c) { return c->started_ || c->removed_; }),
            pending_start_.end());
    }
}

void World::fixed_steps() {
    const double step = clock_.fixed_delta();
    fixed_accumulator_ += clock_.delta();
    int steps = 0;
    // With a step of 0.02 s and a frame of 0.05 s, two steps run and 0.01 s is carried over. The
    // small tolerance keeps rounding from putting off a step that is due.
    while (fixed_accumulator_ + 1e-9 >= step && steps < 10) {
        fixed_accumulator_ -= step;
        ++steps;
        in_fixed_step_ = true;
        // The count is taken before the loop, so a component added by a hook waits for the next
        // step. Indexing stays valid if the addition reallocates the list.
        const std::size_t n = fixed_updates_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = fixed_updates_[i];
            if (c->runnable_) c->fixed_update();
        }
        // Still inside the fixed step, so contact hooks called from here read the fixed delta too.
        for (auto& s : systems_) s->fixed_step(static_cast<float>(step));
        in_fixed_step_ = false;
    }
    // Time still owed after ten steps is dropped, so slow frames do not pile up work. A 0.5 s
    // frame at 0.02 s owes 25 steps: ten run and 0.3 s is forgotten.
    if (steps == 10) fixed_accumulator_ = 0.0;
}

void World::frame(double raw_dt) {
    clock_.begin_frame(raw_dt);
    // 1. A requested scene load takes effect.
    if (pending_index_ || pending_file_) {
        std::filesystem::path file;
        int index = -1;
        if (pending_index_) {
            index = *pending_index_;
            std::optional<std::filesystem::path> p;
            try {
                p = scene_path_for_index(index);
            } catch (const SceneError& e) {
                load_error_ = e.what();
                pending_index_.reset();
                return;
            }
            if (!p) {
                load_error_ = "scene build index " + std::to_string(index) + " does not exist";
                pending_index_.reset();
                return;
            }
            file = *p;
        } else {
            file = *pending_file_;
        }
        pending_index_.reset();
        pending_file_.reset();
        try {
            load_scene_now(loader_.load_file(file), index);
        } catch (const SceneError& e) {
            load_error_ = e.what();
            return;
        }
    }
    // 2. Input and widget events.
    if (on_input) on_input();
    for (auto& s : systems_) s->input();
    // 3. Set-up hooks.
    run_starts();
    // 4. Fixed steps.
    fixed_steps();
    // 5. Per-frame hooks, with memory hints for the components ahead (update_hint).
    const auto update = [](Component* c) {
        if (c->runnable_) c->update();
    };
    if (hint_sources_ == 0) {
        const std::size_t n = updates_.size();  // those made during the pass start next frame
        for (std::size_t i = 0; i < n; ++i) update(updates_[i]);
    } else {
        for_each_prefetched(updates_, 1, kUpdateHintStages, update_hint, update);
    }
    // 6. Delayed calls and routines.
    scheduler_.run_due(clock_.time(), clock_.frame_count(), clock_.time_scale() > 0.0f, *this);
    // 7. Navigation and animation.
    for (auto& s : systems_) s->advance(clock_.delta());
    // 8. Late hooks.
    {
        const std::size_t n = late_updates_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = late_updates_[i];
            if (c->runnable_) c->late_update();
        }
    }
    // 9. Removal, then the systems' end of frame.
    remove_destroyed();
    for (auto& s : systems_) s->frame_end();
    if (huge_pages_pending_) {
        huge_pages_pending_ = false;
        back_heap_with_huge_pages();
    }
    if (on_frame_end) on_frame_end();
}

}  // namespace sk
