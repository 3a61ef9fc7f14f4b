#pragma once
// The component registry: every component type that scene files can create,
// with its editable fields declared once. A component lists its fields in a
// static `fields` function:
//
//   static void fields(engine::FieldList<Radar>& f) {
//       f("Limit", &Radar::Limit)("label", &Radar::label);
//   }
//
// The list drives scene-file loading and the error messages that name a field.
// Only the scene loader parses JSON, so this header declares the codecs
// against the forward-declared value type and keeps their bodies in
// FieldCodecs.cpp: a component's header does not pull in the parser.
#include <glm/glm.hpp>

#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "scene/Component.h"
#include "scene/GameObject.h"
#include "scene/LayerMask.h"
#include "scene/Object.h"
#include "scene/Prefab.h"

namespace engine {

// A field value that does not fit its declared type; the loader adds the
// file, object, component and field to the message. A component's `validate`
// names the field it objects to with the two-argument form.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    FieldError(std::string field, const std::string& why) : std::runtime_error(why), field_(std::move(field)) {}
    const std::string& field() const { return field_; }

private:
    std::string field_;
};

class ComponentRegistry;

// What a field reader needs from the loader: references to other objects are
// resolved once every object of the file exists.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    virtual void deferObjectRef(const std::string& path, std::function<void(GameObject&)> assign) = 0;
    virtual PrefabRef prefab(const std::string& name) = 0;
    virtual const ComponentRegistry& registry() const = 0;
};

struct FieldInfo {
    std::string name;
    std::string typeName;
    std::function<void(Component&, const nlohmann::json&, FieldContext&)> read;
};

// A public method without arguments that a scene can bind to a control (a
// button's click), such as a level spawner's "NextLevel".
struct ActionInfo {
    std::string name;
    std::function<void(Component&)> invoke;
};

struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<ActionInfo> actions;
    // The component's own check of its values, run once its fields and
    // references are set; throws FieldError. Null when it declares none.
    void (*validate)(const Component&) = nullptr;
    // Work the component does on its scene once the whole file is built and
    // checked, before any creation hook (laying scenery out); called again
    // until it returns true, so a scene built over frames can spread it.
    // Null when it declares none.
    bool (*place)(Component&) = nullptr;
    const FieldInfo* field(std::string_view fieldName) const {
        for (const auto& f : fields)
            if (f.name == fieldName) return &f;
        return nullptr;
    }
    const ActionInfo* action(std::string_view actionName) const {
        for (const auto& a : actions)
            if (a.name == actionName) return &a;
        return nullptr;
    }
};

// An action of a component on some object, as a scene file binds it:
//   {"object": "/Level", "component": "LevelSpawner", "action": "NextLevel"}
// Invoking it does nothing once the component is gone.
struct ActionBinding {
    Ref<Component> target;
    const ActionInfo* action = nullptr;
    void invoke() const {
        if (Component* c = target.get(); c && action) action->invoke(*c);
    }
};

// Color is an RGBA value, each channel 0 … 1.
using Color = glm::vec4;

namespace fieldcodec {

std::string describe(const nlohmann::json& v);
// Names of files in the assets (prefabs, clips): 1 to kMaxAssetName letters,
// digits, spaces, '_', '-' or '.', not starting with '.'; nothing that could
// leave the asset's folder.
constexpr size_t kMaxAssetName = 100;
bool isAssetName(const std::string& name);
// "'<name>' is not a <what> name (...)" with what is wrong, for the error message.
std::string assetNameProblem(const std::string& name, const char* what);
// A JSON number as a finite float; FieldError when it lies beyond a float's range.
float readFiniteFloat(const nlohmann::json& j);
void readFloats(const nlohmann::json& j, float* out, size_t minCount, size_t maxCount, const char* what);
// The path of a reference field; nothing for null (the field stays unset).
std::optional<std::string> objectPath(const nlohmann::json& j);
// The items of a list field; throws unless `j` is a list.
size_t listSize(const nlohmann::json& j);
const nlohmann::json& listItem(const nlohmann::json& j, size_t index);

template <class V>
struct Codec;

// The plain value types; their readers are in FieldCodecs.cpp.
template <>
struct Codec<int> {
    static constexpr const char* name = "int";
    static void read(const nlohmann::json& j, int& out, FieldContext& ctx);
};
template <>
struct Codec<float> {
    static constexpr const char* name = "float";
    static void read(const nlohmann::json& j, float& out, FieldContext& ctx);
};
template <>
struct Codec<bool> {
    static constexpr const char* name = "bool";
    static void read(const nlohmann::json& j, bool& out, FieldContext& ctx);
};
template <>
struct Codec<std::string> {
    static constexpr const char* name = "string";
    static void read(const nlohmann::json& j, std::string& out, FieldContext& ctx);
};
template <>
struct Codec<glm::vec2> {
    static constexpr const char* name = "vec2";
    static void read(const nlohmann::json& j, glm::vec2& out, FieldContext& ctx);
};
template <>
struct Codec<glm::vec3> {
    static constexpr const char* name = "vec3";
    static void read(const nlohmann::json& j, glm::vec3& out, FieldContext& ctx);
};
// Colours: [r, g, b], [r, g, b, a] (0 … 1) or "#rrggbb" / "#rrggbbaa".
template <>
struct Codec<glm::vec4> {
    static constexpr const char* name = "color";
    static void read(const nlohmann::json& j, glm::vec4& out, FieldContext& ctx);
};
// A whole number (the bits, 0 … 4294967295) or a list of layer numbers 0 … 31.
template <>
struct Codec<LayerMask> {
    static constexpr const char* name = "layer mask";
    static void read(const nlohmann::json& j, LayerMask& out, FieldContext& ctx);
};
template <>
struct Codec<PrefabRef> {
    static constexpr const char* name = "prefab";
    static void read(const nlohmann::json& j, PrefabRef& out, FieldContext& ctx);
};
template <>
struct Codec<Ref<GameObject>> {
    static constexpr const char* name = "object";
    static void read(const nlohmann::json& j, Ref<GameObject>& out, FieldContext& ctx);
};
template <>
struct Codec<Ref<Transform>> {
    static constexpr const char* name = "transform";
    static void read(const nlohmann::json& j, Ref<Transform>& out, FieldContext& ctx);
};
// {"object": path, "component": type, "action": name}
template <>
struct Codec<ActionBinding> {
    static constexpr const char* name = "action";
    static void read(const nlohmann::json& j, ActionBinding& out, FieldContext& ctx);
};
// A reference to a component of type T on the object at a path.
template <class T>
    requires std::is_base_of_v<Component, T>
struct Codec<Ref<T>> {
    static constexpr const char* name = "component";
    static void read(const nlohmann::json& j, Ref<T>& out, FieldContext& ctx) {
        const auto path = objectPath(j);
        if (!path) return;
        ctx.deferObjectRef(*path, [&out, path = *path](GameObject& o) {
            T* c = o.getComponent<T>();
            if (!c) throw FieldError("the object '" + path + "' has no component of the field's type");
            out = c;
        });
    }
};
// Enumerations are written as their integer values.
template <class E>
    requires std::is_enum_v<E>
struct Codec<E> {
    static constexpr const char* name = "enum";
    static void read(const nlohmann::json& j, E& out, FieldContext& ctx) {
        int v = 0;
        Codec<int>::read(j, v, ctx);
        out = static_cast<E>(v);
    }
};
template <class V>
struct Codec<std::vector<V>> {
    static constexpr const char* name = "list";
    static void read(const nlohmann::json& j, std::vector<V>& out, FieldContext& ctx) {
        const size_t count = listSize(j);
        out.clear();
        out.resize(count);
        for (size_t i = 0; i < count; ++i) {
            try {
                Codec<V>::read(listItem(j, i), out[i], ctx);
            } catch (const FieldError& e) {
                throw FieldError("item " + std::to_string(i) + ": " + e.what());
            }
        }
    }
};

}  // namespace fieldcodec

template <class C>
class FieldList {
public:
    explicit FieldList(ComponentType& type) : out_(type.fields), actions_(type.actions) {}
    // A method the scene may bind to a control, by name.
    FieldList& action(const char* name, void (C::*method)()) {
        actions_.push_back({name, [method](Component& c) { (static_cast<C&>(c).*method)(); }});
        return *this;
    }
    template <class V>
    FieldList& operator()(const char* name, V C::*member) {
        out_.push_back({name, fieldcodec::Codec<V>::name, [member](Component& c, const nlohmann::json& j, FieldContext& ctx) {
                            fieldcodec::Codec<V>::read(j, static_cast<C&>(c).*member, ctx);
                        }});
        return *this;
    }
    // A field kept in a member struct (a settings module of a component).
    template <class S, class V>
    FieldList& operator()(const char* name, S C::*group, V S::*member) {
        out_.push_back({name, fieldcodec::Codec<V>::name, [group, member](Component& c, const nlohmann::json& j, FieldContext& ctx) {
                            fieldcodec::Codec<V>::read(j, (static_cast<C&>(c).*group).*member, ctx);
                        }});
        return *this;
    }

private:
    std::vector<FieldInfo>& out_;
    std::vector<ActionInfo>& actions_;
};

class ComponentRegistry {
public:
    template <class C>
    void add(std::string name) {
        auto type = std::make_unique<ComponentType>();
        type->name = name;
        type->create = [] {
            auto c = std::make_unique<C>();
            c->frameHooks_ = Component::frameHooksOf<C>();
            return std::unique_ptr<Component>(std::move(c));
        };
        if constexpr (requires(FieldList<C>& f) { C::fields(f); }) {
            FieldList<C> list(*type);
            C::fields(list);
        }
        // A component may declare `void validate() const`, throwing FieldError.
        if constexpr (requires(const C& c) { c.validate(); })
            type->validate = [](const Component& c) { static_cast<const C&>(c).validate(); };
        // And `bool place()`, true once its placing is done.
        if constexpr (requires(C& c) { { c.place() } -> std::same_as<bool>; })
            type->place = [](Component& c) { return static_cast<C&>(c).place(); };
        types_[std::move(name)] = std::move(type);
    }
    const ComponentType* find(std::string_view name) const {
        auto it = types_.find(std::string(name));
        return it == types_.end() ? nullptr : it->second.get();
    }
    // Creates a component of the registered type, remembering its type for error messages.
    std::unique_ptr<Component> create(const ComponentType& type) const {
        auto c = type.create();
        c->type_ = &type;
        return c;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& [n, t] : types_) out.push_back(n);
        return out;
    }

private:
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> types_;
};

}  // namespace engine
