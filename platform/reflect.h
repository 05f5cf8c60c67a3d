// Explicit registration of component classes: one table per class naming the fields that scene
// and template data may set, and the methods that buttons, messages and scheduled calls may call
// by name. Each class provides
//
//   static void reflect(Reflect<MyComponent>& r) {
//     r.field("speed", &MyComponent::speed);
//     r.method("StopCar", &MyComponent::StopCar);
//   }
//
// and each game folder lists its classes once in a register function, e.g.
//   registry.add<MyComponent>("MyComponent");
//
// Field values come from a FieldSource, the engine's view of one value of the scene data; a bad
// value is reported through FieldSource::fail with the file, object, component and field named.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "core/math.h"
#include "platform/object.h"

namespace lr {

class Material;
struct Texture;
struct AudioClip;

// One value of scene or template data.
class FieldSource {
 public:
  virtual ~FieldSource() = default;
  virtual bool isNull() const = 0;
  virtual bool isString() const = 0;
  virtual bool readBool() = 0;
  virtual double readNumber() = 0;
  virtual std::string readString() = 0;
  virtual std::size_t arraySize() = 0;
  virtual FieldSource& element(std::size_t index) = 0;
  // A member of an object value, or nullptr when absent (records such as a height-table row).
  virtual FieldSource* member(std::string_view key) = 0;
  // A reference to a scene object (by its id in the scene) or a template (by resource path).
  virtual ObjectRef readObject() = 0;
  // A reference to a component on a referenced object; `type` is the wanted C++ type.
  virtual Component* readComponent(const std::type_info& type) = 0;
  virtual std::shared_ptr<Material> readMaterial() = 0;
  virtual std::shared_ptr<Texture> readTexture() = 0;
  virtual std::shared_ptr<AudioClip> readClip() = 0;
  // Stops loading with a message that names the place of this value.
  [[noreturn]] virtual void fail(const std::string& message) = 0;
};

// ---- readField overloads: one per field type the game uses ----

inline void readField(FieldSource& s, bool& v) { v = s.readBool(); }
inline void readField(FieldSource& s, int& v) { v = static_cast<int>(s.readNumber()); }
inline void readField(FieldSource& s, float& v) { v = static_cast<float>(s.readNumber()); }
inline void readField(FieldSource& s, double& v) { v = s.readNumber(); }
inline void readField(FieldSource& s, std::string& v) { v = s.readString(); }
void readField(FieldSource& s, Vec2& v);
void readField(FieldSource& s, Vec3& v);
void readField(FieldSource& s, Color& v);
void readField(FieldSource& s, Color32& v);
inline void readField(FieldSource& s, ObjectRef& v) { v = s.readObject(); }
inline void readField(FieldSource& s, std::shared_ptr<Material>& v) { v = s.readMaterial(); }
inline void readField(FieldSource& s, std::shared_ptr<Texture>& v) { v = s.readTexture(); }
inline void readField(FieldSource& s, std::shared_ptr<AudioClip>& v) { v = s.readClip(); }

template <class T>
void readField(FieldSource& s, Ref<T>& v) {
  Component* c = s.readComponent(typeid(T));
  v = Ref<T>(dynamic_cast<T*>(c));
}

template <class T>
void readField(FieldSource& s, std::vector<T>& v) {
  v.clear();
  const std::size_t n = s.arraySize();
  v.resize(n);
  for (std::size_t i = 0; i < n; ++i) readField(s.element(i), v[i]);
}

template <class T, std::size_t N>
void readField(FieldSource& s, std::array<T, N>& v) {
  const std::size_t n = s.arraySize();
  if (n > N) s.fail("expected at most " + std::to_string(N) + " elements, got " + std::to_string(n));
  for (std::size_t i = 0; i < n; ++i) readField(s.element(i), v[i]);
}

// Enums are written in the data either as their number or as one of their names.
template <class E>
void readEnumField(FieldSource& s, E& v, std::initializer_list<std::pair<const char*, E>> names) {
  if (!s.isString()) {
    v = static_cast<E>(static_cast<int>(s.readNumber()));
    return;
  }
  const std::string text = s.readString();
  for (auto& [name, value] : names)
    if (text == name) {
      v = value;
      return;
    }
  s.fail("unknown value \"" + text + "\"");
}

// ---- the per-class tables ----

using FieldReader = std::function<void(Component&, FieldSource&)>;
using MethodCaller = std::function<void(Component&, std::string_view argument)>;

// The per-frame hooks a component class overrides; the engine calls each hook only on the
// components whose class overrides it.
enum ComponentHooks : unsigned {
  HookUpdate = 1u << 0,
  HookPhysicsStep = 1u << 1,
  HookLateUpdate = 1u << 2,
  HookPointerEvent = 1u << 3,
  HookInvisible = 1u << 4,
  HookEvery = (1u << 5) - 1,
};

// A hook counts as overridden when T (or a class between it and Component) declares it, or when
// the declaration cannot be seen from here (a private override): calling it then is always safe.
template <class T>
constexpr unsigned hooksOf() {
  unsigned hooks = 0;
  if constexpr (requires { &T::onUpdate; }) {
    if constexpr (!std::is_same_v<decltype(&T::onUpdate), decltype(&Component::onUpdate)>)
      hooks |= HookUpdate;
  } else {
    hooks |= HookUpdate;
  }
  if constexpr (requires { &T::onPhysicsStep; }) {
    if constexpr (!std::is_same_v<decltype(&T::onPhysicsStep), decltype(&Component::onPhysicsStep)>)
      hooks |= HookPhysicsStep;
  } else {
    hooks |= HookPhysicsStep;
  }
  if constexpr (requires { &T::onLateUpdate; }) {
    if constexpr (!std::is_same_v<decltype(&T::onLateUpdate), decltype(&Component::onLateUpdate)>)
      hooks |= HookLateUpdate;
  } else {
    hooks |= HookLateUpdate;
  }
  if constexpr (requires { &T::onPointerEvent; }) {
    if constexpr (!std::is_same_v<decltype(&T::onPointerEvent), decltype(&Component::onPointerEvent)>)
      hooks |= HookPointerEvent;
  } else {
    hooks |= HookPointerEvent;
  }
  if constexpr (requires { &T::onInvisible; }) {
    if constexpr (!std::is_same_v<decltype(&T::onInvisible), decltype(&Component::onInvisible)>)
      hooks |= HookInvisible;
  } else {
    hooks |= HookInvisible;
  }
  return hooks;
}

class ComponentType {
 public:
  std::string name;
  unsigned hooks = HookEvery;  // the ComponentHooks the class overrides
  std::type_index cppType = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::map<std::string, FieldReader, std::less<>> fields;
  std::map<std::string, MethodCaller, std::less<>> methods;
};

// Converts a text argument of a button binding or message to a method's parameter type.
float parseFloatArgument(std::string_view text);
int parseIntArgument(std::string_view text);

template <class T>
class Reflect {
 public:
  explicit Reflect(ComponentType& type) : type_(type) {}

  template <class F>
  Reflect& field(const char* name, F T::*member) {
    type_.fields[name] = [member](Component& c, FieldSource& s) { readField(s, static_cast<T&>(c).*member); };
    return *this;
  }
  // A field with its own reader (enums, records).
  Reflect& field(const char* name, std::function<void(T&, FieldSource&)> reader) {
    type_.fields[name] = [reader](Component& c, FieldSource& s) { reader(static_cast<T&>(c), s); };
    return *this;
  }

  Reflect& method(const char* name, void (T::*fn)()) {
    type_.methods[name] = [fn](Component& c, std::string_view) { (static_cast<T&>(c).*fn)(); };
    return *this;
  }
  Reflect& method(const char* name, void (T::*fn)(const std::string&)) {
    type_.methods[name] = [fn](Component& c, std::string_view a) {
      (static_cast<T&>(c).*fn)(std::string(a));
    };
    return *this;
  }
  Reflect& method(const char* name, void (T::*fn)(std::string)) {
    type_.methods[name] = [fn](Component& c, std::string_view a) {
      (static_cast<T&>(c).*fn)(std::string(a));
    };
    return *this;
  }
  Reflect& method(const char* name, void (T::*fn)(float)) {
    type_.methods[name] = [fn](Component& c, std::string_view a) {
      (static_cast<T&>(c).*fn)(parseFloatArgument(a));
    };
    return *this;
  }
  Reflect& method(const char* name, void (T::*fn)(int)) {
    type_.methods[name] = [fn](Component& c, std::string_view a) {
      (static_cast<T&>(c).*fn)(parseIntArgument(a));
    };
    return *this;
  }

 private:
  ComponentType& type_;
};

// Every registered component class of the process, by name and by C++ type.
class ComponentRegistry {
 public:
  static ComponentRegistry& global();

  template <class T>
  void add(const std::string& name) {
    auto type = std::make_unique<ComponentType>();
    type->name = name;
    type->cppType = typeid(T);
    type->create = [] { return std::make_unique<T>(); };
    type->hooks = hooksOf<T>();
    Reflect<T> r(*type);
    T::reflect(r);
    insert(std::move(type));
  }
  // A class with no fields or methods of its own to register.
  template <class T>
  void addPlain(const std::string& name) {
    auto type = std::make_unique<ComponentType>();
    type->name = name;
    type->cppType = typeid(T);
    type->create = [] { return std::make_unique<T>(); };
    type->hooks = hooksOf<T>();
    insert(std::move(type));
  }

  const ComponentType* find(std::string_view name) const;
  const ComponentType* find(const std::type_info& type) const;
  std::vector<std::string> names() const;

 private:
  void insert(std::unique_ptr<ComponentType> type);
  std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
  std::map<std::type_index, const ComponentType*> byType_;
  std::vector<std::unique_ptr<ComponentType>> retired_;  // replaced tables, still pointed at
};

}  // namespace lr
