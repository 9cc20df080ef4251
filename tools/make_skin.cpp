// Draws the editor's four skin pictures, at the normal size and at twice
// the size for high-density screens, and writes them as the 24-bit BMP files
// the module carries. Run by hand when the artwork changes; its output is
// kept in the source tree.
//
// At twice the size everything is drawn again, not enlarged: positions and
// sizes double, text comes from the faces of twice the size, gradients and
// shapes are computed per device pixel, and hairlines stay one device pixel.
//
//   vexmora_make_skin <output folder>     (normally resources/skin)
//
// The geometry follows the editor's layout: ten slider rows at
// 61, 12 + 36i - 657, 42 + 36i whose 62 x 30 handle travels with its left
// edge from 133 to 469 (the row's name lies left of the travel, its learn
// tag and value right of it), switches at 10,56 and 36,56, the menu button at
// 11,0 - 40,21, the about picture over the upper 363 rows with the version
// line at 54,240 - 200,250 (all in the normal size's pixels).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "host/lib/png_file.h"
#include "tools/skin_canvas.h"
#include "tools/skin_faces.h"

namespace {

// Device pixels per layout pixel of the pictures being drawn: 1 or 2.
int scale = 1;
int px(int layout) { return layout * scale; }
float pxf(float layout) { return layout * float(scale); }

constexpr int kWidth = 675;
constexpr int kHeight = 399;
constexpr int kAboutHeight = 363;

constexpr int kRowLeft = 61;
constexpr int kRowRight = 657;
constexpr int kRowTop = 12;
constexpr int kRowPitch = 36;
constexpr int kRowHeight = 30;
constexpr int kHandleWidth = 62;
constexpr int kHandleCentre = 31;  // the handle's left edge plus this marks the value
constexpr int kTravelStart = 133 + kHandleCentre;
constexpr int kTravelEnd = 469 + kHandleCentre;
constexpr int kSwitchSize = 19;
constexpr int kSwitchTop = 56;
constexpr int kSwitchLefts[] = {10, 36};
constexpr int kBandTop = 366;

// Palette: warm charcoal, one amber accent for what moves, light grey text.
constexpr Rgb kGroundTop = rgb(0x2b2d31);
constexpr Rgb kGroundBottom = rgb(0x202225);
constexpr Rgb kLane = rgb(0x17181b);
constexpr Rgb kLaneShadow = rgb(0x0e0f11);
constexpr Rgb kLaneHighlight = rgb(0x3b3e43);
constexpr Rgb kTick = rgb(0x6a6e75);
constexpr Rgb kText = rgb(0xc8ccd0);
constexpr Rgb kDimText = rgb(0x8e949b);
constexpr Rgb kAccent = rgb(0xf2a33a);
constexpr Rgb kAccentDeep = rgb(0xa85f12);
constexpr Rgb kBand = rgb(0x18191c);
constexpr Rgb kRim = rgb(0x0b0c0d);

// Deterministic noise in -1..1, so every run writes the same pictures.
float noise(std::uint32_t x, std::uint32_t y)
{
    std::uint32_t h = x * 0x9e3779b1u ^ (y + 0x7f4a7c15u) * 0x85ebca77u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return float(h & 0xffff) / 32767.5f - 1.0f;
}

float smoothstep(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// A quiet horizontal grain: streaks a few dozen pixels long, well under two
// levels of contrast, so the ground does not look like flat plastic.
float brushedGrain(int x, int y)
{
    const int kStreak = px(23);
    const float along = float(x) / kStreak;
    const int cell = int(std::floor(along));
    const float t = smoothstep(0, 1, along - float(cell));
    const float streak = noise(std::uint32_t(cell + y * 7), std::uint32_t(y)) * (1 - t) +
                         noise(std::uint32_t(cell + 1 + y * 7), std::uint32_t(y)) * t;
    return 0.9f * streak + 0.5f * noise(std::uint32_t(y), 91u);
}

void addGrain(Canvas& canvas, int top, int bottom, float strength)  // device rows
{
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const float g = brushedGrain(x, y) * strength;
            const Rgb p = canvas.at(x, y);
            canvas.set(x, y, {p.red + g, p.green + g, p.blue + g});
        }
}

// Coverage of a rounded rectangle's corner pixel (centre sampling on a 4x4 grid).
float roundedCoverage(int x, int y, int left, int top, int right, int bottom, float radius)
{
    int hits = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
            const float px = float(x) + (float(sx) + 0.5f) / 4;
            const float py = float(y) + (float(sy) + 0.5f) / 4;
            const float cx = std::clamp(px, float(left) + radius, float(right) - radius);
            const float cy = std::clamp(py, float(top) + radius, float(bottom) - radius);
            const float dx = px - cx;
            const float dy = py - cy;
            if (dx * dx + dy * dy <= radius * radius) ++hits;
        }
    return float(hits) / 16;
}

void blendRounded(Canvas& canvas, int left, int top, int right, int bottom, float radius, Rgb color, float alpha = 1)
{
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            canvas.blend(x, y, color, alpha * roundedCoverage(x, y, left, top, right, bottom, radius));
}

// ---- switch images (201), also drawn into the background in their off state ----

void drawSwitch(Canvas& canvas, int left, int top, bool on)  // device pixels
{
    const int right = left + px(kSwitchSize);
    const int bottom = top + px(kSwitchSize);
    const Rgb under = canvas.at(left, top);
    // Rim with softened corners, then the recessed well.
    canvas.fill(left, top, right, bottom, kRim);
    for (const auto& [x, y] : std::array<std::pair<int, int>, 4>{
             {{left, top}, {right - 1, top}, {left, bottom - 1}, {right - 1, bottom - 1}}})
        canvas.set(x, y, mix(kRim, under, 0.55f));
    const int innerLeft = left + 1;
    const int innerTop = top + 1;
    const int innerRight = right - 1;
    const int innerBottom = bottom - 1;
    if (!on) {
        canvas.verticalGradient(innerLeft, innerTop, innerRight, innerBottom, rgb(0x141517), rgb(0x1d1f22));
        canvas.fill(innerLeft, innerTop, innerRight, innerTop + 1, rgb(0x0f1011));
        canvas.fill(innerLeft, innerBottom - 1, innerRight, innerBottom, rgb(0x2c2f33));
        // The unlit lamp, so the off state still reads as a switch.
        blendRounded(canvas, left + px(6), top + px(6), right - px(6), bottom - px(6), pxf(1.5f), rgb(0x3a3328));
        return;
    }
    const float cx = float(left) + pxf(kSwitchSize / 2.0f);
    const float cy = float(top) + pxf(kSwitchSize / 2.0f);
    for (int y = innerTop; y < innerBottom; ++y)
        for (int x = innerLeft; x < innerRight; ++x) {
            const float dx = float(x) + 0.5f - cx;
            const float dy = float(y) + 0.5f - cy;
            const float d = std::sqrt(dx * dx + dy * dy) / pxf(9.0f);
            Rgb c = mix(rgb(0xffd68a), kAccent, smoothstep(0.0f, 0.45f, d));
            c = mix(c, kAccentDeep, smoothstep(0.45f, 1.25f, d));
            canvas.set(x, y, c);
        }
    canvas.blendRect(innerLeft, innerTop, innerRight, innerTop + 1, rgb(0xfff0d0), 0.45f);
    canvas.blendRect(innerLeft, innerBottom - 1, innerRight, innerBottom, rgb(0x5a3000), 0.5f);
}

// ---- background (176) ----

void drawGround(Canvas& canvas)
{
    canvas.verticalGradient(0, 0, px(kWidth), px(kBandTop), kGroundTop, kGroundBottom);
    addGrain(canvas, 0, px(kBandTop), 1.1f);
}

void drawMenuTab(Canvas& canvas)
{
    // A button whole within its rectangle, a pixel below the window's top
    // edge so its rim and rounded corners show all round.
    const int kLeft = px(11), kTop = px(1), kRight = px(40), kBottom = px(21);
    blendRounded(canvas, kLeft, kTop, kRight, kBottom, pxf(4), kRim);
    for (int y = kTop + 1; y < kBottom - 1; ++y)
        for (int x = kLeft + 1; x < kRight - 1; ++x) {
            const float cover = roundedCoverage(x, y, kLeft + 1, kTop + 1, kRight - 1, kBottom - 1, pxf(3));
            canvas.blend(x, y, mix(rgb(0x3d4046), rgb(0x2f3236), float(y - kTop) / pxf(19)), cover);
            if (y == kTop + 1) canvas.blend(x, y, rgb(0x5a5e66), cover * 0.6f);
        }
    canvas.blendRect(kLeft + px(2), kBottom - px(2), kRight - px(2), kBottom - 1, rgb(0x1a1b1e), 0.6f);
    // Three bars in the text colour and a down arrow in the accent colour.
    for (int bar = 0; bar < 3; ++bar) canvas.fill(px(16), px(6 + bar * 4), px(27), px(8 + bar * 4), kText);
    for (int row = 0; row < px(4); ++row)
        canvas.fill(px(29) + row, px(10) + row, px(36) - row, px(10) + row + 1, kAccent);
}

void drawSwitchPanel(Canvas& canvas)
{
    // Each switch carries its parameter's name, in the 12-pixel face the
    // panel's other texts use: "Fix" centred above its switch, "Gating" (too
    // wide for its switch's column) a line higher, ending over its switch's
    // right edge, with a hairline down to the switch.
    const GlyphFace& face = normalFont(scale);
    const int lowerBaseline = px(kSwitchTop - 5);
    const int upperBaseline = lowerBaseline - px(14);
    const int fixCentre = px(kSwitchLefts[0]) + px(kSwitchSize) / 2;
    canvas.text(face, fixCentre - textWidth(face, "Fix") / 2, lowerBaseline, "Fix", kText);
    const int gatingRight = px(kSwitchLefts[1] + kSwitchSize);
    canvas.text(face, gatingRight - textWidth(face, "Gating"), upperBaseline, "Gating", kText);
    const int leaderX = px(kSwitchLefts[1]) + px(kSwitchSize) / 2;
    canvas.blendRect(leaderX, upperBaseline + px(5), leaderX + 1, px(kSwitchTop - 1), kTick, 1);
    for (const int left : kSwitchLefts) drawSwitch(canvas, px(left), px(kSwitchTop), false);
}

// In device pixels: the handle's centre column at a quarter of the travel.
int tickX(int quarter)
{
    return px(int(std::lround(kTravelStart + (kTravelEnd - kTravelStart) * quarter / 4.0))) + (scale - 1) / 2;
}

void drawSliderRow(Canvas& canvas, int row)
{
    const int top = px(kRowTop + kRowPitch * row);
    const int laneTop = top + px(3);
    const int laneBottom = top + px(kRowHeight - 3);
    // The recessed lane: highlight on its lower lip, shadow along its top.
    blendRounded(canvas, px(kRowLeft), laneTop, px(kRowRight), laneBottom + 1, pxf(3), kLaneHighlight, 0.9f);
    blendRounded(canvas, px(kRowLeft), laneTop, px(kRowRight), laneBottom, pxf(3), kLane);
    for (int x = px(kRowLeft + 2); x < px(kRowRight - 2); ++x) {
        canvas.blend(x, laneTop, kLaneShadow, 0.9f);
        canvas.blend(x, laneTop + 1, kLaneShadow, 0.45f);
    }
    // Quarter marks just outside both lips, like a ruler's, clear of the
    // label; the centre one a pixel longer.
    for (int quarter = 0; quarter <= 4; ++quarter) {
        const int x = tickX(quarter);
        const int extra = quarter == 2 ? px(1) : 0;
        canvas.blendRect(x, top - extra, x + 1, laneTop - 1, kTick, 1);
        canvas.blendRect(x, laneBottom + 2, x + 1, top + px(kRowHeight) + extra, kTick, 1);
    }
    // The name, value and learn tag are the editor's, drawn beside the
    // travel at run time; a fine slot runs where the handle's value line
    // goes, from value 0 to value 1.
    const int slotY = top + px(kRowHeight) / 2;
    for (int x = tickX(0); x <= tickX(4); ++x) {
        canvas.blend(x, slotY - 1, kLaneShadow, 0.9f);
        canvas.blend(x, slotY, rgb(0x2a2d31), 0.8f);
    }
}

void drawProductBand(Canvas& canvas)
{
    canvas.verticalGradient(0, px(kBandTop), px(kWidth), px(kHeight), rgb(0x1b1c1f), rgb(0x141517));
    addGrain(canvas, px(kBandTop) + 1, px(kHeight), 0.6f);
    // A thin accent rule that fades out towards both window edges.
    for (int x = 0; x < px(kWidth); ++x) {
        const float fromEdge = std::min(x, px(kWidth) - 1 - x);
        canvas.blend(x, px(kBandTop), kAccent, 0.85f * smoothstep(0, pxf(160), fromEdge));
    }
    const GlyphFace& wordmark = scale == 1 ? wordmarkFont() : wordmarkFontLarge();
    canvas.text(wordmark, px(kRowLeft), px(kHeight - 9), "VEXMORA", rgb(0xdfe2e6), px(7));
    const std::string maker = "Orbanel";
    canvas.text(normalFont(scale), px(kRowRight) - textWidth(normalFont(scale), maker), px(kHeight - 11), maker,
                kDimText);
}

Canvas background()
{
    Canvas canvas(px(kWidth), px(kHeight), kGroundTop);
    drawGround(canvas);
    drawMenuTab(canvas);
    drawSwitchPanel(canvas);
    for (int row = 0; row < 10; ++row) drawSliderRow(canvas, row);
    drawProductBand(canvas);
    return canvas;
}

// ---- handle (180) ----

Canvas handle()
{
    Canvas canvas(px(kHandleWidth), px(kRowHeight), kKeyGreen);
    // The cap spans columns 1..61, so column 31 (the value) is its exact
    // centre; at twice the size it spans 2..123 round the columns 62 and 63.
    const int kLeft = px(1), kRight = px(kHandleWidth), kBottom = px(kRowHeight);
    // Green pixels cut from the first rows and columns: the rounded corner.
    const int kCornerSteps1[] = {2, 1};
    const int kCornerSteps2[] = {4, 2, 1, 1};
    const int* kCornerSteps = scale == 1 ? kCornerSteps1 : kCornerSteps2;
    auto insideCap = [&](int x, int y) {
        if (x < kLeft) return false;
        const int fromTop = std::min(y, kBottom - 1 - y);
        if (fromTop >= px(2)) return true;
        const int fromSide = std::min(x - kLeft, kRight - 1 - x);
        return fromSide >= kCornerSteps[fromTop];
    };
    for (int y = 0; y < kBottom; ++y)
        for (int x = kLeft; x < kRight; ++x) {
            if (!insideCap(x, y)) continue;
            const bool edge = !insideCap(x - 1, y) || !insideCap(x + 1, y) || y == 0 || y == kBottom - 1 ||
                              !insideCap(x, y - 1) || !insideCap(x, y + 1);
            if (edge) {
                canvas.set(x, y, kRim);
                continue;
            }
            Rgb c = mix(rgb(0x70757d), rgb(0x3f4349), smoothstep(pxf(1), pxf(28), float(y)));
            if (y == 1) c = rgb(0xa3a9b1);
            if (y == kBottom - 2) c = rgb(0x2a2c30);
            if (x == kLeft + 1) c = mix(c, rgb(0xffffff), 0.12f);
            if (x == kRight - 2) c = mix(c, rgb(0x000000), 0.25f);
            canvas.set(x, y, c);
        }
    // Grip ridges either side of the centre, mirrored about it.
    // The value's column(s): the centre pixel, or the centre pair at twice the size.
    const int centreLeft = px(kHandleCentre), centreRight = px(kHandleCentre) + scale - 1;
    for (const int offset : {7, 10}) {
        for (const int x : {centreLeft - px(offset), centreRight + px(offset)}) {
            for (int y = px(8); y < kBottom - px(8); ++y) {
                canvas.blend(x, y, rgb(0x1e2023), 0.7f);
                canvas.blend(x + 1, y, rgb(0xc0c5cc), 0.25f);
            }
        }
    }
    // The value line.
    for (int y = px(3); y < kBottom - px(3); ++y) {
        for (int x = centreLeft; x <= centreRight; ++x) canvas.set(x, y, kAccent);
        canvas.blend(centreLeft - 1, y, kAccentDeep, 0.6f);
        canvas.blend(centreRight + 1, y, kAccentDeep, 0.6f);
    }
    return canvas;
}

// ---- switch images (201) ----

Canvas switchImages(const Canvas& background)
{
    Canvas canvas(px(kSwitchSize), px(2 * kSwitchSize), {});
    // The rim's softened corners blend with the ground under the switches.
    const Rgb under = background.at(px(kSwitchLefts[0]) - 1, px(kSwitchTop));
    canvas.fill(0, 0, px(kSwitchSize), px(2 * kSwitchSize), under);
    drawSwitch(canvas, 0, 0, false);
    drawSwitch(canvas, 0, px(kSwitchSize), true);
    return canvas;
}

// ---- about picture (178) ----

// A device pixel's centre in layout pixels (exactly x at the normal size).
float layoutOf(int device) { return (float(device) + 0.5f) / float(scale) - 0.5f; }

// The shape of a soft accent stroke: a solid core, a glow around it, and how
// far from the line the pixels are drawn (layout pixels).
struct Stroke {
    float core;
    float glowSpread;
    float glow;
    int reach;
};

// The stroke along y = wave(x) for layout columns [from, to), as opaque at x
// as opacity(x) says, drawn in device pixels at the picture's scale.
template <class Wave, class Opacity>
void drawStroke(Canvas& canvas, int from, int to, Wave wave, Opacity opacity, Stroke stroke)
{
    const float step = 1.0f / float(scale);
    for (int x = px(from); x < px(to); ++x) {
        const float lx = float(x) * step;  // the column's left edge
        const float strength = opacity(lx);
        const float y0 = pxf(wave(lx + 0.5f * step));
        const float slope = (wave(lx + step) - wave(lx)) * float(scale);
        const float across = 1 / std::sqrt(1 + slope * slope);
        for (int y = int(y0) - px(stroke.reach); y <= int(y0) + px(stroke.reach); ++y) {
            const float distance = std::abs(float(y) + 0.5f - y0) * across / float(scale);
            const float core = std::clamp(stroke.core - distance, 0.0f, 1.0f);
            const float glow = std::exp(-distance * distance / stroke.glowSpread) * stroke.glow;
            canvas.blend(x, y, kAccent, strength * std::max(core, glow));
        }
    }
}

void drawWaveform(Canvas& canvas)
{
    // A frequency-modulated wave whose index grows to the right, faded in
    // from the text column and out before the right edge. The wave is a
    // curve in layout pixels; its distance is measured per device pixel.
    constexpr float kCentre = 172;
    for (int layer = 0; layer < 3; ++layer) {
        const float amplitude = 62.0f - float(layer) * 18;
        const float alpha = 0.3f - float(layer) * 0.07f;
        const float phase = float(layer) * 0.9f;
        auto wave = [&](float x) {
            const float u = (x - 250) / 425;
            const float index = 0.6f + 3.2f * u;
            return kCentre + amplitude * std::sin(x * 0.045f + phase + index * std::sin(x * 0.0225f + phase)) *
                                (0.35f + 0.65f * u);
        };
        const auto opacity = [&](float x) {
            return alpha * (smoothstep(330, 440, x) * (1 - 0.4f * smoothstep(560, 675, x)));
        };
        drawStroke(canvas, 250, kWidth, wave, opacity, {1.2f, 18, 0.35f, 12});
    }
}

Canvas aboutPicture()
{
    Canvas canvas(px(kWidth), px(kAboutHeight), {});
    for (int y = 0; y < px(kAboutHeight); ++y)
        for (int x = 0; x < px(kWidth); ++x) {
            const float dx = (layoutOf(x) - 480) / 420;
            const float dy = (layoutOf(y) - 170) / 300;
            const float d = std::sqrt(dx * dx + dy * dy);
            canvas.set(x, y, mix(rgb(0x262a30), rgb(0x0e0f11), smoothstep(0, 1.15f, d)));
        }
    addGrain(canvas, 0, px(kAboutHeight), 0.7f);
    drawWaveform(canvas);

    const bool large = scale > 1;
    constexpr int kColumn = 54;
    canvas.text(large ? titleFontLarge() : titleFont(), px(kColumn - 3), px(140), "VEXMORA", rgb(0xe9ebee), px(7));
    canvas.blendRect(px(kColumn), px(156), px(kColumn + 40), px(158), kAccent, 1);
    canvas.text(large ? captionFontLarge() : captionFont(), px(kColumn), px(184),
                "input-driven FM and cross-fed delays", rgb(0xb4b9bf));
    canvas.text(large ? labelFontLarge() : labelFont(), px(kColumn), px(208), "ORBANEL", kAccent, px(2));
    const GlyphFace& small = normalFont(scale);
    canvas.text(small, px(kWidth - 20) - textWidth(small, "click to close"), px(kAboutHeight - 14), "click to close",
                kDimText);
    // A dark lower edge, so the picture ends cleanly above the product band.
    canvas.blendRect(0, px(kAboutHeight) - 1, px(kWidth), px(kAboutHeight), rgb(0x050506), 0.8f);
    return canvas;
}

// ---- the program's desktop icon ----

// The about picture's wave in small: a frequency-modulated stroke in the
// accent colour over the dark ground, on a square whose corners fall away.
// Drawn on a 128-pixel layout at the current scale (256 pixels at 2x).
Canvas icon()
{
    constexpr int kSize = 128;
    constexpr float kHalf = kSize / 2.0f;
    Canvas canvas(px(kSize), px(kSize), {});
    for (int y = 0; y < px(kSize); ++y)
        for (int x = 0; x < px(kSize); ++x) {
            const float dx = (layoutOf(x) + 0.5f - kHalf) / kHalf;
            const float dy = (layoutOf(y) + 0.5f - kHalf) / kHalf;
            canvas.set(x, y, mix(rgb(0x2c3138), rgb(0x0e0f11), smoothstep(0, 1.4f, std::sqrt(dx * dx + dy * dy))));
        }
    for (int layer = 0; layer < 3; ++layer) {
        const float amplitude = 30.0f - float(layer) * 8;
        const float phase = float(layer) * 0.9f;
        auto wave = [&](float x) {
            const float index = 0.6f + 3.2f * x / kSize;
            return kHalf + amplitude * std::sin(x * 0.11f + phase + index * std::sin(x * 0.055f + phase));
        };
        const auto opacity = [&](float x) {
            return (0.9f - float(layer) * 0.25f) * (smoothstep(8, 28, x) * smoothstep(kSize - 8, kSize - 28, x));
        };
        drawStroke(canvas, 8, kSize - 8, wave, opacity, {2.4f, 12, 0.4f, 8});
    }
    // Rounded corners in the colour desktop menus mostly show around icons.
    constexpr float kRadius = 18;
    for (int y = 0; y < px(kSize); ++y)
        for (int x = 0; x < px(kSize); ++x) {
            const float lx = layoutOf(x), ly = layoutOf(y);
            const float cx = std::clamp(lx, kRadius, kSize - 1 - kRadius);
            const float cy = std::clamp(ly, kRadius, kSize - 1 - kRadius);
            const float outside = (std::hypot(lx - cx, ly - cy) - kRadius) * float(scale);
            canvas.blend(x, y, rgb(0x3b3f45), std::clamp(outside + 0.5f, 0.0f, 1.0f));
        }
    return canvas;
}

// The picture shrunk to size x size pixels, each the mean of the source area
// it covers (partly covered source pixels count by their share), so that the
// small icons keep the stroke's weight instead of losing pixels of it.
Canvas shrunk(const Canvas& from, int size)
{
    Canvas canvas(size, size, {});
    const float ratio = float(from.width()) / float(size);
    const auto overlap = [](float low, float high, int pixel) {
        return std::max(0.0f, std::min(high, float(pixel + 1)) - std::max(low, float(pixel)));
    };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float x0 = float(x) * ratio, x1 = x0 + ratio, y0 = float(y) * ratio, y1 = y0 + ratio;
            Rgb sum{};
            float weight = 0;
            for (int sy = int(y0); sy < int(std::ceil(y1)) && sy < from.height(); ++sy)
                for (int sx = int(x0); sx < int(std::ceil(x1)) && sx < from.width(); ++sx) {
                    const float w = overlap(x0, x1, sx) * overlap(y0, y1, sy);
                    const Rgb p = from.at(sx, sy);
                    sum = {sum.red + p.red * w, sum.green + p.green * w, sum.blue + p.blue * w};
                    weight += w;
                }
            canvas.set(x, y, {sum.red / weight, sum.green / weight, sum.blue / weight});
        }
    return canvas;
}

vsthost::RgbImage rgbImageOf(const Canvas& canvas)
{
    vsthost::RgbImage image{canvas.width(), canvas.height(), {}};
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const Rgb p = canvas.at(x, y);
            for (float channel : {p.red, p.green, p.blue})
                image.pixels.push_back(std::uint8_t(std::lround(std::clamp(channel, 0.0f, 255.0f))));
        }
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    // The normal pictures, then those of twice the size under the same names
    // with "_2x" (the module's resources 1176, 1178, 1180 and 1201).
    for (const int pictureScale : {1, 2}) {
        scale = pictureScale;
        const std::string suffix = scale == 1 ? ".bmp" : "_2x.bmp";
        const Canvas back = background();
        const struct {
            const char* name;
            std::vector<std::uint8_t> bytes;
        } pictures[] = {
            {"bg_176", back.bmpFile(true)},
            {"about_178", aboutPicture().bmpFile(true)},
            {"handle_180", handle().bmpFile(false)},
            {"switch_201", switchImages(back).bmpFile(true)},
        };
        for (const auto& picture : pictures)
            if (!writeFile(folder + "/" + picture.name + suffix, picture.bytes)) {
                std::fprintf(stderr, "cannot write %s/%s%s\n", folder.c_str(), picture.name, suffix.c_str());
                return 1;
            }
    }
    // The standalone program's icons live beside the skin, not in the module:
    // the 128-pixel one as drawn, 256 at twice the scale, and the desktop's
    // smaller sizes shrunk from that.
    std::string error;
    const auto writeIcon = [&](const std::string& path, const Canvas& picture) {
        if (vsthost::writePng(path, rgbImageOf(picture), error)) return true;
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    };
    scale = 1;
    if (!writeIcon(folder + "/../vexmora.png", icon())) return 1;
    scale = 2;
    const Canvas large = icon();
    std::error_code made;
    std::filesystem::create_directories(folder + "/../icons", made);
    if (!writeIcon(folder + "/../icons/vexmora-256.png", large)) return 1;
    for (const int size : {16, 24, 32, 48, 64})
        if (!writeIcon(folder + "/../icons/vexmora-" + std::to_string(size) + ".png", shrunk(large, size))) return 1;
    return 0;
}
