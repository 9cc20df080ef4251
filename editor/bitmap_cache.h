// The control bitmaps, loaded once by resource number and kept from the
// first open of the window until the editor is destroyed, so reopening the
// window loads nothing again. User-interface thread.
#pragma once

#include <array>

class CBitmap;

class BitmapCache {
public:
    static constexpr int kSlots = 16;

    BitmapCache() = default;
    BitmapCache(const BitmapCache&) = delete;
    BitmapCache& operator=(const BitmapCache&) = delete;
    ~BitmapCache();  // drops the cache's reference to every bitmap

    // The bitmap of resource n, loaded into the first free slot with pure
    // green as its transparent colour. With every slot taken by other
    // numbers: an error message, and slot 0's bitmap.
    CBitmap* lookup(int resourceId);

    int slotsUsed() const;

private:
    struct Slot {
        CBitmap* bitmap = nullptr;
        int resourceId = -1;  // -1: free
    };
    std::array<Slot, kSlots> slots;
};
