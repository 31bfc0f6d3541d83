/*
 * Empties the cache when the current content's id differs from the remembered one; no content
 * counts as id 0.
 */
#include "ui/resourceController.h"

void resourceController::TieToContent() {
  const ember::Content* content = ember::Content::Current();
  std::uint64_t id = content ? content->id() : 0;
  if (id == contentId_) return;
  resourcesCache.clear();
  contentId_ = id;
}
