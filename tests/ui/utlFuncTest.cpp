// The small helpers: compact number texts, the deep child search and the deep copy.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "meta/PlayerModel.h"
#include "meta/myPlayerModel.h"
#include "platform/core/Engine.h"
#include "support/Harness.h"
#include "ui/utlFunc.h"

namespace ember::test {
namespace {

// Checks helpers that need little or no scene: two that turn numbers into short texts, a child
// search and a record copy. The number texts come from one table for digit strings and one for
// doubles, which is run again as floats; the unit steps by a thousand and the two decimals are
// cut, not rounded, so 12345 gives 12.34K. The search test grows one small tree step by step, so
// its later expectations depend on the objects added before them. The copy test changes the source
// after copying to show that nothing is shared.
TEST(utlFuncTest, CompactTextsOfWholeNumbers) {
  struct Case {
    std::string in;
    const char* out;
  };
  const std::string nines27(27, '9');
  for (const Case& c : {
           Case{"0", "0"},
           Case{"999", "999"},
           Case{"1000", "1.00K"},
           Case{"1234", "1.23K"},
           Case{"12345", "12.34K"},
           Case{"123456", "123.45K"},
           Case{"999999", "999.99K"},
           Case{"1234567", "1.23M"},
           Case{"123456789", "123.45M"},
           Case{"1000000000", "1.00G"},
           Case{nines27, "999.99Y"},
           // Past the last unit the unit stays Y and the head grows.
           Case{"1" + std::string(27, '0'), "1000.00Y"},
           Case{"98765" + std::string(27, '1'), "98765111.11Y"},
           // The sign stays in front of the compact form.
           Case{"-1234", "-1.23K"},
           Case{"-999", "-999"},
           Case{"-123456789", "-123.45M"},
           // Not a whole number: as it is.
           Case{"", ""},
           Case{"12a45", "12a45"},
           Case{"1.5e9", "1.5e9"},
       })
    EXPECT_EQ(utlFunc::Fun_格式化(c.in), c.out) << c.in;
}

TEST(utlFuncTest, NumbersAreRoundedToWholeBeforeTheyAreCompacted) {
  struct Case {
    double value;
    const char* out;
  };
  // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Rounding comes before the
  // unit is picked, which lifts 999.6 to 1000 and so to 1.00K, and -0.4 ends as a plain 0 without
  // a sign.
  for (const Case& c :
       {Case{999.6, "1.00K"}, Case{999.4, "999"}, Case{2.5, "2"}, Case{3.5, "4"}, Case{1234.5, "1.23K"},
        Case{-1234.4, "-1.23K"}, Case{-0.4, "0"}, Case{1.5e9, "1.50G"}, Case{1e30, "1000000.00Y"}}) {
    EXPECT_EQ(utlFunc::Fun_格式化字符串(c.value), c.out) << c.value;
    EXPECT_EQ(utlFunc::Fun_格式化字符串(static_cast<float>(c.value)),
              c.value == 1e30 ? "1000000.01Y" : c.out)  // the float nearest 10^30 is 1000000015...
        << c.value << " as float";
  }
  EXPECT_EQ(utlFunc::Fun_格式化字符串(std::nan("")), "NaN");
  EXPECT_EQ(utlFunc::Fun_格式化字符串(-HUGE_VAL), "-∞");
}

TEST(utlFuncTest, FindDeepChildSearchesTheDirectChildrenBeforeDescending) {
  Harness world;
  SceneObject& root = SceneObject::Create("Root");
  SceneObject& first = SceneObject::Create("First", &root.transform());
  SceneObject& second = SceneObject::Create("Second", &root.transform());
  SceneObject& deep =
      SceneObject::Create("Image", &SceneObject::Create("Inner", &second.transform()).transform());
  SceneObject::Create("Other", &first.transform());
  first.SetActive(false);

  EXPECT_EQ(utlFunc::FindDeepChild(root.transform(), "Image"), &deep.transform())
      << "below the second child when the first has none";
  SceneObject& direct = SceneObject::Create("Image", &root.transform());
  EXPECT_EQ(utlFunc::FindDeepChild(root.transform(), "Image"), &direct.transform()) << "a direct child first";
  // A child's own children are looked at before a later sibling's subtree: depth first after
  // the first row. The inactive first child is searched too.
  SceneObject& inFirst =
      SceneObject::Create("Inner", &SceneObject::Create("Mid", &first.transform()).transform());
  EXPECT_EQ(utlFunc::FindDeepChild(root.transform(), "Inner"), &inFirst.transform());
  // The Inner below First comes up earlier but has no Image under it, so the search must go on to
  // the Inner below Second instead of stopping at the first name that fits.
  EXPECT_EQ(utlFunc::FindDeepChild(root.transform(), "Inner/Image"), &deep.transform()) << "a path of names";
  EXPECT_EQ(utlFunc::FindDeepChild(root.transform(), "Missing"), nullptr);
  EXPECT_EQ(utlFunc::FindDeepChild(root.transform(), ""), nullptr);
}

TEST(utlFuncTest, DeepCopyMakesAnIndependentRecordOrNothing) {
  myPlayerModel original;
  original.金币 = 42;
  original.playerInfos = {PlayerInfo(1, false, "英雄1", 100, 20, 1),
                          PlayerInfo(2, true, "英雄2", 150, 25, 2)};
  std::optional<myPlayerModel> copy;
  utlFunc::DeepCopy(&original, copy);
  ASSERT_TRUE(copy);
  // Both a list element and a plain field change after the copy; a copy sharing the list would now
  // read false here.
  original.playerInfos[1].是否锁定 = false;
  original.金币 = 0;
  EXPECT_EQ(copy->金币, 42);
  ASSERT_EQ(copy->playerInfos.size(), 2u);
  EXPECT_EQ(copy->playerInfos[1].名字, "英雄2");
  EXPECT_TRUE(copy->playerInfos[1].是否锁定) << "the list was copied, not shared";

  // The optional still holds the record from above, so this also shows that a null source empties
  // the target rather than leaving the old copy in it.
  utlFunc::DeepCopy<myPlayerModel>(nullptr, copy);
  EXPECT_FALSE(copy);
}

}
}
