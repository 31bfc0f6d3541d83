/*
 * Runs the life of a modal window, from wiring to destruction, for every window class. The text
 * and picture setters skip parts the template lacks, and each added button makes the row spread
 * again. ShowWindow records the window in two file-wide lists: one keeps a text snapshot of each
 * show until it is cleared, the other refers to the windows not closed yet. The backdrop, the
 * close button, Escape and the window's own buttons all end in CloseWindow, which hides the window
 * at once and destroys it later.
 */
#include "ui/ModalWindow.h"

#include <algorithm>

#include "platform/input/Keyboard.h"
#include "platform/services/AdService.h"
#include "ui/resourceController.h"

namespace {

std::vector<ModalWindowShown> shown;
std::vector<ember::Ref<ModalWindowBase>> open;

// Gap between two buttons of a row, in canvas units.
constexpr float kButtonGap = 40.0f;

}

void ModalWindowBase::Awake() {
  if (ember::Button* b = backgroundButton.get()) b->onClick.AddListener([this] { UI_IgnorePopup(); }, this);
  if (ember::Button* b = closeButton.get()) b->onClick.AddListener([this] { UI_IgnorePopup(); }, this);
}

void ModalWindowBase::Update() {
  CheckIgnorableForClose();
}

void ModalWindowBase::OnDestroy() {
  // Covers a window destroyed without CloseWindow; dead references go in the same pass.
  std::erase_if(open, [this](const ember::Ref<ModalWindowBase>& w) { return !w || w.get() == this; });
}

bool ModalWindowBase::Visible() const {
  const ember::Animator* a = animator.get();
  return a && a->GetBool("Visible");
}

void ModalWindowBase::SetVisible(bool value) {
  if (ember::Animator* a = animator.get()) a->SetBool("Visible", value);
}

// The backdrop only stops being interactable, while the close button's whole object is switched
// off.
void ModalWindowBase::SetIgnorable(bool value) {
  ignorable = value;
  if (ember::Button* b = backgroundButton.get()) b->SetInteractable(value);
  if (ember::Button* b = closeButton.get()) b->object().SetActive(value);
}

void ModalWindowBase::SetHeaderText(const std::string& text) {
  if (ember::Text* t = headerText.get()) t->text = text;
}

void ModalWindowBase::SetBodyText(const std::string& text) {
  if (ember::Text* t = bodyText.get()) t->text = text;
}

void ModalWindowBase::SetNoImageBodyText(const std::string& text) {
  if (ember::Text* t = noImageBodyText.get()) t->text = text;
}

void ModalWindowBase::SetBgSprite(const std::string& path) {
  if (ember::Image* image = 背景.get())
    image->sprite = resourceController::instance().LoadResourcesCache<ember::Sprite>(path);
}

// A template without the image group passes, since OpenImage skips a missing group.
std::optional<ember::FieldProblem> ModalWindowBase::CheckPlaced() const {
  const ember::SceneObject* with = 有图标.get();
  if (!with) return std::nullopt;
  const ember::Transform* child = with->transform().Find("Image");
  if (child && child->object().GetComponent<ember::Image>()) return std::nullopt;
  return ember::FieldProblem{"有图标", "the group with an image holds a child \"Image\" with an Image, which "
                                       "OpenImage shows"};
}

void ModalWindowBase::OpenImage(bool open, const std::string& path) {
  if (ember::SceneObject* with = 有图标.get()) {
    with->SetActive(open);
    if (open)
      if (ember::Transform* child = with->transform().Find("Image"))
        if (ember::Image* image = child->object().GetComponent<ember::Image>())
          image->sprite = resourceController::instance().LoadResourcesCache<ember::Sprite>(path);
  }
  if (ember::SceneObject* without = 无图标.get()) without->SetActive(!open);
}

void ModalWindowBase::AddButtonFrom(ModalWindowButton* buttonTemplate, const std::string& text,
                                    std::function<void()> action, ModalButtonType type) {
  // Read from the template, because LayOutButtons overwrites the size of the copies. One width
  // serves the whole row: that of the last template used.
  if (const ember::RectTransform* rect = buttonTemplate->object().GetComponent<ember::RectTransform>())
    buttonWidth_ = rect->sizeDelta.x;
  ModalWindowButton& copy = ember::Instantiate(*buttonTemplate, &buttonsRoot->transform());
  copy.object().name = text;
  // The button runs its own action before this handler, so the action comes before the close.
  copy.Init([this](ModalWindowButton& pressed) { ButtonPressedCallback(pressed); }, text, std::move(action),
            type);
  buttons.emplace_back(&copy);
  LayOutButtons();
}

void ModalWindowBase::LayOutButtons() {
  // The row is split into equal cells, one button centred in each at its template's size,
  // narrowed when the cells are smaller.
  std::erase_if(buttons, [](const ember::Ref<ModalWindowButton>& b) { return !b; });
  const ember::RectTransform* row = buttonsRoot->GetComponent<ember::RectTransform>();
  if (!row) return;
  // The list is not empty here, as AddButtonFrom has just appended a button. With a template width
  // of 360 and a row 1200 wide, three buttons get cells of 400 and keep 360; a fourth makes the
  // cells 300 and narrows each button to 260.
  const float cell = row->sizeDelta.x / static_cast<float>(buttons.size());
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    ember::RectTransform* rect = buttons[i]->object().GetComponent<ember::RectTransform>();
    if (!rect) continue;
    // The centre of cell i as a fraction of the row: 0.125, 0.375, 0.625 and 0.875 for four
    // buttons.
    const float x = (static_cast<float>(i) + 0.5f) / static_cast<float>(buttons.size());
    rect->anchorMin = rect->anchorMax = {x, 0.5f};
    rect->anchoredPosition = {0.0f, 0.0f};
    rect->sizeDelta = {std::min(buttonWidth_, cell - kButtonGap), row->sizeDelta.y};
  }
}

void ModalWindowBase::OnBeforeShow() {}

void ModalWindowBase::CheckIgnorableForClose() {
  // Escape over an advert on screen is the advert's: it closes that, not the window below.
  const ember::AdService* ads = ember::AdService::Existing();
  if (ads && ads->IsShowing()) return;
  if (ember::Keyboard::GetKeyDown(ember::Key::Escape) && created_ && ignorable) {
    ember::Log::Info("------------");
    CloseWindow();
  }
}

void ModalWindowBase::ShowWindow() {
  // Runs first, so that a default button added here is already in the snapshot Describe takes
  // below.
  OnBeforeShow();
  SetVisible(true);
  object().transform().SetAsLastSibling();
  shown.push_back(Describe());
  // Showing an open window again adds another snapshot but no second reference.
  if (!open_) open.emplace_back(this);
  open_ = true;
}

void ModalWindowBase::CloseWindow() {
  SetVisible(false);
  // The delay leaves the hide animation time to play and keeps the window alive while the button
  // press that led here is still running.
  ember::Destroy(object(), 1.0f);
  std::erase_if(open, [this](const ember::Ref<ModalWindowBase>& w) { return !w || w.get() == this; });
  open_ = false;
}

void ModalWindowBase::UI_IgnorePopup() {
  if (Ignorable()) CloseWindow();
}

void ModalWindowBase::ButtonPressedCallback(ModalWindowButton& /*modalWindowButton*/) {
  CloseWindow();
}

ModalWindowShown ModalWindowBase::Describe() const {
  ModalWindowShown d;
  d.className = className();
  if (const ember::Text* t = headerText.get()) d.header = t->text;
  const ember::SceneObject* with = 有图标.get();
  // Follows the group OpenImage switched on; a template without the image group reports
  // noImageBodyText.
  const ember::Text* body = with && with->activeSelf() ? bodyText.get() : noImageBodyText.get();
  if (body) d.body = body->text;
  for (const auto& b : buttons)
    if (const ModalWindowButton* button = b.get()) d.buttons.push_back(button->caption());
  return d;
}

const std::vector<ModalWindowShown>& ModalWindowBase::shownWindows() {
  return shown;
}

std::vector<ModalWindowShown> ModalWindowBase::openWindows() {
  std::vector<ModalWindowShown> out;
  // Described at the time of the call, so text changed after Show appears here but not in the
  // snapshots of shownWindows.
  for (const auto& w : open)
    if (const ModalWindowBase* window = w.get()) out.push_back(window->Describe());
  return out;
}

void ModalWindowBase::ClearShownWindows() {
  shown.clear();
}
