#include "Entries.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Runtime.h"
#include "hub/fuliManager.h"
#include "meta/NetWorkTime.h"
#include "meta/myPlayerModel.h"
#include "meta/saveControl.h"
#include "platform/content/Content.h"
#include "platform/content/Reflect.h"
#include "platform/content/Serialize.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/storage/Storage.h"
#include "platform/ui/Text.h"
#include "progression/UIController.h"
#include "ui/utlFunc.h"
#include "weapons/DamageNumber.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

// Once per process: no console noise, and storage in a folder of this process's own.
void Quiet() {
  static bool done = [] {
    ember::Log::SetConsoleQuiet(true);
    ember::SetDataDirectory(fs::temp_directory_path() / ("ember-fuzz-" + std::to_string(getpid())));
    return true;
  }();
  (void)done;
}

std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A fault of its own: the fuzzer reports it as a crash, with the input.
[[noreturn]] void Fault(const std::string& what) {
  throw std::logic_error(what);
}

}

void ContentScene(const std::uint8_t* data, std::size_t size) {
  Quiet();
  ember::Json json;
  try {
    json = ember::ParseJsonDocument(Text(data, size));
  } catch (const ember::JsonTooDeep&) {
    return;
  } catch (const nlohmann::json::exception&) {
    return;
  }
  app::Runtime runtime;
  try {
    runtime.content().BuildFromJson(json, "fuzz scene", runtime.engine().activeScene());
  } catch (const ember::ContentError&) {
  }
}

void SaveRecord(const std::uint8_t* data, std::size_t size) {
  Quiet();
  myPlayerModel profile;
  std::optional<std::string> error = ember::FromJson(Text(data, size), profile, "fuzz record");
  if (error && error->empty()) Fault("a refused record without a reason");
  if (!error) {
    // What was read writes back and reads again as the same profile.
    myPlayerModel again;
    std::string text = ember::ToJson(profile);
    if (ember::FromJson(text, again, "again")) Fault("a profile's own text is refused: " + text);
    if (ember::ToJson(again) != text) Fault("a profile changes on its way back: " + text);
  }
}

void Settings(const std::uint8_t* data, std::size_t size) {
  Quiet();
  static const fs::path file = fs::temp_directory_path() / ("ember-fuzz-settings-" + std::to_string(getpid()) + ".json");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  app::Runtime runtime;
  try {
    runtime.content().MergeSettings(file);
  } catch (const ember::ContentError&) {
  }
}

void NumberText(const std::uint8_t* data, std::size_t size) {
  Quiet();
  float seconds = 0.0f;
  std::int32_t damage = 0;
  std::memcpy(&seconds, data, std::min(size, sizeof seconds));
  if (size > sizeof seconds) std::memcpy(&damage, data + sizeof seconds, std::min(size - sizeof seconds, sizeof damage));

  std::string timer = UIController::TimerText(seconds);
  if (timer.empty()) Fault("an empty timer text");
  if (!(seconds >= 0.0f) && timer != "时间: 0:00") Fault("timer text of a time below 0 or not a number: " + timer);
  if (std::isfinite(seconds) && seconds >= 0.0f && seconds < 1e6f) {
    // m:ss with the seconds below 60.
    auto colon = timer.rfind(':');
    if (colon == std::string::npos || timer.size() - colon != 3) Fault("timer text " + timer);
    int s = std::stoi(timer.substr(colon + 1));
    if (s < 0 || s > 59) Fault("timer text " + timer);
  }

  // The compact texts with unit letters: of the float, of the double, and of the bytes as text.
  double wide = 0.0;
  std::memcpy(&wide, data, std::min(size, sizeof wide));
  for (const std::string& compact : {utlFunc::Fun_格式化字符串(seconds), utlFunc::Fun_格式化字符串(wide)}) {
    if (compact.empty()) Fault("an empty compact number text");
  }
  // Any text: a whole number comes back compact, anything else as it was.
  std::string_view text = Text(data, size);
  std::string compact = utlFunc::Fun_格式化(text);
  if (text.size() < 4 && compact != text) Fault("a short text changed: " + compact);

  // A runtime of its own, as the other entry points: only one may exist at a time.
  app::Runtime runtime;
  ember::SceneObject& holder = ember::SceneObject::Create("DamageNumber");
  auto& number = holder.AddComponent<DamageNumber>();
  number.damageText = ember::Ref<ember::Text>(holder.AddComponent<ember::Text>());
  number.Setup(damage);
  if (holder.GetComponent<ember::Text>()->text != std::to_string(damage)) Fault("damage text of " + std::to_string(damage));
}

void DateText(const std::uint8_t* data, std::size_t size) {
  Quiet();
  std::string_view text = Text(data, size);
  const date::local_seconds china = NetWorkTime::FormattingChina(text);
  if (china != NetWorkTime::kSmallestDate) {
    // A date read is one that reads the same once written back in the header's own form.
    const auto utc = date::sys_seconds{(china - std::chrono::hours(8)).time_since_epoch()};
    const std::string header = date::format("%a, %d %b %Y %H:%M:%S GMT", utc);
    if (NetWorkTime::FormattingChina(header) != china) Fault("the date " + header + " does not read back");
    (void)NetWorkTime::ChinaToUnix(china);
  }
  // The offline reward between any stored time and any network time: never negative.
  std::int64_t now = 0, stored = 0;
  std::memcpy(&now, data, std::min(size, sizeof now));
  if (size > sizeof now) std::memcpy(&stored, data + sizeof now, std::min(size - sizeof now, sizeof stored));
  app::Runtime runtime;
  ember::Prefs::SetInt64("lastLoginTime", stored);
  NetWorkTime& time = NetWorkTime::instance();
  const OfflineReward reward = time.OfflineFor(now);
  if (reward.hours < 0 || reward.gold < 0) Fault("a negative offline reward");
  if (now <= stored && reward.hours != 0) Fault("a reward for a clock set back");
}

namespace {

// Written from the rule, apart from the game's own matching: `typed` is `code`, or `code` with
// its first colon (ASCII or full-width) written in the other form.
bool SameUpToColon(std::string_view typed, std::string_view code) {
  if (typed == code) return true;
  constexpr std::string_view kColons[] = {":", "："};
  std::size_t at = std::min(code.find(kColons[0]), code.find(kColons[1]));
  if (at == std::string_view::npos) return false;
  std::string_view before = code.substr(0, at);
  std::string_view after =
      code.substr(at + (code.substr(at).starts_with(kColons[0]) ? kColons[0] : kColons[1]).size());
  for (std::string_view colon : kColons)
    if (typed.size() == before.size() + colon.size() + after.size() && typed.starts_with(before) &&
        typed.substr(before.size(), colon.size()) == colon && typed.ends_with(after))
      return true;
  return false;
}

// The index of the first code `typed` is the same as, by the rule above.
std::optional<std::size_t> Expected(std::string_view typed, const std::vector<std::string>& codes) {
  for (std::size_t i = 0; i < codes.size(); ++i)
    if (SameUpToColon(typed, codes[i])) return i;
  return std::nullopt;
}

void CheckMatch(std::string_view typed, const std::vector<std::string>& codes) {
  const std::optional<std::size_t> answer = fuliManager::MatchGiftCode(typed, codes);
  if (answer != Expected(typed, codes))
    Fault("the gift code check of \"" + std::string(typed) + "\" is wrong");
  if (fuliManager::MatchGiftCode(typed, codes) != answer) Fault("the gift code check changed its answer");
  // Each code in both colon forms is accepted (as itself, or as an earlier code equal to it).
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const std::string& code = codes[i];
    std::vector<std::string> forms{code};
    std::size_t at = std::min(code.find(':'), code.find("："));
    if (at != std::string::npos) {
      std::size_t length = code[at] == ':' ? 1 : std::string_view("：").size();
      for (const char* colon : {":", "："})
        forms.push_back(code.substr(0, at) + colon + code.substr(at + length));
    }
    for (const std::string& form : forms) {
      std::optional<std::size_t> found = fuliManager::MatchGiftCode(form, codes);
      if (!found || *found > i) Fault("the gift code \"" + form + "\" is refused");
    }
  }
}

// The content's own codes, read once.
const std::vector<std::string>& ContentCodes() {
  static const std::vector<std::string> codes = [] {
    app::Runtime runtime;
    std::vector<std::string> read = fuliManager::GiftCodes();
    if (read.size() != 2) Fault("the content has no two gift codes");
    return read;
  }();
  return codes;
}

}

void GiftCodeText(const std::uint8_t* data, std::size_t size) {
  Quiet();
  const std::string_view text = Text(data, size);
  const std::vector<std::string>& configured = ContentCodes();
  CheckMatch(text, configured);

  // Codes of the input's own: the lines after the first line break.
  if (std::size_t cut = text.find('\n'); cut != std::string_view::npos) {
    std::vector<std::string> codes;
    for (std::string_view rest = text.substr(cut + 1);;) {
      std::size_t end = rest.find('\n');
      codes.emplace_back(rest.substr(0, end));
      if (end == std::string_view::npos) break;
      rest = rest.substr(end + 1);
    }
    CheckMatch(text.substr(0, cut), codes);
  }

  // A content code, redeemed twice through the real preferences and profile: paid once.
  const std::optional<std::size_t> code = fuliManager::MatchGiftCode(text, configured);
  if (!code) return;
  app::Runtime runtime;
  const char* flag = *code == 0 ? "anhao1" : "anhao2";
  ember::Prefs::DeleteKey(flag);
  saveControl& save = saveControl::instance();
  save.InitializeData();
  save.pm.金币 = 0;  // the same process redeems again and again: no sum of gold may overflow
  const int gold = save.pm.金币;
  if (fuliManager::RedeemGiftCode(text) != fuliManager::Redemption::Paid)
    Fault("a new gift code did not pay");
  if (save.pm.金币 != gold + fuliManager::奖励金币 || ember::Prefs::GetInt(flag) != 1)
    Fault("a gift code paid wrongly or was not marked");
  if (fuliManager::RedeemGiftCode(text) != fuliManager::Redemption::AlreadyRedeemed)
    Fault("a gift code paid twice");
  if (save.pm.金币 != gold + fuliManager::奖励金币) Fault("a redeemed gift code changed the gold");
  // The gold reached the save file.
  save.pm.金币 = -1;
  if (!save.LoadEasy() || save.pm.金币 != gold + fuliManager::奖励金币)
    Fault("the gift code's gold was not saved");
}

Entry Find(std::string_view name) {
  if (name == "content") return ContentScene;
  if (name == "save") return SaveRecord;
  if (name == "settings") return Settings;
  if (name == "numbers") return NumberText;
  if (name == "dates") return DateText;
  if (name == "giftcodes") return GiftCodeText;
  return nullptr;
}

}
