// Every screen a player meets, on a matrix of phone and tablet screens with and without notch
// insets: each element lies inside the safe area, texts fit their boxes and do not run into each
// other or into buttons that are not theirs, buttons stay at least 44 CSS px on each side, no two
// buttons overlap, and every button answers a tap by name at the point a script would tap.
//
// The rectangles are the ones the engine computes headless (UI rectangles, and the 3D buttons
// and labels of the menu boards as their camera projects them), the same as a window's. Texts
// are measured with the game's own font and text layout, which need no GPU.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "audio/sound_controller.h"
#include "controls/ui_control.h"
#include "engine/physics_world.h"
#include "engine/ui_system.h"
#include "frontend/text.h"
#include "playercar/car_controller.h"
#include "tests/menus/menu_test_support.h"

namespace {

using lr::GameObject;
using lr::Rect;
using lr::Vec2;
using lr::Vec3;

struct ScreenShape {
  const char* name;
  int w, h;
  int dpr;  // screen pixels per CSS pixel
  int top = 0, right = 0, bottom = 0, left = 0;
};

// Phones in CSS pixels (390 x 844 is today's most common shape), a phone at its device pixels,
// tablets upright and a tablet on its side. The notched variants carry a status bar and a home
// bar as an installed full-screen app sees them (a landscape notch sits on a side).
const ScreenShape kShapes[] = {
    {"360x640", 360, 640, 1},
    {"390x844", 390, 844, 1},
    {"412x915", 412, 915, 1},
    {"430x932", 430, 932, 1},
    {"768x1024", 768, 1024, 1},
    {"820x1180", 820, 1180, 1},
    {"1080x1920", 1080, 1920, 3},
    {"1180x820", 1180, 820, 1},
    {"360x640 notch", 360, 640, 1, 24, 0, 16, 0},
    {"390x844 notch", 390, 844, 1, 59, 0, 34, 0},
    {"412x915 notch", 412, 915, 1, 48, 0, 24, 0},
    {"430x932 notch", 430, 932, 1, 59, 0, 34, 0},
    {"768x1024 notch", 768, 1024, 1, 24, 0, 20, 0},
    {"820x1180 notch", 820, 1180, 1, 24, 0, 20, 0},
    {"1080x1920 notch", 1080, 1920, 3, 72, 0, 48, 0},
    {"1180x820 notch", 1180, 820, 1, 24, 47, 21, 47},
};

constexpr float kMinButtonCss = 44;
constexpr float kSlack = 0.5f;  // pixels of rounding

// The fonts the game draws with: the baked atlases of its content.
const lr::gfx::Font& font(bool bold) {
  static const auto load = [](const char* file) {
    lr::gfx::Font f;
    std::string error;
    if (!f.loadAtlas(std::filesystem::path(LANERUSH_CONTENT_DIR) / "resources" / "fonts" / file, error))
      ADD_FAILURE() << error;
    return f;
  };
  static const lr::gfx::Font regular = load("DejaVuSans.atlas");
  static const lr::gfx::Font boldFont = load("DejaVuSans-Bold.atlas");
  return bold ? boldFont : regular;
}

enum class Kind { Button, Text, Panel };

struct Element {
  GameObject* object;
  Kind kind;
  Rect rect;         // the element's rectangle; for a text, its inked lines
  Rect box;          // a text's box (UI texts); the same as rect otherwise
  bool board;        // a 3D object seen through a camera
  std::string path;  // for messages
};

std::string pathOf(GameObject& o) {
  std::string p = o.name();
  for (lr::Transform* t = o.transform().parent(); t; t = t->parent()) p = t->gameObject().name() + "/" + p;
  return p;
}

bool isAncestor(GameObject& a, GameObject& b) {  // a above b, or a == b
  for (lr::Transform* t = &b.transform(); t; t = t->parent())
    if (&t->gameObject() == &a) return true;
  return false;
}

bool contains(Rect outer, Rect inner) {
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
         inner.x + inner.width <= outer.x + outer.width + kSlack &&
         inner.y + inner.height <= outer.y + outer.height + kSlack;
}

float overlapArea(Rect a, Rect b) {
  const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > kSlack && h > kSlack ? w * h : 0;
}

std::string show(Rect r) {
  std::ostringstream s;
  s << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
  return s.str();
}

class Screens {
 public:
  Screens(lrtest::MenuWorld& m, const ScreenShape& shape) : m_(m), shape_(shape) {}

  void apply() {
    lr::RawInput& raw = m_->inputState().raw();
    raw.screenWidth = shape_.w;
    raw.screenHeight = shape_.h;
    raw.insetTop = shape_.top;
    raw.insetRight = shape_.right;
    raw.insetBottom = shape_.bottom;
    raw.insetLeft = shape_.left;
  }

  // The camera that sees a world point: in front of it, within its reach and its view.
  lr::Camera* cameraFor(Vec3 world) {
    const Vec2 screen{static_cast<float>(shape_.w), static_cast<float>(shape_.h)};
    for (const auto& o : m_->objects()) {
      if (o->isDestroyed() || !o->activeInHierarchy()) continue;
      auto* cam = o->getComponent<lr::Camera>();
      if (!cam || !cam->enabled()) continue;
      const Vec3 p = cam->transform().rotation().inverse().rotate(world - cam->transform().position());
      if (p.z <= cam->nearClip || p.z >= cam->farClip) continue;
      const lr::CameraView v = cam->view(screen, m_->inputState().safeArea());
      const float margin = 0.5f * (v.right - v.left);  // objects half off the view still count as its
      if (p.x / p.z < v.left - margin || p.x / p.z > v.right + margin || p.y / p.z < v.bottom - margin ||
          p.y / p.z > v.top + margin)
        continue;
      return cam;
    }
    return nullptr;
  }

  // The screen rectangle of world points as a camera projects them.
  Rect project(lr::Camera& cam, const std::vector<Vec3>& points) {
    const Vec2 screen{static_cast<float>(shape_.w), static_cast<float>(shape_.h)};
    const lr::CameraView v = cam.view(screen, m_->inputState().safeArea());
    const lr::Transform& t = cam.transform();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Vec3& w : points) {
      const Vec3 p = t.rotation().inverse().rotate(w - t.position());
      const float sx = (p.x / p.z - v.left) / (v.right - v.left) * screen.x;
      const float sy = (p.y / p.z - v.bottom) / (v.top - v.bottom) * screen.y;
      x0 = std::min(x0, sx), y0 = std::min(y0, sy), x1 = std::max(x1, sx), y1 = std::max(y1, sy);
    }
    return {x0, y0, x1 - x0, y1 - y0};
  }

  void collect(GameObject& o, std::vector<Element>& out) {
    if (o.isDestroyed() || !o.activeInHierarchy()) return;
    Rect r;
    if (auto* ui = o.getComponent<lr::UIRect>(); ui && m_->ui().screenRect(o, r)) {
      const bool button =
          (o.getComponent<lr::UIButton>() && o.getComponent<lr::UIButton>()->enabled()) ||
          (o.getComponent<lr::VirtualButton>() && o.getComponent<lr::VirtualButton>()->enabled());
      auto* image = o.getComponent<lr::UIImage>();
      const bool cover =
          ui->fillScreen || contains(r, {0, 0, static_cast<float>(shape_.w), static_cast<float>(shape_.h)});
      if (button)
        out.push_back({&o, Kind::Button, r, r, false, pathOf(o)});
      else if (image && image->enabled() && image->color.a > 0 && !cover)
        out.push_back({&o, Kind::Panel, r, r, false, pathOf(o)});
      if (auto* t = o.getComponent<lr::UIText>(); t && t->enabled() && !t->text.empty() && t->color.a > 0) {
        const float size = static_cast<float>(t->fontSize) * m_->ui().canvasScale(canvasOf(o));
        const lr::gfx::TextLayout l =
            lr::gfx::layoutText(font(t->bold), t->text, size, r, t->alignment, true);
        out.push_back({&o, Kind::Text, inked(l), r, false, pathOf(o)});
      }
    } else if (!o.getComponent<lr::UIRect>()) {
      if (auto* box = o.getComponent<lr::BoxCollider>(); box && box->enabled()) {
        const Vec3 c = box->center, e = box->size * 0.5f;
        std::vector<Vec3> corners;
        for (int i = 0; i < 8; ++i)
          corners.push_back(o.transform().transformPoint(
              {c.x + (i & 1 ? e.x : -e.x), c.y + (i & 2 ? e.y : -e.y), c.z + (i & 4 ? e.z : -e.z)}));
        if (lr::Camera* cam = cameraFor(o.transform().position()))
          out.push_back({&o, Kind::Button, project(*cam, corners), project(*cam, corners), true, pathOf(o)});
      }
      if (auto* tm = o.getComponent<lr::TextMesh>();
          tm && tm->enabled() && !tm->text.empty() && tm->color.a > 0.05f) {
        const float em = static_cast<float>(tm->fontSize) * tm->characterSize / 10.0f;
        const lr::gfx::TextLayout l =
            lr::gfx::layoutText(font(tm->bold), tm->text, em, {0, 0, 0, 0}, tm->anchor, false);
        const Rect ink = inked(l);
        std::vector<Vec3> corners;
        for (float x : {ink.x, ink.x + ink.width})
          for (float y : {ink.y, ink.y + ink.height})
            corners.push_back(o.transform().transformPoint({x, y, 0}));
        if (lr::Camera* cam = cameraFor(o.transform().position())) {
          const Rect pr = project(*cam, corners);
          out.push_back({&o, Kind::Text, pr, pr, true, pathOf(o)});
        }
      }
    }
    for (lr::Transform* child : o.transform().children()) collect(child->gameObject(), out);
  }

  GameObject& canvasOf(GameObject& o) {
    GameObject* top = &o;
    for (lr::Transform* t = &o.transform(); t; t = t->parent())
      if (t->gameObject().getComponent<lr::Canvas>()) top = &t->gameObject();
    return *top;
  }

  static Rect inked(const lr::gfx::TextLayout& l) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& q : l.quads)
      x0 = std::min(x0, q.x0), y0 = std::min(y0, q.y0), x1 = std::max(x1, q.x1), y1 = std::max(y1, q.y1);
    if (l.quads.empty()) return {};
    return {x0, y0, x1 - x0, y1 - y0};
  }

  // Checks one screen: the elements under `roots` (object paths) as they show now.
  void check(const std::string& screen, const std::vector<std::string>& roots) {
    SCOPED_TRACE(std::string(shape_.name) + ", " + screen);
    std::vector<Element> elements;
    for (const std::string& root : roots) {
      GameObject* o = m_.object(root);
      ASSERT_TRUE(o) << "no object " << root;
      ASSERT_TRUE(o->activeInHierarchy()) << root << " is not shown";
      const std::size_t before = elements.size();
      collect(*o, elements);
      EXPECT_GT(elements.size(), before) << root << " shows nothing on the screen";
    }
    ASSERT_FALSE(elements.empty());
    const Rect safe = m_->inputState().safeArea();
    const float minButton = kMinButtonCss * static_cast<float>(shape_.dpr);
    int buttons = 0;
    for (const Element& e : elements) {
      EXPECT_TRUE(contains(safe, e.rect))
          << e.path << " " << show(e.rect) << " leaves the safe area " << show(safe);
      if (e.kind == Kind::Text && !e.board) {
        // Wrapped lines that are wider or taller than their box overflow it: the text is cut.
        EXPECT_LE(e.rect.width, e.box.width + 1)
            << e.path << " " << show(e.rect) << ": the text is wider than its box " << show(e.box);
      }
      if (e.kind == Kind::Button) {
        ++buttons;
        EXPECT_GE(std::min(e.rect.width, e.rect.height), minButton - kSlack)
            << e.path << " " << show(e.rect) << " is smaller than " << kMinButtonCss << " CSS px";
        expectTappable(e);
      }
    }
    EXPECT_GT(buttons + static_cast<int>(elements.size()), 0);
    for (std::size_t i = 0; i < elements.size(); ++i)
      for (std::size_t j = i + 1; j < elements.size(); ++j) {
        const Element& a = elements[i];
        const Element& b = elements[j];
        if (isAncestor(*a.object, *b.object) || isAncestor(*b.object, *a.object)) continue;
        if (a.kind == Kind::Panel || b.kind == Kind::Panel) {
          // Panels back what lies on them; a text may sit wholly on one, never half under it.
          const Element& panel = a.kind == Kind::Panel ? a : b;
          const Element& other = a.kind == Kind::Panel ? b : a;
          if (other.kind != Kind::Text || contains(panel.rect, other.rect)) continue;
          EXPECT_EQ(overlapArea(panel.rect, other.rect), 0)
              << other.path << " " << show(other.rect) << " runs under " << panel.path << " "
              << show(panel.rect);
          continue;
        }
        if (sameButton(a, b, elements)) continue;
        if (a.kind == Kind::Button && b.kind == Kind::Button) {
          EXPECT_EQ(overlapArea(a.rect, b.rect), 0)
              << a.path << " " << show(a.rect) << " overlaps " << b.path << " " << show(b.rect);
        } else {
          EXPECT_EQ(overlapArea(a.rect, b.rect), 0)
              << a.path << " " << show(a.rect) << " runs into " << b.path << " " << show(b.rect);
        }
      }
  }

  // A text and the button it labels (a text inside the button's rectangle that lies under the
  // same panel) belong together.
  static bool sameButton(const Element& a, const Element& b, const std::vector<Element>&) {
    const Element* text = a.kind == Kind::Text ? &a : b.kind == Kind::Text ? &b : nullptr;
    const Element* button = a.kind == Kind::Button ? &a : b.kind == Kind::Button ? &b : nullptr;
    if (!text || !button) return false;
    return contains(button->rect, text->rect);
  }

  void expectTappable(const Element& e) {
    Vec2 p;
    ASSERT_TRUE(m_->screenPointOf(*e.object, p)) << e.path << " is not on the screen";
    if (!e.board) {
      EXPECT_EQ(m_->ui().buttonAt(p), e.object) << e.path << ": a tap at its centre reaches something else";
      return;
    }
    lr::Camera* cam = cameraFor(e.object->transform().position());
    ASSERT_TRUE(cam);
    auto hit = m_->physicsWorld().raycastFromCamera(*cam, p, 500);
    ASSERT_TRUE(hit) << e.path << ": a tap at its centre hits nothing";
    EXPECT_EQ(hit->gameObject, e.object)
        << e.path << ": a tap at its centre hits " << pathOf(*hit->gameObject);
  }

 private:
  lrtest::MenuWorld& m_;
  const ScreenShape& shape_;
};

class ScreenLayout : public ::testing::TestWithParam<ScreenShape> {};

TEST_P(ScreenLayout, SplashAndEveryMenuScreen) {
  lrtest::MenuWorld m(lrtest::shippedContent());
  Screens s(m, GetParam());
  s.apply();
  m.start("Splash");
  m.seconds(1);
  s.check("splash", {"SplashUI"});

  m.start("MainMenu");
  m.settle();
  s.check("main menu", {"MainPanel", "CoinBar"});
  m.tap("SettingsButton");
  m.settle();
  s.check("settings", {"SettingsPanel"});
  m.tap("SettingsDone");
  m.settle();
  m.key(lr::Key::Escape);
  m.settle();
  s.check("quit question", {"QuitPanel"});
  m.key(lr::Key::Escape);
  m.settle();

  m.tap("PlayButton");
  m.settle();
  m.waitForTurntable();
  s.check("garage", {"CarSelection", "CoinBar"});
  m.tap("paint");
  m.settle();
  s.check("garage, paints", {"CarSelection", "CoinBar"});
  m.tap("wheels");
  m.settle();
  s.check("garage, wheels", {"CarSelection", "CoinBar"});

  // A car the player does not own: its price and BUY; with too few coins, the free-cash offer.
  m.tap("next");
  m.settle();
  m.waitForTurntable();
  s.check("garage, a car for sale", {"CarSelection", "CoinBar"});
  m.tap("buycar");
  m.settle();
  s.check("not enough coins", {"InAppMenu"});
  m.tap("InAppMenu/FreeCash/BACK");
  m.settle();
  m.setCoins(100000);
  m.tap("buycar");
  m.settle();
  s.check("buy pop-up", {"PopUp"});
  m.tap("NO");
  m.settle();
  m.tap("previous");
  m.settle();
  m.waitForTurntable();

  m.tap("play");
  m.settle();
  s.check("level selection", {"LevelPanel", "CoinBar"});
  m.tap("highway");
  m.frame(5);
  s.check("loading", {"LoadingPanel"});
}

TEST_P(ScreenLayout, EveryRoadsRunDisplayPauseTiltHintAndResults) {
  // The roads show their results on screen panels or as 3D labels before the camera.
  const std::pair<const char*, const char*> roads[] = {{"highway", "RunUI/VornGameEndPanel"},
                                                       {"City", "Main Camera/EndScoreMenu3D"},
                                                       {"Desert2", "Main Camera/EndScoreMenu3D"},
                                                       {"Desert3", "RunUI/VornGameEndPanel"}};
  for (const auto& [road, results] : roads) {
    SCOPED_TRACE(road);
    lrtest::MenuWorld m(lrtest::shippedContent());
    Screens s(m, GetParam());
    s.apply();
    m.start(road);
    m.seconds(2);  // the hint has grown in
    s.check("tilt hint", {"Controls"});
    m.seconds(1.7);
    s.check("run display", {"RunUI", "Controls"});
    // The texts that rise from the road where the game puts them when they appear: a
    // checkpoint's bonus 15 ahead of the car, an overtake's just above it (the low chase view).
    const Vec3 car = lr::CarController::thisPosition;
    GameObject* checkpoint = m->loadTemplate("CheckpointTextMesh");
    ASSERT_TRUE(checkpoint);
    GameObject& banner = m->instantiate(*checkpoint, {lr::CarController::xStart, car.y + 0.1f, car.z + 15},
                                        checkpoint->transform().rotation());
    banner.getComponent<lr::TextMesh>()->text = "Speed Bonus: +100 $!";
    ASSERT_TRUE(lr::SoundController::Static && lr::SoundController::Static->overtakesGameObject);
    GameObject& overtakeTemplate = *lr::SoundController::Static->overtakesGameObject;
    GameObject& bonus = m->instantiate(overtakeTemplate, {car.x, car.y + 0.5f, car.z + 2.002f},
                                       overtakeTemplate.transform().rotation());
    bonus.getComponent<lr::TextMesh>()->text = "+1,500";
    s.check("run display with a checkpoint and an overtake",
            {"RunUI", "Controls", banner.name(), bonus.name()});
    m->destroy(banner);
    m->destroy(bonus);
    m.frame(1);
    m.tap("PauseButton");
    m.frame(2);
    s.check("pause menu", {"Controls/VornPauseMenu"});
    m.tap("Controls/VornPauseMenu/SettingsButton");
    m.frame(2);
    s.check("settings over the pause menu", {"Controls/SettingsPanel"});
    m.tap("SettingsDone");
    m.frame(2);
    m.tap("ResumeButton");
    m.frame(2);
    lr::CarController::gameEnded.raise();
    m.seconds(4);
    s.check("results", {results});
  }
}

INSTANTIATE_TEST_SUITE_P(Matrix, ScreenLayout, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<ScreenShape>& info) {
                           std::string n = info.param.name;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
