#pragma once
// The object-to-JSON serialiser: records with a Reflect list to JSON text and back.
// Include only in .cpp files (it brings in the JSON library).

#include <optional>
#include <string>
#include <string_view>

#include "platform/content/Reflect.h"

namespace ember {

/// The record as JSON text, fields in their declared order. `indent` < 0 writes one line.
template <class T>
std::string ToJson(const T& record, int indent = -1) {
  return WriteRecord(record).dump(indent);
}

/// Reads `text` into `record`. Fields missing from the text keep their values; unknown fields
/// are ignored (a record written by a later version still loads). Returns the error, if any.
template <class T>
std::optional<std::string> FromJson(std::string_view text, T& record, const std::string& label = "record") {
  Json json;
  try {
    json = ParseJsonDocument(text);
  } catch (const JsonTooDeep& e) {
    return label + ": " + e.what();
  } catch (const Json::exception&) {
    return label + ": not valid JSON";
  }
  if (!json.is_object()) return label + ": expected a JSON object";
  // Keep only the known keys, so that strict field reading applies to the values alone.
  NameListVisitor names;
  VisitFields(record, names);
  Json known = Json::object();
  for (const char* n : names.names)
    if (auto it = json.find(n); it != json.end()) known[n] = *it;
  try {
    ReadContext ctx(label);
    T parsed = record;
    ReadRecord(parsed, known, ctx);
    record = std::move(parsed);
  } catch (const ContentError& e) {
    return std::string(e.what());
  }
  return std::nullopt;
}

}
