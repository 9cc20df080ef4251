/*
 * Keeps a copy of a window's pixels in an XImage and sends parts of it to the server. The
 * constructor tries a shared-memory image first and falls back to one over plainPixels; if neither
 * works, image stays null and present and show do nothing. present copies the clipped area into
 * the image, then hands it to show, which sends only what the image already holds. Image and
 * window share one origin, so the same coordinates serve both.
 */
#include "platform/gui/x11/x_surface.h"

#include <bit>
#include <cstring>

#include <sys/ipc.h>
#include <sys/shm.h>

#include "platform/gui/x11/x_error_trap.h"

namespace {

constexpr int kDepth = 24;
constexpr int kNativeByteOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;

// Our pixels can go to the server unchanged: 32 bits each, 0x00RRGGBB in our byte order.
bool matchesFramebuffer(const XImage& image)
{
    // present copies rows with memcpy and converts nothing, so an image with red and blue swapped,
    // or 16 bits a pixel, is refused here.
    return image.bits_per_pixel == 32 && image.byte_order == kNativeByteOrder && image.red_mask == 0xff0000 &&
           image.green_mask == 0x00ff00 && image.blue_mask == 0x0000ff;
}

}  // namespace

XSurface::XSurface(const XlibFunctions& x, Display* display, Visual* visual, int width, int height,
                   bool allowSharedMemory)
    : x(x), display(display)
{
    if (width <= 0 || height <= 0) return;
    if (allowSharedMemory && createShared(visual, width, height)) return;
    createPlain(visual, width, height);
}

XSurface::~XSurface()
{
    if (!image) return;
    XErrorTrap trap(x, display);
    if (sharedMemory) {
        // The sync makes the server carry out the detach before our own mapping goes.
        x.XShmDetach(display, &segment);
        x.XSync(display, False);
        ::shmdt(segment.shmaddr);
    }
    image->data = nullptr;  // the pixels are not Xlib's to free
    XDestroyImage(image);
}

bool XSurface::createShared(Visual* visual, int width, int height)
{
    // hasSharedMemory comes first: without libXext the pointer called next is null.
    if (!x.hasSharedMemory() || !x.XShmQueryExtension(display)) return false;
    XImage* shared = x.XShmCreateImage(display, visual, kDepth, ZPixmap, nullptr, &segment, unsigned(width),
                                       unsigned(height));
    if (!shared) return false;
    if (!matchesFramebuffer(*shared)) {
        XDestroyImage(shared);
        return false;
    }
    // The size comes from bytes_per_line, which Xlib chose for this image, not from width * 4.
    segment.shmid = ::shmget(IPC_PRIVATE, std::size_t(shared->bytes_per_line) * height, IPC_CREAT | 0600);
    if (segment.shmid < 0) {
        XDestroyImage(shared);
        return false;
    }
    void* address = ::shmat(segment.shmid, nullptr, 0);
    bool attached = false;
    // shmat reports failure as -1, not as null.
    if (address != reinterpret_cast<void*>(-1)) {
        segment.shmaddr = shared->data = static_cast<char*>(address);
        segment.readOnly = False;
        // A server on another machine cannot reach the segment: it answers with an error.
        XErrorTrap trap(x, display);
        // XShmAttach only queues the request; a refusal arrives as an X error, which the sync
        // brings in for the trap to catch.
        attached = x.XShmAttach(display, &segment) && (x.XSync(display, False), !trap.caughtError());
    }
    // Marked for removal now, so that it goes when both sides detach, even after a crash.
    ::shmctl(segment.shmid, IPC_RMID, nullptr);
    // sharedMemory is still false and image null here, so the constructor goes on to createPlain.
    if (!attached) {
        if (address != reinterpret_cast<void*>(-1)) ::shmdt(address);
        shared->data = nullptr;
        XDestroyImage(shared);
        segment = {};
        return false;
    }
    image = shared;
    sharedMemory = true;
    return true;
}

bool XSurface::createPlain(Visual* visual, int width, int height)
{
    plainPixels.assign(std::size_t(width) * height, 0);
    XImage* plain = x.XCreateImage(display, visual, kDepth, ZPixmap, 0, reinterpret_cast<char*>(plainPixels.data()),
                                   unsigned(width), unsigned(height), 32, width * 4);
    if (!plain) return false;
    // Xlib converts to the server's byte order as it sends.
    plain->byte_order = kNativeByteOrder;
    if (!matchesFramebuffer(*plain) || plain->bytes_per_line != width * 4) {
        // plainPixels owns the memory; XDestroyImage would free it if data still pointed there.
        plain->data = nullptr;
        XDestroyImage(plain);
        return false;
    }
    image = plain;
    return true;
}

CRect XSurface::clipped(const CRect& area) const
{
    return area.intersection({0, 0, image->width, image->height});
}

void XSurface::present(Drawable window, GC gc, const Framebuffer& pixels, const CRect& area)
{
    if (!image) return;
    // In a 200 x 100 image, the area {150, 90, 250, 120} is cut to {150, 90, 200, 100}: ten rows
    // of 200 bytes, each starting 600 bytes into its row.
    const CRect copy = clipped(area).intersection(pixels.bounds());
    if (copy.isEmpty()) return;
    for (int y = copy.top; y < copy.bottom; ++y) {
        char* target = image->data + std::size_t(y) * image->bytes_per_line + std::size_t(copy.left) * 4;
        std::memcpy(target, pixels.row(y) + copy.left, std::size_t(copy.width()) * 4);
    }
    show(window, gc, copy);
}

void XSurface::show(Drawable window, GC gc, const CRect& area)
{
    if (!image) return;
    const CRect shown = clipped(area);
    if (shown.isEmpty()) return;
    if (sharedMemory) {
        // False asks for no completion event; the sync below does the waiting.
        x.XShmPutImage(display, window, gc, image, shown.left, shown.top, shown.left, shown.top,
                       unsigned(shown.width()), unsigned(shown.height()), False);
        // The next copy must not change pixels the server is still reading.
        x.XSync(display, False);
    } else {
        // XPutImage takes its own copy of the pixels, so a flush is enough and the image may
        // change at once.
        x.XPutImage(display, window, gc, image, shown.left, shown.top, shown.left, shown.top,
                    unsigned(shown.width()), unsigned(shown.height()));
        x.XFlush(display);
    }
}
