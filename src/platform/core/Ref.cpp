/*
 * Issues and retires the generation-checked slots behind every Ref, and reports a failed
 * dereference before aborting. Register and Release share the slot table and a list of free
 * indexes. The report names the Ref's type, then prints the stack through libbacktrace when that
 * is built in, or through the platform's plain backtrace otherwise.
 */
#include "platform/core/Ref.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#if defined(EMBER_HAVE_LIBBACKTRACE)
#include <backtrace.h>
#else
#include <execinfo.h>
#include <unistd.h>
#endif

namespace ember {
namespace {

std::string Demangle(const char* name) {
  if (!name) return "?";
  int status = 0;
  // The demangler returns memory from malloc, so the pointer frees it with std::free. A name it
  // cannot decode is returned unchanged.
  std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                               std::free);
  return status == 0 && plain ? std::string(plain.get()) : std::string(name);
}

#if defined(EMBER_HAVE_LIBBACKTRACE)
/// The source path from the project's own folders on ("src/arena/LevelManager.cpp").
std::string_view ShortPath(std::string_view path) {
  // Folders are tried in this order and the last occurrence wins: "/w/src/arena/A.cpp" becomes
  // "src/arena/A.cpp". A path with none of them stays whole.
  for (std::string_view folder : {"/src/", "/tests/", "/bench/"})
    if (auto at = path.rfind(folder); at != std::string_view::npos) return path.substr(at + 1);
  return path;
}

/// Walks the stack from the failing dereference outwards: frames of the handle itself are
/// skipped, the first other frame is the caller, the next few show how it got there. Debug
/// information names inlined frames too; without it the symbol table names functions.
struct StackPrinter {
  backtrace_state* state = nullptr;
  bool callerFound = false;
  int printed = 0;
  static constexpr int kMaxFrames = 16;

  // Errors are ignored so that missing debug information shortens the report instead of stopping
  // it.
  static void OnError(void*, const char*, int) {}
  static void OnSymbol(void* data, std::uintptr_t, const char* symbol, std::uintptr_t, std::uintptr_t) {
    if (symbol) *static_cast<std::string*>(data) = Demangle(symbol);
  }
  // Called once per frame, innermost first; a nonzero return ends the walk.
  static int OnFrame(void* data, std::uintptr_t pc, const char* file, int line, const char* function) {
    auto& self = *static_cast<StackPrinter*>(data);
    std::string_view path = file ? ShortPath(file) : std::string_view();
    std::string symbol;  // the compiled function that holds pc, fully qualified
    backtrace_syminfo(self.state, pc, &OnSymbol, &OnError, &symbol);
    // Skipping applies only until the caller is found. A frame counts as part of the handle by its
    // file or by its symbol, which still works without file information; frames with no name at
    // all are skipped too.
    if (!self.callerFound && (path == "src/platform/core/Ref.h" || path == "src/platform/core/Ref.cpp" ||
                              symbol.starts_with("ember::FailDereference") || (!function && symbol.empty())))
      return 0;
    std::string name = function ? Demangle(function) : symbol.empty() ? "?" : symbol;
    std::string place = file ? " at " + std::string(path) + ":" + std::to_string(line) : "";
    if (!self.callerFound) {
      self.callerFound = true;
      // The two names differ when the frame was inlined, so the enclosing compiled function is
      // added to show where the code really sits.
      std::string within = !symbol.empty() && symbol != name ? " (in " + symbol + ")" : "";
      std::fprintf(stderr, "  by %s%s%s\n  stack:\n", name.c_str(), place.c_str(), within.c_str());
    }
    std::fprintf(stderr, "    %s%s\n", name.c_str(), place.c_str());
    return ++self.printed >= kMaxFrames ? 1 : 0;
  }
};
#endif

}

void FailDereference(Handle handle, const std::type_info& type) {
  // Generation 0 means the Ref never pointed at anything; any other value that failed to resolve
  // was issued once and has since been retired.
  std::fprintf(stderr, "fatal: dereferenced %s Ref<%s>\n",
               handle.generation == 0 ? "an empty" : "a stale (its object was destroyed)",
               Demangle(type.name()).c_str());
#if defined(EMBER_HAVE_LIBBACKTRACE)
  StackPrinter printer;
  printer.state = backtrace_create_state(nullptr, 0, &StackPrinter::OnError, nullptr);
  if (printer.state)
    backtrace_full(printer.state, 0, &StackPrinter::OnFrame, &StackPrinter::OnError, &printer);
#else
  void* frames[32];
  int count = backtrace(frames, 32);
  backtrace_symbols_fd(frames, count, STDERR_FILENO);
#endif
  std::fflush(stderr);
  std::abort();
}

// The most recently freed slot is reused first and keeps the generation Release gave it, so the
// table grows only when no slot is free.
Handle HandleTable::Register(Object* object) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back({});
  }
  slots_[index].object = object;
  ++live_;
  return {index, slots_[index].generation};
}

void HandleTable::Release(Handle handle) {
  if (handle.generation == 0 || handle.index >= slots_.size()) return;
  HandleSlot& slot = slots_[handle.index];
  // A handle already released no longer matches, so releasing it twice cannot free the slot's next
  // occupant or list the index twice.
  if (slot.generation != handle.generation) return;
  slot.object = nullptr;
  // Generation 0 means null, so skip it when the counter wraps.
  if (++slot.generation == 0) slot.generation = 1;
  free_.push_back(handle.index);
  --live_;
}

}
