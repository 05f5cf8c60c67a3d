/*
 * Plays a parsed script into a ScriptTarget, one frame at a time. beforeFrame() first settles what
 * the previous frame left over (finished touches, a tap's release), then carries out lines from
 * the head at next_ until one is not due or is refused, and lastly derives the pointer from the
 * scripted touches. sceneLoaded() and eventRecorded() change no input: they only note a time in
 * waitSatisfied_, which the next beforeFrame() uses up. WorldScriptTarget at the end passes the
 * same calls on to a World.
 */
#include "app/script_runner.h"

#include "engine/bounded_json.h"
#include "engine/world.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace lr {

namespace {
// Sums of doubles can land just above the frame time: 0.1 + 0.2 is slightly more than 0.3, and
// without the slack that line would run a frame late. It is far below one microsecond, so it
// cannot make a line run a frame early.
constexpr double kTimeSlack = 1e-9;  // frame times are whole microseconds; seconds are derived

bool isOver(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }
}  // namespace

ScriptRunner::ScriptRunner(Script script, ScriptTarget& target)
    : script_(std::move(script)), target_(target) {}

std::string ScriptRunner::where(const ScriptLine& line) const {
  return script_.file + ":" + std::to_string(line.lineNumber);
}

// lastDone_ starts at 0, so an "after" on the very first line counts from the start of the run.
bool ScriptRunner::isDue(const ScriptLine& line, double now) const {
  switch (line.when) {
    case ScriptLine::When::Next:
      return true;
    case ScriptLine::When::At:
      return now + kTimeSlack >= line.seconds;
    case ScriptLine::When::After:
      return now + kTimeSlack >= lastDone_ + line.seconds;
    case ScriptLine::When::Wait:
      return waitSatisfied_.has_value();
  }
  return false;
}

// Ageing comes before the lines are applied, so a touch that begins now is still seen as Began in
// this frame. The release also claims "pointer", which spaces out taps: of two taps due together,
// the first presses on frame N, is released on N+1, and the second presses on N+2.
void ScriptRunner::beforeFrame() {
  changedThisFrame_.clear();
  ageTouches();
  RawInput& raw = target_.rawInput();
  if (releasePointer_) {
    raw.mouseButtons[0] = false;
    changedThisFrame_.insert("pointer");
    releasePointer_ = false;
  }
  const double now = target_.unscaledTime();
  while (!quit_) {
    const ScriptLine* line = head();
    if (!line || !isDue(*line, now)) break;
    if (line->when == ScriptLine::When::Wait) {
      // A wait ends when its report came in, not when this frame noticed it. With an event at 2.00
      // s and this frame at 2.02 s, a following "after": 1 is due at 3.00 s.
      lastDone_ = *waitSatisfied_;
    } else {
      // A refused line stays at the head and is tried again next frame, so later lines cannot
      // overtake it.
      if (!apply(*line)) break;
      lastDone_ = now;
    }
    // Without the reset, a wait that directly follows another would count as satisfied at once.
    waitSatisfied_.reset();
    ++next_;
  }
  drivePointerFromTouches();
}

// Every refusal returns before anything is written, so trying the line again later has no side
// effects.
bool ScriptRunner::apply(const ScriptLine& line) {
  RawInput& raw = target_.rawInput();
  auto claim = [&](const std::string& channel) { return changedThisFrame_.insert(channel).second; };

  if (auto* a = std::get_if<script::KeyAction>(&line.action)) {
    if (!claim("key:" + std::to_string(static_cast<int>(a->key)))) return false;
    raw.keys[static_cast<std::size_t>(a->key)] = a->down;
  } else if (auto* a = std::get_if<script::TiltAction>(&line.action)) {
    if (!claim("tilt")) return false;
    raw.acceleration.x = a->x;
  } else if (auto* a = std::get_if<script::TouchAction>(&line.action)) {
    if (!claim("touch:" + std::to_string(a->fingerId))) return false;
    Touch* existing = nullptr;
    for (Touch& t : raw.touches)
      if (t.fingerId == a->fingerId && scriptTouches_.count(t.fingerId)) existing = &t;
    if (!existing || a->phase == TouchPhase::Began) {
      raw.touches.push_back(Touch{a->fingerId, a->position, {}, a->phase});
      scriptTouches_.insert(a->fingerId);
    } else {
      // ageTouches() has zeroed the delta, so it ends up as this frame's movement: from x 100 to x
      // 130 gives 30.
      existing->deltaPosition = existing->deltaPosition + (a->position - existing->position);
      existing->position = a->position;
      existing->phase = a->phase;
    }
    drivesPointerByTouch_ = true;
  } else if (auto* a = std::get_if<script::PointerAction>(&line.action)) {
    if (!claim("pointer")) return false;
    if (a->hasPosition) raw.mousePosition = a->position;
    raw.mouseButtons[0] = a->down;
  } else if (auto* a = std::get_if<script::TapAction>(&line.action)) {
    // Only looks at the channel here; the object is searched for on the frame that can really
    // press, and a tap that must wait does not throw yet.
    if (changedThisFrame_.count("pointer")) return false;
    Vec2 point;
    switch (target_.tapPoint(a->name, point)) {
      case ScriptTarget::TapResult::NoObject:
        throw ScriptRuntimeError(where(line) + ": tap \"" + textExcerpt(a->name) +
                                 "\": no active object has that name");
      case ScriptTarget::TapResult::NotOnScreen:
        throw ScriptRuntimeError(where(line) + ": tap \"" + textExcerpt(a->name) +
                                 "\": the object is not on the screen");
      case ScriptTarget::TapResult::Found:
        break;
    }
    claim("pointer");
    raw.mousePosition = point;
    raw.mouseButtons[0] = true;
    releasePointer_ = true;
  } else if (auto* a = std::get_if<script::ButtonAction>(&line.action)) {
    if (!claim("button:" + a->name)) return false;
    target_.setButton(a->name, a->down);
  } else if (std::holds_alternative<script::QuitAction>(line.action)) {
    target_.quit();
    quit_ = true;
  }
  return true;
}

// Touches whose finger id the script does not own are left untouched. The id is dropped from the
// set before the erase, because the erase invalidates the iterator it is read through.
void ScriptRunner::ageTouches() {
  auto& touches = target_.rawInput().touches;
  for (auto it = touches.begin(); it != touches.end();) {
    if (!scriptTouches_.count(it->fingerId)) {
      ++it;
      continue;
    }
    if (isOver(it->phase)) {
      scriptTouches_.erase(it->fingerId);
      it = touches.erase(it);
      continue;
    }
    it->phase = TouchPhase::Stationary;
    it->deltaPosition = {};
    ++it;
  }
}

// Follows the first scripted touch in list order. As it runs after the lines, its position and
// button replace what a pointer or tap line wrote in the same frame.
void ScriptRunner::drivePointerFromTouches() {
  if (!drivesPointerByTouch_) return;
  RawInput& raw = target_.rawInput();
  for (const Touch& t : raw.touches)
    if (scriptTouches_.count(t.fingerId)) {
      raw.mousePosition = t.position;
      raw.mouseButtons[0] = !isOver(t.phase);
      return;
    }
  // The last touch was reported as ended on the frame before; the pointer is already up.
  drivesPointerByTouch_ = false;
}

// Only the head line listens: a scene that loads before its wait line is reached does not count,
// and the first matching report fixes the time.
void ScriptRunner::sceneLoaded(std::string_view name) {
  const ScriptLine* line = head();
  if (line && line->when == ScriptLine::When::Wait && line->waitFor == ScriptLine::WaitFor::Scene &&
      line->waitName == name && !waitSatisfied_)
    waitSatisfied_ = target_.unscaledTime();
}

void ScriptRunner::eventRecorded(std::string_view type, std::string_view name) {
  const ScriptLine* line = head();
  if (line && line->when == ScriptLine::When::Wait && line->waitFor == ScriptLine::WaitFor::Event &&
      line->waitType == type && (line->waitName.empty() || line->waitName == name) && !waitSatisfied_)
    waitSatisfied_ = target_.unscaledTime();
}

// Empty when all lines are done or after a quit, since the lines behind a quit are not meant to
// run.
std::string ScriptRunner::pendingDescription() const {
  const ScriptLine* line = head();
  if (!line || quit_) return {};
  switch (line->when) {
    case ScriptLine::When::Wait:
      if (line->waitFor == ScriptLine::WaitFor::Scene)
        return where(*line) + ": still waiting for scene \"" + textExcerpt(line->waitName) + "\"";
      return where(*line) + ": still waiting for a \"" + textExcerpt(line->waitType) + "\" event" +
             (line->waitName.empty() ? "" : " named \"" + textExcerpt(line->waitName) + "\"");
    case ScriptLine::When::At:
      return where(*line) + ": not reached (due at " + shortNumber(line->seconds) + " s)";
    case ScriptLine::When::After:
      return where(*line) + ": not reached (due " + shortNumber(line->seconds) + " s after the line before)";
    case ScriptLine::When::Next:
      return where(*line) + ": not reached";
  }
  return {};
}

// ---- the World adapter ----

double WorldScriptTarget::unscaledTime() const { return world_.unscaledTime(); }
RawInput& WorldScriptTarget::rawInput() { return world_.inputState().raw(); }
void WorldScriptTarget::setButton(std::string_view name, bool down) {
  world_.inputState().setButton(name, down);
}
void WorldScriptTarget::quit() { world_.requestQuit(); }

ScriptTarget::TapResult WorldScriptTarget::tapPoint(const std::string& name, Vec2& point) {
  // A button or a collider first (what a tap is meant for), then any other object of that name.
  bool named = false;
  // If a label and a button are both named "Play", the first pass skips the label. An object
  // without a screen point does not end the search, so a later one of the same name can still be
  // found.
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& object : world_.objects()) {
      GameObject& o = *object;
      if (o.name() != name || o.isDestroyed() || !o.activeInHierarchy()) continue;
      const bool pressable =
          o.getComponent<UIButton>() || o.getComponent<VirtualButton>() || o.getComponent<BoxCollider>();
      if (pass == 0 && !pressable) continue;
      named = true;
      if (world_.screenPointOf(o, point)) return TapResult::Found;
    }
  }
  return named ? TapResult::NotOnScreen : TapResult::NoObject;
}

}  // namespace lr
