/*
 * Slots fill from the front and are not freed before destruction, so a search can stop at the
 * first free one.
 */
#include "editor/bitmap_cache.h"

#include "platform/gui/bitmap.h"
#include "platform/system/system_services.h"

namespace {

constexpr CColor kTransparentGreen{0, 255, 0};

}  // namespace

BitmapCache::~BitmapCache()
{
    for (Slot& slot : slots)
        if (slot.bitmap) slot.bitmap->forget();
}

CBitmap* BitmapCache::lookup(int resourceId)
{
    for (Slot& slot : slots) {
        if (slot.resourceId == resourceId) return slot.bitmap;
        // A free slot here means the number is in no later slot either, so it is loaded now.
        if (slot.resourceId == -1) {
            slot.bitmap = new CBitmap(resourceId);
            slot.bitmap->setTransparentColor(kTransparentGreen);
            slot.resourceId = resourceId;
            return slot.bitmap;
        }
    }
    systemServices().showMessage("Alocation Bitmap Error!", "Error!", MessageButtons::ok);
    return slots[0].bitmap;
}

int BitmapCache::slotsUsed() const
{
    int used = 0;
    for (const Slot& slot : slots) used += slot.resourceId != -1;
    return used;
}
