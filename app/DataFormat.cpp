// The data format reference, written from the type registry so it never drifts from the loader.
#include "app/DataFormat.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <vector>

#include "engine/audio/SoundRecipe.h"
#include "engine/core/Component.h"
#include "engine/core/TypeInfo.h"
#include "engine/render/Models.h"

namespace fw::app {
namespace {

std::string Cell(std::string text) {
  std::string out;
  for (char c : text) out += c == '|' ? std::string("\\|") : std::string(1, c);
  return out.empty() ? " " : out;
}

const char* KindName(TypeInfo::Kind k) {
  switch (k) {
    case TypeInfo::Kind::Component:
      return "component";
    case TypeInfo::Kind::Asset:
      return "data asset";
    case TypeInfo::Kind::Record:
      return "record";
  }
  return "";
}

/// One instance with its defaults, kept alive while its fields are shown.
std::shared_ptr<void> Defaults(const TypeInfo& t) {
  if (t.createComponent)
    return std::shared_ptr<void>(t.createComponent().release(),
                                 [](void* p) { delete static_cast<Component*>(p); });
  if (t.createAsset) return t.createAsset();
  if (t.createRecord) return t.createRecord();
  return nullptr;
}

void Type(std::ostringstream& out, const TypeInfo& t) {
  out << "### " << t.name << "\n\n" << KindName(t.kind) << "\n\n";
  if (!t.fields.empty()) {
    std::shared_ptr<void> probe = Defaults(t);
    out << "| field | value | default | meaning |\n|---|---|---|---|\n";
    for (const FieldInfo& f : t.fields) {
      std::string def = probe && f.show ? f.show(probe.get()) : "";
      std::string value = f.expected;
      if (f.record) value += " (" + f.record->name + ")";
      out << "| `" << f.name << "` | " << Cell(value) << " | "
          << Cell(def.empty() ? "" : "`" + def + "`") << " | " << Cell(f.doc) << " |\n";
    }
    out << "\n";
  }
  if (!t.ops.empty()) {
    out << "| operation | argument | meaning |\n|---|---|---|\n";
    for (const Operation& op : t.ops)
      out << "| `" << op.name << "` | " << (op.arg == ArgKind::None ? "none" : ArgKindName(op.arg))
          << " | " << Cell(op.doc) << " |\n";
    out << "\n";
  }
}

void Names(std::ostringstream& out, std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  for (size_t i = 0; i < names.size(); ++i) out << (i ? ", " : "") << "`" << names[i] << "`";
  out << "\n\n";
}

/// Every type the registry knows, and the records their fields hold, each once, in the
/// reference's order: components, data assets, records, each by name.
std::vector<const TypeInfo*> AllTypes() {
  std::vector<const TypeInfo*> types;
  std::set<const TypeInfo*> seen;
  for (const std::string& name : Registry::Default().Names())
    if (const TypeInfo* t = Registry::Default().Find(name); t && seen.insert(t).second)
      types.push_back(t);
  // The records that fields hold, found through the fields themselves.
  for (size_t i = 0; i < types.size(); ++i)
    for (const FieldInfo& f : types[i]->fields)
      if (f.record && seen.insert(f.record).second) types.push_back(f.record);
  std::sort(types.begin(), types.end(), [](auto* a, auto* b) {
    if (a->kind != b->kind) return int(a->kind) < int(b->kind);
    return a->name < b->name;
  });
  return types;
}

}  // namespace

std::vector<Template> Templates(const std::string& dataDir) {
  namespace fs = std::filesystem;
  std::vector<Template> out;
  fs::path folder = fs::path(dataDir) / "templates";
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
    Template t;
    t.name = fs::relative(it->path(), dataDir, ec).replace_extension().generic_string();
    std::ifstream in(it->path());
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_object() && j.contains("about") && j["about"].is_string()) t.about = j["about"];
    out.push_back(std::move(t));
  }
  std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.name < b.name; });
  return out;
}

std::string DataFormatText(const std::string& dataDir) {
  std::ostringstream out;
  out << "# Data format reference\n\n"
         "Made by `fistway --data-format docs/data-format.md` from the types the program loads;"
         " do not edit by hand. How files are laid out (templates, instances, references, data"
         " assets) is in engine/data/Assets.h; notes/add-a-level.md walks through a level.\n\n"
         "A component entry is `{\"type\": NAME, \"fields\": {FIELD: VALUE}}`, a data asset"
         " file `{\"type\": NAME, \"fields\": {...}}`; a record is a JSON object of its fields."
         " An operation is what a path trigger, a button binding or an animation event calls by"
         " name, with the argument shown. `fistway --data-schema FILE` writes the same as a JSON"
         " Schema, for editors that complete and check data files as they are typed.\n\n";
  std::vector<const TypeInfo*> types = AllTypes();
  const char* headings[] = {"## Components\n\n", "## Data assets\n\n", "## Records\n\n"};
  int heading = -1;
  for (const TypeInfo* t : types) {
    if (int(t->kind) != heading) out << headings[heading = int(t->kind)];
    Type(out, *t);
  }
  out << "## Templates\n\nWhat each template of the asset folder is for (its file's `about`); a"
         " level places one with `{\"instance\": NAME}`:\n\n| template | for |\n|---|---|\n";
  for (const Template& t : Templates(dataDir))
    out << "| `" << t.name << "` | " << Cell(t.about) << " |\n";
  out << "\n";
  out << "## Models\n\nNames for a MeshRenderer's `model` (each shaped by `modelParams`):\n\n";
  Names(out, models::Names());
  out << "## Sounds\n\nNames for an AudioSource's `clip`:\n\n";
  std::vector<std::string> sounds;
  for (const SoundRecipe& r : BuiltInRecipes()) sounds.push_back(r.name);
  Names(out, sounds);
  return out.str();
}

namespace {

using nlohmann::json;

json FieldsSchema(const TypeInfo& t) {
  json props = json::object();
  for (const FieldInfo& f : t.fields) {
    json v = json::object();
    if (f.schema) f.schema(v);
    v["description"] = f.doc.empty() ? f.expected : f.doc + " (" + f.expected + ")";
    props[f.name] = v;
  }
  return {{"type", "object"}, {"properties", props}, {"additionalProperties", false}};
}

json Vector3() {
  return {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 3}, {"maxItems", 3}};
}

}  // namespace

std::string DataSchemaText() {
  json defs = json::object();
  json components = json::array(), assets = json::array(), overrides = json::object();
  for (const TypeInfo* t : AllTypes()) {
    defs["fields." + t->name] = FieldsSchema(*t);
    json fields = {{"$ref", "#/$defs/fields." + t->name}};
    if (t->kind == TypeInfo::Kind::Record) {
      defs[t->name] = fields;
    } else if (t->kind == TypeInfo::Kind::Component) {
      components.push_back({{"type", "object"},
                            {"required", {"type"}},
                            {"additionalProperties", false},
                            {"properties",
                             {{"type", {{"const", t->name}}},
                              {"enabled", {{"type", "boolean"}}},
                              {"fields", fields}}}});
      // An instance's "set" names a component by its type, or a child's by "path:Type".
      overrides["^(.*:)?" + t->name + "$"] = fields;
    } else {
      assets.push_back({{"type", "object"},
                        {"required", {"type"}},
                        {"additionalProperties", false},
                        {"properties", {{"type", {{"const", t->name}}}, {"fields", fields}}}});
    }
  }
  defs["component"] = {{"description", "a component: {\"type\": NAME, \"fields\": {...}}"},
                       {"oneOf", components}};
  defs["object"] = {
      {"description", "an object entry: a new object, or an instance of a template"},
      {"type", "object"},
      {"additionalProperties", false},
      {"properties",
       {{"name", {{"type", "string"}}},
        {"id", {{"type", "string"}, {"pattern", "^[^/]+$"}}},
        {"tag", {{"type", "string"}}},
        {"layer", {{"type", "integer"}, {"minimum", 0}, {"maximum", 31}}},
        {"active", {{"type", "boolean"}}},
        {"position", Vector3()},
        {"rotation", Vector3()},
        {"scale", Vector3()},
        {"components", {{"type", "array"}, {"items", {{"$ref", "#/$defs/component"}}}}},
        {"children", {{"type", "array"}, {"items", {{"$ref", "#/$defs/object"}}}}},
        {"instance", {{"type", "string"}}},
        {"set",
         {{"type", "object"},
          {"patternProperties", overrides},
          {"additionalProperties", false}}}}}};
  json doc = {{"$schema", "https://json-schema.org/draft/2020-12/schema"},
              {"title", "fistway data file"},
              {"description",
               "A template ({\"object\": ...}) or a data asset ({\"type\": ..., \"fields\": ...})"},
              {"oneOf",
               {{{"type", "object"},
                 {"required", {"object"}},
                 {"additionalProperties", false},
                 {"properties",
                  {{"about",
                    {{"type", "string"}, {"description", "what the template is for, in one line"}}},
                   {"object", {{"$ref", "#/$defs/object"}}}}}},
                {{"oneOf", assets}}}},
              {"$defs", defs}};
  return doc.dump(1) + "\n";
}

}  // namespace fw::app
