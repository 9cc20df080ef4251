#include "platform/gui/bitmap.h"

#include <new>
#include <utility>

#include "platform/gui/bmp_decoder.h"
#include "platform/system/system_services.h"

CBitmap::CBitmap(int id) : resourceId(id)
{
    if (const auto size = bmpSize(systemServices().moduleResource("BITMAP", id))) {
        width = size->width;
        height = size->height;
        decoded = false;
    }
}

CBitmap::CBitmap(Framebuffer pixels) : image(std::move(pixels)), width(image.width()), height(image.height()) {}

const Framebuffer& CBitmap::pixels() const
{
    if (decoded) return image;
    decoded = true;
    // The resource is the one whose headers gave the size. Out of memory, the
    // picture draws as nothing rather than taking the window down with it.
    try {
        if (auto picture = decodeBmp(systemServices().moduleResource("BITMAP", resourceId)))
            image = std::move(*picture);
    } catch (const std::bad_alloc&) {
        image = Framebuffer();
    }
    return image;
}

namespace {

// Copies the picture pixels that land inside dest, the context's clip and
// its buffer; with a key, pixels of that colour are left out.
void blit(const Framebuffer& image, CDrawContext* context, const CRect& dest, CPoint offset, const std::uint32_t* key)
{
    if (!context) return;
    const CPoint origin = context->origin();
    Framebuffer& target = context->buffer();
    // Everything in window coordinates first: the picture placed at dest.
    const CRect picture = image.bounds().offset(dest.left - offset.x, dest.top - offset.y);
    const CRect area = dest.intersection(context->getClipRect())
                           .intersection(target.bounds().offset(origin.x, origin.y))
                           .intersection(picture);
    if (area.isEmpty()) return;
    for (int y = area.top; y < area.bottom; ++y) {
        const std::uint32_t* source = image.row(y - picture.top) + (area.left - picture.left);
        std::uint32_t* line = target.row(y - origin.y) + (area.left - origin.x);
        for (int x = 0; x < area.width(); ++x) {
            if (key && source[x] == *key) continue;
            line[x] = source[x];
        }
    }
}

}  // namespace

void CBitmap::draw(CDrawContext* context, const CRect& dest, CPoint offset)
{
    blit(pixels(), context, dest, offset, nullptr);
}

void CBitmap::drawTransparent(CDrawContext* context, const CRect& dest, CPoint offset)
{
    const std::uint32_t key = transparentColor.pixel();
    blit(pixels(), context, dest, offset, &key);
}
