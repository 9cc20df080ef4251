#include "standalone/status_bar.h"

#include <X11/Xutil.h>

#include "platform/gui/text.h"

namespace {

constexpr CColor kBackground{0x20, 0x22, 0x26};
constexpr CColor kTextColour{0xd8, 0xdc, 0xe0};
constexpr CColor kRule{0x48, 0x4c, 0x52};
constexpr int kMargin = 6;  // at scale 1, beside and around the text

// The framebuffer's 0x00RRGGBB pixels go to the screen as they are only on a
// 24-bit TrueColor visual with those masks.
bool takesFramebufferPixels(Display* display)
{
    const int screen = DefaultScreen(display);
    const Visual* visual = DefaultVisual(display, screen);
    return DefaultDepth(display, screen) == 24 && visual->red_mask == 0xff0000 && visual->green_mask == 0xff00 &&
           visual->blue_mask == 0xff;
}

}  // namespace

int StatusBar::heightFor(int scale) { return normalFont(scale).lineHeight + 2 * kMargin * scale; }

StatusBar::StatusBar(Display* display, Window window, int top, int width, int scale)
    : display(display), window(window), top(top), scale(scale), gc(XCreateGC(display, window, 0, nullptr)),
      pixels(width, heightFor(scale), kBackground)
{
    if (!takesFramebufferPixels(display)) return;
    const int screen = DefaultScreen(display);
    image = XCreateImage(display, DefaultVisual(display, screen), 24, ZPixmap, 0,
                         reinterpret_cast<char*>(pixels.row(0)), unsigned(width),
                         unsigned(pixels.height()), 32, width * 4);
    if (image) image->byte_order = LSBFirst;  // the framebuffer's words in this machine's order
}

StatusBar::~StatusBar()
{
    if (image) {
        image->data = nullptr;  // the framebuffer's memory
        XDestroyImage(image);
    }
    XFreeGC(display, gc);
    // The window is another connection's: it may go as soon as this returns,
    // and a drawing of ours the server takes after that is an error that
    // ends the program when the connection closes.
    XSync(display, False);
}

void StatusBar::show(const std::string& text)
{
    if (text == shown) return;
    shown = text;
    draw();
}

void StatusBar::draw()
{
    const CRect all = pixels.bounds();
    pixels.fill(all, kBackground, all);
    pixels.fill({0, 0, all.right, scale}, kRule, all);
    const GlyphFace& face = normalFont(scale);
    const int baseline = kMargin * scale + face.ascent;
    drawTextAt(pixels, all, kMargin * scale, baseline, shown, kTextColour, face);
    repaint();
}

void StatusBar::repaint()
{
    if (image) {
        XPutImage(display, window, gc, image, 0, 0, 0, top, unsigned(pixels.width()), unsigned(pixels.height()));
    } else {
        // Another visual: the server's own font, in its default colours.
        XClearArea(display, window, 0, top, unsigned(pixels.width()), unsigned(pixels.height()), False);
        XDrawString(display, window, gc, kMargin, top + pixels.height() - kMargin, shown.data(), int(shown.size()));
    }
    XFlush(display);
}
