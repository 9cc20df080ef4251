// A picture: a 24-bit bitmap resource of the module, with the transparent
// colour that drawTransparent leaves out. Its size comes from the resource's
// headers when it is made; the pixels are decoded when first needed (drawn
// or read), so an instance a host makes only to scan it never decodes them.
// User-interface thread.
#pragma once

#include "platform/gui/draw_context.h"
#include "platform/gui/framebuffer.h"
#include "platform/gui/reference_counter.h"

class CBitmap : public CReferenceCounter {
public:
    // Bitmap resource `resourceId` of the module; an empty 0 x 0 picture when
    // the module has none or it does not decode (isLoaded tells).
    explicit CBitmap(int resourceId);
    // A picture made in memory (tests, generated images).
    explicit CBitmap(Framebuffer pixels);

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    bool isLoaded() const { return width > 0; }
    int getResourceId() const { return resourceId; }
    const Framebuffer& pixels() const;

    void setTransparentColor(CColor color) { transparentColor = color; }
    CColor getTransparentColor() const { return transparentColor; }

    // Copies the picture from offset (in the picture) into dest (in the context).
    void draw(CDrawContext* context, const CRect& dest, CPoint offset = {});
    // As draw, leaving out pixels of the transparent colour.
    void drawTransparent(CDrawContext* context, const CRect& dest, CPoint offset = {});

private:
    mutable Framebuffer image;
    mutable bool decoded = true;  // false while a resource's pixels wait to be decoded
    int width = 0;
    int height = 0;
    int resourceId = -1;
    CColor transparentColor{255, 255, 255};  // the toolkit's default: white
};
