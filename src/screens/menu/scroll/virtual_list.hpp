// A scroll list that builds only the rows in view. The list knows how many items there are, how tall each one is
// and what kind of row shows it; rows of a kind are made on demand (`make`), filled for an item (`bind`) when they
// come into view and handed back to their kind's pool when they leave, so a list of hundreds of items keeps a
// screenful of rows alive. Pictures are the binder's business: it starts their loads, so they load as rows come
// into view.
//
// The component sits on the node of an engine ScrollRect (whose content it sizes): the content is anchored to the
// top of the viewport and stretched across it; rows are stacked from the top with `spacing` between them. Each row
// carries an AnimatedScrollItem with the row's visible content as its first child; with an AnimatedScrollManager,
// rows that come into view pop in.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"

namespace engine {
class Node;
class ScrollRect;
class RectTransform;
}  // namespace engine

namespace Tarkamon {

class AnimatedScrollManager;

class VirtualList : public engine::Component {
 public:
  struct Source {
    std::function<size_t()> count;
    std::function<float(size_t index)> height;
    std::function<int(size_t index)> kind;                          // rows are reused within a kind
    std::function<void(engine::Node* content, int kind)> make;      // builds the inside of a new row
    std::function<void(engine::Node* content, size_t index)> bind;  // fills a row for an item
  };

  engine::ScrollRect* scrollRect = nullptr;  // the one on the same node when unset
  AnimatedScrollManager* animator = nullptr;
  float spacing = 16;
  float paddingTop = 24;
  float paddingBottom = 48;
  float overscan = 200;  // reference units kept built above and below the viewport

  void SetSource(Source value);
  // Re-reads count and heights and rebinds every row in view (after the data changed).
  void Reload();
  // Places rows for the present scroll position; runs whenever the content moves.
  void Relayout();

  size_t Count() const { return offsets.empty() ? 0 : offsets.size() - 1; }
  float OffsetOf(size_t index) const { return offsets.at(index); }
  float ContentHeight() const;
  // Makes `rows` rows of a kind ahead of need and keeps them pooled, so a fling does not build rows mid-flight.
  void Prewarm(int kind, size_t rows);
  // Scrolls so that the item's top is at the top of the viewport (clamped to the ends).
  void ScrollToIndex(size_t index);
  // The row showing an item, or null when it is not built now.
  engine::Node* RowFor(size_t index) const;
  // The item shown by a row's content node, or -1.
  long IndexOf(const engine::Node* content) const;
  size_t LiveRows() const { return live.size(); }
  size_t PooledRows() const;
  size_t RowsMade() const { return made; }
  size_t Binds() const { return binds; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Row {
    engine::Node* node = nullptr;
    engine::Node* content = nullptr;
    int kind = 0;
  };
  engine::RectTransform* Content() const;
  float ViewHeight() const;
  Row Take(int kind);
  void Give(size_t index);

  Source source;
  std::vector<float> offsets;  // top of item i, and the total height at the end
  std::map<size_t, Row> live;
  std::map<int, std::vector<Row>> pool;
  engine::EventHandle scrollHandle{};
  bool subscribed = false;
  size_t made = 0;
  size_t binds = 0;
};

}  // namespace Tarkamon
