#include <gtest/gtest.h>

#include <thread>

#include "content_fixture.hpp"
#include "engine/async/task_completion_source.hpp"
#include "engine/content/content_loader.hpp"
#include "engine/content/data_asset.hpp"
#include "engine/content/image_asset.hpp"
#include "engine/core/main_thread.hpp"
#include "engine/core/node.hpp"
#include "engine/log/log.hpp"

using namespace engine;
using namespace engine::content;
using content_test::ContentTest;
using content_test::RedSquareSvg;

namespace {

// A kind of our own, to see descriptors turn into typed assets.
class NoteAsset final : public Asset {
 public:
  std::string Text;
  double Weight = 0;
  SpritePtr Picture;
  std::shared_ptr<Template> Shape;
  std::thread::id MadeOn;
};

void RegisterNoteKind() {
  RegisterDataAssetKind("TestNote", [](const DataAssetReader& r) {
    auto a = std::make_shared<NoteAsset>();
    a->Text = r.String("Text");
    a->Weight = r.Number("Weight", -1);
    a->Picture = r.SpriteField("Picture");
    a->Shape = r.TemplateField("Shape");
    a->MadeOn = std::this_thread::get_id();
    return a;
  });
}

class FileLoaderTest : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    RegisterNoteKind();
  }
  LoadHandle LoadAndWait(const std::string& key) {
    LoadHandle h = Loader().LoadAssetAsync(key);
    EXPECT_TRUE(Pump([&] { return h.IsDone(); })) << key;
    return h;
  }
};

}  // namespace

TEST_F(FileLoaderTest, LoadsADescriptorOnALoaderThreadAndCompletesOnTheMainLoop) {
  Write("Assets/GameData/Notes/n1.asset",
        R"({"kind": "TestNote", "Text": "hello", "Weight": 2.5, "Picture": "Assets/Art/red.svg"})");
  Write("Assets/Art/red.svg", RedSquareSvg(6, 4));

  LoadHandle h = Loader().LoadAssetAsync("Assets/GameData/Notes/n1.asset");
  EXPECT_TRUE(h.IsValid());
  EXPECT_FALSE(h.IsDone());  // nothing completes before the main loop runs the posted completion
  EXPECT_EQ(h.Status(), LoadStatus::None);
  ASSERT_TRUE(Pump([&] { return h.IsDone(); }));

  EXPECT_EQ(h.Status(), LoadStatus::Succeeded);
  auto note = h.ResultAs<NoteAsset>();
  ASSERT_TRUE(note);
  EXPECT_EQ(note->Name(), "n1");
  EXPECT_EQ(note->Text, "hello");
  EXPECT_DOUBLE_EQ(note->Weight, 2.5);
  EXPECT_NE(note->MadeOn, std::this_thread::get_id());
  ASSERT_TRUE(note->Picture);
  EXPECT_FALSE(note->Picture->Missing());  // the texture was made before completion
  EXPECT_EQ(note->Picture->rect.width, 6);
  EXPECT_EQ(note->Picture->rect.height, 4);
  Rgba px = note->Picture->texture->PixelAt(2, 2);
  EXPECT_EQ(px, (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(loader->LoadsStarted(), 1u);
}

TEST_F(FileLoaderTest, CompletionResumesAwaitersOnTheMainThread) {
  Write("Assets/n.asset", R"({"kind": "TestNote", "Text": "x"})");
  std::thread::id resumedOn;
  auto waiter = [&]() -> Task<void> {
    LoadHandle h = Loader().LoadAssetAsync("Assets/n.asset");
    co_await h.Completion();
    resumedOn = std::this_thread::get_id();
  };
  Task<void> t = waiter();
  ASSERT_TRUE(PumpUntilDone(t));
  EXPECT_EQ(resumedOn, std::this_thread::get_id());
}

TEST_F(FileLoaderTest, FailuresCompleteWithAReason) {
  Write("Assets/GameData/Notes/bad.asset", "not json");
  Write("Assets/GameData/Notes/nokind.asset", R"({"Text": "x"})");
  Write("Assets/GameData/Notes/unknown.asset", R"({"kind": "NoSuchKind"})");
  Write("Assets/GameData/Notes/badref.asset", R"({"kind": "TestNote", "Picture": "Assets/Art/none.svg"})");
  Write("Assets/GameData/Notes/x.weird", "x");
  Write("Assets/Art/broken.svg", "<svg");
  struct Case {
    std::string key;
    std::string reason;
  };
  const Case cases[] = {
      {"Assets/GameData/Notes/missing.asset", "no such file"},
      {"Assets/GameData//missing.asset", "invalid content key"},
      {"Assets/GameData/Notes/../../../../etc/passwd", "invalid content key"},
      {"Assets/GameData/Notes/bad.asset", "not a JSON object"},
      {"Assets/GameData/Notes/nokind.asset", "names no kind"},
      {"Assets/GameData/Notes/unknown.asset", "unknown asset kind 'NoSuchKind'"},
      {"Assets/GameData/Notes/badref.asset", "Assets/Art/none.svg"},
      {"Assets/GameData/Notes/x.weird", "no importer for '.weird'"},
      {"Assets/Art/broken.svg", "not a drawable SVG"},
  };
  log::CaptureSink quiet;
  for (const auto& c : cases) {
    LoadHandle h = LoadAndWait(c.key);
    EXPECT_EQ(h.Status(), LoadStatus::Failed) << c.key;
    EXPECT_EQ(h.Result(), nullptr) << c.key;
    EXPECT_NE(h.Error().find(c.reason), std::string::npos) << c.key << ": " << h.Error();
  }
}

TEST_F(FileLoaderTest, APictureUsedByManyAssetsIsDecodedOnce) {
  Write("Assets/Art/red.svg", RedSquareSvg());
  Write("Assets/a.asset", R"({"kind": "TestNote", "Picture": "Assets/Art/red.svg"})");
  Write("Assets/b.asset", R"({"kind": "TestNote", "Picture": "Assets/Art/red.svg",
        "Shape": {"name": "s", "sprite": "Assets/Art/red.svg"}})");
  LoadHandle a = Loader().LoadAssetAsync("Assets/a.asset");
  LoadHandle b = Loader().LoadAssetAsync("Assets/b.asset");
  ASSERT_TRUE(Pump([&] { return a.IsDone() && b.IsDone(); }));
  auto na = a.ResultAs<NoteAsset>(), nb = b.ResultAs<NoteAsset>();
  ASSERT_TRUE(na && nb);
  EXPECT_EQ(na->Picture, nb->Picture);
  EXPECT_EQ(nb->Shape->Root().sprite, nb->Picture);
  EXPECT_FALSE(nb->Picture->Missing());
}

TEST_F(FileLoaderTest, ReleasingBeforeTheEndCancelsTheCompletionAndDropsTheResult) {
  Write("Assets/n.asset", R"({"kind": "TestNote"})");
  LoadHandle h = Loader().LoadAssetAsync("Assets/n.asset");
  LoadHandle copy = h;
  Task<void> completion = h.Completion();
  h.Release();
  EXPECT_FALSE(copy.IsValid());
  ASSERT_TRUE(completion.Done());
  EXPECT_THROW(completion.Result(), TaskCanceledException);
  // The loader's late result is dropped.
  harness.RunUntil([] { return false; }, 20, -1, 1);
  EXPECT_FALSE(copy.IsDone());
  EXPECT_EQ(copy.Result(), nullptr);
}

TEST_F(FileLoaderTest, ReleaseAfterCompletionInvalidatesEveryCopy) {
  Write("Assets/n.asset", R"({"kind": "TestNote"})");
  LoadHandle h = LoadAndWait("Assets/n.asset");
  LoadHandle copy = h;
  ASSERT_TRUE(copy.Result());
  h.Release();
  EXPECT_FALSE(copy.IsValid());
  EXPECT_EQ(copy.Result(), nullptr);
}

TEST_F(FileLoaderTest, ReleaseAllInvalidatesEveryHandleGivenOut) {
  Write("Assets/n.asset", R"({"kind": "TestNote"})");
  LoadHandle a = LoadAndWait("Assets/n.asset");
  LoadHandle b = Loader().LoadAssetAsync("Assets/n.asset");
  loader->ReleaseAll();
  EXPECT_FALSE(a.IsValid());
  EXPECT_FALSE(b.IsValid());
  LoadHandle c = LoadAndWait("Assets/n.asset");
  EXPECT_TRUE(c.IsValid());
  EXPECT_EQ(c.Status(), LoadStatus::Succeeded);
}

TEST_F(FileLoaderTest, EmptyHandleIsInvalidAndItsCompletionFails) {
  LoadHandle empty;
  EXPECT_FALSE(empty.IsValid());
  EXPECT_FALSE(empty.IsDone());
  Task<void> t = empty.Completion();
  ASSERT_TRUE(t.Done());
  EXPECT_THROW(t.Result(), std::logic_error);
}

TEST_F(FileLoaderTest, LoadSpriteAsyncGivesTheSpriteOrNull) {
  Write("Assets/Art/red.svg", RedSquareSvg(3, 3));
  Write("Assets/n.asset", R"({"kind": "TestNote"})");
  log::CaptureSink logs;
  Task<SpritePtr> ok = LoadSpriteAsync("Assets/Art/red.svg");
  Task<SpritePtr> missing = LoadSpriteAsync("Assets/Art/none.svg");
  Task<SpritePtr> notImage = LoadSpriteAsync("Assets/n.asset");
  ASSERT_TRUE(Pump([&] { return ok.Done() && missing.Done() && notImage.Done(); }));
  ASSERT_TRUE(ok.Result());
  EXPECT_EQ(ok.Result()->rect.width, 3);
  EXPECT_EQ(missing.Result(), nullptr);
  EXPECT_EQ(notImage.Result(), nullptr);
  EXPECT_EQ(logs.Count(log::Level::Error, "[Content] No picture at"), 2);
}

TEST_F(FileLoaderTest, TemplatesBuildTheirNodeTreeWithTheInstalledBuilder) {
  Write("Assets/Art/red.svg", RedSquareSvg());
  Write("Assets/t.asset", R"({"kind": "TestNote", "Shape": {
      "name": "root", "position": [10, 20], "scale": [2, 3], "rotation": 45, "size": [100, 50],
      "sprite": "Assets/Art/red.svg",
      "children": [{"name": "child", "frames": ["Assets/Art/red.svg", "Assets/Art/red.svg"], "frameRate": 8,
                    "loop": false, "text": "سلام"}]}})");
  LoadHandle h = LoadAndWait("Assets/t.asset");
  auto note = h.ResultAs<NoteAsset>();
  ASSERT_TRUE(note && note->Shape);

  std::vector<std::string> built;
  SetTemplateComponentBuilder([&](Node& n, const TemplateNode& data) {
    built.push_back(n.Name() + ":" + std::to_string(data.frames.size()) + ":" + data.text);
  });
  Node* root = note->Shape->Instantiate(nullptr);
  SetTemplateComponentBuilder({});

  ASSERT_TRUE(root);
  EXPECT_EQ(root->Name(), "root");
  EXPECT_EQ(root->transform.localPosition, (Vec3{10, 20, 0}));
  EXPECT_EQ(root->transform.localScale, (Vec3{2, 3, 1}));
  EXPECT_FLOAT_EQ(root->transform.localRotationZ, 45);
  ASSERT_EQ(root->ChildCount(), 1u);
  EXPECT_EQ(root->GetChild(0)->Name(), "child");
  EXPECT_EQ(built, (std::vector<std::string>{"root:0:", "child:2:سلام"}));
  const TemplateNode& child = note->Shape->Root().children[0];
  EXPECT_FALSE(child.loop);
  EXPECT_FLOAT_EQ(child.frameRate, 8);
  EXPECT_EQ(note->Shape->Root().size, (Vec2{100, 50}));
}
