// The members of the rendering and audio components that are more than data: material copies,
// camera rays and audio sources that forward to the world's audio back end.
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
  ownsFirst_ = false;
}

// ---- Camera ----

void Camera::screenPointToRay(Vec2 point, Vec2 screenSize, Vec3& origin, Vec3& direction) const {
  const Transform& t = transform();
  origin = t.position();
  const float w = screenSize.x > 0 ? screenSize.x : 1.0f;
  const float h = screenSize.y > 0 ? screenSize.y : 1.0f;
  const float tanY = std::tan(fieldOfView * 0.5f * kDegToRad);
  const float tanX = tanY * (w / h);
  // The pixel in -1..1 across the view, bottom left (-1, -1); the view looks along +z.
  const float nx = point.x / w * 2.0f - 1.0f;
  const float ny = point.y / h * 2.0f - 1.0f;
  direction = t.rotation().rotate(Vec3{nx * tanX, ny * tanY, 1.0f}.normalized()).normalized();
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
  return rate == 0 || elapsed * rate < clip->lengthSeconds();
}

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!oneShot || !canPlay(*this)) return;
  if (AudioBackend* backend = backendOf(*this)) backend->playOneShot(*this, oneShot, volume * volumeScale);
}

void AudioSource::onEnable() {
  if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
  playing_ = false;
  if (AudioBackend* backend = backendOf(*this)) backend->release(*this);
}

}  // namespace lr
