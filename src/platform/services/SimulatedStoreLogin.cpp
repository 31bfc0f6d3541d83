#include <fmt/format.h>

#include <charconv>
#include <cstdint>
#include <ctime>
#include <optional>

#include "platform/content/Reflect.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Keyboard.h"
#include "platform/input/UiNavigator.h"
#include "platform/services/StoreLogin.h"
#include "platform/ui/UI.h"

namespace ember {

/// Lives on each dialog's root: tells the store when the dialog goes without an answer (a scene
/// load took it), so that a waiting login ends instead of waiting for ever, and takes the Escape
/// key as the dialog's cancel.
class StoreDialog : public Component {
 public:
  std::function<void()> onGone;
  std::function<void()> onEscape;
  void Update() override {
    if (onEscape && Keyboard::GetKeyDown(Key::Escape)) {
      std::function<void()> escape = onEscape;  // the call closes this dialog
      escape();
    }
  }
  void OnDestroy() override {
    if (auto gone = std::move(onGone)) gone();
  }
};

EMBER_COMPONENT(StoreDialog);

namespace {

// The store's own look, apart from the game's: a light card on a dimmed screen.
constexpr Color kBackdrop{0.0f, 0.0f, 0.0f, 0.72f};
constexpr Color kCard{0.98f, 0.96f, 0.93f, 1.0f};
constexpr Color kInk{0.16f, 0.13f, 0.12f, 1.0f};
constexpr Color kMuted{0.45f, 0.41f, 0.38f, 1.0f};
constexpr Color kFieldFace{0.91f, 0.87f, 0.82f, 1.0f};
constexpr Color kWarning{0.80f, 0.16f, 0.10f, 1.0f};
constexpr Color kPrimary{0.87f, 0.33f, 0.13f, 1.0f};
constexpr Color kSecondary{0.86f, 0.83f, 0.79f, 1.0f};
constexpr Color kLight{1.0f, 1.0f, 1.0f, 1.0f};

int LocalYear() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

std::string Trimmed(const std::string& text) {
  auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A child of `parent` with a rectangle of `size` whose pivot sits at `anchor` of the parent,
// moved by `offset` (canvas units of the 1080 x 1920 reference).
SceneObject& Place(SceneObject& parent, std::string name, glm::vec2 anchor, glm::vec2 offset,
                   glm::vec2 size) {
  SceneObject& child = SceneObject::Create(std::move(name), &parent.transform());
  auto& rect = child.AddComponent<RectTransform>();
  rect.anchorMin = rect.anchorMax = anchor;
  rect.anchoredPosition = offset;
  rect.sizeDelta = size;
  return child;
}

Text& Label(SceneObject& on, const std::string& text, int fontSize, Color color, TextAnchor alignment) {
  auto& label = on.AddComponent<Text>();
  label.text = text;
  label.fontSize = fontSize;
  label.color = color;
  label.alignment = alignment;
  return label;
}

Image& Face(SceneObject& on, Color color, bool takesPresses = true) {
  auto& image = on.AddComponent<Image>();
  image.color = color;
  image.raycastTarget = takesPresses;
  return image;
}

// The dialog's root: its own canvas over the whole screen, a backdrop that stops presses from
// reaching the game below, and a card of `cardHeight` in the middle. Returns the card.
SceneObject& OpenDialog(const std::string& name, float cardHeight, Ref<SceneObject>& root,
                        StoreDialog*& guard) {
  SceneObject& dialog = SceneObject::Create(name);
  auto& canvas = dialog.AddComponent<Canvas>();
  canvas.sortingOrder = kStoreDialogSortingOrder;
  dialog.AddComponent<CanvasScaler>();  // 1080 x 1920 reference, like the game's canvases
  dialog.AddComponent<CanvasRaycaster>();
  dialog.AddComponent<NavigationScope>();
  guard = &dialog.AddComponent<StoreDialog>();
  root = Ref<SceneObject>(&dialog);

  SceneObject& backdrop = SceneObject::Create("背景", &dialog.transform());
  auto& fill = backdrop.AddComponent<RectTransform>();
  fill.anchorMin = {0, 0};
  fill.anchorMax = {1, 1};
  fill.sizeDelta = {0, 0};
  Face(backdrop, kBackdrop);

  SceneObject& card = Place(dialog, "窗口", {0.5f, 0.5f}, {0, 80}, {880, cardHeight});
  Face(card, kCard);
  return card;
}

InputField& Field(SceneObject& card, const std::string& name, float y, const std::string& placeholderText,
                  int characterLimit, InputField::ContentType type) {
  SceneObject& box = Place(card, name, {0.5f, 1.0f}, {0, y}, {720, 120});
  Face(box, kFieldFace);
  auto& field = box.AddComponent<InputField>();
  field.characterLimit = characterLimit;
  field.contentType = type;
  SceneObject& text = Place(box, "Text", {0.5f, 0.5f}, {0, 0}, {660, 100});
  field.textComponent = Ref<Text>(&Label(text, "", 48, kInk, TextAnchor::MiddleLeft));
  text.GetComponent<Text>()->wrapping = false;
  SceneObject& placeholder = Place(box, "Placeholder", {0.5f, 0.5f}, {0, 0}, {660, 100});
  field.placeholder = Ref<Text>(&Label(placeholder, placeholderText, 44, kMuted, TextAnchor::MiddleLeft));
  return field;
}

Button& DialogButton(SceneObject& card, const std::string& name, float x, Color face, Color ink) {
  SceneObject& object = Place(card, name, {0.5f, 0.0f}, {x, 110}, {340, 130});
  Face(object, face);
  auto& button = object.AddComponent<Button>();
  // A press or key meant for the screen below must not land on a dialog that just opened.
  button.ignorePressesFor = 0.15f;
  SceneObject& label = Place(object, "Label", {0.5f, 0.5f}, {0, 0}, {340, 130});
  Label(label, name, 50, ink, TextAnchor::MiddleCenter).raycastTarget = false;
  return button;
}

void Close(Ref<SceneObject>& root) {
  if (SceneObject* dialog = root.get()) {
    if (auto* guard = dialog->GetComponent<StoreDialog>()) guard->onGone = nullptr;
    // Off at once, so that nothing presses it in the rest of the frame; gone at its end.
    dialog->SetActive(false);
    Destroy(*dialog);
  }
  root = nullptr;
}

// A year of four digits from 1900 to `thisYear`, or nothing.
std::optional<int> ReadYear(const std::string& text, int thisYear) {
  std::string digits = Trimmed(text);
  int year = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), year);
  if (ec != std::errc() || end != digits.data() + digits.size() || digits.size() != 4) return std::nullopt;
  if (year < 1900 || year > thisYear) return std::nullopt;
  return year;
}

}

struct SimulatedStoreLogin::Dialogs {
  Ref<SceneObject> login;
  Ref<InputField> account;
  Ref<Text> loginHint;
  std::optional<StoreLoginTask> pending;

  Ref<SceneObject> check;
  Ref<InputField> year;
  Ref<Text> checkHint;
  Ref<Text> checkBody;
  Ref<SceneObject> confirm;
  Ref<SceneObject> cancel;
  std::string userId;
  bool answered = false;  // the check has called back; its dialog only shows the answer
};

SimulatedStoreLogin::SimulatedStoreLogin(std::function<int()> currentYear)
    : currentYear_(currentYear ? std::move(currentYear) : std::function<int()>(LocalYear)),
      dialogs_(std::make_unique<Dialogs>()) {}

SimulatedStoreLogin::~SimulatedStoreLogin() {
  // The dialogs' buttons call into this store: they go with it, and a login still open ends.
  if (Engine::Exists()) {
    Close(dialogs_->login);
    Close(dialogs_->check);
  }
  if (dialogs_->pending) dialogs_->pending->Finish(StoreLoginStatus::Cancelled, {}, "the store was replaced");
}

void SimulatedStoreLogin::Init(const StoreConfig& config) {
  config_ = config;
  initialised_ = true;
  // The client id and the server are not secret; the token is, and stays out of the log.
  Log::Info(fmt::format("store: initialised for client {} at {}{}", config.clientId, config.serverUrl,
                        config.clientToken.empty() ? " (no client token)" : ""));
}

void SimulatedStoreLogin::InitAntiAddiction(const AntiAddictionConfig& config,
                                            AntiAddictionCallback callback) {
  antiAddiction_ = config;
  callback_ = std::move(callback);
  antiAddictionReady_ = true;
}

bool SimulatedStoreLogin::loginOpen() const {
  return static_cast<bool>(dialogs_->login);
}
bool SimulatedStoreLogin::checkOpen() const {
  return static_cast<bool>(dialogs_->check);
}

StoreUser SimulatedStoreLogin::UserFor(const std::string& accountName) {
  // FNV-1a of the name, twice with different offsets: a stable id of 24 hexadecimal digits.
  auto hash = [&](std::uint64_t h) {
    for (unsigned char c : accountName) h = (h ^ c) * 1099511628211ull;
    return h;
  };
  StoreUser user;
  user.objectId = fmt::format("{:016x}{:08x}", hash(14695981039346656037ull),
                              static_cast<std::uint32_t>(hash(0x84222325cbf29ce4ull)));
  user.nickname = accountName;
  return user;
}

StoreLoginTask SimulatedStoreLogin::LoginWithStore() {
  if (!initialised_)
    return StoreLoginTask::Finished(StoreLoginStatus::Failed, "the store is not initialised");
  if (dialogs_->login) return StoreLoginTask::Finished(StoreLoginStatus::Failed, "a login is already open");
  Dialogs& d = *dialogs_;
  StoreLoginTask task = StoreLoginTask::Pending();
  d.pending = task;

  StoreDialog* guard = nullptr;
  SceneObject& card = OpenDialog("商店登录", 700, d.login, guard);
  Label(Place(card, "标题", {0.5f, 1.0f}, {0, -80}, {800, 90}), "商店账号登录", 60, kInk,
        TextAnchor::MiddleCenter)
      .fontStyle = FontStyle::Bold;
  Label(Place(card, "说明", {0.5f, 1.0f}, {0, -160}, {800, 60}), "登录后进行实名认证", 38, kMuted,
        TextAnchor::MiddleCenter);
  InputField& account = Field(card, "账号", -280, "请输入账号名", 20, InputField::ContentType::Standard);
  d.account = Ref<InputField>(&account);
  d.loginHint = Ref<Text>(&Label(Place(card, "提示", {0.5f, 1.0f}, {0, -390}, {800, 60}), "", 38, kWarning,
                                 TextAnchor::MiddleCenter));
  Button& login = DialogButton(card, "登录", 190, kPrimary, kLight);
  Button& cancel = DialogButton(card, "取消", -190, kSecondary, kInk);

  auto submit = [this] {
    Dialogs& ds = *dialogs_;
    std::string name = ds.account ? Trimmed(ds.account->text()) : std::string();
    if (name.empty()) {
      if (ds.loginHint) ds.loginHint->text = "请输入账号名";
      if (ds.account) ds.account->ActivateInputField();
      return;
    }
    std::optional<StoreLoginTask> done = std::move(ds.pending);
    ds.pending.reset();
    Close(ds.login);
    if (done) done->Finish(StoreLoginStatus::Ok, UserFor(name), {});
  };
  auto cancelled = [this] {
    Dialogs& ds = *dialogs_;
    std::optional<StoreLoginTask> done = std::move(ds.pending);
    ds.pending.reset();
    Close(ds.login);
    if (done) done->Finish(StoreLoginStatus::Cancelled, {}, "the player cancelled the login");
  };
  login.onClick.AddListener(submit, guard);
  cancel.onClick.AddListener(cancelled, guard);
  guard->onEscape = cancelled;
  account.onSubmit.AddListener([submit](const std::string&) { submit(); }, guard);
  account.onValueChanged.AddListener(
      [this](const std::string&) {
        if (dialogs_->loginHint) dialogs_->loginHint->text.clear();
      },
      guard);
  guard->onGone = [this] {
    Dialogs& ds = *dialogs_;
    ds.login = nullptr;
    if (ds.pending) ds.pending->Finish(StoreLoginStatus::Cancelled, {}, "the login dialog was closed");
    ds.pending.reset();
  };
  // The keys' focus starts on the button that goes on, not on the game's screen below.
  UiNavigator::Focus(&login);
  account.ActivateInputField();
  return task;
}

void SimulatedStoreLogin::StartAntiAddiction(const std::string& userId) {
  if (!antiAddictionReady_) {
    Log::Error("store: the anti-addiction check was started before it was initialised");
    return;
  }
  if (dialogs_->check) {
    Log::Error("store: an anti-addiction check is already open");
    return;
  }
  Dialogs& d = *dialogs_;
  d.userId = userId;
  d.answered = false;

  StoreDialog* guard = nullptr;
  SceneObject& card = OpenDialog("防沉迷验证", 760, d.check, guard);
  Label(Place(card, "标题", {0.5f, 1.0f}, {0, -80}, {800, 90}), "实名认证", 60, kInk,
        TextAnchor::MiddleCenter)
      .fontStyle = FontStyle::Bold;
  d.checkBody =
      Ref<Text>(&Label(Place(card, "说明", {0.5f, 1.0f}, {0, -190}, {800, 130}),
                       "根据国家防沉迷规定，请输入你的出生年份", 40, kMuted, TextAnchor::MiddleCenter));
  InputField& year = Field(card, "出生年份", -330, "例如 1995", 4, InputField::ContentType::IntegerNumber);
  d.year = Ref<InputField>(&year);
  d.checkHint = Ref<Text>(&Label(Place(card, "提示", {0.5f, 1.0f}, {0, -445}, {800, 60}), "", 38, kWarning,
                                 TextAnchor::MiddleCenter));
  Button& confirm = DialogButton(card, "确定", 190, kPrimary, kLight);
  Button& cancel = DialogButton(card, "取消", -190, kSecondary, kInk);
  d.confirm = Ref<SceneObject>(&confirm.object());
  d.cancel = Ref<SceneObject>(&cancel.object());

  // The answer goes out after the dialog has changed, so that a callback may start anew.
  auto answer = [this](int code, const std::string& message) {
    Log::Info(fmt::format("store: anti-addiction answer {} for {}", code, dialogs_->userId));
    if (callback_) callback_(code, message);
  };
  auto confirmed = [this, answer] {
    Dialogs& ds = *dialogs_;
    if (ds.answered) return;
    const int thisYear = currentYear_();
    std::optional<int> born = ReadYear(ds.year ? ds.year->text() : std::string(), thisYear);
    if (!born) {
      if (ds.checkHint) ds.checkHint->text = fmt::format("请输入 1900 到 {} 之间的四位年份", thisYear);
      if (ds.year) ds.year->ActivateInputField();
      return;
    }
    if (thisYear - *born >= 18) {
      Close(ds.check);
      answer(AntiAddictionCode::kPassed, "");
      return;
    }
    // A minor is told why, in the middle of the dialog, whose one button then only closes it.
    ds.answered = true;
    if (Text* body = ds.checkBody.get()) {
      body->text = "未成年人不能进入游戏\n本游戏只对年满 18 周岁的玩家开放";
      body->color = kWarning;
      body->fontSize = 44;
      body->lineSpacing = 1.3f;
      if (auto* rect = body->GetComponent<RectTransform>()) {
        rect->anchoredPosition.y = -290;
        rect->sizeDelta.y = 300;
      }
    }
    if (ds.checkHint) ds.checkHint->text = "";
    if (ds.year) ds.year->object().SetActive(false);
    if (ds.confirm) ds.confirm->SetActive(false);
    if (SceneObject* button = ds.cancel.get()) {
      if (auto* rect = button->GetComponent<RectTransform>()) rect->anchoredPosition.x = 0;
      if (auto* label = button->GetComponentInChildren<Text>()) label->text = "知道了";
      UiNavigator::Focus(button->GetComponent<Button>());
    }
    answer(AntiAddictionCode::kMinor, kMinorMessage);
  };
  auto cancelled = [this, answer] {
    Dialogs& ds = *dialogs_;
    bool wasAnswered = ds.answered;
    Close(ds.check);
    if (!wasAnswered) answer(AntiAddictionCode::kExited, kExitedMessage);
  };
  confirm.onClick.AddListener(confirmed, guard);
  cancel.onClick.AddListener(cancelled, guard);
  guard->onEscape = cancelled;
  year.onSubmit.AddListener([confirmed](const std::string&) { confirmed(); }, guard);
  year.onValueChanged.AddListener(
      [this](const std::string&) {
        if (dialogs_->checkHint) dialogs_->checkHint->text.clear();
      },
      guard);
  // Taken away by a scene load: the game that asked has gone with it, so no answer is sent.
  guard->onGone = [this] { dialogs_->check = nullptr; };
  UiNavigator::Focus(&confirm);
  year.ActivateInputField();
}

}
