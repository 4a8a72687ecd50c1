// Loading templates and assets: good files build what they say, bad files load nothing and
// name the file, the JSON pointer and what was expected.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/TemplateRef.h"
#include "engine/data/Assets.h"
#include "tests/engine/core/Probe.h"

namespace fw::test {
namespace {

namespace fs = std::filesystem;

// An asset with defaults that differ from zero, so a file that sets one field shows the other
// keeping its own: settings/Tuning gives only speed 4.5, and lives still reads 3.
struct Tuning : Asset {
  static constexpr const char* TypeName = "Tuning";
  float speed = 1;
  int lives = 3;
  static void Describe(TypeBuilder<Tuning>& t) {
    t.Field("speed", &Tuning::speed).Field("lives", &Tuning::lives);
  }
};

// Holds the two kinds of link a field can have to another file: {"asset": name} fills the shared
// pointer, {"template": name} fills the Ref. The pointer is to const because every holder of the
// asset shares one object.
struct Holder : Component {
  static constexpr const char* TypeName = "Holder";
  std::shared_ptr<const Tuning> tuning;
  Ref<GameObject> prefab;
  static void Describe(TypeBuilder<Holder>& t) {
    t.Field("tuning", &Holder::tuning).Field("prefab", &Holder::prefab);
  }
};

// Names templates without holding them as objects. Each entry is {"template": name} or null, and
// whether the named file is read along with the list depends on the store's defer setting.
struct Later : Component {
  static constexpr const char* TypeName = "Later";
  std::vector<TemplateRef> levels;
  static void Describe(TypeBuilder<Later>& t) { t.Field("levels", &Later::levels); }
};

// A component that judges its own values after its fields are set. The default of 1 passes, so
// ok/Checked loads with no fields given, while an override of 0 fails.
struct Checked : Component {
  static constexpr const char* TypeName = "Checked";
  int count = 1;
  static void Describe(TypeBuilder<Checked>& t) { t.Field("count", &Checked::count); }
  // The text before the colon names the field at fault. The loader moves it into the JSON pointer,
  // so "count: must be at least 1" is reported at .../fields/count with only the rest as message.
  std::vector<std::string> Problems() {
    if (count > 0) return {};
    return {"count: must be at least 1"};
  }
};

// Gives each test its own world, an empty asset folder on disk and a store reading from it. Tests
// write their JSON first and load it afterwards through Store().
class AssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Files name types by text, so the types must be registered before anything loads. The default
    // registry outlives a single test, so these calls repeat for every test run in the same
    // process and Add has to accept that.
    Registry::Default().Add<Probe>();
    Registry::Default().Add<Holder>();
    Registry::Default().Add<Tuning>();
    Registry::Default().Add<Checked>();
    Registry::Default().Add<Later>();
    // The test's name keeps tests out of each other's files. The same seed and name give the same
    // path again on a later run, which is why the folder is emptied before use as well as after.
    root = fs::temp_directory_path() /
           ("fistway-assets-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    Log::SetQuiet(true);
    assets = std::make_unique<Assets>(world, root.string());
  }
  void TearDown() override {
    fs::remove_all(root);
    Log::SetQuiet(false);
  }
  // Takes an asset name, such as "t/Enemy", and writes root/t/Enemy.json, making the folder
  // between if needed. An existing file is replaced, which the bad-file cases rely on to reuse one
  // name.
  void Write(const std::string& name, const std::string& text) {
    fs::path p = root / (name + ".json");
    fs::create_directories(p.parent_path());
    // The temporary stream closes at the end of this statement, so the text is fully on disk
    // before a test asks for the file.
    std::ofstream(p) << text;
  }
  World world;
  fs::path root;
  // Declared after the world so that it is destroyed before it. It is a pointer because the folder
  // is known only in SetUp, and because one test swaps in a second store with other settings.
  std::unique_ptr<Assets> assets;
  Assets& Store() { return *assets; }
};

// References are written before the objects they name: "head" and "root" both appear in the file
// after their use, so they can be resolved only once the whole tree is known. "root/Body/Head"
// starts from an id and goes on by child names, which is why it says Body and not that child's id,
// "root-body".
TEST_F(AssetsTest, ATemplateBuildsObjectsComponentsChildrenAndInnerReferences) {
  Write("t/Enemy", R"({"object": {"name": "Enemy", "tag": "UsuallyEnemy", "layer": 2,
      "position": [1, 2, 3], "rotation": [0, 90, 0],
      "components": [{"type": "Probe", "fields": {"label": "e", "other": {"ref": "head"},
                                                   "otherProbe": {"ref": "head"},
                                                   "list": [{"ref": "root"}, {"ref": "root/Body/Head"}]}}],
      "children": [{"name": "Body", "id": "root-body", "children": [
                     {"name": "Head", "id": "head", "components": [{"type": "Probe"}]}]}],
      "id": "root"}})");
  GameObject* t = Store().LoadTemplate("t/Enemy");
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->isTemplate());
  GameObject& e = world.Instantiate(*t);
  auto* p = e.GetComponent<Probe>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->label, "e");
  EXPECT_EQ(e.tag(), "UsuallyEnemy");
  EXPECT_EQ(e.layer, 2);
  EXPECT_EQ(e.transform().position(), Vec3(1, 2, 3));
  // Looked up in the instance, not in the template. The checks below therefore also prove that
  // copying redirects inner references to the copy's own objects.
  GameObject* head = &e.transform().Find("Body/Head")->gameObject();
  EXPECT_EQ(p->other.get(), head);
  // The same {"ref": "head"} gives the object for a Ref<GameObject> field and that object's Probe
  // for a Ref<Probe> field.
  EXPECT_EQ(p->otherProbe.get(), head->GetComponent<Probe>());
  EXPECT_EQ(p->list[0].get(), &e);
  EXPECT_EQ(p->list[1].get(), head);
  EXPECT_EQ(Store().LoadTemplate("t/Enemy"), Store().LoadTemplate("t/Enemy"));  // cached
}

// In "set", a key is a component type on the instance's root, or a child path, a colon and a type:
// "Brim:Probe" reaches the brim's Probe. An id in an override is looked up in the file that writes
// it, so "h2" finds the second hat of the level.
TEST_F(AssetsTest, InstancesTakeOverridesAndAssetsAreShared) {
  Write("settings/Tuning", R"({"type": "Tuning", "fields": {"speed": 4.5}})");
  Write("props/Hat",
        R"({"object": {"name": "Hat", "components": [{"type": "Probe", "fields": {"label": "hat"}}],
      "children": [{"name": "Brim", "components": [{"type": "Probe", "fields": {"label": "brim"}}]}]}})");
  Write("levels/L1", R"({"object": {"name": "L1", "children": [
      {"instance": "props/Hat", "id": "h1", "name": "Hat 1", "position": [0, 2, 0],
       "set": {"Probe": {"label": "big", "other": {"ref": "h2"}}, "Brim:Probe": {"label": "wide"}}},
      {"instance": "props/Hat", "id": "h2"},
      {"name": "Keeper", "components": [{"type": "Holder", "fields": {
         "tuning": {"asset": "settings/Tuning"}, "prefab": {"template": "props/Hat"}}}]}]}})");
  GameObject* t = Store().LoadTemplate("levels/L1");
  ASSERT_NE(t, nullptr);
  GameObject& l = world.Instantiate(*t);
  auto& hat1 = l.transform().GetChild(0).gameObject();
  auto& hat2 = l.transform().GetChild(1).gameObject();
  EXPECT_EQ(hat1.name, "Hat 1");
  EXPECT_EQ(hat1.GetComponent<Probe>()->label, "big");
  EXPECT_EQ(hat1.GetComponent<Probe>()->other.get(), &hat2);
  EXPECT_EQ(hat1.transform().Find("Brim")->gameObject().GetComponent<Probe>()->label, "wide");
  // The second hat has no overrides. Still reading "hat" shows that the first hat's changes went
  // to its own copy and not to the shared template.
  EXPECT_EQ(hat2.GetComponent<Probe>()->label, "hat");
  auto* h = l.transform().GetChild(2).gameObject().GetComponent<Holder>();
  ASSERT_TRUE(h->tuning);
  EXPECT_FLOAT_EQ(h->tuning->speed, 4.5f);
  EXPECT_EQ(h->tuning->lives, 3);
  // Compares pointers, not values: the holder and a direct load share one Tuning.
  EXPECT_EQ(h->tuning, Store().Load<Tuning>("settings/Tuning"));
  // The field keeps pointing at the stored template itself. Copying the level does not copy a
  // template that lies outside its tree.
  EXPECT_EQ(h->prefab.get(), Store().LoadTemplate("props/Hat"));
}

// One broken file and the error it must give. The pointer is a prefix of the one reported, except
// that "/" stands for the document as a whole, whose reported pointer is empty. The message need
// only be part of the error's text.
struct BadCase {
  const char* what;
  const char* text;
  const char* pointer;
  const char* message;
};

TEST_F(AssetsTest, BadFilesLoadNothingAndSayWhereAndWhat) {
  Write("ok/Hat", R"({"object": {"name": "Hat"}})");
  Write("ok/Checked", R"({"object": {"components": [{"type": "Checked"}]}})");
  // A and B each hold an instance of the other, so loading either would go round without end if
  // the loader did not notice a name it is already in the middle of loading.
  Write("cycle/A", R"({"object": {"children": [{"instance": "cycle/B"}]}})");
  Write("cycle/B", R"({"object": {"children": [{"instance": "cycle/A"}]}})");
  // Well-formed JSON with 80 objects each holding the next and an empty one innermost, so it is
  // the limit on nested objects that has to refuse it, not the parser.
  std::string deep = R"({"object": )";
  for (int i = 0; i < 80; ++i) deep += R"({"children": [)";
  deep += "{}";
  for (int i = 0; i < 80; ++i) deep += "]}";
  deep += "}";
  // A hundred thousand brackets opened and none closed. The parser must answer with an ordinary
  // error instead of running out of stack.
  std::string deeper(100000, '[');
  // The cases keep bare pointers into `deep` and `deeper`, so both strings must outlive the array
  // and stay unchanged once it is built.
  const BadCase cases[] = {
      {"not json", R"({"object": {)", "/", "not valid JSON"},
      {"no object", R"({"thing": 1})", "/", "expected a template"},
      {"unknown type", R"({"object": {"components": [{"type": "Nope"}]}})",
       "/object/components/0/type", "unknown component type 'Nope'"},
      {"unknown field",
       R"({"object": {"components": [{"type": "Probe", "fields": {"lable": "x"}}]}})",
       "/object/components/0/fields/lable", "unknown field 'lable' of Probe"},
      {"wrong value type",
       R"({"object": {"components": [{"type": "Probe", "fields": {"label": 3}}]}})",
       "/object/components/0/fields/label", "expected a text"},
      {"wrong vector", R"({"object": {"position": [1, "2", 3]}})", "/object/position",
       "expected [x, y, z]"},
      {"dangling reference",
       R"({"object": {"components": [{"type": "Probe", "fields": {"other": {"ref": "ghost"}}}]}})",
       "/object/components/0/fields/other", "no object with id 'ghost'"},
      {"dangling child path",
       R"({"object": {"id": "me", "components": [{"type": "Probe", "fields": {"other": {"ref": "me/arm"}}}]}})",
       "/object/components/0/fields/other", "has no child 'arm'"},
      {"missing template", R"({"object": {"children": [{"instance": "no/Such"}]}})",
       "/object/children/0/instance", "template 'no/Such' cannot be loaded"},
      {"escaping name", R"({"object": {"children": [{"instance": "../etc/passwd"}]}})",
       "/object/children/0/instance", "cannot be loaded (not an asset name"},
      {"template cycle", R"({"object": {"children": [{"instance": "cycle/A"}]}})",
       "/object/children/0/instance", "cycle"},
      {"wrong component kind",
       R"({"object": {"components": [{"type": "Probe", "fields": {"otherProbe": {"ref": "x"}}}],
          "children": [{"id": "x"}]}})",
       "/object/components/0/fields/otherProbe", "has no Probe component"},
      {"bad layer", R"({"object": {"layer": 40}})", "/object/layer", "layer from 0 to 31"},
      {"huge number", R"({"object": {"scale": [1e300, 1, 1]}})", "/object/scale", "finite"},
      {"duplicate id", R"({"object": {"id": "a", "children": [{"id": "a"}]}})",
       "/object/children/0/id", "used twice"},
      {"override on a missing child",
       R"({"object": {"children": [{"instance": "ok/Hat", "set": {"Brim:Probe": {}}}]}})",
       "/object/children/0/set/Brim:Probe", "no child 'Brim'"},
      {"objects nested too deeply", deep.c_str(), "/object/children/0", "nested too deeply"},
      {"arrays nested too deeply", deeper.c_str(), "/", "not valid JSON"},
      {"number beyond a double", R"({"object": {"children": [{}, {"position": [0, 1e309, 0]}]}})",
       "/object/children/1/position/1", "number overflow"},
      {"number beyond a double in a key's value", R"({"object": {"name": "x", "layer": -1e400}})",
       "/object/layer", "number overflow"},
      {"checked field overridden on an instance",
       R"({"object": {"children": [{"instance": "ok/Checked", "set": {"Checked": {"count": 0}}}]}})",
       "/object/children/0/set/Checked/count", "must be at least 1"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.what);
    Write("bad/Case", c.text);
    // Every round rewrites the same bad/Case file, so each gets a new store that cannot answer
    // from what an earlier round read.
    Assets store(world, root.string());
    ASSERT_NE(store.LoadTemplate("ok/Hat"), nullptr);  // good templates stay loaded
    ASSERT_NE(store.LoadTemplate("ok/Checked"), nullptr);
    // Counted after the good templates are loaded. Some cases use ok/Hat or ok/Checked, and
    // loading those for the first time later could look like leftovers of the bad file.
    size_t before = world.objectCount();
    std::vector<DataError> errors;
    EXPECT_EQ(store.LoadTemplate("bad/Case", &errors), nullptr);
    ASSERT_FALSE(errors.empty());
    bool found = false;
    for (auto& e : errors) {
      EXPECT_EQ(e.ToString().find(root.string()), std::string::npos);  // names, not machine paths
      // Text and place must match in the same error; other errors may stand beside it. The prefix
      // test lets "/object/children/0" accept the much longer pointer of an object far down the
      // nested case.
      if (e.ToString().find(c.message) != std::string::npos &&
          (std::string(c.pointer) == "/" ? e.pointer.empty() : e.pointer.rfind(c.pointer, 0) == 0))
        found = true;
    }
    EXPECT_TRUE(found) << errors.front().ToString();
    EXPECT_EQ(world.objectCount(), before) << c.what;  // nothing half-loaded is left behind
  }
}

TEST_F(AssetsTest, ATemplateNamedForLaterIsReadWithItsListUnlessTheStoreDefersIt) {
  Write("l/One", R"({"object": {"name": "One"}})");
  Write("l/Broken", R"({"object": {"name": "Broken", "components": [{"type": "NoSuchType"}]}})");
  Write("l/List", R"({"object": {"name": "List", "components": [{"type": "Later",
      "fields": {"levels": [{"template": "l/One"}, {"template": "l/Broken"}, null]}}]}})");
  {
    // By default a broken level is the list's error, where it is named: a game never starts
    // with a level it cannot build (it would be passed over as if won).
    std::vector<DataError> errors;
    // The error is at index 1, so the good entry before it was accepted, and the broken file's
    // problem is reported where the list names it.
    EXPECT_EQ(Store().LoadTemplate("l/List", &errors), nullptr);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front().pointer, "/object/components/0/fields/levels/1");
    EXPECT_NE(errors.front().message.find("l/Broken"), std::string::npos) << errors.front().message;
  }
  // Deferred: broken inside, the file naming it still loads, and asking for it gives nothing.
  assets = std::make_unique<Assets>(world, root.string());
  // Set on a new store before its first load, since the setting decides what happens while the
  // list is being read.
  Store().SetDeferTemplates(true);
  std::vector<DataError> errors;
  GameObject* list = Store().LoadTemplate("l/List", &errors);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(world.Find("One"), nullptr) << "read before it was asked for";
  auto& levels = list->GetComponent<Later>()->levels;
  ASSERT_EQ(levels.size(), 3u);
  // An entry counts as set when it names a template, even one that cannot be built: l/Broken is
  // true here, yet its get() below gives null. Only the null entry is false.
  EXPECT_TRUE(levels[0] && levels[1]);
  EXPECT_FALSE(levels[2]);
  EXPECT_EQ(levels[0].name(), "l/One");
  // The file is read at this call. The result is the store's cached template, so a later
  // LoadTemplate returns the same object.
  GameObject* one = levels[0].get();
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->name, "One");
  EXPECT_EQ(Store().LoadTemplate("l/One"), one) << "the store's own copy";
  EXPECT_EQ(levels[1].get(), nullptr);
  // A copy of the list (an instance) names the same templates.
  GameObject& copy = world.Instantiate(*list);
  EXPECT_EQ(copy.GetComponent<Later>()->levels[0].get(), one);

  // A name no file answers to, or no asset name at all, is an error where it is written.
  for (const char* bad : {R"({"template": "l/Missing"})", R"({"template": "../x"})",
                          R"({"ref": "l/One"})", R"("l/One")"}) {
    // The store still defers here, so these show what deferring does not put off: a missing file,
    // a name outside the folder, the wrong key and a bare string all fail at once.
    SCOPED_TRACE(bad);
    std::vector<DataError> e;
    std::string text = std::string(R"({"object": {"name": "X", "components": [{"type": "Later",
        "fields": {"levels": [)") +
                       bad + "]}}]}}";
    EXPECT_EQ(Store().LoadTemplateText(text, "x.json", e), nullptr);
    ASSERT_FALSE(e.empty());
    EXPECT_EQ(e.front().pointer, "/object/components/0/fields/levels/0");
  }
}

// Both failing loads append to one list, so its size of 2 means one error each, in call order.
// Probe is registered, but as a component, so it is unknown as an asset type. 2.5 is refused for
// an int field, not cut to 2.
TEST_F(AssetsTest, AssetsCheckTheirTypeAndFields) {
  Write("a/Good", R"({"type": "Tuning", "fields": {"lives": 5}})");
  Write("a/WrongType", R"({"type": "Probe", "fields": {}})");
  Write("a/BadField", R"({"type": "Tuning", "fields": {"lives": 2.5}})");
  auto& s = Store();
  EXPECT_EQ(s.Load<Tuning>("a/Good")->lives, 5);
  std::vector<DataError> errors;
  EXPECT_EQ(s.Load<Tuning>("a/WrongType", &errors), nullptr);
  EXPECT_EQ(s.Load<Tuning>("a/BadField", &errors), nullptr);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].ToString(), "a/WrongType.json: /type: unknown asset type 'Probe'");
  EXPECT_EQ(errors[1].ToString(), "a/BadField.json: /fields/lives: expected a whole number");
}

// The message gives the path of object names down to the faulty one. Neither object in c/Bad has a
// name, so both read "GameObject", parent first.
TEST_F(AssetsTest, ValuesThatKnowTheirOwnProblemsAreCheckedAfterLoading) {
  Write("c/Good", R"({"object": {"components": [{"type": "Checked", "fields": {"count": 2}}]}})");
  Write(
      "c/Bad",
      R"({"object": {"children": [{"components": [{"type": "Checked", "fields": {"count": 0}}]}]}})");
  std::vector<DataError> errors;
  EXPECT_NE(Store().LoadTemplate("c/Good", &errors), nullptr);
  EXPECT_EQ(Store().LoadTemplate("c/Bad", &errors), nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].ToString(),
            "c/Bad.json: /object/children/0/components/0/fields/count: GameObject > GameObject: "
            "must be at least 1");
}

TEST_F(AssetsTest, InstancesCountTheObjectsTheyCopyTowardsTheLimit) {
  // A template of 101 objects: a thousand one-line instances would copy 101,000 objects.
  std::string wide = R"({"object": {"children": [)";
  // The comma goes before each entry but the first, as JSON allows none at the end.
  for (int i = 0; i < 100; ++i) wide += std::string(i ? "," : "") + "{}";
  wide += "]}}";
  Write("t/Wide", wide);
  std::string many = R"({"object": {"children": [)";
  for (int i = 0; i < 1000; ++i) many += std::string(i ? "," : "") + R"({"instance": "t/Wide"})";
  many += "]}}";
  Write("t/Many", many);
  std::string fewer = R"({"object": {"children": [)";
  // 900 instances of 101 objects are 90,900 copies and must load; the 1000 above make 101,000 and
  // must not. The limit lies between the two, and counting only the entries written in the file
  // would let both through.
  for (int i = 0; i < 900; ++i) fewer += std::string(i ? "," : "") + R"({"instance": "t/Wide"})";
  fewer += "]}}";
  Write("t/Fewer", fewer);
  std::vector<DataError> errors;
  EXPECT_NE(Store().LoadTemplate("t/Fewer", &errors), nullptr);
  EXPECT_EQ(Store().LoadTemplate("t/Many", &errors), nullptr);
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].ToString().find("too many objects"), std::string::npos)
      << errors[0].ToString();
  // The file that asks for too many copies is blamed, not t/Wide, which is fine by itself.
  EXPECT_EQ(errors[0].file, "t/Many.json");
  // Said once, not once for every entry past the limit.
  EXPECT_EQ(std::count_if(
                errors.begin(), errors.end(),
                [](const DataError& e) { return e.message.find("too many") != e.message.npos; }),
            1);
}

// Validation needs no store, and its errors carry the path exactly as passed in, where a store's
// errors give the asset name with .json. 1e999 is past the largest double, about 1.8e308. A folder
// gives one "cannot read" error.
TEST_F(AssetsTest, ValidatingAFileNamesItForEveryProblem) {
  Write("v/Huge", R"({"type": "Tuning", "fields": {"speed": 1e999}})");
  Write("v/Fine", R"({"type": "Tuning", "fields": {"speed": 2}})");
  std::string huge = (root / "v/Huge.json").string();
  auto errors = Assets::ValidateFile(huge, root.string());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].ToString(), huge + ": /fields/speed: number overflow parsing '1e999'");
  EXPECT_TRUE(Assets::ValidateFile((root / "v/Fine.json").string(), root.string()).empty());
  auto folder = Assets::ValidateFile((root / "v").string(), root.string());
  ASSERT_EQ(folder.size(), 1u);
  EXPECT_NE(folder[0].message.find("cannot read"), std::string::npos);
}

// Dots are fine inside a part of the name, as in "a.b", but a part that is empty, "." or ".." is
// refused, wherever it stands. So are a leading or trailing slash and a backslash, which Windows
// treats as a separator.
TEST(AssetNameTest, OnlyNamesBelowTheAssetFolderAreAccepted) {
  for (const char* good : {"levels/Level01", "a", "a.b/c_d-e"}) EXPECT_TRUE(IsSafeAssetName(good));
  for (const char* bad : {"", "/etc/passwd", "../x", "a/../../b", "a//b", "a/", "a\\b", "a/./b"})
    EXPECT_FALSE(IsSafeAssetName(bad)) << bad;
}

}  // namespace
}  // namespace fw::test
