// The data format reference, written from the type registry so it never drifts from the loader.
#include "app/DataFormat.h"

#include <algorithm>
#include <memory>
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
    case TypeInfo::Kind::Component: return "component";
    case TypeInfo::Kind::Asset: return "data asset";
    case TypeInfo::Kind::Record: return "record";
  }
  return "";
}

/// One instance with its defaults, kept alive while its fields are shown.
std::shared_ptr<void> Defaults(const TypeInfo& t) {
  if (t.createComponent) return std::shared_ptr<void>(t.createComponent().release(), [](void* p) {
    delete static_cast<Component*>(p);
  });
  if (t.createAsset) return t.createAsset();
  if (t.createRecord) return t.createRecord();
  return nullptr;
}

void Type(std::ostringstream& out, const TypeInfo& t) {
  out << "### " << t.name << "\n\n" << KindName(t.kind) << "\n\n";
  if (!t.fields.empty()) {
    std::shared_ptr<void> probe = Defaults(t);
    out << "| field | value | default |\n|---|---|---|\n";
    for (const FieldInfo& f : t.fields) {
      std::string def = probe && f.show ? f.show(probe.get()) : "";
      std::string value = f.expected;
      if (f.record) value += " (" + f.record->name + ")";
      out << "| `" << f.name << "` | " << Cell(value) << " | "
          << Cell(def.empty() ? "" : "`" + def + "`") << " |\n";
    }
    out << "\n";
  }
  if (!t.ops.empty()) {
    out << "| operation | argument |\n|---|---|\n";
    for (const Operation& op : t.ops)
      out << "| `" << op.name << "` | " << (op.arg == ArgKind::None ? "none" : ArgKindName(op.arg))
          << " |\n";
    out << "\n";
  }
}

void Names(std::ostringstream& out, std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  for (size_t i = 0; i < names.size(); ++i) out << (i ? ", " : "") << "`" << names[i] << "`";
  out << "\n\n";
}

}  // namespace

std::string DataFormatText() {
  std::ostringstream out;
  out << "# Data format reference\n\n"
         "Made by `fistway --data-format docs/data-format.md` from the types the program loads;"
         " do not edit by hand. How files are laid out (templates, instances, references, data"
         " assets) is in engine/data/Assets.h; notes/add-a-level.md walks through a level.\n\n"
         "A component entry is `{\"type\": NAME, \"fields\": {FIELD: VALUE}}`, a data asset"
         " file `{\"type\": NAME, \"fields\": {...}}`; a record is a JSON object of its fields."
         " An operation is what a path trigger, a button binding or an animation event calls by"
         " name, with the argument shown.\n\n";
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
  const char* headings[] = {"## Components\n\n", "## Data assets\n\n", "## Records\n\n"};
  int heading = -1;
  for (const TypeInfo* t : types) {
    if (int(t->kind) != heading) out << headings[heading = int(t->kind)];
    Type(out, *t);
  }
  out << "## Models\n\nNames for a MeshRenderer's `model` (each shaped by `modelParams`):\n\n";
  Names(out, models::Names());
  out << "## Sounds\n\nNames for an AudioSource's `clip`:\n\n";
  std::vector<std::string> sounds;
  for (const SoundRecipe& r : BuiltInRecipes()) sounds.push_back(r.name);
  Names(out, sounds);
  return out.str();
}

}  // namespace fw::app
