/*
 * Turns JSON descriptions into objects of a Scene, for whole scene files and for copies of prefab
 * templates. Text passes a depth check and the parser; a Build then walks the descriptions,
 * creating a parent before its children and reading component fields as it goes. Work that needs
 * the finished set of objects, such as references, handler keys, validation and placing, is queued
 * and done by finishSome in that order. Prefabs are loaded by name, counted before a copy is
 * built, and kept by the loader together with their looked-up keys and fields. The nesting depth
 * also sits in the loader, shared by counting and building.
 */
#include "scene/SceneLoader.h"

#include <nlohmann/json.hpp>

#include "assets/AssetFile.h"
#include "files/OpenFile.h"
#include "files/ReadFile.h"
#include "log/Log.h"
#include "scene/JsonFiles.h"
#include "scene/PrefabData.h"
#include "scene/Runtime.h"
#include "scene/Scene.h"

namespace engine {

using nlohmann::json;

namespace {

// Where the parser stopped: a syntax error and a number too large for a
// double both end the event stream there.
struct ErrorPosition {
    size_t byte = 0;
    // Returning true tells the parser to go on. The values are dropped, since this handler is
    // after nothing but the position that parse_error receives.
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(json::number_integer_t) { return true; }
    bool number_unsigned(json::number_unsigned_t) { return true; }
    bool number_float(json::number_float_t, const json::string_t&) { return true; }
    bool string(json::string_t&) { return true; }
    bool binary(json::binary_t&) { return true; }
    bool start_object(std::size_t) { return true; }
    bool key(json::string_t&) { return true; }
    bool end_object() { return true; }
    bool start_array(std::size_t) { return true; }
    bool end_array() { return true; }
    bool parse_error(std::size_t position, const std::string&, const json::exception&) {
        byte = position;
        return false;
    }
};

}  // namespace

namespace {

// The byte where the text first nests deeper than kMaxJsonDepth, or npos.
// Looked for before parsing: what reads a parsed document walks it
// recursively, so depth must be bounded by the text, not by the stack.
size_t tooDeepAt(const std::string& text) {
    size_t depth = 0;
    // Brackets inside a string are plain text, so `"[["` must not add to the depth.
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // An escape covers exactly one character. In `\\"` the first backslash sets the flag
            // and the second clears it, so the quote ends the string; in `\"` the quote is skipped
            // and the string goes on.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The offset returned is that of the opening bracket that goes over the limit. With a
            // limit of 2, the text `[[[` gives 2.
            if (++depth > kMaxJsonDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closing bracket at depth 0 is passed over, because the unsigned counter
            // would wrap. Such text is left for the parser to refuse.
            --depth;
        }
    }
    return std::string::npos;
}

// Line and column (from 1) of the byte at `end`.
std::pair<size_t, size_t> lineAndColumn(const std::string& text, size_t end) {
    size_t line = 1, column = 1;
    end = std::min(end, text.size());
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

}  // namespace

json parseJsonText(const std::string& text, const std::string& sourceName) {
    // This has to come before json::parse, since the limit protects the recursive walks over the
    // parsed document. The error carries a line and column like the syntax errors below.
    if (const size_t at = tooDeepAt(text); at != std::string::npos) {
        const auto [line, column] = lineAndColumn(text, at);
        throw SceneLoadError(sourceName + ": invalid JSON at line " + std::to_string(line) + ", column " + std::to_string(column) +
                             ": lists and objects nested more than " + std::to_string(kMaxJsonDepth) + " deep");
    }
    try {
        return json::parse(text);
    } catch (const json::exception& e) {
        // Turn the byte offset into a line and column a person can find.
        ErrorPosition where;
        // The text is parsed a second time, as events, because json::parse throws different
        // exception types and the handler gets the byte position for all of them. This costs time
        // on the failure path alone.
        json::sax_parse(text, &where);
        // The parser's position counts the bytes read, including the offending one, so one less is
        // its offset. The test for 0 keeps the unsigned value from wrapping to a huge number.
        const auto [line, column] = lineAndColumn(text, where.byte == 0 ? 0 : where.byte - 1);
        std::string why = e.what();
        const size_t colon = why.rfind(": ");
        if (colon != std::string::npos) why = why.substr(colon + 2);
        const size_t bracket = why.find("] ");  // "[json.exception.out_of_range.406] number overflow ..."
        if (why.front() == '[' && bracket != std::string::npos) why = why.substr(bracket + 2);
        throw SceneLoadError(sourceName + ": invalid JSON at line " + std::to_string(line) + ", column " +
                             std::to_string(column) + ": " + why);
    }
}

json parseJsonFile(const std::filesystem::path& file) {
    std::string text, error;
    // A failed read ends here with the reader's own message, and nothing is parsed. On success the
    // path becomes the source name shown in parse errors.
    if (!assets::read(file, kMaxAssetFileBytes, text, error)) throw SceneLoadError(error);
    return parseJsonText(text, file.string());
}

namespace {

// Counts one level of object descriptions for as long as it lives.
struct Nesting {
    explicit Nesting(size_t& depth) : depth_(depth) { ++depth_; }
    // Runs during stack unwinding too. The counter belongs to the loader, which outlives a failed
    // build, so a level left behind would shrink the depth allowed to later builds.
    ~Nesting() { --depth_; }
    // A copy would count down without having counted up.
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    size_t& depth_;
};

// {"a", "b"} gives "a -> b", and an empty chain gives an empty text.
std::string chainText(const std::vector<std::string>& chain) {
    std::string out;
    for (const auto& n : chain) out += (out.empty() ? "" : " -> ") + n;
    return out;
}

// A root has no leading slash: "" and "car" give "car", then "car" and "wheel" give "car/wheel".
std::string joinObjectPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

// Null stands both for a missing key and for one that is not a text; callers that must tell these
// apart look for themselves. The pointer leads into `desc` and lasts no longer than it does.
const std::string* textKey(const json& desc, const char* key) {
    const auto it = desc.find(key);
    return it != desc.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

}  // namespace

// One build: the objects of a scene file or of one template copy.
class Build final : public FieldContext {
public:
    Build(SceneLoader& loader, Scene& scene, std::string source) : loader_(loader), scene_(scene), source_(std::move(source)) {}

    // `templateRoot`: this description is the root of a template, so references
    // inside it are relative to the object made from it.
    GameObject& object(const json& desc, Transform* parent, GameObject* instanceRoot, const std::string& parentPath,
                       std::vector<std::string>& chain, bool templateRoot = false) {
        if (!desc.is_object()) fail(parentPath.empty() ? "(top level)" : parentPath, "an object description must be a JSON object");
        // Levels inside and outside prefab copies add up in the same counter, because a copy is
        // built by a nested call of this method. A copy's root therefore lies one level below the
        // description that places it.
        const Nesting nesting(loader_.depth_);
        if (loader_.depth_ > kMaxObjectDepth)
            fail(parentPath.empty() ? "(top level)" : parentPath,
                 "objects are nested more than " + std::to_string(kMaxObjectDepth) + " deep (children and prefab copies" +
                     (chain.empty() ? std::string() : ", in " + chainText(chain)) + ")");
        // A template's description is looked through once; `k` stays valid
        // while the template lives (the build holds it).
        DescriptionKeys local;
        // Kept in a local because template_ changes while a nested copy is built and must be put
        // back afterwards.
        const Prefab* within = template_;
        // The cache is keyed by the address of the JSON node, which works because the template
        // holds its document and the build refers to it without copying.
        DescriptionKeys& k = within ? within->keys[&desc] : local;
        // `checked` is set at the very end of this method, so a description whose build failed is
        // looked through afresh the next time.
        if (!k.checked) k = describe(desc);

        std::string name;
        if (k.name) {
            if (!k.name->is_string()) fail(parentPath, "the key 'name' must be a text");
            name = k.name->get<std::string>();
        } else if (templateRoot && within) {
            name = within->name;  // a template's root without a name takes the template's
        }

        GameObject* obj = nullptr;
        // The object that references are resolved from. It stays null for plain scene objects,
        // whose paths then start at the scene's roots.
        GameObject* root = instanceRoot;
        std::string path;
        if (k.prefab) {
            if (!k.prefab->is_string()) fail(joinPath(parentPath, name.empty() ? "?" : name), "the key 'prefab' must be a text");
            const std::string& prefabName = k.prefab->get_ref<const std::string&>();
            PrefabRef prefab;
            try {
                // The prefab's name joins the chain after this call, not before: loadPrefab
                // refuses a name already in the chain, so it would take the prefab for its own
                // parent.
                prefab = loader_.loadPrefab(prefabName, chain);
            } catch (const SceneLoadError& e) {
                fail(joinPath(parentPath, name.empty() ? prefabName : name), e.what());
            }
            chain.push_back(prefabName);
            // Checked against the count made at loading, so a copy that is too large is refused
            // before its first object exists. With a limit of 1000, 990 objects made and a prefab
            // of 20, none of the 20 is created. created_ is not raised here, because the copy's
            // objects raise it themselves as they are created.
            if (created_ + prefab->objects > kMaxSceneObjects)
                fail(joinPath(parentPath, name.empty() ? prefabName : name),
                     "this copy of the prefab '" + prefabName + "' (" + std::to_string(prefab->objects) +
                         " objects) makes more than the " + std::to_string(kMaxSceneObjects) + " objects a scene may hold (" +
                         chainText(chain) + ")");
            // While the copy is built, errors must name the prefab's file and lookups must go to
            // the prefab's cache. Both are put back for the rest of this description, which
            // belongs to the outer file.
            const std::string saved = source_;
            source_ = prefab->file.string();
            template_ = prefab.get();
            // The template is built in full first; the keys of the placing description are then
            // applied to the same object below and so win over the template's. The empty parent
            // path makes error paths inside the copy start at its own root.
            obj = &object(*prefab->doc, parent, nullptr, "", chain, true);
            template_ = within;
            source_ = saved;
            chain.pop_back();
            root = obj;  // references inside the copy are relative to its root
            // Without a name in the placing description the copy keeps the one its template gave
            // it. The path is taken from the object afterwards so that it matches either case.
            if (!name.empty()) obj->setName(name);
            path = joinPath(parentPath, obj->name());
        } else {
            if (name.empty()) fail(joinPath(parentPath, "?"), "an object needs a 'name' (or a 'prefab')");
            path = joinPath(parentPath, name);
            // Counted before creation, so the object that would go over the limit is never made.
            if (++created_ > kMaxSceneObjects)
                fail(path, "more than the " + std::to_string(kMaxSceneObjects) + " objects a scene may hold" +
                               (chain.empty() ? std::string() : " (" + chainText(chain) + ")"));
            obj = &scene_.createObject(name, parent);
            // Parents are created before their children, so in a build with one root this is that
            // root. instantiate relies on it to remove an unfinished copy.
            if (!first_) first_ = obj;
            if (templateRoot) root = obj;
        }

        // describe merely notes the unknown key, because the object's path, needed for a useful
        // message, is not known until here.
        if (k.unknown) fail(path, "unknown key '" + *k.unknown + "'");
        applyTransform(*obj, k, path);
        if (k.tag) {
            if (!k.tag->is_string()) fail(path, "the key 'tag' must be a text");
            obj->setTag(k.tag->get<std::string>());
        }
        if (k.layer) {
            const json& l = *k.layer;
            // Starts outside the valid range, so a value the codec refuses without storing
            // anything ends in the same message as a number such as 32.
            int layer = -1;
            try {
                fieldcodec::Codec<int>::read(l, layer, *this);
            } catch (const FieldError&) {
            }
            if (layer < 0 || layer > 31) fail(path, "the key 'layer' must be a whole number 0 … 31, got " + fieldcodec::describe(l));
            obj->setLayer(layer);
        }
        if (k.keepAcrossLoads) {
            if (!k.keepAcrossLoads->is_boolean()) fail(path, "the key 'keepAcrossLoads' must be true or false");
            // A false makes no call at all, so it does not take back a true from the template of a
            // copy.
            if (k.keepAcrossLoads->get<bool>()) obj->keepAcrossLoads();
        }
        if (k.components) components(*obj, *k.components, root, path);
        if (k.children) {
            const json& kids = *k.children;
            if (!kids.is_array()) fail(path, "the key 'children' must be a list of objects");
            // Children added where a copy is placed also resolve their references from the copy's
            // root, since `root` was moved to it above.
            for (const json& kid : kids) object(kid, &obj->transform(), root, path, chain);
        }
        // The key and value are pointers, to the loader's handler table and into the description.
        // Both must stay in place until finishSome has worked through extras_.
        for (const auto& [key, value] : k.extras) extras_.push_back({obj, key, value, path});
        // Activation last, so creation below an inactive parent is consistent.
        if (k.active) {
            if (!k.active->is_boolean()) fail(path, "the key 'active' must be true or false");
            obj->setActive(k.active->get<bool>());
        }
        k.checked = true;
        return *obj;
    }

    GameObject* firstCreated() const { return first_; }
    size_t created() const { return created_; }
    // The descriptions built next are those of this template (a copy of it, or its check).
    void buildingTemplate(const Prefab& prefab) { template_ = &prefab; }

    // A template checked on its own has no scene around it: paths that start at
    // the scene's roots are checked where a scene places a copy.
    void finish(bool templateCheck = false) {
        // The allowance is in effect unlimited, so a place() that returns false is called again at
        // once. It has to return true in the end, or this call does not return.
        while (!finishSome(SIZE_MAX, templateCheck)) {
        }
    }

    // Finishes in parts, for a build spread over frames: the references at
    // once, then up to `extras` of the object keys (placing an object along a
    // route may sample the route), then the checks. True once all is done.
    bool finishSome(size_t extras, bool templateCheck = false) {
        // References are not split over steps. By now the whole build's objects exist, so a path
        // may lead to an object described later than the one that refers to it.
        if (!referencesDone_) {
            for (auto& d : deferred_) {
                if (templateCheck && !d.path.empty() && d.path.front() == '/') continue;
                GameObject* target = resolve(d.path, d.base);
                if (!target) fail(d.where, d.component, d.field, "no object at the path '" + d.path + "'");
                try {
                    d.assign(*target);
                } catch (const FieldError& e) {
                    fail(d.where, d.component, d.field, e.what());
                }
            }
            referencesDone_ = true;
        }
        for (size_t n = 0; n < extras && extrasDone_ < extras_.size(); ++n) {
            // The allowance is shared out per call: with 5 entries and `extras` 2, the calls
            // handle 2, 2 and 1, and the third goes on to the checks and placing. An allowance of
            // 0 makes no progress while entries remain.
            const Extra& x = extras_[extrasDone_++];
            try {
                loader_.objectKeys_.at(*x.key)(*x.object, *x.value, scene_);
            } catch (const FieldError& e) {
                fail(x.where, "key '" + *x.key + "': " + e.what());
            }
        }
        if (extrasDone_ < extras_.size()) return false;
        // A template's values may be completed by the scene that places it, so
        // components are checked where a copy is made, not in the template.
        if (templateCheck) return true;
        // Validation waits until fields, references and object keys are all in, since a component
        // may be incomplete before that. It also comes before placing, so no placing step runs on
        // a component that failed its check.
        if (!validated_) {
            for (const auto& v : validations_) {
                try {
                    v.type->validate(*v.component);
                } catch (const FieldError& e) {
                    fail(v.where, v.type->name, e.field(), e.what());
                }
            }
            validated_ = true;
        }
        // Then the placing steps, up to `extras` calls of them, in creation order.
        for (size_t n = 0; n < extras && placementsDone_ < placements_.size(); ++n) {
            const Placement& p = placements_[placementsDone_];
            try {
                // A false means the component wants another call, so the index stays on it. Such
                // calls use up the allowance too: a component needing 3 calls takes two steps of
                // 2.
                if (p.type->place(*p.component)) ++placementsDone_;
            } catch (const FieldError& e) {
                fail(p.where, p.type->name, e.field(), e.what());
            }
        }
        return placementsDone_ == placements_.size();
    }

    // FieldContext
    void deferObjectRef(const std::string& path, std::function<void(GameObject&)> assign) override {
        // Called while a field is being read, when the target may not exist yet. The root, path,
        // component and field of the moment are stored along with the path, because they will have
        // changed by the time finishSome resolves it.
        deferred_.push_back({path, currentRoot_, std::move(assign), currentPath_, currentComponent_, currentField_});
    }
    const ComponentRegistry& registry() const override { return loader_.registry_; }
    PrefabRef prefab(const std::string& name) override {
        try {
            // This starts with an empty chain, so a component inside a prefab may name that same
            // prefab: the field refers to it without placing a copy. The error is changed to a
            // FieldError so that the field's reader can add the component and field to the
            // message.
            return loader_.prefab(name);
        } catch (const SceneLoadError& e) {
            throw FieldError(e.what());
        }
    }

    [[noreturn]] void fail(const std::string& where, const std::string& why) const {
        throw SceneLoadError(source_ + ": object '" + where + "': " + why);
    }
    [[noreturn]] void fail(const std::string& where, const std::string& component, const std::string& field,
                           const std::string& why) const {
        // Empty parts are left out, so the same method serves faults of a whole component and
        // faults of a single field.
        std::string msg = source_ + ": object '" + where + "'";
        if (!component.empty()) msg += " component '" + component + "'";
        if (!field.empty()) msg += " field '" + field + "'";
        throw SceneLoadError(msg + ": " + why);
    }

private:
    DescriptionKeys describe(const json& desc) const {
        DescriptionKeys k;
        // Pairs the key's text with the member that receives it. A new built-in key needs an entry
        // here and a pointer in DescriptionKeys, or it is reported as unknown.
        static const std::pair<const char*, const json* DescriptionKeys::*> known[] = {
            {"name", &DescriptionKeys::name},         {"prefab", &DescriptionKeys::prefab},
            {"tag", &DescriptionKeys::tag},           {"layer", &DescriptionKeys::layer},
            {"active", &DescriptionKeys::active},     {"position", &DescriptionKeys::position},
            {"rotation", &DescriptionKeys::rotation}, {"scale", &DescriptionKeys::scale},
            {"components", &DescriptionKeys::components}, {"children", &DescriptionKeys::children},
            {"keepAcrossLoads", &DescriptionKeys::keepAcrossLoads}};
        for (const auto& [key, value] : desc.items()) {
            bool found = false;
            for (const auto& [knownKey, member] : known) {
                if (key == knownKey) {
                    k.*member = &value;
                    found = true;
                    break;
                }
            }
            // Built-in keys are matched first, so a handler registered under a name such as "tag"
            // is not reached.
            if (found) continue;
            // The stored key is the handler table's own, which finishSome uses to look the handler
            // up again. Among several unknown keys the first met is kept; nlohmann's default
            // object sorts its keys, so that is the first by sorting, not by place in the file.
            if (auto handler = loader_.objectKeys_.find(key); handler != loader_.objectKeys_.end())
                k.extras.push_back({&handler->first, &value});
            else if (!k.unknown)
                k.unknown = &key;
        }
        return k;
    }

    static std::string joinPath(const std::string& parent, const std::string& name) { return joinObjectPath(parent, name); }

    void applyTransform(GameObject& obj, const DescriptionKeys& k, const std::string& path) {
        Transform& t = obj.transform();
        FieldContext& ctx = *this;
        try {
            // A missing key leaves the transform as it is. A copy placed with just a position
            // therefore keeps the rotation and scale its template has set before.
            if (k.position) {
                glm::vec3 p;
                fieldcodec::Codec<glm::vec3>::read(*k.position, p, ctx);
                t.setLocalPosition(p);
            }
            if (k.rotation) {
                glm::vec3 e;
                fieldcodec::Codec<glm::vec3>::read(*k.rotation, e, ctx);
                t.setLocalEulerAngles(e);
            }
            if (k.scale) {
                glm::vec3 s;
                fieldcodec::Codec<glm::vec3>::read(*k.scale, s, ctx);
                t.setLocalScale(s);
            }
        } catch (const FieldError& e) {
            fail(path, std::string("transform: ") + e.what());
        }
    }

    void components(GameObject& obj, const json& list, GameObject* root, const std::string& path) {
        if (!list.is_array()) fail(path, "the key 'components' must be a list");
        for (const json& c : list) {
            // A template's component is looked through once, its fields found by name once.
            ComponentFields local;
            ComponentFields& plan = template_ ? template_->components[&c] : local;
            // plan.type doubles as the mark of a complete plan. It is set after all fields have
            // been found, so a lookup that failed halfway is not mistaken for a finished one.
            const bool known = plan.type != nullptr;
            if (!known) {
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                    fail(path, "each component needs a \"type\" naming its class");
                const std::string& typeName = c["type"].get_ref<const std::string&>();
                const ComponentType* type = loader_.registry_.find(typeName);
                if (!type) fail(path, typeName, "", "unknown component '" + typeName + "'");
                // Removes what an earlier failed lookup of a template's component may have left,
                // which would otherwise be read twice.
                plan.fields.clear();
                for (const auto& [key, value] : c.items()) {
                    if (key == "type") continue;
                    const FieldInfo* field = type->field(key);
                    if (!field) fail(path, typeName, key, "unknown field (the component has " + fieldNames(*type) + ")");
                    plan.fields.push_back({field, &value});
                }
                plan.type = type;
            }
            const ComponentType* type = plan.type;
            // A copy of a template may set fields of a component the template already has.
            Component* target = nullptr;
            // The same search means that two entries of one type in a single list share one
            // component: the second sets its fields on what the first attached.
            for (const auto& existing : obj.components())
                if (existing->type() == type) target = existing.get();
            if (!target) {
                target = &obj.attach(loader_.registry_.create(*type));
                // Queued on attaching, so a component set both by its template and by the placing
                // description is checked and placed once, with its final values.
                if (type->validate) validations_.push_back({target, type, path});
                if (type->place) placements_.push_back({target, type, path});
            }
            // deferObjectRef takes its context from these members, so they must be set before the
            // first field is read.
            currentRoot_ = root;
            currentPath_ = path;
            currentComponent_ = type->name;
            for (const auto& [field, value] : plan.fields) {
                currentField_ = field->name;
                try {
                    field->read(*target, *value, *this);
                } catch (const FieldError& e) {
                    fail(path, type->name, field->name, e.what());
                }
            }
            currentField_.clear();
        }
    }

    static std::string fieldNames(const ComponentType& type) {
        if (type.fields.empty()) return "no fields";
        std::string out;
        for (const auto& f : type.fields) out += (out.empty() ? "" : ", ") + f.name;
        return out;
    }

    GameObject* resolve(const std::string& path, GameObject* base) const {
        // An empty path or "." means the root of the copy, not the object holding the component.
        // Otherwise "arm/hand" is searched below that root and "/arm/hand" from the scene's roots.
        // Null means not found and becomes an error in finishSome.
        if (path.empty() || path == ".") return base;
        if (path.front() == '/' || !base) return scene_.findByPath(path);
        Transform* t = base->transform().find(path);
        return t ? &t->gameObject() : nullptr;
    }

    struct Deferred {
        std::string path;
        GameObject* base;
        std::function<void(GameObject&)> assign;
        std::string where, component, field;
    };
    struct Extra {
        GameObject* object;
        const std::string* key;  // a key of the loader's handlers
        const json* value;
        std::string where;
    };

    struct Validation {
        const Component* component;
        const ComponentType* type;
        std::string where;
    };

    SceneLoader& loader_;
    Scene& scene_;
    // The file named in error messages; object() switches it while it builds a prefab copy.
    std::string source_;
    std::vector<Validation> validations_;
    struct Placement {
        Component* component;
        const ComponentType* type;
        std::string where;
    };
    std::vector<Placement> placements_;  // components with a placing step
    std::vector<Deferred> deferred_;
    std::vector<Extra> extras_;
    GameObject* currentRoot_ = nullptr;
    GameObject* first_ = nullptr;
    size_t created_ = 0;  // objects this build made, those of prefab copies included
    const Prefab* template_ = nullptr;  // the template whose description is being built, if any
    // The four progress marks below and here let finishSome stop after any part and carry on at
    // the next call without repeating finished work.
    bool referencesDone_ = false;
    size_t extrasDone_ = 0;
    bool validated_ = false;
    size_t placementsDone_ = 0;
    std::string currentPath_, currentComponent_, currentField_;
};

SceneLoader::SceneLoader(Runtime& runtime, const ComponentRegistry& registry, std::filesystem::path prefabFolder)
    : runtime_(runtime), registry_(registry), prefabFolder_(std::move(prefabFolder)) {}

// A second handler for the same key replaces the first. Handlers must be registered before a file
// that uses their key is built, or the key counts as unknown.
void SceneLoader::addObjectKey(std::string key, ObjectKeyHandler handler) { objectKeys_[std::move(key)] = std::move(handler); }

namespace {

// "comment" is accepted and never read. "objects" must be there, but its list may be empty.
void checkSceneTopLevel(const json& doc, const std::string& sourceName) {
    if (!doc.is_object()) throw SceneLoadError(sourceName + ": a scene file must be a JSON object with an \"objects\" list");
    for (const auto& [key, value] : doc.items())
        if (key != "objects" && key != "comment") throw SceneLoadError(sourceName + ": unknown top-level key '" + key + "'");
    if (!doc.contains("objects") || !doc["objects"].is_array())
        throw SceneLoadError(sourceName + ": a scene file needs an \"objects\" list");
}

}  // namespace

// One Build serves all roots, so the object limit covers the whole scene and references may cross
// from one root to another in either direction. An error is passed on to the caller with the
// objects made so far still in the scene.
void SceneLoader::buildScene(Scene& scene, const json& doc, const std::string& sourceName) {
    checkSceneTopLevel(doc, sourceName);
    Build build(*this, scene, sourceName);
    std::vector<std::string> chain;
    for (const json& o : doc["objects"]) build.object(o, nullptr, nullptr, "", chain);
    build.finish();
}

struct StagedBuild::State {
    State(SceneLoader& loader, Scene& scene, std::shared_ptr<const json> d, const std::string& source)
        : doc(std::move(d)), build(loader, scene, source) {}
    std::shared_ptr<const json> doc;  // the build keeps pointers into it
    // The same build lives through all steps, since its queues and object count must span the
    // whole scene.
    Build build;
    std::vector<std::string> chain;
    size_t next = 0;
    bool finished = false;
};

StagedBuild::StagedBuild(SceneLoader& loader, Scene& scene, std::shared_ptr<const json> doc, std::string sourceName) {
    // Comes first because `doc` is moved away on the next line, and a malformed file then throws
    // before any state exists.
    checkSceneTopLevel(*doc, sourceName);
    state_ = std::make_unique<State>(loader, scene, std::move(doc), sourceName);
}

// Defined here because destroying the unique_ptr needs the complete State, which the header does
// not have to show.
StagedBuild::~StagedBuild() = default;

bool StagedBuild::step(size_t roots) {
    State& st = *state_;
    const json& objects = st.doc->at("objects");
    // One root counts as one however many children it has. With 5 roots and steps of 2, the calls
    // build 2, 2 and 1, and the third also starts on the finishing work. Once all is done, further
    // calls just return true.
    for (size_t k = 0; k < roots && st.next < objects.size(); ++k) st.build.object(objects[st.next++], nullptr, nullptr, "", st.chain);
    if (st.next < objects.size() || st.finished) return st.finished;
    // Once every root exists, a step handles as many object keys (the placing along routes).
    st.finished = st.build.finishSome(roots);
    return st.finished;
}

void SceneLoader::buildSceneFile(Scene& scene, const std::filesystem::path& file) {
    buildScene(scene, parseJsonFile(file), file.string());
}

PrefabRef SceneLoader::prefab(const std::string& name) {
    std::vector<std::string> chain;
    return loadPrefab(name, chain);
}

// Follows the same nesting as Build::object without creating anything, and returns the number of
// objects one copy makes. The greatest depth met is left in deepest_. A root with one plain child
// and one child placing a prefab of 4 objects gives 1 + 1 + 4 = 6.
size_t SceneLoader::objectsOf(const json& desc, const std::string& file, const std::string& parentPath,
                              std::vector<std::string>& chain) {
    // What else is wrong with the description the build reports, with the rest of its faults.
    if (!desc.is_object()) return 1;
    const Nesting nesting(depth_);
    const std::string* name = textKey(desc, "name");
    const std::string* prefabName = textKey(desc, "prefab");
    const std::string path = joinObjectPath(parentPath, name ? *name : prefabName ? *prefabName : "?");
    const auto tooDeep = [&](const std::string& in) {
        return SceneLoadError(file + ": object '" + path + "': objects are nested more than " + std::to_string(kMaxObjectDepth) +
                              " deep (children and prefab copies, in " + in + ")");
    };
    if (depth_ > kMaxObjectDepth) throw tooDeep(chainText(chain));
    deepest_ = std::max(deepest_, depth_);
    size_t count = 1;
    if (prefabName) {
        PrefabRef prefab;
        try {
            prefab = loadPrefab(*prefabName, chain);
        } catch (const SceneLoadError& e) {
            throw SceneLoadError(file + ": object '" + path + "': " + e.what());
        }
        // A copy's root nests one deeper than the description that places it.
        if (depth_ + prefab->depth > kMaxObjectDepth) throw tooDeep(chainText(chain) + " -> " + *prefabName);
        // A description at depth 2 that places a prefab of depth 3 reaches 5: the prefab's own
        // levels take 3, 4 and 5.
        deepest_ = std::max(deepest_, depth_ + prefab->depth);
        // Replaces the 1 instead of adding to it, because the placing description and the copy's
        // root are one object.
        count = prefab->objects;
    }
    if (const auto kids = desc.find("children"); kids != desc.end() && kids->is_array())
        for (const json& kid : *kids) {
            count += objectsOf(kid, file, path, chain);
            // The total is already too large, so the rest need not be walked. The error is left to
            // the call with an empty parent path, the root's, where the chain ends with the prefab
            // being counted.
            if (count > kMaxSceneObjects) break;
        }
    if (count > kMaxSceneObjects && parentPath.empty())
        throw SceneLoadError(file + ": the prefab '" + chain.back() + "' makes more than the " + std::to_string(kMaxSceneObjects) +
                             " objects a scene may hold (" + chainText(chain) + ")");
    return count;
}

PrefabRef SceneLoader::loadPrefab(const std::string& name, std::vector<std::string>& chain) {
    // A prefab enters prefabs_ after it has been counted, so while it is loading this check is
    // what stops a loop from recursing without end. For the chain a, b and the name a, the message
    // shows "a -> b -> a".
    for (const auto& c : chain) {
        if (c == name) {
            std::string loop;
            for (const auto& n : chain) loop += n + " -> ";
            throw SceneLoadError("the prefab '" + name + "' includes itself (" + loop + name + ")");
        }
    }
    if (auto it = prefabs_.find(name); it != prefabs_.end()) return it->second;
    // The name is checked before it becomes part of a path, and the resulting file must then also
    // lie within the prefab folder.
    if (!fieldcodec::isAssetName(name)) throw SceneLoadError(fieldcodec::assetNameProblem(name, "prefab"));
    const std::filesystem::path file = prefabFolder_ / (name + ".json");
    if (std::string why = outsideFolder(file, prefabFolder_); !why.empty()) throw SceneLoadError("prefab '" + name + "': " + why);
    std::shared_ptr<const json> doc = cachedJsonFile(file);
    if (!doc) {
        std::string why;
        bool missing = false;
        // Tried first so that a missing prefab gets a different message from one that exists but
        // cannot be opened.
        if (!assets::openable(file, why, &missing))
            throw SceneLoadError((missing ? "missing prefab '" : "cannot read the prefab '") + name + "' (" + why + ")");
        doc = sharedJsonFile(file);
    }
    if (!doc->is_object()) throw SceneLoadError(file.string() + ": a prefab file must hold one object description");
    auto prefab = std::make_shared<Prefab>();
    prefab->name = name;
    prefab->file = file;
    prefab->doc = std::move(doc);
    // What a copy makes is known before any copy is built (the prefabs it
    // copies are loaded and counted on the way, a loop among them refused).
    // Counted from its own root: where a copy is placed, the placing
    // description adds its own depth.
    struct Counting {
        SceneLoader& loader;
        std::vector<std::string>& chain;
        // Loading can start in the middle of a build or of another prefab's count, so both values
        // are saved here and put back on every way out, exceptions included.
        size_t depth = loader.depth_, deepest = loader.deepest_;
        ~Counting() {
            loader.depth_ = depth;
            loader.deepest_ = deepest;
            chain.pop_back();
        }
    } counting{*this, chain};
    // Starting from 0 makes the result the same wherever loading was triggered: even inside a
    // build at depth 7, the prefab's root counts as depth 1. This must follow the saving above.
    depth_ = deepest_ = 0;
    chain.push_back(name);
    prefab->objects = objectsOf(*prefab->doc, file.string(), "", chain);
    prefab->depth = deepest_;
    // Stored after the count succeeded, so a prefab that failed is tried again at the next
    // request.
    prefabs_[name] = prefab;
    return prefab;
}

void SceneLoader::checkPrefab(const std::string& name) {
    const PrefabRef prefab = this->prefab(name);
    std::vector<std::string> chain{name};
    // The trial copy goes into a scene of its own that ends with this method, so the check leaves
    // nothing in a running scene. Faults come out as exceptions.
    Scene scratch(runtime_, "prefab check", -1);
    Build build(*this, scratch, prefab->file.string());
    build.buildingTemplate(*prefab);
    build.object(*prefab->doc, nullptr, nullptr, "", chain, true);
    build.finish(true);
}

// Unlike the scene builders, this reports failure by logging it and returning null, so callers
// have to test the result.
GameObject* SceneLoader::instantiate(Scene& scene, const Prefab& prefab, std::optional<glm::vec3> position,
                                     std::optional<glm::quat> rotation, Transform* parent) {
    Build build(*this, scene, prefab.file.string());
    build.buildingTemplate(prefab);
    Scene::BuildGuard guard(scene);  // creation hooks wait until every field is set
    try {
        std::vector<std::string> chain{prefab.name};
        GameObject& obj = build.object(*prefab.doc, parent, nullptr, "", chain, true);
        // Applied after the description, so they win over the template's own transform, and before
        // finish, so object keys, checks and placing steps see the copy where it will stand.
        if (position) obj.transform().setPosition(*position);
        if (rotation) obj.transform().setRotation(*rotation);
        build.finish();
        guard.release();
        // A copy made while its scene is still being built (scenery laid out
        // by a placing step) wakes with the rest of the scene.
        if (scene.awakened()) scene.awakeTree(obj);
        return &obj;
    } catch (const std::exception& e) {
        // Null when the build failed before making an object; otherwise it is the root of the
        // unfinished copy.
        if (GameObject* partial = build.firstCreated()) scene.destroy(*partial);
        spdlog::error("cannot create a copy of the prefab '{}': {}", prefab.name, e.what());
        return nullptr;
    }
}

GameObject* instantiate(Scene& scene, const Prefab& prefab, std::optional<glm::vec3> position,
                        std::optional<glm::quat> rotation, Transform* parent) {
    // Spares callers that hold a scene from having to find the loader. Failure gives null here as
    // well.
    return scene.runtime().loader().instantiate(scene, prefab, position, rotation, parent);
}

}  // namespace engine
