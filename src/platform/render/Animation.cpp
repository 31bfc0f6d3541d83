/*
 * Advances clip clocks and writes the frame that is due into a SpriteRenderer's sprite. Both
 * players work alike: Play picks clips by index and sets the clock to zero, the per-frame callback
 * adds the time step, and Apply turns the clock into a frame through FrameAt. Animator runs one
 * clip at a time and lets its transitions call Play; PixelCharacter runs a group of clips on one
 * shared clock. The stored indices point into public clip lists that can shrink, so they are
 * checked against the list's size before use.
 */
#include "platform/render/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/content/Reflect.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/SpriteRenderer.h"

namespace ember {

EMBER_COMPONENT(Animator);
EMBER_COMPONENT(PixelCharacter);

namespace {
// currentClip returns a reference, so "no clip" needs a string that outlives the call.
const std::string kNone;

char Fold(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
}

bool ContainsIgnoringCase(std::string_view text, std::string_view word) {
  if (word.size() > text.size()) return false;
  for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
    // An empty word matches at the first position, which is why PixelCharacter::Play turns it away
    // before asking.
    std::size_t i = 0;
    while (i < word.size() && Fold(text[at + i]) == Fold(word[i])) ++i;
    if (i == word.size()) return true;
  }
  return false;
}

int AnimationClip::FrameAt(double seconds) const {
  int count = static_cast<int>(frames.size());
  if (count == 0 || fps <= 0.0f || seconds <= 0.0) return 0;
  // A small bias keeps exact frame boundaries (0.25 s at 4 fps) from rounding down.
  auto frame = static_cast<long long>(std::floor(seconds * fps + 1e-6));
  // With 4 frames at 8 fps, 0.6 s gives frame 4: a looping clip wraps to 0, the other kind holds
  // 3.
  if (loop) return static_cast<int>(frame % count);
  return static_cast<int>(std::min<long long>(frame, count - 1));
}

bool AnimationClip::FinishedAt(double seconds) const {
  // Uses the same bias as FrameAt, so both agree on the boundary: 4 frames at 8 fps finish at 0.5
  // s. A non-looping clip without frames is finished at once.
  return !loop && fps > 0.0f && seconds * fps + 1e-6 >= static_cast<double>(frames.size());
}

// ---- Animator

std::optional<FieldProblem> Animator::CheckFields() const {
  auto known = [&](const std::string& name) {
    return std::any_of(clips.begin(), clips.end(), [&](const AnimationClip& c) { return c.name == name; });
  };
  auto problem = [&](std::string field, const std::string& name) {
    std::string list;
    for (const AnimationClip& c : clips) list += (list.empty() ? "" : ", ") + c.name;
    return FieldProblem{std::move(field),
                        "no clip \"" + name + "\" (clips: " + (list.empty() ? "none" : list) + ")"};
  };
  if (!defaultClip.empty() && !known(defaultClip)) return problem("defaultClip", defaultClip);
  for (std::size_t i = 0; i < transitions.size(); ++i) {
    const AnimatorTransition& t = transitions[i];
    const std::string at = "transitions/" + std::to_string(i) + "/";
    if (!t.from.empty() && !known(t.from)) return problem(at + "from", t.from);
    if (!known(t.to)) return problem(at + "to", t.to);
  }
  return std::nullopt;
}

void Animator::OnEnable() {
  // A clip chosen before enabling, or still current when the component is enabled again, keeps its
  // place.
  if (current_ >= 0 || clips.empty()) return;
  // An unknown default clip is logged by Play, and the first clip is used instead.
  if (defaultClip.empty() || !Play(defaultClip)) Play(clips.front().name);
}

void Animator::LateUpdate() {
  float dt = updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime;
  time_ += static_cast<double>(dt) * speed;
  // After the step, so a clip chosen this frame shows its first frame now.
  for (const AnimatorTransition& t : transitions) {
    if (!t.from.empty() && t.from != currentClip()) continue;
    // A parameter never set reads 0, so a rule with `equals` 0 can hold from the start. A rule
    // whose target is already playing is passed over: it neither restarts a finished clip nor
    // stops the search.
    if (GetInteger(t.parameter) != t.equals || t.to == currentClip()) continue;
    Play(t.to);
    // At most one switch a frame; otherwise the next rule would be tested against the clip just
    // chosen.
    break;
  }
  Apply();
}

bool Animator::Play(std::string_view name) {
  auto it = std::find_if(clips.begin(), clips.end(), [&](const AnimationClip& c) { return c.name == name; });
  if (it == clips.end()) {
    if (name != lastMissing_)  // once, not every frame the game asks again
      Log::Warning("Animator on " + object().Path() + " has no clip \"" + std::string(name) + "\"");
    lastMissing_ = std::string(name);
    return false;
  }
  int index = static_cast<int>(it - clips.begin());
  // Lets the game ask for the same clip every frame without freezing it on frame 0. A looping clip
  // never finishes, so asking again never restarts it.
  if (index == current_ && !isFinished()) return true;
  current_ = index;
  time_ = 0.0;
  // Shows the first frame now instead of at the next LateUpdate.
  Apply();
  return true;
}

int Animator::GetInteger(const std::string& name) const {
  auto it = parameters_.find(name);
  return it == parameters_.end() ? 0 : it->second;
}

const std::string& Animator::currentClip() const {
  return current_ >= 0 && current_ < static_cast<int>(clips.size()) ? clips[current_].name : kNone;
}

int Animator::frameIndex() const {
  return current_ >= 0 && current_ < static_cast<int>(clips.size()) ? clips[current_].FrameAt(time_) : 0;
}

bool Animator::isFinished() const {
  return current_ >= 0 && current_ < static_cast<int>(clips.size()) && clips[current_].FinishedAt(time_);
}

void Animator::Apply() {
  if (current_ < 0 || current_ >= static_cast<int>(clips.size())) return;
  const AnimationClip& clip = clips[current_];
  // The previous sprite stays when the clip has no frames.
  if (clip.frames.empty()) return;
  if (auto* renderer = GetComponent<SpriteRenderer>()) renderer->sprite = clip.frames[clip.FrameAt(time_)];
}

// ---- PixelCharacter

void PixelCharacter::OnEnable() {
  // A group picked by an earlier Play wins over the start word, also when enabled again.
  if (playing_.empty() && !startWord.empty()) Play(startWord);
}

void PixelCharacter::Update() {
  time_ += unscaledTime ? Time::unscaledDeltaTime : Time::deltaTime;
  Apply();
}

std::optional<FieldProblem> PixelCharacter::CheckFields() const {
  if (startWord.empty() || clips.empty()) return std::nullopt;
  for (const Clip& c : clips)
    if (ContainsIgnoringCase(c.name, startWord)) return std::nullopt;
  std::string list;
  for (const Clip& c : clips) list += (list.empty() ? "" : ", ") + c.name;
  return FieldProblem{"startWord", "no clip's name contains \"" + startWord + "\" (clips: " + list + ")"};
}

bool PixelCharacter::Play(std::string_view word) {
  // The hero asks every frame: the scratch list keeps its storage, so this does not allocate.
  matches_.clear();
  if (!word.empty())
    for (std::size_t i = 0; i < clips.size(); ++i)
      if (ContainsIgnoringCase(clips[i].name, word)) matches_.push_back(static_cast<int>(i));
  if (matches_.empty()) return false;
  // Both lists hold indices in ascending order, so equal vectors mean the same set of clips,
  // whatever word selected them.
  if (matches_ == playing_) return true;
  // Swapping keeps both buffers alive for reuse; the old group left in `matches_` is cleared by
  // the next call.
  playing_.swap(matches_);
  time_ = 0.0;
  Apply();
  return true;
}

const std::string& PixelCharacter::currentClip() const {
  // The first match in clip order stands for the whole group, here and in frameIndex.
  return playing_.empty() || playing_.front() >= static_cast<int>(clips.size())
             ? kNone
             : clips[playing_.front()].name;
}

int PixelCharacter::frameIndex() const {
  return playing_.empty() || playing_.front() >= static_cast<int>(clips.size())
             ? 0
             : clips[playing_.front()].FrameAt(time_);
}

void PixelCharacter::Apply() {
  for (int index : playing_) {
    if (index >= static_cast<int>(clips.size())) continue;
    // The clock is shared, but each clip applies its own fps, length and looping to it.
    const Clip& clip = clips[index];
    if (clip.frames.empty()) continue;
    // Clips that name no renderer share the object's own, so the last of them in clip order
    // decides its sprite.
    SpriteRenderer* renderer = clip.renderer ? clip.renderer.get() : GetComponent<SpriteRenderer>();
    if (renderer) renderer->sprite = clip.frames[clip.FrameAt(time_)];
  }
}

}
