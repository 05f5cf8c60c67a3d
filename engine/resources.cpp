/*
 * Turns JSON content into game objects, materials, textures and clips for one World. A document
 * comes from a file under the content directory or from a rule; Builder then works in two passes:
 * build() makes the tree, attaches components and registers ids, and resolveFields() fills the
 * fields through JsonSource, so a reference may point to an object further down the file. Objects
 * built from data are remembered in sources_ with their node and id scope, from which buildCopy()
 * builds them again. Results are cached by path, and reading a field may itself load another
 * template or material.
 */
#include "engine/resources.h"

#include <deque>
#include <fstream>
#include <sstream>

#include "engine/bounded_json.h"
#include "engine/internal.h"
#include "engine/world.h"
#include "platform/log.h"
#include "platform/reflect.h"

namespace lr {

using json = nlohmann::json;
using OI = GameObject::Internal;

ResourceRules& ResourceRules::global() {
  static ResourceRules rules;
  return rules;
}

std::optional<json> ResourceRules::document(std::string_view path) const {
  for (auto& rule : documents_)
    if (auto doc = rule(path)) return doc;
  return std::nullopt;
}

std::shared_ptr<AudioClip> ResourceRules::clip(std::string_view name) const {
  for (auto& maker : clips_)
    if (auto c = maker(name)) return c;
  return nullptr;
}

// A loader counts as successful when it returns true and the clip then has exactly `frames`
// samples; otherwise the next one is tried. A clip that already has samples is left as it is.
bool ResourceRules::loadSamples(AudioClip& clip) const {
  if (!clip.samples.empty()) return true;
  if (clip.frames == 0) return false;
  for (auto& loader : sampleLoaders_)
    if (loader(clip) && clip.samples.size() == clip.frames) return true;
  // A loader may have left the wrong number of samples behind. Unless they are removed, the first
  // line of this method would take them for a loaded clip on the next call.
  clip.samples.clear();
  return false;
}

namespace {

// Resource paths and scene names are names inside content/, never paths outside it.
bool isSafeName(std::string_view p) {
  if (p.empty() || p.front() == '/' || p.find('\\') != std::string_view::npos) return false;
  // The operating system ends a path at a zero byte, so the file opened could differ from the name
  // that was checked.
  if (p.find('\0') != std::string_view::npos) return false;
  std::size_t start = 0;
  // The test is <=, so that a trailing slash is seen: for "a/" the second round has start = 2,
  // equal to the size, finds an empty part and refuses the name.
  while (start <= p.size()) {
    std::size_t end = p.find('/', start);
    if (end == std::string_view::npos) end = p.size();
    std::string_view part = p.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

std::shared_ptr<const json> readJsonFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Null means that the file could not be opened, which callers handle in their own way; text that
  // does not parse throws instead, with the file's path in front.
  if (!in) return nullptr;
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    return std::make_shared<const json>(parseBoundedJson(ss.str(), true));
  } catch (const JsonInputError& e) {
    throw ContentError(file.string() + ": " + e.what());
  }
}

}  // namespace

// Where an object's data came from: the node, the document that holds it and the id scope of
// the file, so that a copy is rebuilt exactly as the original was.
struct Scope {
  std::string file;
  std::map<std::string, ObjectRef, std::less<>> ids;
  std::shared_ptr<Scope> outer;  // the scene scope a copy of a scene object falls back to
  ObjectRef find(std::string_view id) const {
    // An entry whose reference is empty counts as missing, so the search goes on in the outer
    // scope.
    auto it = ids.find(id);
    if (it != ids.end() && it->second) return it->second;
    return outer ? outer->find(id) : ObjectRef();
  }
};

namespace {

// Objects nested deeper than this, within a file or through templates, are refused.
constexpr int kMaxObjectDepth = 64;

// Why a resource document is not a template: it names what it holds instead.
std::string notATemplate(const json& doc) {
  if (doc.is_object() && doc.contains("material")) return "holds a material, not a template";
  const char* kind = doc.is_array()     ? "a list"
                     : doc.is_string()  ? "a text"
                     : doc.is_number()  ? "a number"
                     : doc.is_boolean() ? "true or false"
                     : doc.is_null()    ? "null"
                                        : "an object";
  return std::string("a template must be a JSON object (one object with a \"name\"), but this file holds ") +
         kind;
}

}  // namespace

// `node` points into `document`, so the two are kept together: holding the document keeps the node
// alive.
struct ResourceStore::Source {
  std::shared_ptr<const json> document;
  const json* node;
  std::shared_ptr<Scope> scope;
};

// One value of the data, as the component field readers see it. A value below another (a member
// or an element) knows its parent and its key or index, and its place in the file is spelt out only
// when a message needs it; the values below one field live in an arena that the field's reading
// shares, so reading a model's parts makes no string and few allocations.
class JsonSource final : public FieldSource {
 public:
  using Arena = std::deque<JsonSource>;

  // The value of a field; `where` names it in messages.
  JsonSource(ResourceStore& store, const json& value, const Scope& scope, std::string where, Arena& arena)
      : store_(store), value_(value), scope_(scope), arena_(arena), where_(std::move(where)) {}
  // A member (`key`) or an element (`index`) of `parent`.
  JsonSource(const JsonSource& parent, const json& value, std::string_view key, std::size_t index)
      : store_(parent.store_),
        value_(value),
        scope_(parent.scope_),
        arena_(parent.arena_),
        parent_(&parent),
        key_(key),
        index_(index) {}

  bool isNull() const override { return value_.is_null(); }
  bool isString() const override { return value_.is_string(); }
  bool readBool() override {
    if (value_.is_boolean()) return value_.get<bool>();
    if (value_.is_number()) return value_.get<double>() != 0;
    fail("expected true or false, got " + jsonExcerpt(value_));
  }
  double readNumber() override {
    if (value_.is_number()) return value_.get<double>();
    if (value_.is_boolean()) return value_.get<bool>() ? 1 : 0;
    fail("expected a number, got " + jsonExcerpt(value_));
  }
  std::string readString() override {
    if (value_.is_string()) return value_.get<std::string>();
    fail("expected a text, got " + jsonExcerpt(value_));
  }
  std::size_t arraySize() override {
    if (value_.is_null()) return 0;
    if (!value_.is_array()) fail("expected a list, got " + jsonExcerpt(value_));
    return value_.size();
  }
  FieldSource& element(std::size_t index) override {
    // A deque does not move its elements when it grows at the end, so the references handed out
    // and the parent pointers of deeper values stay good until the arena is cleared. at() throws
    // on an index past the end.
    return arena_.emplace_back(*this, value_.at(index), std::string_view(), index);
  }
  FieldSource* member(std::string_view key) override {
    if (!value_.is_object()) fail("expected an object, got " + jsonExcerpt(value_));
    auto it = value_.find(key);
    if (it == value_.end()) return nullptr;
    // The view is taken of the key in the document and not of the argument, which may be gone when
    // a message is made.
    return &arena_.emplace_back(*this, *it, std::string_view(it.key()), 0);
  }
  ObjectRef readObject() override {
    if (value_.is_null()) return {};
    if (value_.is_object()) {
      if (auto it = value_.find("ref"); it != value_.end() && it->is_string()) {
        // The ids of the file are known by now, because fields are read after the tree has been
        // built; a reference may thus point forward.
        ObjectRef o = scope_.find(it->get<std::string>());
        if (!o) fail("no object with id \"" + textExcerpt(it->get<std::string>()) + "\"");
        return o;
      }
      if (auto it = value_.find("template"); it != value_.end() && it->is_string()) {
        // This gives the shared template object itself, not a copy of it.
        GameObject* t = store_.loadTemplate(it->get<std::string>());
        if (!t) fail("no template \"" + textExcerpt(it->get<std::string>()) + "\"");
        return ObjectRef(t);
      }
    }
    fail("expected {\"ref\": ID}, {\"template\": PATH} or null, got " + jsonExcerpt(value_));
  }
  Component* readComponent(const std::type_info& type) override {
    ObjectRef o = readObject();
    if (!o) return nullptr;
    for (auto& c : OI::components(*o)) {
      const Component& ref = *c;
      // An exact match of the dynamic type: a component of a derived class does not count as its
      // base.
      if (typeid(ref) == type) return c.get();
    }
    const ComponentType* t = ComponentRegistry::global().find(type);
    fail("object \"" + o->name() + "\" has no " + (t ? t->name : std::string("component of that type")));
  }
  std::shared_ptr<Material> readMaterial() override {
    if (value_.is_null()) return nullptr;
    // A path gives the cached material that other users share; an object written in place gives a
    // new one at each reading.
    if (value_.is_string()) {
      auto m = store_.loadMaterial(value_.get<std::string>());
      if (!m) fail("no material \"" + value_.get<std::string>() + "\"");
      return m;
    }
    return buildMaterial(store_, value_, *this);
  }
  std::shared_ptr<Texture> readTexture() override {
    if (value_.is_null()) return nullptr;
    return store_.loadTexture(readString());
  }
  std::shared_ptr<AudioClip> readClip() override {
    if (value_.is_null()) return nullptr;
    std::string name = readString();
    auto clip = store_.loadClip(name);
    if (!clip) {
      // A scene may name a clip before its synthesiser exists; it plays as silence.
      clip = std::make_shared<AudioClip>();
      // This silent clip is not put in the store's cache, so a later load of the same name asks
      // the clip rules again.
      clip->name = name;
    }
    return clip;
  }
  [[noreturn]] void fail(const std::string& message) override {
    throw ContentError(where() + ": " + message);
  }

  // Where this value is: the field's place, then ".key" or "[index]" for each step below it.
  std::string where() const {
    if (!parent_) return where_;
    std::string w = parent_->where();
    // A key's view has non-null data even for the key "", while an element was given a default
    // view with null data, so this tells the two apart. The centre of a Renderer's third part
    // reads "... component Renderer field parts[2].center".
    if (key_.data())
      w.append(".").append(key_);
    else
      w.append("[").append(std::to_string(index_)).append("]");
    return w;
  }

  static std::shared_ptr<Material> buildMaterial(ResourceStore& store, const json& v, FieldSource& at) {
    if (!v.is_object()) at.fail("expected a material path or {\"name\": ..., \"color\": ...}");
    auto m = std::make_shared<Material>();
    const Scope none;
    Arena arena;
    JsonSource s(store, v, none, "material", arena);
    if (auto* f = s.member("name")) m->setName(f->readString());
    if (auto* f = s.member("color")) {
      Color c;
      readField(*f, c);
      m->setColor(c);
    }
    if (auto* f = s.member("texture")) m->setMainTexture(f->readTexture());
    if (auto* f = s.member("emissive")) m->emissive = f->readBool();
    if (auto* f = s.member("gloss")) m->gloss = static_cast<float>(f->readNumber());
    if (auto it = v.find("floats"); it != v.end() && it->is_object())
      for (auto& [k, val] : it->items())
        if (val.is_number()) m->setFloat(k, val.get<float>());
    return m;
  }

 private:
  // References, not copies: store, document, scope and arena have to outlive the source. That
  // holds because a source lives no longer than the reading of one field or material.
  ResourceStore& store_;
  const json& value_;
  const Scope& scope_;
  Arena& arena_;
  const JsonSource* parent_ = nullptr;
  std::string_view key_;  // a member's key (in the document); no data for an element
  std::size_t index_ = 0;
  std::string where_;  // the field's place, at the top
};

// Builds object trees from data.
struct ResourceStore::Builder {
  ResourceStore& store;
  // Owns the objects made so far. A parent is added before its children, so front() is the root of
  // a single tree.
  std::vector<std::unique_ptr<GameObject>> built;
  struct PendingFields {
    Component* component;
    const json* fields;  // the component entry (fields) or a "set" block
    std::shared_ptr<Scope> scope;
    std::string where;
  };
  // The order matters: a template's own fields are queued before the "set" block of the node that
  // uses it, so the block is applied later and wins.
  std::vector<PendingFields> pending;
  int depth = 0;
  std::vector<std::string> templateChain;  // the templates being built, outermost first

  std::string chainText(const std::string& path) const {
    std::string text = " (";
    for (const std::string& outer : templateChain) text += outer + " -> ";
    return text + path + ")";
  }

  static std::string objectName(const json& node) {
    auto it = node.find("name");
    return it != node.end() && it->is_string() ? textExcerpt(it->get<std::string>()) : std::string("?");
  }

  void placement(GameObject& o, const json& node, const std::string& where) {
    auto vec = [&](const char* key, Vec3& out) {
      auto it = node.find(key);
      // An absent key leaves the transform alone; for a template's user that means the template's
      // own placement stays.
      if (it == node.end()) return false;
      if (it->is_number() && std::string(key) == "scale") {
        float s = it->get<float>();
        out = {s, s, s};
        return true;
      }
      if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
          !(*it)[2].is_number())
        throw ContentError(where + ": \"" + key + "\" must be [x, y, z]");
      out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
      return true;
    };
    Vec3 v;
    if (vec("position", v)) o.transform().setLocalPosition(v);
    if (vec("rotation", v)) o.transform().setLocalEulerAngles(v);
    if (vec("scale", v)) o.transform().setLocalScale(v);
    if (auto it = node.find("tag"); it != node.end()) {
      if (!it->is_string()) throw ContentError(where + ": \"tag\" must be a text");
      o.setTag(it->get<std::string>());
    }
    if (auto it = node.find("active"); it != node.end()) {
      if (!it->is_boolean()) throw ContentError(where + ": \"active\" must be true or false");
      OI::setActiveFlag(o, it->get<bool>());
    }
  }

  void registerId(Scope& scope, const json& node, GameObject& o, const std::string& where) {
    if (auto it = node.find("id"); it != node.end()) {
      if (!it->is_string()) throw ContentError(where + ": \"id\" must be a text");
      std::string id = it->get<std::string>();
      // An explicit id must be new, even against a name taken up earlier. count() goes first
      // because [] would insert an empty entry.
      if (scope.ids.count(id) && scope.ids[id])
        throw ContentError(where + ": the id \"" + textExcerpt(id) + "\" is used twice");
      scope.ids[id] = ObjectRef(o);
    } else if (!scope.ids.count(o.name())) {
      scope.ids[o.name()] = ObjectRef(o);  // names stand in for ids; the first object of a name wins
    }
  }

  // Makes the object of one node and, through recursion, its children. Ownership goes to `built`;
  // the returned pointer is for the caller's use. Fields are just queued here, for
  // resolveFields().
  GameObject* build(const std::shared_ptr<const json>& doc, const json& node, GameObject* parent,
                    const std::shared_ptr<Scope>& scope) {
    // Templates count too: an object that uses a template takes one level for itself and one for
    // the template's root. The count is not restored on a throw, after which the Builder is
    // dropped.
    if (++depth > kMaxObjectDepth)
      throw ContentError(scope->file + ": objects nested " + std::to_string(depth) + " deep; the limit is " +
                         std::to_string(kMaxObjectDepth));
    if (!node.is_object())
      throw ContentError(scope->file + ": an object must be a JSON object, got " + jsonExcerpt(node));
    const std::string where = scope->file + ": object \"" + objectName(node) + "\"";
    GameObject* o = nullptr;
    if (auto t = node.find("template"); t != node.end()) {
      if (!t->is_string()) throw ContentError(where + ": \"template\" must be a resource path");
      const std::string path = t->get<std::string>();
      // Without this check a template that includes itself would recurse until the depth limit,
      // with a message that hides the cause.
      for (const std::string& outer : templateChain)
        if (outer == path)
          throw ContentError(where + ": the template \"" + path + "\" includes itself" + chainText(path));
      auto tdoc = store.cachedDocument(path);
      if (!tdoc) throw ContentError(where + ": no template \"" + textExcerpt(path) + "\"");
      // A scope of its own lets a template be used many times in one file without its ids
      // clashing, and keeps them out of reach of the file that uses it.
      auto tscope = std::make_shared<Scope>();
      tscope->file = "resources/" + path + ".json";
      if (!tdoc->is_object() || tdoc->contains("material"))
        throw ContentError(tscope->file + ": " + notATemplate(*tdoc));
      templateChain.push_back(path);
      // The parent goes straight to the template's root, so this node adds no object of its own;
      // name, placement and "set" are then laid over the result.
      o = build(tdoc, *tdoc, parent, tscope);
      templateChain.pop_back();
      if (auto n = node.find("name"); n != node.end() && n->is_string()) o->setName(n->get<std::string>());
      placement(*o, node, where);
      if (auto set = node.find("set"); set != node.end()) {
        if (!set->is_object()) throw ContentError(where + ": \"set\" must map component types to fields");
        for (auto& [typeName, fields] : set->items()) {
          Component* target = nullptr;
          // Only the root's components are searched, and of two with the same type the last is
          // taken.
          for (auto& c : OI::components(*o))
            if (c->typeName() == typeName) target = c.get();
          if (!target)
            throw ContentError(where + ": \"set\" names " + textExcerpt(typeName) +
                               ", which the template does not carry");
          // Queued with this file's scope, not the template's, so a "ref" in the block means an
          // object of the file that wrote it.
          pending.push_back({target, &fields, scope, where + " component " + typeName});
        }
      }
    } else {
      auto name = node.find("name");
      if (name == node.end() || !name->is_string())
        throw ContentError(scope->file + ": an object without a \"name\"");
      auto owned = std::make_unique<GameObject>(store.world_, name->get<std::string>());
      o = owned.get();
      OI::setLive(*o, false);
      built.push_back(std::move(owned));
      if (parent) o->transform().setParent(&parent->transform(), false);
      placement(*o, node, where);
      if (auto comps = node.find("components"); comps != node.end()) {
        if (!comps->is_array()) throw ContentError(where + ": \"components\" must be a list");
        for (auto& entry : *comps) {
          auto type = entry.find("type");
          if (!entry.is_object() || type == entry.end() || !type->is_string())
            throw ContentError(where + ": each component needs a \"type\"");
          const ComponentType* ct = ComponentRegistry::global().find(type->get<std::string>());
          if (!ct)
            throw ContentError(where + ": unknown component type \"" + textExcerpt(type->get<std::string>()) +
                               "\"");
          Component& c = OI::attach(*o, ct->create());
          pending.push_back({&c, &entry, scope, where + " component " + ct->name});
        }
      }
    }
    registerId(*scope, node, *o, where);
    // For a template's user this replaces the entry the inner build() made, so a copy is rebuilt
    // from the using node, with its overrides and added children, and not from the bare template.
    store.sources_[o] = std::make_shared<Source>(Source{doc, &node, scope});
    if (auto kids = node.find("children"); kids != node.end()) {
      if (!kids->is_array()) throw ContentError(where + ": \"children\" must be a list");
      for (auto& k : *kids) build(doc, k, o, scope);
    }
    --depth;
    return o;
  }

  void resolveFields() {
    JsonSource::Arena arena;  // the values below each field, emptied after the field
    for (auto& p : pending) {
      const ComponentType* type = p.component->type();
      for (auto& [key, value] : p.fields->items()) {
        if (key == "type") continue;
        auto f = type->fields.find(key);
        if (f == type->fields.end())
          throw ContentError(p.where + ": unknown field \"" + textExcerpt(key) + "\"");
        {
          JsonSource src(store, value, *p.scope, p.where + " field " + key, arena);
          // This can load a template or a material. loadTemplate() works with a Builder and an
          // arena of its own, so `pending` does not change under this loop.
          f->second(*p.component, src);
        }
        arena.clear();
      }
    }
    pending.clear();
  }
};

ResourceStore::ResourceStore(World& world, std::filesystem::path contentDir)
    : world_(world), contentDir_(std::move(contentDir)) {}

ResourceStore::~ResourceStore() {
  // Emptied by hand, so that the template objects are destroyed while the store's other members
  // still exist.
  sources_.clear();
  templates_.clear();
}

bool ResourceStore::hasScene(std::string_view name) const {
  return isSafeName(name) && std::filesystem::exists(contentDir_ / "scenes" / (std::string(name) + ".json"));
}

std::shared_ptr<const json> ResourceStore::sceneDocument(std::string_view name) const {
  // hasScene() answers false for such a name, whereas here it throws. The file is read anew on
  // each call, with no cache.
  if (!isSafeName(name)) throw ContentError("\"" + std::string(name) + "\" is not a scene name");
  auto file = contentDir_ / "scenes" / (std::string(name) + ".json");
  auto doc = readJsonFile(file);
  if (!doc) throw ContentError(file.string() + ": no such scene file");
  return doc;
}

std::shared_ptr<const json> ResourceStore::cachedDocument(std::string_view path) {
  if (auto it = documents_.find(path); it != documents_.end()) return it->second;
  if (!isSafeName(path)) return nullptr;
  std::shared_ptr<const json> doc = readJsonFile(contentDir_ / "resources" / (std::string(path) + ".json"));
  // A file takes precedence; the rules are asked when there is none.
  if (!doc)
    if (auto made = ResourceRules::global().document(path)) {
      if (isNestedDeeper(*made))
        throw ContentError("the rule-made resource \"" + std::string(path) + "\" nests deeper than " +
                           std::to_string(kMaxJsonDepth) + " levels (the limit)");
      doc = std::make_shared<const json>(std::move(*made));
    }
  // A miss is not remembered, so a file or rule that appears later is found.
  if (doc) documents_[std::string(path)] = doc;
  return doc;
}

std::optional<json> ResourceStore::document(std::string_view path) {
  auto doc = cachedDocument(path);
  if (!doc) return std::nullopt;
  return *doc;
}

GameObject* ResourceStore::loadTemplate(std::string_view path) {
  if (auto it = templates_.find(path); it != templates_.end()) return it->second.front().get();
  auto doc = cachedDocument(path);
  if (!doc) return nullptr;
  auto scope = std::make_shared<Scope>();
  scope->file = "resources/" + std::string(path) + ".json";
  if (!doc->is_object() || doc->contains("material"))
    throw ContentError(scope->file + ": " + notATemplate(*doc));
  // The chain starts with this path, so a template that includes itself is caught at the first
  // inclusion.
  Builder b{*this, {}, {}, 0, {std::string(path)}};
  b.build(doc, *doc, nullptr, scope);
  b.resolveFields();
  // Stored after the fields are resolved, so a throw leaves no half-made template in the cache.
  auto& nodes = templates_[std::string(path)];
  nodes = std::move(b.built);
  return nodes.front().get();
}

std::shared_ptr<Material> ResourceStore::loadMaterial(std::string_view path) {
  if (auto it = materials_.find(path); it != materials_.end()) return it->second;
  auto doc = cachedDocument(path);
  if (!doc || !doc->is_object() || !doc->contains("material")) return nullptr;
  const Scope none;
  JsonSource::Arena arena;
  JsonSource at(*this, *doc, none, "resources/" + std::string(path) + ".json", arena);
  auto m = JsonSource::buildMaterial(*this, doc->at("material"), at);
  // Cached and shared by those who load the path; Renderer::material() clones before it hands one
  // out to be changed.
  materials_[std::string(path)] = m;
  return m;
}

std::shared_ptr<Texture> ResourceStore::loadTexture(std::string_view path) {
  if (auto it = textures_.find(path); it != textures_.end()) return it->second;
  // A texture is made for whatever name is asked, so this does not return null; here it gets just
  // its name.
  auto t = std::make_shared<Texture>();
  t->name = std::string(path);
  textures_[std::string(path)] = t;
  return t;
}

std::shared_ptr<AudioClip> ResourceStore::loadClip(std::string_view name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  auto clip = ResourceRules::global().clip(name);
  if (clip) clips_[std::string(name)] = clip;
  return clip;
}

void ResourceStore::unloadUnused() {
  // A use count of 1 means that the cache alone holds the resource. Materials go first, because
  // dropping one releases its texture, which the second loop can then drop as well. Documents,
  // clips and templates are kept.
  for (auto it = materials_.begin(); it != materials_.end();)
    it = it->second.use_count() == 1 ? materials_.erase(it) : ++it;
  for (auto it = textures_.begin(); it != textures_.end();)
    it = it->second.use_count() == 1 ? textures_.erase(it) : ++it;
}

std::vector<std::unique_ptr<GameObject>> ResourceStore::buildScene(const json& document,
                                                                   const std::string& file) {
  // Documents made in code skip the parser's bound; copying one must not recurse without end.
  if (isNestedDeeper(document))
    throw ContentError(file + ": arrays and objects nested deeper than " + std::to_string(kMaxJsonDepth) +
                       " levels (the limit)");
  // The document is copied because the sources_ entries hold it, and pointers into it, after this
  // call has returned.
  return buildScene(std::make_shared<const json>(document), file);
}

std::vector<std::unique_ptr<GameObject>> ResourceStore::buildScene(const std::shared_ptr<const json>& doc,
                                                                   const std::string& file) {
  auto objects = doc->find("objects");
  if (!doc->is_object() || objects == doc->end() || !objects->is_array())
    throw ContentError(file + ": a scene needs an \"objects\" list");
  Builder b{*this, {}, {}, 0, {}};
  auto scope = std::make_shared<Scope>();
  scope->file = file;
  for (auto& node : *objects) b.build(doc, node, nullptr, scope);
  b.resolveFields();
  // `built` is a member, which return does not move by itself, and a vector of unique_ptr cannot
  // be copied.
  return std::move(b.built);
}

std::vector<std::unique_ptr<GameObject>> ResourceStore::buildCopy(GameObject& original) {
  Builder b{*this, {}, {}, 0, {}};
  auto it = sources_.find(&original);
  if (it != sources_.end()) {
    // The copy is built from the data, so changes made to the original since then are not carried
    // over, apart from the active flag set below. `src` is a heap object, so new entries in
    // sources_ do not move it.
    const Source& src = *it->second;
    // A new scope makes references inside the tree point to the copied objects; reusing the old
    // one would fail on ids used twice.
    auto scope = std::make_shared<Scope>();
    scope->file = src.scope->file;
    scope->outer = src.scope;  // references outside the copied tree keep pointing where they did
    b.build(src.document, *src.node, nullptr, scope);
    b.resolveFields();
    // The copy starts active or not as the original is now.
    OI::setActiveFlag(*b.built.front(), original.activeSelf());
    return std::move(b.built);
  }
  world_.log().warning("copying \"" + original.name() +
                       "\", which was made in code: its components are not copied");
  std::function<GameObject*(GameObject&, GameObject*)> copy = [&](GameObject& from, GameObject* parent) {
    auto o = std::make_unique<GameObject>(world_, from.name());
    GameObject* raw = o.get();
    OI::setLive(*raw, false);
    raw->setTag(from.tag());
    OI::setActiveFlag(*raw, from.activeSelf());
    // Added before the children are copied, so that the root stays first, as in build().
    b.built.push_back(std::move(o));
    if (parent) raw->transform().setParent(&parent->transform(), false);
    raw->transform().setLocalPosition(from.transform().localPosition());
    raw->transform().setLocalRotation(from.transform().localRotation());
    raw->transform().setLocalScale(from.transform().localScale());
    for (Transform* c : from.transform().children()) copy(c->gameObject(), raw);
    return raw;
  };
  copy(original, nullptr);
  return std::move(b.built);
}

}  // namespace lr
