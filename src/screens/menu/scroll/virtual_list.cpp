/*
 * Keeps a table of row tops and turns the scroll position into a range of items that need rows.
 * Reload rebuilds the table, sizes the content and ends in Relayout, which also runs on each
 * scroll event while the component is enabled. Relayout first hands rows outside the range back to
 * their kind's pool, then takes rows for the newly visible items, so one pass can reuse what it
 * has just freed. An item index is a key of the live map exactly while a row shows it.
 */
#include "screens/menu/scroll/virtual_list.hpp"

#include <algorithm>

#include "engine/core/node.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "screens/menu/scroll/animated_scroll_item.hpp"
#include "screens/menu/scroll/animated_scroll_manager.hpp"

namespace Tarkamon {

void VirtualList::Awake() {
  if (!scrollRect) scrollRect = GetComponent<engine::ScrollRect>();
}

void VirtualList::OnEnable() {
  // The subscribed flag keeps a second enable from adding a second listener, and tells OnDisable
  // whether there is one to remove.
  if (!scrollRect || subscribed) return;
  scrollHandle = scrollRect->onValueChanged.AddListener([this](engine::Vec2) { Relayout(); });
  subscribed = true;
  Relayout();
}

void VirtualList::OnDisable() {
  if (subscribed && scrollRect) scrollRect->onValueChanged.RemoveListener(scrollHandle);
  subscribed = false;
}

engine::RectTransform* VirtualList::Content() const { return scrollRect ? scrollRect->content : nullptr; }

float VirtualList::ViewHeight() const {
  if (!scrollRect) return 0;
  const engine::RectTransform* view =
      scrollRect->viewport ? scrollRect->viewport : scrollRect->GetComponent<engine::RectTransform>();
  return view ? view->Height() : 0;
}

float VirtualList::ContentHeight() const { return offsets.empty() ? 0 : offsets.back() + paddingBottom; }

size_t VirtualList::PooledRows() const {
  size_t n = 0;
  for (const auto& [kind, rows] : pool) n += rows.size();
  return n;
}

void VirtualList::SetSource(Source value) {
  source = std::move(value);
  Reload();
}

// Live rows go back to their pools first, because Relayout skips indices that already have a row
// and would leave them showing old data.
void VirtualList::Reload() {
  while (!live.empty()) Give(live.begin()->first);
  offsets.clear();
  const size_t n = source.count ? source.count() : 0;
  offsets.reserve(n + 1);
  float y = paddingTop;
  for (size_t i = 0; i < n; ++i) {
    offsets.push_back(y);
    y += (source.height ? source.height(i) : 100) + spacing;
  }
  // The last entry is the end of the last item, without the spacing after it. Three items of 100
  // with the default spacing and padding give 24, 140, 256 and 356, and a content height of 356 +
  // 48 = 404. An empty list still gets one entry, so Count is 0.
  offsets.push_back(n ? y - spacing : y);
  if (engine::RectTransform* content = Content()) {
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, ContentHeight()});
    const engine::Vec2 at = content->AnchoredPosition();
    const float maxScroll = std::max(0.f, ContentHeight() - ViewHeight());
    // A shorter list may end above the old scroll position, so the position is clamped to the new
    // range.
    content->SetAnchoredPosition({0, std::clamp(at.y, 0.f, maxScroll)});
  }
  Relayout();
}

// Needs a non-null Content(), which both callers check first. A pooled row keeps the inside that
// make built for its kind; only bind changes what it shows.
VirtualList::Row VirtualList::Take(int kind) {
  auto& free = pool[kind];
  if (!free.empty()) {
    Row row = free.back();
    free.pop_back();
    row.node->SetActive(true);
    return row;
  }
  Row row;
  row.kind = kind;
  row.node = Content()->GetNode()->AddChild("Row");
  auto* rect = row.node->AddComponent<engine::RectTransform>();
  rect->SetAnchors({0, 1}, {1, 1});
  rect->SetPivot({0.5f, 1});
  row.content = row.node->AddChild("Content");
  row.content->AddComponent<engine::RectTransform>()->Stretch();
  auto* item = row.node->AddComponent<AnimatedScrollItem>();
  if (!animator) row.node->transform.localScale = {1, 1, 1};
  if (source.make) source.make(row.content, kind);
  if (animator) animator->Track(item);
  ++made;
  return row;
}

void VirtualList::Give(size_t index) {
  auto it = live.find(index);
  if (it == live.end()) return;
  Row row = it->second;
  live.erase(it);
  row.node->SetActive(false);
  pool[row.kind].push_back(row);
}

// Example with 100-unit items and default spacing, scrolled to 500 in an 800-unit view: the range
// is 300 to 1500. Item 2 (top 256) is the last to start at or above 300, and item 12 (top 1416)
// the last to start above 1500, so rows 2 to 12 are built.
void VirtualList::Relayout() {
  engine::RectTransform* content = Content();
  if (!content || offsets.empty()) return;
  const float top = std::max(0.f, content->AnchoredPosition().y) - overscan;
  const float bottom = content->AnchoredPosition().y + ViewHeight() + overscan;
  const size_t n = Count();
  // First item whose bottom is below the top edge.
  size_t first = static_cast<size_t>(std::upper_bound(offsets.begin(), offsets.end() - 1, top) - offsets.begin());
  if (first > 0) --first;
  while (first < n && offsets[first + 1] < top) ++first;
  size_t last = first;
  while (last < n && offsets[last] < bottom) ++last;  // [first, last)

  for (auto it = live.begin(); it != live.end();) {
    const size_t index = it->first;
    // The iterator moves on before Give erases the entry it pointed to.
    ++it;
    if (index < first || index >= last) Give(index);
  }
  for (size_t i = first; i < last; ++i) {
    if (live.count(i)) continue;
    const int kind = source.kind ? source.kind(i) : 0;
    Row row = Take(kind);
    auto* rect = row.node->GetComponent<engine::RectTransform>();
    const float h = source.height ? source.height(i) : 100;
    rect->SetSizeDelta({0, h});
    rect->SetAnchoredPosition({0, -offsets[i]});
    if (auto* item = row.node->GetComponent<AnimatedScrollItem>()) {
      if (animator)
        item->Rearm();
      else
        row.node->transform.localScale = {1, 1, 1};
    }
    if (source.bind) source.bind(row.content, i);
    ++binds;
    live[i] = row;
  }
  // Visibility is checked only now, when each row has its final place for this scroll position.
  if (animator) animator->CheckAll();
}

void VirtualList::Prewarm(int kind, size_t rows) {
  if (!Content()) return;
  // Rows are held back until all are taken; pooling each one at once would make the next Take
  // return the same row. With 2 rows pooled and 5 asked for, 2 are reused and 3 made.
  std::vector<Row> made;
  for (size_t i = 0; i < rows; ++i) made.push_back(Take(kind));
  for (Row& row : made) {
    row.node->SetActive(false);
    pool[kind].push_back(row);
  }
}

void VirtualList::ScrollToIndex(size_t index) {
  engine::RectTransform* content = Content();
  if (!content || index >= Count()) return;
  const float maxScroll = std::max(0.f, ContentHeight() - ViewHeight());
  // Near the end the item cannot reach the top: with a content height of 404 and a view of 300,
  // item 1 at offset 140 is clamped to 104.
  content->SetAnchoredPosition({0, std::clamp(offsets[index], 0.f, maxScroll)});
  if (scrollRect) scrollRect->StopMovement();
  Relayout();
}

engine::Node* VirtualList::RowFor(size_t index) const {
  auto it = live.find(index);
  return it == live.end() ? nullptr : it->second.content;
}

long VirtualList::IndexOf(const engine::Node* content) const {
  // Searches live rows only, so the content of a pooled row gives -1.
  for (const auto& [index, row] : live)
    if (row.content == content) return static_cast<long>(index);
  return -1;
}

}  // namespace Tarkamon
