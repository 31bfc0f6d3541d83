#include "hub/fuliManager.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <nlohmann/json.hpp>

#include "hub/TaskReport.h"
#include "hub/characterSelect.h"
#include "meta/saveControl.h"
#include "platform/content/Content.h"
#include "platform/content/Reflect.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/storage/Storage.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "ui/SimpleModalWindow.h"

using namespace ember;

EMBER_COMPONENT(fuliManager);

namespace {

constexpr const char* kAsciiColon = ":";
constexpr const char* kWideColon = "：";
// The preference that marks gift code i redeemed.
constexpr const char* kFlags[] = {"anhao1", "anhao2"};

void Message(const std::string& header, const std::string& body) {
  if (SimpleModalWindow* window = SimpleModalWindow::Create(false))
    window->SetHeader(header).SetNoImageBody(body).Show();
}

// `code` with its first colon, of either form, written as `colon`.
std::string WithColon(const std::string& code, std::string_view colon) {
  std::size_t ascii = code.find(kAsciiColon), wide = code.find(kWideColon);
  std::size_t at = std::min(ascii, wide);
  if (at == std::string::npos) return code;
  std::size_t length =
      at == ascii ? std::string_view(kAsciiColon).size() : std::string_view(kWideColon).size();
  return code.substr(0, at).append(colon).append(code, at + length);
}

const Json* Setting(const char* key) {
  const Content* content = Content::Current();
  if (!content) return nullptr;
  auto it = content->settings().find(key);
  return it == content->settings().end() ? nullptr : &*it;
}

// An https address with a host, and nothing a browser would have to guess about.
bool IsHttps(const std::string& url) {
  constexpr std::string_view scheme = "https://";
  if (url.size() <= scheme.size()) return false;
  for (std::size_t i = 0; i < scheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
  return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

}

namespace {

// The keys of "welfareLinks", one per link button of the panel.
constexpr const char* kLinkKeys[] = {"videoSite", "chatGroup", "otherGameStore", "otherGameDownload",
                                     "review"};

// Empty when `codes` holds two gift codes that a player can each redeem, else what is wrong.
std::string CodesProblem(const Json* codes) {
  bool valid = codes && codes->is_array() && codes->size() == 2 &&
               std::all_of(codes->begin(), codes->end(),
                           [](const Json& c) { return c.is_string() && !c.get<std::string>().empty(); });
  if (!valid) return "\"giftCodes\" must be an array of two gift codes (non-empty text)";
  // A typed code matches with either colon, so two codes that differ only there are one code,
  // and the second could never be redeemed.
  if (WithColon((*codes)[0].get<std::string>(), kAsciiColon) ==
      WithColon((*codes)[1].get<std::string>(), kAsciiColon))
    return "the two \"giftCodes\" must differ in more than their colon";
  return {};
}

// Empty when `links` holds an https address under `key`, else what is wrong with it.
std::string LinkProblem(const Json* links, const std::string& key) {
  const std::string name = "\"welfareLinks\"." + key;
  if (!links || !links->is_object())
    return "\"welfareLinks\" must be an object of web addresses; " + name + " is not opened";
  auto it = links->find(key);
  if (it == links->end() || !it->is_string()) return name + " must be a web address (text); it is not opened";
  std::string url = it->get<std::string>();
  if (!IsHttps(url)) return name + " is refused, only https:// addresses are opened: \"" + url + "\"";
  return {};
}

}

std::vector<std::string> fuliManager::GiftCodes() {
  const Json* codes = Setting("giftCodes");
  if (std::string problem = CodesProblem(codes); !problem.empty()) {
    Log::Error("settings: " + problem);
    return {};
  }
  return {(*codes)[0].get<std::string>(), (*codes)[1].get<std::string>()};
}

std::optional<std::string> fuliManager::WelfareLink(const std::string& key) {
  const Json* links = Setting("welfareLinks");
  if (std::string problem = LinkProblem(links, key); !problem.empty()) {
    Log::Error("settings: " + problem);
    return std::nullopt;
  }
  return links->at(key).get<std::string>();
}

void fuliManager::CheckSettings(const Json& settings, const std::string& file) {
  auto find = [&](const char* key) {
    auto it = settings.find(key);
    return it == settings.end() ? nullptr : &*it;
  };
  if (std::string problem = CodesProblem(find("giftCodes")); !problem.empty())
    throw ContentError(file, "giftCodes", problem);
  for (const char* key : kLinkKeys)
    if (std::string problem = LinkProblem(find("welfareLinks"), key); !problem.empty())
      throw ContentError(file, std::string("welfareLinks/") + key, problem);
}

void fuliManager::Start() {
  // The hub's screen loads the profile first; a panel opened without it must not save an empty one.
  if (!saveControl::instance().initialized()) saveControl::instance().InitializeData();
  ReportTaskDone("基础任务_1");
}

std::optional<std::size_t> fuliManager::MatchGiftCode(std::string_view typed,
                                                      const std::vector<std::string>& codes) {
  for (std::size_t i = 0; i < codes.size(); ++i)
    if (typed == WithColon(codes[i], kAsciiColon) || typed == WithColon(codes[i], kWideColon)) return i;
  return std::nullopt;
}

fuliManager::Redemption fuliManager::RedeemGiftCode(std::string_view typed) {
  std::optional<std::size_t> code = MatchGiftCode(typed, GiftCodes());
  if (!code || *code >= std::size(kFlags)) return Redemption::NotACode;
  const char* flag = kFlags[*code];
  // A preferences file that cannot be read now reads as "never redeemed": paying then could
  // pay the same code again and again.
  if (Prefs::HasKey(flag) == LoadStatus::Unavailable) {
    Log::Error(std::string("the gift code was not redeemed: the preferences cannot be read now (") + flag +
               ")");
    return Redemption::Unavailable;
  }
  if (Prefs::GetInt(flag, 0) != 0) return Redemption::AlreadyRedeemed;
  Prefs::SetInt(flag, 1);
  saveControl::instance().pm.金币 += 奖励金币;
  saveControl::instance().save();
  return Redemption::Paid;
}

void fuliManager::兑换码兑换() {
  switch (RedeemGiftCode(txt ? txt->text() : std::string())) {
    case Redemption::NotACode:
      Message("提示", "法绝错误。记得法绝里是带作者游戏:这些字和符号的");
      return;
    case Redemption::Unavailable:
      Message("提示", "暂时无法领取，请稍后再试");
      return;
    case Redemption::AlreadyRedeemed:
      Message("提示", "您已经领取过奖励");
      return;
    case Redemption::Paid:
      break;
  }
  // The hub's gold text shows the new amount at once.
  if (characterSelect* hub = characterSelect::instance.get())
    if (Text* gold = hub->金币.get()) gold->text = std::to_string(saveControl::instance().pm.金币);
  Message("恭喜", "您获得300金币");
}

void fuliManager::OpenLink(const std::string& key) {
  if (std::optional<std::string> url = WelfareLink(key)) Application::OpenURL(*url);
}

void fuliManager::打开哔哩哔哩() {
  OpenLink("videoSite");
}

void fuliManager::打开扣扣() {
  OpenLink("chatGroup");
}

void fuliManager::打开Tovrin() {
  OpenLink("otherGameStore");
}

void fuliManager::下载Tovrin() {
  OpenLink("otherGameDownload");
}

void fuliManager::点赞() {
  OpenLink("review");
}

std::optional<FieldProblem> fuliManager::CheckPlaced() const {
  static constexpr std::string_view kButtons[] = {"关闭", "兑换", "打开哔哩哔哩", "打开扣扣", "打开Tovrin", "下载Tovrin", "点赞"};
  return HasButtons(kButtons);
}

void fuliManager::Click(const std::string& 名称) {
  if (名称 == "关闭")
    关闭();
  else if (名称 == "兑换")
    兑换码兑换();
  else if (名称 == "打开哔哩哔哩")
    打开哔哩哔哩();
  else if (名称 == "打开扣扣")
    打开扣扣();
  else if (名称 == "打开Tovrin")
    打开Tovrin();
  else if (名称 == "下载Tovrin")
    下载Tovrin();
  else if (名称 == "点赞")
    点赞();
  else
    basePanel::Click(名称);
}
