#pragma once
// The welfare panel: a gift-code field whose codes pay 300 gold once per device, and five
// buttons that open the maker's pages in the browser. Opening it completes the task
// "基础任务_1".
//
// The two codes are the setting "giftCodes"; each is accepted with the ASCII or the full-width
// colon and compared exactly otherwise. The flags "anhao1" and "anhao2" in the preferences mark
// a code redeemed; the gold is saved with the profile at once. The addresses are the setting
// "welfareLinks" {videoSite, chatGroup, otherGameStore, otherGameDownload, review}; only https
// addresses are opened.
//
// Buttons (by object name): "兑换", "打开哔哩哔哩", "打开扣扣", "打开Tovrin", "下载Tovrin",
// "点赞", "关闭".

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/basePanel.h"

namespace ember {
using Json = nlohmann::ordered_json;
}

namespace ember {
class InputField;
}

class fuliManager : public basePanel {
 public:
  /// The gift-code field; its text is what the player typed.
  ember::Ref<ember::InputField> txt;

  template <class V>
  void Reflect(V& v) {
    v("txt", txt);
  }

  /// Gold paid for a gift code.
  static constexpr int 奖励金币 = 300;

  void Start() override;

  /// Checks the typed code and pays for it once per device; a message tells the outcome.
  void 兑换码兑换();
  void 打开哔哩哔哩();
  void 打开扣扣();
  void 打开Tovrin();
  void 下载Tovrin();
  void 点赞();

  /// Which of `codes` the typed text is: the index of the first code it equals with the code's
  /// first colon written as ":" or "：" and every other byte exactly; nullopt for any other
  /// text. Takes any bytes, valid UTF-8 or not.
  static std::optional<std::size_t> MatchGiftCode(std::string_view typed,
                                                  const std::vector<std::string>& codes);

  /// The outcome of redeeming a typed text.
  enum class Redemption {
    NotACode,         // matches no gift code of the settings
    Paid,             // 奖励金币 gold added to the profile and saved; the code's flag set
    AlreadyRedeemed,  // the code's flag was set: nothing paid
    Unavailable,      // the preferences cannot be read now: nothing paid, nothing marked
  };
  /// Redeems `typed` against GiftCodes() through the preferences and the profile of
  /// saveControl (which must be loaded): each code pays once per device.
  static Redemption RedeemGiftCode(std::string_view typed);

  /// The gift codes of the settings, in order; empty (with an error in the log) when the
  /// setting is missing or not an array of two non-empty strings.
  static std::vector<std::string> GiftCodes();
  /// The address under `key` of the setting "welfareLinks"; nullopt (with an error in the log
  /// naming the key) when it is missing, not text, or not an https address.
  static std::optional<std::string> WelfareLink(const std::string& key);
  /// The start-up check of the settings the panel reads: throws ContentError naming `file` and
  /// the key when the gift codes or one of the link buttons' addresses would be refused in play.
  static void CheckSettings(const ember::Json& settings, const std::string& file);
  /// The buttons its Click acts on are there.
  std::optional<ember::FieldProblem> CheckPlaced() const;

 protected:
  void Click(const std::string& 名称) override;

 private:
  void OpenLink(const std::string& key);
};
