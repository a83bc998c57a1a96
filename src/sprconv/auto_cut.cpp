#include "sprconv/auto_cut.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace {

// A region found so far: its box, inclusive of its last column and row, and its pixel count.
struct Region {
  int left, top, right, bottom;
  int pixels;
};

// Union-find over the screen's pixels, as one pass over the rows labels each pixel by the
// neighbours above and to the left that it joins.
class Labels {
 public:
  Labels() : parent_(Vga::kScreenBytes) { std::iota(parent_.begin(), parent_.end(), 0); }
  int Root(int at) {
    while (parent_[at] != at) at = parent_[at] = parent_[parent_[at]];
    return at;
  }
  void Join(int a, int b) {
    a = Root(a);
    b = Root(b);
    if (a != b) parent_[std::max(a, b)] = std::min(a, b);
  }

 private:
  std::vector<int> parent_;
};

std::vector<Region> ConnectedRegions(const ScreenPicture& picture, int background) {
  Labels labels;
  auto is_sprite = [&](int x, int y) { return picture.At(x, y) != background; };
  for (int y = 0; y < Vga::kHeight; ++y) {
    for (int x = 0; x < Vga::kWidth; ++x) {
      if (!is_sprite(x, y)) continue;
      const int at = y * Vga::kWidth + x;
      if (x > 0 && is_sprite(x - 1, y)) labels.Join(at, at - 1);
      if (y == 0) continue;
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx;
        if (nx >= 0 && nx < Vga::kWidth && is_sprite(nx, y - 1))
          labels.Join(at, at - Vga::kWidth + dx);
      }
    }
  }
  std::vector<int> region_of(Vga::kScreenBytes, -1);
  std::vector<Region> regions;
  for (int y = 0; y < Vga::kHeight; ++y) {
    for (int x = 0; x < Vga::kWidth; ++x) {
      if (!is_sprite(x, y)) continue;
      int& region = region_of[labels.Root(y * Vga::kWidth + x)];
      if (region < 0) {
        region = static_cast<int>(regions.size());
        regions.push_back({x, y, x, y, 0});
      }
      Region& r = regions[region];
      r.left = std::min(r.left, x);
      r.right = std::max(r.right, x);
      r.bottom = y;
      ++r.pixels;
    }
  }
  return regions;
}

// The background pixels between two boxes, across or down, whichever is more; 0 for boxes
// that touch or overlap.
int Gap(const Region& a, const Region& b) {
  const int across = std::max(b.left - a.right, a.left - b.right) - 1;
  const int down = std::max(b.top - a.bottom, a.top - b.bottom) - 1;
  return std::max({0, across, down});
}

// Joins regions with fewer than `merge` pixels between their boxes until no two are that
// near; a joined box may reach others. Each pass sweeps the boxes from the left, so that a box
// is measured only against those that begin before its right edge is out of reach.
void MergeNear(std::vector<Region>& regions, int merge) {
  if (merge == 0) return;
  for (bool joined = true; joined;) {
    joined = false;
    std::sort(regions.begin(), regions.end(),
              [](const Region& a, const Region& b) { return a.left < b.left; });
    std::vector<bool> gone(regions.size(), false);
    for (size_t i = 0; i < regions.size(); ++i) {
      if (gone[i]) continue;
      Region& a = regions[i];
      for (size_t j = i + 1; j < regions.size() && regions[j].left - a.right - 1 < merge; ++j) {
        if (gone[j] || Gap(a, regions[j]) >= merge) continue;
        const Region& b = regions[j];
        a = {a.left, std::min(a.top, b.top), std::max(a.right, b.right),
             std::max(a.bottom, b.bottom), a.pixels + b.pixels};
        gone[j] = true;
        joined = true;
      }
    }
    size_t kept = 0;
    for (size_t i = 0; i < regions.size(); ++i) {
      if (!gone[i]) regions[kept++] = regions[i];
    }
    regions.resize(kept);
  }
}

}  // namespace

std::vector<Rect> FindSprites(const ScreenPicture& picture, const AutoCutOptions& options) {
  std::vector<Region> regions = ConnectedRegions(picture, options.background);
  MergeNear(regions, options.merge);
  std::vector<Rect> boxes;
  for (const Region& r : regions) {
    if (r.pixels >= options.min_size)
      boxes.push_back({r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1});
  }
  return ReadingOrder(std::move(boxes));
}

std::vector<Rect> ReadingOrder(std::vector<Rect> boxes) {
  // Boxes of one corner go by their size, so that the order depends on the boxes alone.
  auto higher = [](const Rect& a, const Rect& b) {
    return std::tie(a.y, a.x, a.height, a.width) < std::tie(b.y, b.x, b.height, b.width);
  };
  std::sort(boxes.begin(), boxes.end(), higher);
  std::vector<Rect> ordered;
  while (!boxes.empty()) {
    const int row_bottom = boxes.front().y + boxes.front().height;
    const auto row_end = std::stable_partition(
        boxes.begin(), boxes.end(), [row_bottom](const Rect& box) { return box.y < row_bottom; });
    std::vector<Rect> row(boxes.begin(), row_end);
    std::stable_sort(row.begin(), row.end(),
                     [](const Rect& a, const Rect& b) { return a.x < b.x; });
    ordered.insert(ordered.end(), row.begin(), row.end());
    boxes.erase(boxes.begin(), row_end);
  }
  return ordered;
}

std::optional<Rect> TrimmedCell(const ScreenPicture& picture, const Rect& cell, int index) {
  int left = cell.x + cell.width, right = cell.x - 1, top = cell.y + cell.height,
      bottom = cell.y - 1;
  for (int y = cell.y; y < cell.y + cell.height; ++y) {
    for (int x = cell.x; x < cell.x + cell.width; ++x) {
      if (picture.At(x, y) == index) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < left) return std::nullopt;
  return Rect{left, top, right - left + 1, bottom - top + 1};
}
