// The members of the rendering and audio components that are more than data: material copies,
// camera rays and audio sources that forward to the world's audio back end.
#include <algorithm>
#include <cmath>

#include "engine/audio_backend.h"
#include "engine/internal.h"
#include "engine/world.h"
#include "platform/audio.h"
#include "platform/render.h"

namespace lr {

// ---- Material ----

Vec2 Material::textureOffset(const std::string& property) const {
  auto it = offsets_.find(property);
  return it == offsets_.end() ? Vec2{} : it->second;
}

float Material::getFloat(const std::string& property, float fallback) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? fallback : it->second;
}

// ---- Renderer ----

Material* Renderer::material() {
  if (materials_.empty() || !materials_.front()) return nullptr;
  // The first material may be shared with other renderers, so it is cloned before a caller gets a
  // pointer it can change it through. Later calls return the same clone.
  if (!ownsFirst_) {
    materials_.front() = materials_.front()->clone();
    ownsFirst_ = true;
  }
  return materials_.front().get();
}

void Renderer::setMaterial(MaterialRef m) {
  if (materials_.empty())
    materials_.push_back(std::move(m));
  else
    materials_.front() = std::move(m);
  // The new material may be shared, so the next material() call has to clone it.
  ownsFirst_ = false;
}

// ---- Camera ----

Vec2 CameraView::tangentsAt(Vec2 point, Vec2 screenSize) const {
  const float w = screenSize.x > 0 ? screenSize.x : 1.0f;
  const float h = screenSize.y > 0 ? screenSize.y : 1.0f;
  // Point 0 maps to left and point w to right: with left -1, right 1 and w 800, x = 600 gives -1 +
  // 2 * 0.75 = 0.5.
  return {left + (right - left) * (point.x / w), bottom + (top - bottom) * (point.y / h)};
}

CameraView Camera::view(Vec2 screenSize, Rect safeArea) const {
  const float w = screenSize.x > 0 ? screenSize.x : 1.0f;
  const float h = screenSize.y > 0 ? screenSize.y : 1.0f;
  const float tanY = std::tan(fieldOfView * 0.5f * kDegToRad);
  const Vec2 ref = referenceResolution;
  // Written as !(x > 0) so that a NaN also takes the centred view, where fieldOfView is vertical
  // and the width follows the screen's shape.
  if (!(ref.x > 0) || !(ref.y > 0) || !(safeArea.width > 0) || !(safeArea.height > 0)) {
    const float tanX = tanY * (w / h);
    return {-tanX, tanX, -tanY, tanY};
  }
  // Screen pixels per reference pixel (a Fit canvas's scale), and tangent per screen pixel.
  const float scale = std::min(safeArea.width / ref.x, safeArea.height / ref.y);
  // With a 90 degree field of view (tanY = 1), a 1000 x 500 reference and a 1000 x 1000 safe area,
  // scale is min(1, 2) = 1 and perPixel is 2 / 500 = 0.004. The reference then spans 2 in height,
  // as fieldOfView asks, and the rest of the screen shows more of the world.
  const float perPixel = 2 * tanY / (ref.y * scale);
  const float cx = safeArea.x + safeArea.width * 0.5f, cy = safeArea.y + safeArea.height * 0.5f;
  return {-cx * perPixel, (w - cx) * perPixel, -cy * perPixel, (h - cy) * perPixel};
}

void Camera::screenPointToRay(Vec2 point, Vec2 screenSize, Rect safeArea, Vec3& origin,
                              Vec3& direction) const {
  const Transform& t = transform();
  origin = t.position();
  Vec2 tangents;
  if (referenceResolution.x > 0 && referenceResolution.y > 0) {
    tangents = view(screenSize, safeArea).tangentsAt(point, screenSize);
  } else {
    // A view centred on the screen, in the arithmetic the seeded runs were recorded with.
    const float w = screenSize.x > 0 ? screenSize.x : 1.0f;
    const float h = screenSize.y > 0 ? screenSize.y : 1.0f;
    const float tanY = std::tan(fieldOfView * 0.5f * kDegToRad);
    const float tanX = tanY * (w / h);
    tangents = {(point.x / w * 2.0f - 1.0f) * tanX, (point.y / h * 2.0f - 1.0f) * tanY};
  }
  // The view looks along +z.
  direction = t.rotation().rotate(Vec3{tangents.x, tangents.y, 1.0f}.normalized()).normalized();
}

void Camera::screenPointToRay(Vec2 point, Vec2 screenSize, Vec3& origin, Vec3& direction) const {
  screenPointToRay(point, screenSize, {0, 0, screenSize.x, screenSize.y}, origin, direction);
}

// ---- ViewFit ----

void ViewFit::onStart() {
  // onLateUpdate() works from this stored place on each frame, so its corrections do not add up.
  placed_ = transform().localPosition();
  started_ = true;
}

void ViewFit::onLateUpdate() {
  // z must be positive because k divides by it.
  if (!started_ || !(placed_.z > 0)) return;
  Transform* parent = transform().parent();
  const Camera* cam = parent ? parent->gameObject().getComponent<Camera>() : nullptr;
  if (!cam) return;
  const Input& input = worldOf(gameObject()).inputState();
  const Vec2 screen{static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight())};
  const Rect safe = input.safeArea();
  const CameraView v = cam->view(screen, {0, 0, screen.x, screen.y});
  // The safe area as tangents of the view.
  const float left = v.left + (v.right - v.left) * (safe.x / screen.x);
  const float right = v.left + (v.right - v.left) * ((safe.x + safe.width) / screen.x);
  const float bottom = v.bottom + (v.top - v.bottom) * (safe.y / screen.y);
  const float top = v.bottom + (v.top - v.bottom) * ((safe.y + safe.height) / screen.y);
  const float halfW = size.x * 0.5f + margin, halfH = size.y * 0.5f + margin;
  // A half extent of tangent t covers t * z at distance z, so z has to reach halfW / t, and
  // likewise for the height, but is not less than the placed distance. With halfW 3 and t 0.5, z
  // is at least 6; placed at 4, k is then 1.5.
  const float z = std::max({placed_.z, halfW / std::max((right - left) * 0.5f, 1e-4f),
                            halfH / std::max((top - bottom) * 0.5f, 1e-4f)});
  const float k = z / placed_.z;
  // Scaling x and y by k keeps the placed direction from the camera; the second term shifts the
  // object by the middle of the safe area at that distance.
  transform().setLocalPosition(
      {placed_.x * k + (left + right) * 0.5f * z, placed_.y * k + (top + bottom) * 0.5f * z, z});
}

// ---- AudioSource ----

namespace {
AudioBackend* backendOf(const AudioSource& source) { return worldOf(source.gameObject()).audioBackend(); }
bool canPlay(const AudioSource& source) {
  return GameObject::Internal::isLive(source.gameObject()) && !source.gameObject().isDestroyed() &&
         source.isActiveAndEnabled();
}
}  // namespace

void AudioSource::play() {
  // A hidden or disabled source plays nothing, as with any other component.
  if (!canPlay(*this)) return;
  playing_ = clip != nullptr;
  startedAt_ = worldOf(gameObject()).unscaledTime();
  if (AudioBackend* backend = backendOf(*this)) backend->play(*this);
}

void AudioSource::stop() {
  // playing_ stays set when a clip runs out, since isPlaying() works out the end from the clock,
  // so the back end is told to stop in that case too.
  const bool was = playing_;
  playing_ = false;
  if (!was) return;
  if (AudioBackend* backend = backendOf(*this)) backend->stop(*this);
}

bool AudioSource::isPlaying() const {
  if (!playing_ || !clip) return false;
  if (loop) return true;
  // A clip that does not loop ends after its length, shortened or stretched by the pitch.
  const double elapsed = worldOf(gameObject()).unscaledTime() - startedAt_;
  const double rate = std::fabs(static_cast<double>(pitch));
  // A 3 second clip at pitch 2 ends after 1.5 seconds. At pitch 0 it does not advance, so it does
  // not end.
  return rate == 0 || elapsed * rate < clip->lengthSeconds();
}

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!oneShot || !canPlay(*this)) return;
  // playing_ is left alone, so isPlaying() does not count one-shots.
  if (AudioBackend* backend = backendOf(*this)) backend->playOneShot(*this, oneShot, volume * volumeScale);
}

void AudioSource::onEnable() {
  if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
  playing_ = false;
  // Called whatever playing_ was, as a one-shot leaves no mark there.
  if (AudioBackend* backend = backendOf(*this)) backend->release(*this);
}

}  // namespace lr
