#pragma once
// The entry points the fuzz targets drive, shared with the test that replays the inputs kept
// from past findings (tests/fuzz). Each takes any bytes; a crash, a sanitizer report or an
// escaping exception is a fault. Bad input must end in the reader's own error.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzz {

/// A scene document (text) read and built into objects of a fresh arena runtime.
void ContentScene(const std::uint8_t* data, std::size_t size);
/// A save record's JSON read as the profile, as the game does at start.
void SaveRecord(const std::uint8_t* data, std::size_t size);
/// A user settings file merged over the content's settings.
void Settings(const std::uint8_t* data, std::size_t size);
/// The game's number texts: the run timer of a float, the compact texts with unit letters
/// (utlFunc), the damage number of an int.
void NumberText(const std::uint8_t* data, std::size_t size);

/// A date header read as China's wall-clock time, and the offline reward between two times.
void DateText(const std::uint8_t* data, std::size_t size);

/// A text typed into the welfare panel's gift-code field, checked against the content's codes;
/// and, when the bytes hold a line break, the text before the first one checked against the
/// lines after it as the codes. A code is redeemed twice through the preferences and pays once.
void GiftCodeText(const std::uint8_t* data, std::size_t size);

/// The entry point by name ("content", "save", "settings", "numbers", "dates", "giftcodes"), or
/// null.
using Entry = void (*)(const std::uint8_t*, std::size_t);
Entry Find(std::string_view name);

}
