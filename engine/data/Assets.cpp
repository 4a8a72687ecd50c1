// Loading and validating templates and data assets.
#include "engine/data/Assets.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace fw {

using nlohmann::json;
namespace fs = std::filesystem;

// Gives "file: pointer: names: message". An empty pointer, meaning the whole file, prints as "/",
// and the names part is left out when the error sits in no object: "door.json: /object/tag: Door:
// expected ..." against "door.json: /: not valid JSON ...".
std::string DataError::ToString() const {
  return file + ": " + (pointer.empty() ? std::string("/") : pointer) + ": " +
         (names.empty() ? std::string() : names + ": ") + message;
}

namespace {
std::vector<TemplateCheck>& TemplateChecks() {
  // One list for the whole program, shared by every store. It is built on the first call, so a
  // check may be added from a static initializer in any source file, whatever order those run in.
  static std::vector<TemplateCheck> checks;
  return checks;
}
}  // namespace

// Checks run in the order they were added, and only on templates loaded afterwards; a template
// already in a store's cache is not checked again.
void Assets::AddTemplateCheck(TemplateCheck check) {
  TemplateChecks().push_back(std::move(check));
}

// Accepts a name that can be joined to the root folder and stay below it: relative parts split by
// '/', without the ".json" that the callers append. Backslash and ':' fail the character test, so
// Windows separators and drive names are refused too.
bool IsSafeAssetName(std::string_view name) {
  if (name.empty() || name.size() > 200 || name.front() == '/' || name.back() == '/') return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ||
          c == '/' || c == ' '))
      return false;
  // Walks the parts between slashes. "levels/intro" gives "levels" (start 0, slash 6), then
  // "intro" from 7 and stops. Only a whole part of "." or ".." is refused, so "a..b" passes, while
  // "a//b" fails on its empty middle part.
  size_t start = 0;
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    std::string_view part =
        name.substr(start, slash == std::string_view::npos ? name.npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

namespace {
// Escapes one key as JSON Pointer requires, so a '/' inside a key can't be taken for a step down:
// "a/b~c" becomes "a~1b~0c". Going character by character keeps the '~' of a fresh "~1" from being
// escaped again.
std::string EscapePointer(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

/// Where the parser is, as a JSON pointer: the parse callback sees every key and every finished
/// value, so when the parser throws (a number beyond a double, say) the message can say where.
class ParsePosition {
 public:
  void Event(json::parse_event_t event, const json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
      case json::parse_event_t::array_start:
        frames_.push_back({event == json::parse_event_t::array_start, 0, {}});
        break;
      case json::parse_event_t::key:
        // The key stays in its frame until the next key of the same object replaces it, so while a
        // value is being parsed the frame names that value.
        if (!frames_.empty() && parsed.is_string()) frames_.back().key = parsed.get<std::string>();
        break;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        // The finished container is popped first, so the count goes to the array around it, if
        // there is one, and not to the container itself.
        if (!frames_.empty()) frames_.pop_back();
        Counted();
        break;
      case json::parse_event_t::value:
        Counted();
        break;
    }
  }
  // Joins one step per open container. For {"object": {"position": [1, 2, 1e999]}} the parser
  // throws before any event for the third number, so two elements are counted and the result is
  // "/object/position/2".
  std::string Pointer() const {
    std::string p;
    for (auto& f : frames_) p += "/" + (f.array ? std::to_string(f.count) : EscapePointer(f.key));
    return p;
  }

 private:
  void Counted() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().count;
  }
  struct Frame {
    bool array;
    // In an array, the number of elements finished so far, which is also the index of the one
    // being parsed. Unused for objects, which go by `key`.
    size_t count;
    std::string key;
  };
  std::vector<Frame> frames_;
};

/// Parses with a depth guard: a hostile file nests arrays far deeper than any scene needs.
/// `where` is the JSON pointer of the value the parser stopped at.
bool Parse(const std::string& text, json& out, std::string& why, std::string& where) {
  bool tooDeep = false;
  ParsePosition position;
  // Returning false makes the parser discard the value, not stop. `tooDeep` therefore stays set,
  // so everything after is discarded as well, and it is turned into an error once the parser is
  // done. Each nested child object takes two levels of JSON, its "children" list and its own
  // entry; the factor 4 leaves the rest for components and field values.
  json::parser_callback_t cb = [&](int depth, json::parse_event_t event, json& parsed) {
    if (depth > 4 * Assets::kMaxDepth) tooDeep = true;
    if (!tooDeep) position.Event(event, parsed);
    return !tooDeep;
  };
  try {
    // The last two arguments ask for exceptions, which the handlers below turn into messages, and
    // refuse comments in the JSON.
    out = json::parse(text, cb, true, false);
  } catch (const json::parse_error& e) {
    why = e.what();
    auto colon = why.find("]: ");
    if (colon != std::string::npos) why = why.substr(colon + 3);
    return false;
  } catch (const json::exception& e) {
    // A number too large for a double: the text is JSON, the value is not one we can hold.
    why = e.what();
    // Drops the library's bracketed error id, so the message begins with the plain reason.
    auto colon = why.find("] ");
    if (colon != std::string::npos) why = why.substr(colon + 2);
    where = position.Pointer();
    return false;
  }
  if (tooDeep) {
    why = "nested too deeply (at most " + std::to_string(4 * Assets::kMaxDepth) + " levels)";
    return false;
  }
  return true;
}
}  // namespace

// ---------------------------------------------------------------- the reading context

class LoadContext final : public ReadContext {
 public:
  // Keeps a reference to the caller's error list, which may already hold errors of other files;
  // the list has to outlive this context.
  LoadContext(Assets& assets, std::string file, std::vector<DataError>& errors)
      : assets_(assets), file_(std::move(file)), errors_(errors) {}

  void Error(std::string message) override {
    // The pointer is taken from the path at this moment, so callers push the key at fault before
    // reporting and pop it afterwards.
    errors_.push_back({file_, Pointer(), std::move(message)});
    ++count_;
  }
  // Keys are escaped as they go in, so Pointer() can join them as they are. Each Push needs its
  // Pop on every way out that goes on using the context, or later errors point to the wrong place.
  void Push(std::string key) override { path_.push_back(EscapePointer(key)); }
  void Pop() override { path_.pop_back(); }

  std::string Pointer() const {
    std::string p;
    for (auto& k : path_) p += "/" + k;
    return p;
  }

  // Turns a reference into an object: "ref" looks among the ids of this file, "template" loads
  // another file. Exactly one key is allowed, so a reference can't ask for both. A "ref" works
  // only once the object it names has been built, which is why field reads are deferred.
  GameObject* ResolveObject(const json& v) override {
    if (!v.is_object() || v.size() != 1)
      return Fail("expected a reference {\"ref\": \"id\"} or {\"template\": \"name\"}");
    if (auto it = v.find("ref"); it != v.end()) {
      if (!it->is_string()) return Fail("expected the id of an object as a text");
      std::string ref = it->get<std::string>();
      // Text after the first slash is a child path below the object: "door/Hinge/Knob" looks up id
      // "door", then its descendant "Hinge/Knob". Ids may not contain '/', so the split is
      // unambiguous.
      size_t slash = ref.find('/');
      std::string id = ref.substr(0, slash);
      auto found = ids_.find(id);
      if (found == ids_.end() || !found->second)
        return Fail("no object with id '" + id + "' in this file");
      GameObject* o = found->second.get();
      if (slash != std::string::npos) {
        Transform* t = o->transform().Find(ref.substr(slash + 1));
        if (!t) return Fail("the object '" + id + "' has no child '" + ref.substr(slash + 1) + "'");
        o = &t->gameObject();
      }
      return o;
    }
    if (auto it = v.find("template"); it != v.end()) {
      if (!it->is_string()) return Fail("expected a template name as a text");
      std::vector<DataError> inner;
      GameObject* t = assets_.LoadTemplate(it->get<std::string>(), &inner);
      if (!t) {
        // The failure is reported twice on purpose: once here at the reference, with the first
        // inner message as a summary, then with the inner file's own errors, which keep their own
        // file and pointer.
        Error("template '" + it->get<std::string>() + "' cannot be loaded" + Summary(inner));
        for (auto& e : inner) errors_.push_back(e);
      }
      return t;
    }
    return Fail("expected a reference {\"ref\": \"id\"} or {\"template\": \"name\"}");
  }

  // Returns a function that yields the template when called, or an empty function after an error.
  // The function keeps a plain pointer to the store, so it must not be called once the store is
  // gone.
  std::function<GameObject*()> DeferTemplate(const std::string& name) override {
    // The name is checked now; the file is read now too, unless the store defers templates.
    if (!IsSafeAssetName(name)) {
      Error("template '" + name + "' cannot be loaded (not an asset name)");
      return nullptr;
    }
    std::error_code ec;
    if (!fs::is_regular_file(fs::path(assets_.root_) / (name + ".json"), ec)) {
      Error("template '" + name + "' cannot be loaded (no file " + name + ".json)");
      return nullptr;
    }
    Assets* store = &assets_;
    // Loading now puts the template in the store's cache, so the returned function normally just
    // finds it there. It also brings a template that leads back to one still loading to light as a
    // cycle. With deferral on, faults inside the file show only when the function is first called.
    if (!assets_.deferTemplates_) {
      std::vector<DataError> inner;
      if (!assets_.LoadTemplate(name, &inner)) {
        Error("template '" + name + "' cannot be loaded" + Summary(inner));
        for (auto& e : inner) errors_.push_back(e);
        return nullptr;
      }
    }
    return [store, name] { return store->LoadTemplate(name); };
  }

  std::shared_ptr<const void> ResolveAsset(const json& v, const TypeInfo& type) override {
    if (!v.is_object() || v.size() != 1 || !v.contains("asset") || !v["asset"].is_string()) {
      Error("expected an asset reference {\"asset\": \"name\"} of type " + type.name);
      return nullptr;
    }
    std::vector<DataError> inner;
    auto a = assets_.LoadAsset(v["asset"].get<std::string>(), type, &inner);
    if (!a) {
      Error("asset '" + v["asset"].get<std::string>() + "' cannot be loaded" + Summary(inner));
      for (auto& e : inner) errors_.push_back(e);
    }
    return a;
  }

  static std::string Summary(const std::vector<DataError>& inner) {
    return inner.empty() ? std::string() : " (" + inner.front().message + ")";
  }

  GameObject* Fail(std::string message) {
    Error(std::move(message));
    return nullptr;
  }

  // Counts errors of this file only. Inner files' errors are put straight into `errors_` without
  // counting, but each such group follows an Error() here, so zero still means that nothing went
  // wrong.
  size_t errorCount() const { return count_; }

  // Field reads wait until every object of the file exists, so references may point forward.
  struct PendingRead {
    // `owner` and `value` are plain pointers: the component being filled and the JSON document
    // must both stay alive until RunDeferred has run. The path is a copy, because the live one
    // will have moved on by then.
    void* owner;
    const FieldInfo* field;
    const json* value;
    std::vector<std::string> path;
  };
  void Defer(void* owner, const FieldInfo* f, const json* value) {
    pending_.push_back({owner, f, value, path_});
  }
  // Runs the waiting reads in the order they were deferred, so where two set the same field the
  // later one has the last word. A read must not call Defer, which could move the list under this
  // loop.
  void RunDeferred() {
    for (auto& p : pending_) {
      // Puts back the path the field had when it was deferred, so an error names the field's place
      // in the file, then restores the current one.
      auto saved = std::move(path_);
      path_ = p.path;
      p.field->read(p.owner, *p.value, *this);
      path_ = std::move(saved);
    }
    pending_.clear();
  }

  /// Asks each value built from this file what is wrong with it beyond its field types.
  struct Built {
    void* owner;
    const TypeInfo* type;
    std::vector<std::string> path;  // of its "fields" object
  };
  void Built(void* owner, const TypeInfo& type) {
    if (type.problems) built_.push_back({owner, &type, path_});
  }
  // Splits each line at its first ": ". With fields at "/object/components/0/fields", the line
  // "speed: must be positive" gives the pointer ".../fields/speed" and the message "must be
  // positive". A line without ": " is reported on the fields object itself, so a type's general
  // messages should not contain one.
  void CheckProblems() {
    for (auto& b : built_) {
      for (const std::string& line : b.type->problems(b.owner)) {
        std::string where, message = line;
        if (size_t colon = line.find(": "); colon != std::string::npos) {
          where = line.substr(0, colon);
          message = line.substr(colon + 2);
        }
        std::string pointer;
        for (auto& k : b.path) pointer += "/" + k;
        // The part before the colon is appended as it stands, so "waves/2" reaches into a list.
        if (!where.empty()) pointer += "/" + where;
        errors_.push_back({file_, pointer, message});
        ++count_;
      }
    }
    built_.clear();
  }
  std::vector<struct Built> built_;

  Assets& assets_;
  std::string file_;
  std::vector<DataError>& errors_;
  std::vector<std::string> path_;
  // The ids of this file alone: an instanced template was read with a context of its own, so its
  // ids can't be referred to from here.
  std::map<std::string, Ref<GameObject>> ids_;
  std::vector<PendingRead> pending_;
  size_t count_ = 0;
  // Objects built so far, counting those copied by instances. Build compares it with the limit.
  size_t objects_ = 0;
  bool tooMany_ = false;

 public:
  /// Where each object entry of the file sits (its JSON pointer), so errors can name the
  /// objects around them.
  std::map<std::string, const GameObject*> objectAt_;
  std::map<const GameObject*, std::string> pointerOf_;
  // Where NamesOf stops climbing. It is set after the build, so it must be in place before errors
  // are named or template checks run.
  const GameObject* root_ = nullptr;

  // Call it while the path stands at the object's own entry, before any key below it is pushed;
  // both maps take that pointer as the entry's place.
  void Entered(const GameObject& o) {
    objectAt_[Pointer()] = &o;
    pointerOf_[&o] = Pointer();
  }

  /// "Root > Child > Grandchild #2": names from the file's root down to `o`; a name shared
  /// by siblings gets its place among them.
  std::string NamesOf(const GameObject* o) const {
    std::vector<std::string> parts;
    // The temporary parent that LoadTemplateFrom makes is named "<loading ...>" and must not show
    // up in messages, so the climb ends there too.
    for (; o && o->name.rfind("<loading ", 0) != 0; o = o->parent()) {
      std::string n = o->name;
      if (const GameObject* parent = o->parent(); parent && o != root_) {
        const Transform* up = &parent->transform();
        // Counts the siblings of the same name and notes where `o` comes among them. With two
        // children "Lamp" under "Room", the second reads "Room > Lamp #2"; a lone "Lamp" gets no
        // number.
        int same = 0, place = 0;
        for (int i = 0; i < up->childCount(); ++i) {
          const GameObject& sib = up->GetChild(i).gameObject();
          if (sib.name != o->name) continue;
          ++same;
          if (&sib == o) place = same;
        }
        if (same > 1) n += " #" + std::to_string(place);
      }
      parts.push_back(n);
      if (o == root_) break;
    }
    std::string out;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
      out += (out.empty() ? "" : " > ") + *it;
    return out;
  }

  /// The innermost object entry that `pointer` lies in, or null.
  const GameObject* ObjectOf(std::string pointer) const {
    // Cuts one step at a time off the end: "/object/components/0/fields/speed" shrinks until
    // "/object" matches an entry. A pointer outside the object tree, such as "/type", shrinks to
    // nothing and gives null.
    while (true) {
      if (auto it = objectAt_.find(pointer); it != objectAt_.end()) return it->second;
      size_t slash = pointer.rfind('/');
      if (slash == std::string::npos || pointer.empty()) return nullptr;
      pointer.resize(slash);
    }
  }

  /// The pointer of the entry `o` was built from, or of the nearest one above it (objects
  /// copied from an instance's template have none of their own).
  std::string PointerOf(const GameObject* o) const {
    for (; o; o = o->parent())
      if (auto it = pointerOf_.find(o); it != pointerOf_.end()) return it->second;
    return "";
  }

  /// Gives this file's errors from `first` on the names of the objects they sit in.
  void NameErrors(size_t first) {
    for (size_t i = first; i < errors_.size(); ++i) {
      DataError& e = errors_[i];
      // Inner files' errors share the list but belong to other trees, so they are skipped, as are
      // errors that ErrorAt has already named.
      if (e.file != file_ || !e.names.empty()) continue;
      if (const GameObject* o = ObjectOf(e.pointer)) e.names = NamesOf(o);
    }
  }

  // For checks that run after the build, when the path no longer stands at the object: the place
  // comes from the object and not from the path. It counts like any other error, so a single one
  // makes the load fail.
  void ErrorAt(const GameObject& at, std::string message) {
    errors_.push_back({file_, PointerOf(&at), std::move(message), NamesOf(&at)});
    ++count_;
  }
};

/// The template checks' view of a loading file.
class CheckReport final : public TemplateReport {
 public:
  explicit CheckReport(LoadContext& ctx) : ctx_(ctx) {}
  void Error(const GameObject& at, std::string message) override {
    ctx_.ErrorAt(at, std::move(message));
  }

 private:
  LoadContext& ctx_;
};

namespace {

// Every key that Build or ReadHeader understands. A new key has to be added here as well, or each
// file using it fails with an unknown key.
const char* kObjectKeys[] = {"name",     "id",    "tag",        "layer",    "active",   "position",
                             "rotation", "scale", "components", "children", "instance", "set"};

class Builder {
 public:
  Builder(World& world, LoadContext& ctx) : world_(world), ctx_(ctx) {}

  /// Builds one object entry under `parent`; returns it, or null after errors.
  GameObject* Build(const json& j, Transform* parent, int depth) {
    if (!j.is_object()) return ctx_.Fail("expected an object entry");
    // The root has depth 0. The limit also bounds the recursion of Build.
    if (depth > Assets::kMaxDepth)
      return ctx_.Fail("objects nested too deeply (at most " + std::to_string(Assets::kMaxDepth) +
                       " levels)");
    if (ctx_.objects_ >= Assets::kMaxObjects) {
      // Said once, where the limit is crossed; nothing more of the file is built.
      if (ctx_.tooMany_) return nullptr;
      ctx_.tooMany_ = true;
      return ctx_.Fail("too many objects (at most " + std::to_string(Assets::kMaxObjects) + ")");
    }
    ++ctx_.objects_;
    // An unknown key is an error, but building goes on, as it does after most faults below, so
    // that one load reports as many as it can. The error count makes the caller throw the result
    // away.
    for (auto& [key, value] : j.items()) {
      bool known = false;
      for (auto* k : kObjectKeys) known = known || key == k;
      if (!known) {
        ctx_.Push(key);
        ctx_.Error("unknown key '" + key + "' of an object entry");
        ctx_.Pop();
      }
    }
    GameObject* o = nullptr;
    if (auto it = j.find("instance"); it != j.end()) {
      ctx_.Push("instance");
      if (!it->is_string()) {
        ctx_.Error("expected a template name as a text");
      } else {
        std::vector<DataError> inner;
        GameObject* t = ctx_.assets_.LoadTemplate(it->get<std::string>(), &inner);
        if (!t) {
          ctx_.Error("template '" + it->get<std::string>() + "' cannot be loaded" +
                     LoadContext::Summary(inner));
          for (auto& e : inner) ctx_.errors_.push_back(e);
        } else if (size_t copied = CountObjects(t->transform());
                   ctx_.objects_ + copied > Assets::kMaxObjects + 1) {
          // An instance copies its whole template: count what it copies, not the one line.
          ctx_.Error("too many objects (at most " + std::to_string(Assets::kMaxObjects) +
                     ", counting the objects each instance copies)");
          // Filling the count and setting the flag makes each later Build call return null without
          // a further message.
          ctx_.tooMany_ = true;
          ctx_.objects_ = Assets::kMaxObjects;
        } else {
          ctx_.objects_ += copied - 1;
          // The parent lies in the template store, so the copy is only data here and none of its
          // handlers run.
          o = &world_.Instantiate(*t, parent);
        }
      }
      ctx_.Pop();
      if (!o) return nullptr;
    } else {
      if (j.contains("set")) {
        ctx_.Push("set");
        ctx_.Error("\"set\" is only for instances of a template");
        ctx_.Pop();
      }
      o = &world_.CreateObject("GameObject", parent);
    }
    ctx_.Entered(*o);
    ReadHeader(j, *o);
    if (auto it = j.find("components"); it != j.end()) {
      ctx_.Push("components");
      if (!it->is_array())
        ctx_.Error("expected a list of components");
      else
        for (size_t i = 0; i < it->size(); ++i) {
          ctx_.Push(std::to_string(i));
          BuildComponent((*it)[i], *o);
          ctx_.Pop();
        }
      ctx_.Pop();
    }
    // Comes after "components" and before "children": override paths are looked up before this
    // entry's own children exist, so they can't name them. A "set" without "instance" was reported
    // above and is skipped here.
    if (auto it = j.find("set"); it != j.end() && j.contains("instance")) {
      ctx_.Push("set");
      ApplyOverrides(*it, *o);
      ctx_.Pop();
    }
    if (auto it = j.find("children"); it != j.end()) {
      ctx_.Push("children");
      if (!it->is_array())
        ctx_.Error("expected a list of child objects");
      else
        for (size_t i = 0; i < it->size(); ++i) {
          ctx_.Push(std::to_string(i));
          // The result isn't needed: a child that fails has already counted its error, and its
          // siblings are still built to find theirs.
          Build((*it)[i], &o->transform(), depth + 1);
          ctx_.Pop();
        }
      ctx_.Pop();
    }
    return o;
  }

 private:
  // Reads an optional key. True only if the key is there and reading it added no error, so callers
  // apply `out` only then; after a failure it may hold a partly read value.
  template <class V>
  bool ReadValue(const json& j, const char* key, V& out) {
    auto it = j.find(key);
    if (it == j.end()) return false;
    ctx_.Push(key);
    size_t before = ctx_.errorCount();
    FieldCodec<V>::Read(out, *it, ctx_);
    ctx_.Pop();
    return ctx_.errorCount() == before;
  }

  // Sets only what the entry gives. An absent key leaves an instance with its template's value and
  // a new object with its default. The position, rotation and scale are relative to the parent.
  void ReadHeader(const json& j, GameObject& o) {
    std::string s;
    if (ReadValue(j, "name", s)) o.name = s;
    // An id can't hold '/', since references use it to begin a child path. When an id is used
    // twice, the first object keeps it and the second is an error.
    if (auto it = j.find("id"); it != j.end()) {
      ctx_.Push("id");
      if (!it->is_string() || it->get<std::string>().empty() ||
          it->get<std::string>().find('/') != std::string::npos)
        ctx_.Error("expected an id: a text without '/'");
      else if (!ctx_.ids_.emplace(it->get<std::string>(), Ref<GameObject>(&o)).second)
        ctx_.Error("the id '" + it->get<std::string>() + "' is used twice in this file");
      ctx_.Pop();
    }
    if (ReadValue(j, "tag", s)) o.SetTag(s);
    int layer = 0;
    if (ReadValue(j, "layer", layer)) {
      if (layer < 0 || layer > 31) {
        // ReadValue has popped the key by now, so it is pushed again for the range error.
        ctx_.Push("layer");
        ctx_.Error("expected a layer from 0 to 31");
        ctx_.Pop();
      } else {
        o.layer = layer;
      }
    }
    bool active = true;
    if (ReadValue(j, "active", active)) o.SetActive(active);
    Vec3 v;
    if (ReadValue(j, "position", v)) o.transform().SetLocalPosition(v);
    Quat q;
    if (ReadValue(j, "rotation", q)) o.transform().SetLocalRotation(q);
    if (ReadValue(j, "scale", v)) o.transform().SetLocalScale(v);
  }

  void BuildComponent(const json& j, GameObject& o) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
      ctx_.Error("expected a component {\"type\": \"Name\", \"fields\": {...}}");
      return;
    }
    for (auto& [key, value] : j.items())
      if (key != "type" && key != "fields" && key != "enabled") {
        ctx_.Push(key);
        ctx_.Error("unknown key '" + key + "' of a component entry");
        ctx_.Pop();
      }
    std::string typeName = j["type"].get<std::string>();
    const TypeInfo* type = Registry::Default().Find(typeName);
    // A type that is registered but isn't a component, or can't be created, is reported as unknown
    // too.
    if (!type || type->kind != TypeInfo::Kind::Component || !type->createComponent) {
      ctx_.Push("type");
      ctx_.Error("unknown component type '" + typeName + "'");
      ctx_.Pop();
      return;
    }
    Component* c = nullptr;
    // Every object already has its Transform, so the entry fills that one instead of adding
    // another.
    if (typeName == "Transform") {
      c = &o.transform();
    } else {
      c = &o.AddComponent(*type);
    }
    if (auto it = j.find("enabled"); it != j.end()) {
      ctx_.Push("enabled");
      if (!it->is_boolean())
        ctx_.Error("expected true or false");
      else
        c->SetEnabled(it->get<bool>());
      ctx_.Pop();
    }
    ctx_.Push("fields");
    // Noted even when the entry has no "fields", so a type can also object to its default values.
    ctx_.Built(c, *type);
    if (auto it = j.find("fields"); it != j.end()) DeferFields(*it, c, *type);
    ctx_.Pop();
  }

  // Checks the field names at once and leaves the values for later. `value` refers to the element
  // inside the document, not to a copy, so its address stays good as long as the document does.
  void DeferFields(const json& fields, void* owner, const TypeInfo& type) {
    if (!fields.is_object()) {
      ctx_.Error("expected an object of field values");
      return;
    }
    for (auto& [key, value] : fields.items()) {
      ctx_.Push(key);
      const FieldInfo* f = type.FindField(key);
      if (!f)
        ctx_.Error("unknown field '" + key + "' of " + type.name);
      else
        ctx_.Defer(owner, f, &value);
      ctx_.Pop();
    }
  }

  /// "Type" for a component of the instance root, "child/path:Type" for one below it.
  void ApplyOverrides(const json& set, GameObject& root) {
    if (!set.is_object()) {
      ctx_.Error("expected an object of {\"Type\" or \"child/path:Type\": {field: value}}");
      return;
    }
    for (auto& [key, value] : set.items()) {
      ctx_.Push(key);
      // Splits at the last colon: "Arm/Hand:Light" means the Light of the child "Arm/Hand", and
      // "Light" alone that of the root. A child's name may therefore contain ':', a type's name
      // may not.
      size_t colon = key.rfind(':');
      std::string path = colon == std::string::npos ? "" : key.substr(0, colon);
      std::string typeName = colon == std::string::npos ? key : key.substr(colon + 1);
      Transform* t = path.empty() ? &root.transform() : root.transform().Find(path);
      const TypeInfo* type = Registry::Default().Find(typeName);
      if (!t) {
        ctx_.Error("the instance has no child '" + path + "'");
      } else if (!type || type->kind != TypeInfo::Kind::Component) {
        ctx_.Error("unknown component type '" + typeName + "'");
      } else {
        Component* c = nullptr;
        // Takes the first component of exactly this type. A derived type doesn't match, and a
        // second component of the same type can't be reached by an override.
        for (Component* k : t->gameObject().components())
          if (&k->type() == type) {
            c = k;
            break;
          }
        if (!c)
          ctx_.Error("the object '" + t->gameObject().name + "' has no " + typeName + " component");
        else {
          // A level's overrides are checked like the template's own values.
          ctx_.Built(c, *type);
          DeferFields(value, c, *type);
        }
      }
      ctx_.Pop();
    }
  }

  // Counts `t` itself and everything below it, so the result is at least 1.
  static size_t CountObjects(const Transform& t) {
    size_t n = 1;
    for (int i = 0; i < t.childCount(); ++i) n += CountObjects(t.GetChild(i));
    return n;
  }

  World& world_;
  LoadContext& ctx_;
};

}  // namespace

// ---------------------------------------------------------------- Assets

Assets::Assets(World& world, std::string root) : world_(world), root_(std::move(root)) {}

Assets::~Assets() = default;

Assets* Assets::Of(const World& world) {
  return world.FindService<Assets>();
}

// Checks the name before any path is made from it, and the size before anything is read, so an
// oversized file never reaches memory. On failure it adds one error and returns false, leaving
// `text` untouched.
bool Assets::ReadNamed(std::string_view name, std::string& path, std::string& text,
                       std::vector<DataError>& errors) {
  std::string n(name);
  if (!IsSafeAssetName(n)) {
    errors.push_back({n, "", "not an asset name (letters, digits, '_', '-', '.', '/'; no '..')"});
    return false;
  }
  path = (fs::path(root_) / (n + ".json")).string();
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  if (ec) {
    errors.push_back({n + ".json", "", "cannot read the file (" + ec.message() + ")"});
    return false;
  }
  // The message spells the limit out by hand, here and in ValidateFile and ValidateText; a change
  // of kMaxFileBytes has to change all three.
  if (size > kMaxFileBytes) {
    errors.push_back({n + ".json", "", "file too large (at most 16 MiB)"});
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    errors.push_back({n + ".json", "", "cannot read the file"});
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return true;
}

GameObject* Assets::LoadTemplate(std::string_view name, std::vector<DataError>* errorsOut) {
  // The cache holds a Ref, so a template destroyed since then reads as empty and is loaded again.
  if (auto it = templates_.find(name); it != templates_.end() && it->second)
    return it->second.get();
  std::vector<DataError> errors;
  GameObject* result = nullptr;
  std::string n(name);
  // `loading_` is the stack of templates being read, outermost first. If "a" instances "b" and "b"
  // instances "a", the second request for "a" finds [a, b] and reports "a -> b -> a" instead of
  // recursing without end.
  if (std::find(loading_.begin(), loading_.end(), n) != loading_.end()) {
    std::string chain;
    for (auto& l : loading_) chain += l + " -> ";
    errors.push_back({n + ".json", "", "templates refer to each other in a cycle: " + chain + n});
  } else {
    std::string path, text;
    if (ReadNamed(n, path, text, errors)) {
      loading_.push_back(n);
      result = LoadTemplateFrom(text, n + ".json", n, errors);
      loading_.pop_back();
    }
  }
  // Only successes are kept, so a failed template is read afresh on the next request.
  if (result) templates_[n] = Ref<GameObject>(result);
  // Only the outermost load logs. An inner one hands its errors up through `errorsOut`, and they
  // would otherwise be logged at every level.
  if (!result && loading_.empty())
    for (auto& e : errors) Log::Warning(e.ToString());
  if (errorsOut) errorsOut->insert(errorsOut->end(), errors.begin(), errors.end());
  return result;
}

// Loads from memory, with `file` serving as the name too. The result isn't cached under a name and
// nothing is logged here; the caller gets the errors and the template.
GameObject* Assets::LoadTemplateText(std::string_view text, std::string file,
                                     std::vector<DataError>& errors) {
  return LoadTemplateFrom(std::string(text), file, file, errors);
}

namespace {
/// Parses a whole file's text; a failure is the file's one error.
bool ParseFile(const std::string& text, const std::string& file, json& j,
               std::vector<DataError>& errors) {
  std::string why, where;
  if (Parse(text, j, why, where)) return true;
  // A syntax error or too much nesting leaves `where` empty and is reported as invalid JSON. A
  // number out of range inside the document comes with its pointer and keeps its own message.
  errors.push_back({file, where, where.empty() ? "not valid JSON: " + why : why});
  return false;
}
}  // namespace

GameObject* Assets::LoadTemplateFrom(const std::string& text, const std::string& file,
                                     const std::string& name, std::vector<DataError>& errors) {
  // Must live until the deferred reads are done: they hold pointers into this document.
  json j;
  if (!ParseFile(text, file, j, errors)) return nullptr;
  LoadContext ctx(*this, file, errors);
  if (!j.is_object() || !j.contains("object")) {
    ctx.Error("expected a template {\"object\": {...}}");
    return nullptr;
  }
  for (auto& [key, value] : j.items())
    if (key == "about") {
      // What the template is for, in one line: the data format reference lists it.
      if (!value.is_string()) {
        ctx.Push(key);
        ctx.Error("expected a text: what the template is for, in one line");
        ctx.Pop();
      }
    } else if (key != "object") {
      ctx.Push(key);
      ctx.Error("unknown key '" + key + "' of a template file (it holds \"object\" and \"about\")");
      ctx.Pop();
    }
  // Everything is built in a staging object of the template store, where nothing runs, and
  // thrown away whole if anything is wrong.
  GameObject& staging = world_.CreateTemplateObject("<loading " + name + ">");
  Builder builder(world_, ctx);
  size_t first = errors.size();
  ctx.Push("object");
  GameObject* root = builder.Build(j["object"], &staging.transform(), 0);
  ctx.Pop();
  ctx.root_ = root;
  // Each phase needs the one before it to be whole: field reads need every id, problem checks need
  // the fields, and template checks need a finished tree. A file with structural errors therefore
  // shows its field errors only once those are mended.
  if (ctx.errorCount() == 0) ctx.RunDeferred();
  if (ctx.errorCount() == 0) ctx.CheckProblems();
  if (ctx.errorCount() == 0 && root) {
    CheckReport report(ctx);
    for (const TemplateCheck& check : TemplateChecks()) check(*root, report);
  }
  // Has to come before the staging object is destroyed, as the names are read from the live
  // objects.
  ctx.NameErrors(first);
  if (ctx.errorCount() > 0 || !root) {
    world_.DestroyImmediate(staging);
    return nullptr;
  }
  root->transform().SetParent(nullptr, false);  // to the top of the template store
  // The root has left by now, so this removes only the empty holder; destroyed before the move, it
  // would take the root along.
  world_.DestroyImmediate(staging);
  return root;
}

// Caches by type and name together, such as "Stats:enemies/grunt", and hands every caller the same
// shared, read-only asset. Failures aren't cached, and inside a template's load they are left for
// that load to report.
std::shared_ptr<const void> Assets::LoadAsset(std::string_view name, const TypeInfo& type,
                                              std::vector<DataError>* errorsOut) {
  std::string key = type.name + ":" + std::string(name);
  if (auto it = assets_.find(key); it != assets_.end()) return it->second;
  std::vector<DataError> errors;
  std::shared_ptr<const void> result;
  std::string path, text;
  if (ReadNamed(name, path, text, errors))
    result = LoadAssetFrom(text, std::string(name) + ".json", type, errors);
  if (result) assets_[key] = result;
  if (!result && loading_.empty())
    for (auto& e : errors) Log::Warning(e.ToString());
  if (errorsOut) errorsOut->insert(errorsOut->end(), errors.begin(), errors.end());
  return result;
}

std::shared_ptr<const void> Assets::LoadAssetFrom(const std::string& text, const std::string& file,
                                                  const TypeInfo& type,
                                                  std::vector<DataError>& errors) {
  json j;
  if (!ParseFile(text, file, j, errors)) return nullptr;
  LoadContext ctx(*this, file, errors);
  if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
    ctx.Error("expected a data asset {\"type\": \"" + type.name + "\", \"fields\": {...}}");
    return nullptr;
  }
  for (auto& [key, value] : j.items())
    if (key != "type" && key != "fields") {
      ctx.Push(key);
      ctx.Error("unknown key '" + key + "' of a data asset file");
      ctx.Pop();
    }
  std::string typeName = j["type"].get<std::string>();
  const TypeInfo* actual = Registry::Default().Find(typeName);
  // The early returns below skip the Pop, which is harmless as the context ends with them.
  ctx.Push("type");
  if (!actual || actual->kind != TypeInfo::Kind::Asset) {
    ctx.Error("unknown asset type '" + typeName + "'");
    return nullptr;
  }
  // Types are compared by name as well as by address, so two descriptions of the same name count
  // as one type.
  if (actual != &type && actual->name != type.name) {
    ctx.Error("expected an asset of type " + type.name + ", found " + typeName);
    return nullptr;
  }
  ctx.Pop();
  std::shared_ptr<void> asset = actual->createAsset();
  ctx.Push("fields");
  ctx.Built(asset.get(), *actual);
  // Read at once and not deferred: an asset file has no objects, so there is nothing to wait for,
  // and a "ref" to an object id fails here.
  if (j.contains("fields")) ReadRecord(asset.get(), *actual, j["fields"], ctx);
  ctx.Pop();
  if (ctx.errorCount() == 0) ctx.CheckProblems();
  if (ctx.errorCount() > 0) return nullptr;
  return asset;
}

// Returns the errors found, an empty list meaning none. `path` is opened as given, not looked up
// below `root`; `root` is where the templates and assets it refers to are found.
std::vector<DataError> Assets::ValidateFile(const std::string& path, const std::string& root) {
  std::vector<DataError> errors;
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  if (ec) {
    errors.push_back({path, "", "cannot read the file (" + ec.message() + ")"});
    return errors;
  }
  if (size > kMaxFileBytes) {
    errors.push_back({path, "", "file too large (at most 16 MiB)"});
    return errors;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    errors.push_back(
        {path, "", "cannot read the file (" + std::string(std::strerror(errno)) + ")"});
    return errors;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return ValidateText(ss.str(), path, root);
}

std::vector<DataError> Assets::ValidateText(const std::string& text, const std::string& path,
                                            const std::string& root) {
  std::vector<DataError> errors;
  // Checked again because a caller may pass text that never went through ValidateFile.
  if (text.size() > kMaxFileBytes) {
    errors.push_back({path, "", "file too large (at most 16 MiB)"});
    return errors;
  }
  json j;
  // This parse only tells an asset from a template; the loaders below parse the text again
  // themselves.
  if (!ParseFile(text, path, j, errors)) return errors;
  // A scratch world, so validation never touches the running game.
  World scratch;
  // Declared after the world it refers to, so it is destroyed first.
  Assets assets(scratch, root);
  std::string name = fs::path(path).stem().string();
  // A "type" text marks a data asset. Anything else is taken for a template, so a file that is
  // neither gets the template's error message.
  if (j.is_object() && j.contains("type") && j["type"].is_string()) {
    const TypeInfo* type = Registry::Default().Find(j["type"].get<std::string>());
    if (!type || type->kind != TypeInfo::Kind::Asset) {
      errors.push_back(
          {path, "/type", "unknown asset type '" + j["type"].get<std::string>() + "'"});
      return errors;
    }
    // The file's own type is the one asked for, so the type check inside passes and only the
    // contents are judged.
    assets.LoadAssetFrom(text, path, *type, errors);
  } else {
    // Templates of this folder may refer to this one; name it as the store would.
    std::error_code e2;
    // With root "data", the path "data/levels/one.json" becomes "levels/one". A file outside the
    // root would begin with ".." and keeps its bare stem, "one".
    fs::path rel = fs::relative(fs::absolute(path), fs::absolute(root), e2);
    std::string relName = rel.replace_extension().generic_string();
    if (!e2 && !relName.empty() && relName.rfind("..", 0) != 0) name = relName;
    // Marks the file as being loaded, so a template that refers back to it is reported as a cycle
    // and not read from disk. It also keeps the inner loads from logging: what they find goes into
    // the returned list. No pop is needed, as the store ends with this call.
    assets.loading_.push_back(name);
    assets.LoadTemplateFrom(text, path, name, errors);
  }
  return errors;
}

}  // namespace fw
