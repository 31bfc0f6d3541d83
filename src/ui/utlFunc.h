#pragma once
// Small stateless helpers: compact number texts with the unit letters K to Y, a deep search
// for a named child, and a deep copy of a record through the object-to-JSON serialiser.
// (This header brings in the JSON library for DeepCopy: include it in .cpp files only.)

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/content/Serialize.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

class utlFunc {
 public:
  utlFunc() = delete;

  /// `value` rounded to a whole number (halves to even), then Fun_格式化 of its decimal text:
  /// 999.6 gives "1.00K". Not a number gives "NaN", the infinities "∞" and "-∞".
  static std::string Fun_格式化字符串(float value);
  static std::string Fun_格式化字符串(double value);

  /// Compact form of the decimal text of a whole number: below four digits unchanged, else the
  /// leading one to three digits, "." and the next two (cut, not rounded) and the unit of the
  /// thousands ("1234567" gives "1.23M"). Past the last unit (28 digits and more) the unit stays
  /// Y and the head grows. A leading "-" stays in front ("-1234" gives "-1.23K"). Text that is
  /// not a whole number is returned as it is, with a warning in the log.
  static std::string Fun_格式化(std::string_view str);

  /// The first object named `name` (or at the "/" path `name`) below `parent`: its direct
  /// children first, then each child's subtree in order. Inactive objects are searched too.
  static ember::Transform* FindDeepChild(ember::Transform& parent, std::string_view name);

  /// `copy` becomes a new T read back from the JSON the serialiser writes for `original`, so
  /// it has exactly the fields of T's field list (references come back empty); nothing when
  /// `original` is nothing or the text cannot be read back (logged as an error).
  template <class T>
  requires(std::is_default_constructible_v<T> &&
           !std::is_base_of_v<ember::Object, T>) static void DeepCopy(const T* original,
                                                                      std::optional<T>& copy) {
    copy.reset();
    if (!original) return;
    T made;
    if (auto error = ember::FromJson(ember::ToJson(*original), made, "DeepCopy")) {
      ember::Log::Error(*error);
      return;
    }
    copy = std::move(made);
  }
};
